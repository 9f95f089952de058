// CNetwork: the server's side of RakNet. Start and stop, the per-frame receive
// loop with its mapping of connection events, the handler table, the sends and
// the connection operations. Message ids are written and read here too.
#include "shared/network/CNetwork.h"

#include "shared/network/MessageIds.h"
#include "server/net/QueryResponder.h"

#include "FileListTransfer.h"
#include "GetTime.h"
#include "MessageIdentifiers.h"
#include "RakNetStatistics.h"
#include "RakPeer.h"
#include "RakPeerInterface.h"
#include "RakSleep.h"

#include <arpa/inet.h>

#include <cstring>

CNetwork* g_pNetwork = nullptr;

namespace
{
// First byte of a two-byte id: 133 + (id >> 8), so 134..144.
constexpr u32 TWO_BYTE_PREFIX_BASE = 133;
constexpr u32 FIRST_TWO_BYTE_PREFIX = 134;
constexpr u32 LAST_TWO_BYTE_PREFIX = 144;
constexpr u32 LAST_WRITABLE_ID = 3071;
// The library's time-stamp header: its id byte and a 4-byte time.
constexpr u32 TIMESTAMP_HEADER_SIZE = 5;
// How long the shutdown waits for its disconnection notices to be taken, and
// how often it looks.
constexpr u32 SHUTDOWN_NOTICE_MS = 100;
constexpr u32 SHUTDOWN_POLL_MS = 15;

/*
==================
IsLibraryMessage

The library's own messages carry their id as the first byte. A client's
message that decodes to one of their ids comes behind a time stamp (the
library keeps every id below it to itself), so it never counts as one.
==================
*/
bool IsLibraryMessage(const RakNet::Packet* pPacket, u32 nId)
{
    return pPacket->length > 0 && pPacket->data[0] == nId;
}

/*
==================
IsClosingMessage
==================
*/
bool IsClosingMessage(const RakNet::Packet* pPacket, u32 nId)
{
    return (nId == ID_DISCONNECTION_NOTIFICATION || nId == ID_CONNECTION_LOST) && IsLibraryMessage(pPacket, nId);
}
} // namespace

/*
==================
CNetwork::CNetwork
==================
*/
CNetwork::CNetwork() = default;

/*
==================
CNetwork::~CNetwork

Stops the server: disconnection notices go out for 100 ms at low priority.
==================
*/
CNetwork::~CNetwork()
{
    if (m_pPeer)
    {
        // The query hook lets go of the peer's sockets before the shutdown
        // closes them: once this returns it leaves every datagram to the
        // library and no reply of its own is still using a socket.
        UnregisterQueryPeer(static_cast<RakNet::RakPeer*>(m_pPeer));
        CloseAllConnections(SHUTDOWN_NOTICE_MS);
        // The notices are out: the library only stops its threads now.
        m_pPeer->Shutdown(0, 0, LOW_PRIORITY);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
        m_pPeer = nullptr;
    }
    StopFilePush();
    for (SConnectionSlot& slot : m_aSlots)
        slot = SConnectionSlot();
    m_bServer = 0;
}

/*
==================
CNetwork::ReadBindAddress

inet_pton takes only the dotted form; the library's own inet_addr would also
take "127.1" or octal parts, and turns every other text into
255.255.255.255. A configured value keeps its trailing blanks, which are no
part of the address.
==================
*/
bool CNetwork::ReadBindAddress(const char* szText, char (&szAddress)[BIND_ADDRESS_SIZE])
{
    szAddress[0] = '\0';
    if (!szText)
        return true;
    size_t nLength = std::strlen(szText);
    while (nLength > 0 && (szText[nLength - 1] == ' ' || szText[nLength - 1] == '\t'))
        --nLength;
    if (nLength == 0)
        return true;
    if (nLength >= BIND_ADDRESS_SIZE)
        return false;
    std::memcpy(szAddress, szText, nLength);
    szAddress[nLength] = '\0';
    in_addr address;
    if (inet_pton(AF_INET, szAddress, &address) != 1)
    {
        szAddress[0] = '\0';
        return false;
    }
    return true;
}

/*
==================
CNetwork::StartServer

Starts the UDP server on the port. An empty bind address binds to every local
address. The query hook is installed before the socket opens; it answers from
the moment the socket is registered with its peer right after start-up (a
query in the instant between is left to the library, which ignores it).
==================
*/
bool CNetwork::StartServer(u32 nMaxPlayers, u16 nPort, const char* szPassword, const char* szBindAddress)
{
    if (m_pPeer)
        return false;
    // Checked before the descriptor is built: its address field holds 31
    // characters.
    char szHost[BIND_ADDRESS_SIZE];
    if (!ReadBindAddress(szBindAddress, szHost))
        return false;

    m_pPeer = RakNet::RakPeerInterface::GetInstance();
    if (!m_pPeer)
        return false;
    m_pPeer->SetIncomingDatagramEventHandler(&QueryDatagramHook);
    // Settings the library's threads read: given before they start.
    m_pPeer->SetMaximumIncomingConnections(static_cast<unsigned short>(nMaxPlayers));
    m_pPeer->SetOccasionalPing(true);
    SetPassword(szPassword);

    RakNet::SocketDescriptor descriptor(nPort, szHost[0] ? szHost : nullptr);
    // The library's connection table is sized here and never grows, so it
    // takes every slot; the player limit is only the incoming maximum.
    if (m_pPeer->Startup(CONNECTION_SLOTS, &descriptor, 1, -99999) != RakNet::RAKNET_STARTED)
        return false;

    // The query hook gives consumed receive records back to this peer.
    RakNet::RNS2EventHandler* pEventHandler = static_cast<RakNet::RakPeer*>(m_pPeer);
    DataStructures::List<RakNet::RakNetSocket2*> sockets;
    m_pPeer->GetSockets(sockets);
    for (unsigned int i = 0; i < sockets.Size(); ++i)
        RegisterQuerySocket(sockets[i], pEventHandler);

    // The start cuts the limit to the slots; a larger one is kept as given.
    if (m_pPeer->GetMaximumIncomingConnections() != static_cast<unsigned short>(nMaxPlayers))
        m_pPeer->SetMaximumIncomingConnections(static_cast<unsigned short>(nMaxPlayers));

    StartFilePush();

    m_bServer = 1;
    return true;
}

/*
==================
CNetwork::Process

The frame's receive step: completed file pushes first, then every waiting
packet, without a limit per frame.
==================
*/
void CNetwork::Process()
{
    std::vector<SFilePushCompletion> completed;
    {
        std::lock_guard<std::mutex> lock(m_CompletedPushesLock);
        completed.swap(m_CompletedPushes);
    }
    for (SFilePushCompletion& completion : completed)
    {
        if (!completion.bHasAddress)
        {
            CallHandler(ID_INTERNAL_FILES_SENT, completion.nPlayerIndex, ID_INTERNAL_FILES_SENT, nullptr, 0);
            continue;
        }
        // An address without a connection any more gives -1.
        const int nIndex = FindSlot(completion.address, completion.address.systemIndex);
        completion.nPlayerIndex = static_cast<u32>(nIndex);
        CallHandler(ID_INTERNAL_FILES_SENT, completion.nPlayerIndex, ID_INTERNAL_FILES_SENT,
                    reinterpret_cast<const u8*>(&completion), sizeof(completion));
    }

    if (!m_pPeer)
        return;

    for (RakNet::Packet* pPacket = m_pPeer->Receive(); pPacket; pPacket = m_pPeer->Receive())
    {
        u32 nId = 0;
        const u8* pPayload = nullptr;
        u32 nLength = 0;
        if (DecodeMessageId(pPacket, nId, pPayload, nLength))
        {
            // An unknown address gives -1, which the handlers' guards refuse.
            const int nIndex = TrackPacket(pPacket, nId);
            DispatchPacket(static_cast<u32>(nIndex), nId, pPayload, nLength);
            // The slot is free once its closing message has been handled.
            if (IsClosingMessage(pPacket, nId))
                ForgetSlot(nIndex, pPacket->systemAddress);
        }
        m_pPeer->DeallocatePacket(pPacket);
    }
}

/*
==================
CNetwork::CloseAllConnections

The shutdown's disconnection notices, given from this side: every open
connection is closed with the notification, then the received messages are
taken until each closing connection's closing message has come, for at most
nBlockMs. A connection the library accepted that this side has not heard of
yet (its message still waiting, or accepted during the wait) is recorded
and closed with the notification as its message comes. The library's own
wait for them would read its connection list from this thread while its
update thread writes it.
==================
*/
void CNetwork::CloseAllConnections(u32 nBlockMs)
{
    for (u32 nSlot = 0; nSlot < CONNECTION_SLOTS; ++nSlot)
        KickPlayer(nSlot, false);
    const RakNet::TimeMS nStart = RakNet::GetTimeMS();
    for (;;)
    {
        for (RakNet::Packet* pPacket = m_pPeer->Receive(); pPacket; pPacket = m_pPeer->Receive())
        {
            u32 nId = 0;
            const u8* pPayload = nullptr;
            u32 nLength = 0;
            if (DecodeMessageId(pPacket, nId, pPayload, nLength))
            {
                if (nId == ID_NEW_INCOMING_CONNECTION && IsLibraryMessage(pPacket, nId))
                {
                    const int nSlot = TrackPacket(pPacket, nId);
                    if (nSlot >= 0)
                        KickPlayer(static_cast<u32>(nSlot), false);
                }
                else if (IsClosingMessage(pPacket, nId))
                {
                    ForgetSlot(FindSlot(pPacket->systemAddress, pPacket->systemAddress.systemIndex), pPacket->systemAddress);
                }
            }
            m_pPeer->DeallocatePacket(pPacket);
        }
        bool bAnyOpen = false;
        for (const SConnectionSlot& slot : m_aSlots)
            bAnyOpen = bAnyOpen || slot.eState != SLOT_FREE;
        if (!bAnyOpen || RakNet::GetTimeMS() - nStart >= nBlockMs)
            return;
        RakSleep(SHUTDOWN_POLL_MS);
    }
}

/*
==================
CNetwork::TrackPacket

A new connection takes the slot the library gave it (the index its packets
carry); a closing message marks its slot closing until it has been handled.
Every other packet is looked up by its address.
==================
*/
int CNetwork::TrackPacket(const RakNet::Packet* pPacket, u32 nId)
{
    const RakNet::SystemAddress& address = pPacket->systemAddress;
    if (nId == ID_NEW_INCOMING_CONNECTION && IsLibraryMessage(pPacket, nId))
    {
        const u32 nSlot = address.systemIndex;
        if (nSlot >= CONNECTION_SLOTS)
            return -1;
        // An address has one slot: a newcomer on the address of a connection
        // being closed replaces it.
        for (SConnectionSlot& slot : m_aSlots)
        {
            if (slot.eState != SLOT_FREE && slot.address == address)
                slot = SConnectionSlot();
        }
        m_aSlots[nSlot].address = address;
        m_aSlots[nSlot].eState = SLOT_CONNECTED;
        return static_cast<int>(nSlot);
    }
    const int nSlot = FindSlot(address, address.systemIndex);
    // Its handler sees the connection gone already, as the library does.
    if (nSlot >= 0 && IsClosingMessage(pPacket, nId))
        m_aSlots[nSlot].eState = SLOT_CLOSING;
    return nSlot;
}

/*
==================
CNetwork::ForgetSlot

Only while the slot still holds that address.
==================
*/
void CNetwork::ForgetSlot(int nSlot, const RakNet::SystemAddress& address)
{
    if (nSlot >= 0 && static_cast<u32>(nSlot) < CONNECTION_SLOTS && m_aSlots[nSlot].address == address)
        m_aSlots[nSlot] = SConnectionSlot();
}

/*
==================
CNetwork::FindSlot

The slot of an open or closing connection from the address, -1 for none. The
library's index in the address is tried first.
==================
*/
int CNetwork::FindSlot(const RakNet::SystemAddress& address, u32 nHint) const
{
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return -1;
    if (nHint < CONNECTION_SLOTS && m_aSlots[nHint].eState != SLOT_FREE && m_aSlots[nHint].address == address)
        return static_cast<int>(nHint);
    for (u32 nSlot = 0; nSlot < CONNECTION_SLOTS; ++nSlot)
    {
        if (m_aSlots[nSlot].eState != SLOT_FREE && m_aSlots[nSlot].address == address)
            return static_cast<int>(nSlot);
    }
    return -1;
}

/*
==================
CNetwork::GetPlayerAddress
==================
*/
RakNet::SystemAddress CNetwork::GetPlayerAddress(u32 nPlayerIndex) const
{
    if (!m_pPeer || nPlayerIndex >= CONNECTION_SLOTS || m_aSlots[nPlayerIndex].eState != SLOT_CONNECTED)
        return RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    return m_aSlots[nPlayerIndex].address;
}

/*
==================
CNetwork::RegisterHandler
==================
*/
bool CNetwork::RegisterHandler(u32 nId, MessageHandler pfnHandler)
{
    if (nId < FIRST_HANDLER_ID || nId > LAST_HANDLER_ID)
        return false;
    m_pHandlers[nId - FIRST_HANDLER_ID] = pfnHandler;
    return true;
}

/*
==================
CNetwork::CallHandler

Ids outside the table and ids without a handler are dropped without a word.
==================
*/
void CNetwork::CallHandler(u32 nId, u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (nId < FIRST_HANDLER_ID || nId > LAST_HANDLER_ID)
        return;
    MessageHandler pfnHandler = m_pHandlers[nId - FIRST_HANDLER_ID];
    if (pfnHandler)
        pfnHandler(nPlayerIndex, nRawId, pPayload, nLength);
}

/*
==================
CNetwork::DispatchPacket

Turns the library's connection events into the internal ids; the internal ids
themselves are never taken from the wire.
==================
*/
void CNetwork::DispatchPacket(u32 nPlayerIndex, u32 nId, const u8* pPayload, u32 nLength)
{
    u32 nMapped = nId;
    switch (nId)
    {
    case ID_NEW_INCOMING_CONNECTION:
        nMapped = ID_INTERNAL_CONNECTED;
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        nMapped = ID_INTERNAL_DISCONNECTED;
        break;
    case ID_INTERNAL_DISCONNECTED:
    case ID_INTERNAL_CONNECTED:
    case ID_INTERNAL_FILES_SENT:
        return;
    default:
        break;
    }
    CallHandler(nMapped, nPlayerIndex, nId, pPayload, nLength);
}

/*
==================
CNetwork::SendToPlayer

-1 sends to every connection; an index without a connection sends nothing.
==================
*/
void CNetwork::SendToPlayer(i32 nPlayerIndex, RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability, u8 nChannel)
{
    if (!m_pPeer || !pStream)
        return;
    if (nPlayerIndex == -1)
    {
        SendToAll(pStream, ePriority, eReliability, nChannel);
        return;
    }
    if (nPlayerIndex < 0)
        return;
    const RakNet::SystemAddress address = GetPlayerAddress(static_cast<u32>(nPlayerIndex));
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return;
    m_pPeer->Send(pStream, ePriority, eReliability, static_cast<char>(nChannel), address, false, 0);
}

/*
==================
CNetwork::SendToAll
==================
*/
void CNetwork::SendToAll(RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability, u8 nChannel)
{
    if (!m_pPeer || !pStream)
        return;
    m_pPeer->Send(pStream, ePriority, eReliability, static_cast<char>(nChannel), RakNet::UNASSIGNED_SYSTEM_ADDRESS, true, 0);
}

/*
==================
CNetwork::SendToAllExcept

Broadcast with the excluded connection's address: everyone but that one.
==================
*/
void CNetwork::SendToAllExcept(i32 nPlayerIndex, RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability, u8 nChannel)
{
    if (!m_pPeer || !pStream)
        return;
    RakNet::SystemAddress address = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    if (nPlayerIndex >= 0)
        address = GetPlayerAddress(static_cast<u32>(nPlayerIndex));
    m_pPeer->Send(pStream, ePriority, eReliability, static_cast<char>(nChannel), address, true, 0);
}

/*
==================
CNetwork::SendBytes

A ready byte buffer to every connection.
==================
*/
void CNetwork::SendBytes(const u8* pData, u32 nLength, PacketPriority ePriority, PacketReliability eReliability, u8 nChannel)
{
    if (!m_pPeer || !pData || nLength == 0)
        return;
    m_pPeer->Send(reinterpret_cast<const char*>(pData), static_cast<int>(nLength), ePriority, eReliability,
                  static_cast<char>(nChannel), RakNet::UNASSIGNED_SYSTEM_ADDRESS, true, 0);
}

/*
==================
CNetwork::KickPlayer

A silent kick drops the connection without telling the client. Either kind
only queues the close for the library's update thread, which also posts the
closing message of a silent one.
==================
*/
void CNetwork::KickPlayer(u32 nPlayerIndex, bool bSilent)
{
    const RakNet::SystemAddress address = GetPlayerAddress(nPlayerIndex);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return;
    m_pPeer->CloseConnection(address, !bSilent, 0, LOW_PRIORITY);
    // Its closing message (or a newcomer in its slot) frees it.
    m_aSlots[nPlayerIndex].eState = SLOT_CLOSING;
}

/*
==================
CNetwork::BanIP

Permanent: a duration of 0.
==================
*/
void CNetwork::BanIP(const char* szAddress)
{
    if (m_pPeer && szAddress)
        m_pPeer->AddToBanList(szAddress, 0);
}

/*
==================
CNetwork::UnbanIP
==================
*/
void CNetwork::UnbanIP(const char* szAddress)
{
    if (m_pPeer && szAddress)
        m_pPeer->RemoveFromBanList(szAddress);
}

/*
==================
CNetwork::IsIPBanned
==================
*/
bool CNetwork::IsIPBanned(const char* szAddress)
{
    return m_pPeer && szAddress && m_pPeer->IsBanned(szAddress);
}

/*
==================
CNetwork::GetPlayerPing

-1 when the index has no connection. The library publishes each slot's last
ping for any thread to read; its own lookup by address would walk the
connection list that its update thread writes.
==================
*/
i32 CNetwork::GetPlayerPing(u32 nPlayerIndex)
{
    const RakNet::SystemAddress address = GetPlayerAddress(nPlayerIndex);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return -1;
    return static_cast<RakNet::RakPeer*>(m_pPeer)->GetLastPingOfIndex(nPlayerIndex);
}

/*
==================
CNetwork::GetPlayerIP

The address as the socket layer keeps it (network order): first octet lowest.
==================
*/
u32 CNetwork::GetPlayerIP(u32 nPlayerIndex)
{
    const RakNet::SystemAddress address = GetPlayerAddress(nPlayerIndex);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return 0;
    return static_cast<u32>(address.address.addr4.sin_addr.s_addr);
}

/*
==================
CNetwork::SetMaxPlayers
==================
*/
void CNetwork::SetMaxPlayers(u32 nMaxPlayers)
{
    if (m_pPeer)
        m_pPeer->SetMaximumIncomingConnections(static_cast<unsigned short>(nMaxPlayers));
}

/*
==================
CNetwork::GetMaxPlayers
==================
*/
u32 CNetwork::GetMaxPlayers()
{
    return m_pPeer ? m_pPeer->GetMaximumIncomingConnections() : 0;
}

/*
==================
CNetwork::GetSlotCount

The connection slots the peer was started with; the library never hands out
an index beyond them, whatever the incoming limit is later set to.
==================
*/
u32 CNetwork::GetSlotCount()
{
    return m_pPeer ? m_pPeer->GetMaximumNumberOfPeers() : 0;
}

/*
==================
CNetwork::IsConnected
==================
*/
bool CNetwork::IsConnected(u32 nPlayerIndex) const
{
    return GetPlayerAddress(nPlayerIndex) != RakNet::UNASSIGNED_SYSTEM_ADDRESS;
}

/*
==================
CNetwork::IsSlotInUse
==================
*/
bool CNetwork::IsSlotInUse(u32 nPlayerIndex) const
{
    return nPlayerIndex < CONNECTION_SLOTS && m_aSlots[nPlayerIndex].eState != SLOT_FREE;
}

/*
==================
CNetwork::SetPassword

The characters and their terminating NUL: an empty text is the single NUL
byte, which is what clients send for "no password".
==================
*/
void CNetwork::SetPassword(const char* szPassword)
{
    if (!m_pPeer)
        return;
    if (!szPassword)
        szPassword = "";
    m_pPeer->SetIncomingPassword(szPassword, static_cast<int>(std::strlen(szPassword) + 1));
}

/*
==================
CNetwork::GetStatistics

Sums every active connection; keeps the earlier values when the library has
nothing to give.
==================
*/
NetworkStatistics* CNetwork::GetStatistics()
{
    if (!m_pPeer)
        return &m_Statistics;
    RakNet::RakNetStatistics* pStats = m_pPeer->GetStatistics(RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    if (!pStats)
        return &m_Statistics;

    m_Statistics.nBytesSentLastSecond = pStats->valueOverLastSecond[RakNet::ACTUAL_BYTES_SENT];
    m_Statistics.nBytesReceivedLastSecond = pStats->valueOverLastSecond[RakNet::ACTUAL_BYTES_RECEIVED];
    m_Statistics.nUserBytesSentLastSecond = pStats->valueOverLastSecond[RakNet::USER_MESSAGE_BYTES_SENT];
    m_Statistics.nUserBytesResentLastSecond = pStats->valueOverLastSecond[RakNet::USER_MESSAGE_BYTES_RESENT];
    m_Statistics.nUserBytesProcessedLastSecond = pStats->valueOverLastSecond[RakNet::USER_MESSAGE_BYTES_RECEIVED_PROCESSED];
    m_Statistics.nUserBytesIgnoredLastSecond = pStats->valueOverLastSecond[RakNet::USER_MESSAGE_BYTES_RECEIVED_IGNORED];
    m_Statistics.nBytesSentTotal = pStats->runningTotal[RakNet::ACTUAL_BYTES_SENT];
    m_Statistics.nBytesReceivedTotal = pStats->runningTotal[RakNet::ACTUAL_BYTES_RECEIVED];
    m_Statistics.nUserBytesSentTotal = pStats->runningTotal[RakNet::USER_MESSAGE_BYTES_SENT];
    m_Statistics.nUserBytesResentTotal = pStats->runningTotal[RakNet::USER_MESSAGE_BYTES_RESENT];
    m_Statistics.nUserBytesProcessedTotal = pStats->runningTotal[RakNet::USER_MESSAGE_BYTES_RECEIVED_PROCESSED];
    m_Statistics.nUserBytesIgnoredTotal = pStats->runningTotal[RakNet::USER_MESSAGE_BYTES_RECEIVED_IGNORED];
    u32 nInSendBuffers = 0;
    for (unsigned int nPriority = 0; nPriority < NUMBER_OF_PRIORITIES; ++nPriority)
        nInSendBuffers += pStats->messageInSendBuffer[nPriority];
    m_Statistics.nMessagesInSendBuffers = nInSendBuffers;
    m_Statistics.nMessagesInResendBuffer = pStats->messagesInResendBuffer;
    m_Statistics.nBytesInResendBuffer = pStats->bytesInResendBuffer;
    m_Statistics.fPacketLossLastSecond = pStats->packetlossLastSecond;
    m_Statistics.fPacketLossTotal = pStats->packetlossTotal;
    return &m_Statistics;
}

/*
==================
CNetwork::EncodeMessageId

0..255 as one byte; 256..3071 as 133 + (id >> 8) and the low byte. Larger
ids cannot be written: false, and nothing is written.
==================
*/
bool CNetwork::EncodeMessageId(RakNet::BitStream* pStream, u32 nId)
{
    if (!pStream || nId > LAST_WRITABLE_ID)
        return false;
    if (nId < 256)
    {
        pStream->Write(static_cast<u8>(nId));
        return true;
    }
    pStream->Write(static_cast<u8>(TWO_BYTE_PREFIX_BASE + (nId >> 8)));
    pStream->Write(static_cast<u8>(nId & 0xFF));
    return true;
}

/*
==================
CNetwork::WriteMessageId

First thing of every message the server builds.
==================
*/
void CNetwork::WriteMessageId(RakNet::BitStream* pStream, u32 nId)
{
    EncodeMessageId(pStream, nId);
}

/*
==================
CNetwork::DecodeMessageId
==================
*/
bool CNetwork::DecodeMessageId(const RakNet::Packet* pPacket, u32& nId, const u8*& pPayload, u32& nLength)
{
    if (!pPacket)
        return false;
    return DecodeMessageId(pPacket->data, pPacket->length, nId, pPayload, nLength);
}

/*
==================
CNetwork::DecodeMessageId

Skips the library's time-stamp header, reads a one- or two-byte id and points
at the rest. False for a packet too short for what its first bytes announce.
==================
*/
bool CNetwork::DecodeMessageId(const u8* pData, u32 nDataLength, u32& nId, const u8*& pPayload, u32& nLength)
{
    if (!pData || nDataLength == 0)
        return false;

    u32 nOffset = 0;
    if (pData[0] == ID_TIMESTAMP)
    {
        if (nDataLength < TIMESTAMP_HEADER_SIZE + 1)
            return false;
        nOffset = TIMESTAMP_HEADER_SIZE;
    }

    u32 nFirst = pData[nOffset++];
    if (nFirst >= FIRST_TWO_BYTE_PREFIX && nFirst <= LAST_TWO_BYTE_PREFIX)
    {
        if (nOffset >= nDataLength)
            return false;
        nFirst = (nFirst - TWO_BYTE_PREFIX_BASE) * 256 + pData[nOffset++];
    }

    nId = nFirst;
    pPayload = pData + nOffset;
    nLength = nDataLength - nOffset;
    return true;
}

/*
==================
CNetwork::GetBoundPort
==================
*/
u16 CNetwork::GetBoundPort()
{
    return m_pPeer ? m_pPeer->GetMyBoundAddress().GetPort() : 0;
}

/*
==================
CNetwork::QueueFilePushComplete

Runs on the library's read thread: only records the index for the next
receive step.
==================
*/
void CNetwork::QueueFilePushComplete(u32 nPlayerIndex)
{
    SFilePushCompletion completion;
    completion.nPlayerIndex = nPlayerIndex;
    std::lock_guard<std::mutex> lock(m_CompletedPushesLock);
    m_CompletedPushes.push_back(completion);
}
