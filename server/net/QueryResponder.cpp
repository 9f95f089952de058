// QueryResponder: the three query replies, built byte for byte (numbers
// little-endian) from one snapshot copy, sent with sendto on the socket that
// the query came in on, within a per-source and a global reply budget.
#include "net/QueryResponder.h"

#include "net/QuerySnapshot.h"
#include "platform/Clock.h"

#include "RakNetSocket2.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>

namespace
{
constexpr u32 QUERY_HEADER_SIZE = 11;
constexpr u32 QUERY_PING_SIZE = 15;
constexpr u32 QUERY_VERSION_FIELD = 12;
constexpr u32 QUERY_TEXT_LIMIT = 63;
// 'c' is the largest reply: header, count, 100 names of at most 31 bytes.
constexpr u32 QUERY_REPLY_MAX = QUERY_HEADER_SIZE + 2 + QuerySnapshot::MAX_SLOTS * QuerySnapshot::NAME_SIZE;

struct SQueryBucket
{
    u32 nWindowStart;
    u32 nCount;
};

// One answered source: its address and its own window.
struct SQuerySource
{
    u32 nAddress;
    bool bUsed;
    SQueryBucket budget;
};

std::mutex g_QueryBudgetLock;
// Open addressing with linear probing; entries are never removed one by one,
// only all expired ones at once when the global window turns, so a lookup may
// stop at the first empty slot.
SQuerySource g_aQuerySources[QUERY_SOURCE_SLOTS];
// The entries still in their window while the table is rebuilt.
SQuerySource g_aQueryKeptSources[QUERY_SOURCE_SLOTS];
SQueryBucket g_QueryGlobalBucket;
u32 g_nQueryHashSalt = 0;
bool g_bQueryHashSalted = false;

constexpr u32 QUERY_MAX_SOCKETS = 8;
struct SQuerySocket
{
    RakNet::RakNetSocket2* pSocket;
    RakNet::RNS2EventHandler* pPeer;
};
std::mutex g_QuerySocketsLock;
SQuerySocket g_aQuerySockets[QUERY_MAX_SOCKETS];

/*
==================
RefreshBucket

Starts a new window once the old one is over (wrap-safe tick difference).
==================
*/
void RefreshBucket(SQueryBucket& bucket, u32 nNow)
{
    if (static_cast<u32>(nNow - bucket.nWindowStart) >= QUERY_BUDGET_WINDOW_MS)
    {
        bucket.nWindowStart = nNow;
        bucket.nCount = 0;
    }
}

/*
==================
SourceSlot

The first slot to look at for an address: a salted hash, so that nobody can
choose addresses whose entries crowd a victim's.
==================
*/
u32 SourceSlot(u32 nAddress)
{
    if (!g_bQueryHashSalted)
    {
        u32 nSalt = 0;
        if (getrandom(&nSalt, sizeof(nSalt), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(nSalt)))
            nSalt = 0x9E3779B9u;
        g_nQueryHashSalt = nSalt;
        g_bQueryHashSalted = true;
    }
    // A full avalanche (every address bit moves every hash bit): addresses
    // that differ only in one octet must not land in one cluster.
    u32 nHash = nAddress ^ g_nQueryHashSalt;
    nHash ^= nHash >> 16;
    nHash *= 0x85EBCA6Bu;
    nHash ^= nHash >> 13;
    nHash *= 0xC2B2AE35u;
    nHash ^= nHash >> 16;
    return nHash % QUERY_SOURCE_SLOTS;
}

/*
==================
FindSource

The address's entry, or the empty slot where it belongs. The table always has
an empty slot (see QUERY_SOURCE_SLOTS).
==================
*/
SQuerySource& FindSource(u32 nAddress)
{
    u32 nSlot = SourceSlot(nAddress);
    for (;;)
    {
        SQuerySource& entry = g_aQuerySources[nSlot];
        if (!entry.bUsed || entry.nAddress == nAddress)
            return entry;
        nSlot = (nSlot + 1) % QUERY_SOURCE_SLOTS;
    }
}

/*
==================
DropExpiredSources

Rebuilds the table from the entries still in their window, in place and
without allocating; runs at most once per global window.
==================
*/
void DropExpiredSources(u32 nNow)
{
    u32 nKept = 0;
    for (const SQuerySource& entry : g_aQuerySources)
    {
        if (entry.bUsed && static_cast<u32>(nNow - entry.budget.nWindowStart) < QUERY_BUDGET_WINDOW_MS)
            g_aQueryKeptSources[nKept++] = entry;
    }
    std::memset(g_aQuerySources, 0, sizeof(g_aQuerySources));
    for (u32 i = 0; i < nKept; ++i)
        FindSource(g_aQueryKeptSources[i].nAddress) = g_aQueryKeptSources[i];
}

/*
==================
TakeReplyBudget

One reply of the source's and of the global budget, or false when either is
spent for this window.
==================
*/
bool TakeReplyBudget(u32 nAddress)
{
    const u32 nNow = Platform::GetTickCount();
    std::lock_guard<std::mutex> lock(g_QueryBudgetLock);
    if (static_cast<u32>(nNow - g_QueryGlobalBucket.nWindowStart) >= QUERY_BUDGET_WINDOW_MS)
        DropExpiredSources(nNow);
    RefreshBucket(g_QueryGlobalBucket, nNow);
    SQuerySource& source = FindSource(nAddress);
    if (source.bUsed)
        RefreshBucket(source.budget, nNow);
    if (g_QueryGlobalBucket.nCount >= QUERY_REPLIES_GLOBAL || source.budget.nCount >= QUERY_REPLIES_PER_SOURCE)
        return false;
    // Only an answered source takes an entry, so the global budget bounds them.
    if (!source.bUsed)
        source = {nAddress, true, {nNow, 0}};
    ++g_QueryGlobalBucket.nCount;
    ++source.budget.nCount;
    return true;
}

/*
==================
PutU16 / PutU32

Little-endian, whatever the host.
==================
*/
void PutU16(u8* p, u32 nValue)
{
    p[0] = static_cast<u8>(nValue);
    p[1] = static_cast<u8>(nValue >> 8);
}

void PutU32(u8* p, u32 nValue)
{
    p[0] = static_cast<u8>(nValue);
    p[1] = static_cast<u8>(nValue >> 8);
    p[2] = static_cast<u8>(nValue >> 16);
    p[3] = static_cast<u8>(nValue >> 24);
}

/*
==================
PutText

u32 length and the text without terminator; returns the new end.
==================
*/
u32 PutText(u8* pReply, u32 nAt, const char* szText, u32 nLimit)
{
    const u32 nLength = static_cast<u32>(strnlen(szText, nLimit));
    PutU32(pReply + nAt, nLength);
    std::memcpy(pReply + nAt + 4, szText, nLength);
    return nAt + 4 + nLength;
}

/*
==================
BuildInfoReply
==================
*/
u32 BuildInfoReply(u8* pReply, const QuerySnapshot& snapshot)
{
    u32 nAt = QUERY_HEADER_SIZE;
    // At most 11 characters: the field's last byte stays NUL.
    std::memset(pReply + nAt, 0, QUERY_VERSION_FIELD);
    std::memcpy(pReply + nAt, snapshot.szVersion, strnlen(snapshot.szVersion, QUERY_VERSION_FIELD - 1));
    nAt += QUERY_VERSION_FIELD;
    pReply[nAt++] = snapshot.bPassworded ? 1 : 0;
    PutU16(pReply + nAt, snapshot.nPlayers);
    nAt += 2;
    PutU16(pReply + nAt, snapshot.nMaxPlayers);
    nAt += 2;
    nAt = PutText(pReply, nAt, snapshot.szServerName, QUERY_TEXT_LIMIT);
    nAt = PutText(pReply, nAt, snapshot.szGameMode, QUERY_TEXT_LIMIT);
    nAt = PutText(pReply, nAt, snapshot.szMapName, QUERY_TEXT_LIMIT);
    return nAt;
}

/*
==================
BuildPlayersReply

The count is that of the names listed, so a reader never runs past the list.
==================
*/
u32 BuildPlayersReply(u8* pReply, const QuerySnapshot& snapshot)
{
    u32 nAt = QUERY_HEADER_SIZE + 2;
    u32 nListed = 0;
    for (u32 nSlot = 0; nSlot < QuerySnapshot::MAX_SLOTS; ++nSlot)
    {
        const char* szName = snapshot.szPlayerNames[nSlot];
        const u32 nLength = static_cast<u32>(strnlen(szName, QuerySnapshot::NAME_SIZE - 1));
        if (nLength == 0)
            continue;
        pReply[nAt++] = static_cast<u8>(nLength);
        std::memcpy(pReply + nAt, szName, nLength);
        nAt += nLength;
        ++nListed;
    }
    PutU16(pReply + QUERY_HEADER_SIZE, nListed);
    return nAt;
}
} // namespace

/*
==================
QueryRespond
==================
*/
int QueryRespond(int nSocket, u32 nSenderAddress, u16 nSenderPort, const u8* pData, u32 nLength)
{
    if (!pData || nLength < QUERY_HEADER_SIZE || std::memcmp(pData, "ZELK", 4) != 0)
        return 0;
    const u8 nOpcode = pData[10];
    if (nOpcode != 'i' && nOpcode != 'c' && nOpcode != 'p')
        return 0;
    if (nOpcode == 'p' && nLength != QUERY_PING_SIZE)
        return 0;

    // A query from port 0 cannot be answered; a spent budget drops the query.
    if (nSenderPort == 0 || !TakeReplyBudget(nSenderAddress))
        return 1;

    u8 aReply[QUERY_REPLY_MAX];
    std::memcpy(aReply, "ZK04", 4);
    std::memcpy(aReply + 4, pData + 4, QUERY_HEADER_SIZE - 4);

    u32 nReplyLength = 0;
    if (nOpcode == 'p')
    {
        std::memcpy(aReply + QUERY_HEADER_SIZE, pData + QUERY_HEADER_SIZE, QUERY_PING_SIZE - QUERY_HEADER_SIZE);
        nReplyLength = QUERY_PING_SIZE;
    }
    else
    {
        QuerySnapshot snapshot;
        ReadQuerySnapshot(snapshot);
        nReplyLength = (nOpcode == 'i') ? BuildInfoReply(aReply, snapshot) : BuildPlayersReply(aReply, snapshot);
    }

    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = nSenderAddress;
    target.sin_port = htons(nSenderPort);
    // Never block the receive thread; a failed send is not reported.
    (void)sendto(nSocket, aReply, nReplyLength, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    return 1;
}

/*
==================
ResetQueryBudget
==================
*/
void ResetQueryBudget()
{
    std::lock_guard<std::mutex> lock(g_QueryBudgetLock);
    std::memset(g_aQuerySources, 0, sizeof(g_aQuerySources));
    g_QueryGlobalBucket = {};
}

/*
==================
RegisterQuerySocket
==================
*/
void RegisterQuerySocket(RakNet::RakNetSocket2* pSocket, RakNet::RNS2EventHandler* pPeer)
{
    // The hook answers on plain sockets only.
    if (!pSocket || !pPeer || !pSocket->IsBerkleySocket())
        return;
    std::lock_guard<std::mutex> lock(g_QuerySocketsLock);
    for (SQuerySocket& entry : g_aQuerySockets)
    {
        if (!entry.pSocket)
        {
            entry.pSocket = pSocket;
            entry.pPeer = pPeer;
            return;
        }
    }
}

/*
==================
UnregisterQueryPeer

Waits for a reply being made on one of the peer's sockets; after it the hook
touches none of them.
==================
*/
void UnregisterQueryPeer(RakNet::RNS2EventHandler* pPeer)
{
    std::lock_guard<std::mutex> lock(g_QuerySocketsLock);
    for (SQuerySocket& entry : g_aQuerySockets)
    {
        if (entry.pPeer == pPeer)
            entry = {};
    }
}

/*
==================
QueryDatagramHook

Runs on the socket's receive thread for every datagram of non-zero length.
True passes the datagram on to the library. When it returns false the library
keeps no hold on the record and does not recycle it either, so a consumed
record is given back to the owning peer's pool here, after the reply is sent
and the record is no longer read.
==================
*/
bool QueryDatagramHook(RakNet::RNS2RecvStruct* pRecv)
{
    if (!pRecv || pRecv->bytesRead <= 0 || !pRecv->socket)
        return true;
    const sockaddr_in& source = pRecv->systemAddress.address.addr4;
    if (source.sin_family != AF_INET)
        return true;

    // Held until the reply is sent and the record given back, so that the
    // owner's shutdown (which unregisters first) never closes the socket
    // under a reply. The socket is only compared until it is found.
    std::lock_guard<std::mutex> lock(g_QuerySocketsLock);
    RakNet::RNS2EventHandler* pPeer = nullptr;
    for (const SQuerySocket& entry : g_aQuerySockets)
    {
        if (entry.pSocket == pRecv->socket)
            pPeer = entry.pPeer;
    }
    // Without its owner the record could not be given back: leave it to the library.
    if (!pPeer)
        return true;

    const int nSocket = static_cast<RakNet::RNS2_Berkley*>(pRecv->socket)->GetSocket();
    if (!QueryRespond(nSocket, source.sin_addr.s_addr, ntohs(source.sin_port), reinterpret_cast<const u8*>(pRecv->data),
                      static_cast<u32>(pRecv->bytesRead)))
        return true;

    pPeer->DeallocRNS2RecvStruct(pRecv, __FILE__, __LINE__);
    return false;
}
