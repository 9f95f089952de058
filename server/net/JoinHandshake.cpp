/*
 * Takes a connection from connected to joined, or turns it away. DecodeJoinRequest fills an
 * SJoinRequest from the raw bytes without judging them, and HandleJoinRequest then tests the
 * fields one by one; a failed test sends a code through Refuse, logs, kicks and returns. The
 * connection state held by g_pServer ties the parts together: CheckJoinAllowed lets only state 1
 * in, the handler sets state 2 as its last step, and CheckJoined lets only state 2 through. Both
 * guards return true for a refusal, so a caller must stop on true.
 */
#include "net/JoinHandshake.h"

#include "core/CServer.h"
#include "players/CPlayerPool.h"
#include "players/PlayerMessages.h"
#include "plugins/CPluginManager.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadReader.h"
#include "plugins/FunctionTable.h"

#include <cstdio>

namespace
{
// Both limits are one less than the arrays in SJoinRequest (64 and 41 bytes), which leaves room
// for the terminator that ReadCutText writes. Change a limit and its array together.
constexpr u32 MAX_PASSWORD_LENGTH = 63;
constexpr u32 MAX_UID_LENGTH = 40;

// Reads a text whose length byte is cut to nMax: only that many bytes are
// read, so the next field starts right after them.
void ReadCutText(CPayloadReader& reader, char* szOut, u32 nMax)
{
    u32 nLength = reader.ReadU8();
    // The cut must come before the loop, as it bounds the writes to szOut. With a limit of 63, a
    // length byte of 70 reads 63 bytes and puts the terminator at index 63.
    if (nLength > nMax)
        nLength = nMax;
    for (u32 i = 0; i < nLength; ++i)
        szOut[i] = static_cast<char>(reader.ReadU8());
    szOut[nLength] = '\0';
}

// Refusal: the code to the client, the log line, then the connection closed
// with the library's disconnection notification.
void Refuse(u32 nSlot, u8 nCode)
{
    // Only the code is sent here; the caller logs and kicks afterwards. The send has to come
    // first, while the client still has a connection to receive it on.
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_JOIN_REFUSED);
    bs.Write(nCode);
    PlayerMessages::SendTo(static_cast<i32>(nSlot), bs, ID_JOIN_REFUSED);
}
} // namespace

/*
==================
DecodeJoinRequest
==================
*/
void DecodeJoinRequest(const u8* pPayload, u32 nLength, SJoinRequest& request)
{
    CPayloadReader reader(pPayload, nLength);
    request.nMagic = reader.ReadU32();
    request.nVersion = reader.ReadU32();
    request.nNameLength = reader.ReadU8();
    // The longest name that fits is 23 characters, with its terminator at index 23. For 24 or more
    // the raw length stays in nNameLength, so the handler can still refuse the request, while the
    // texts keep their empty defaults.
    if (request.nNameLength >= sizeof(request.szName))
        return;
    for (u32 i = 0; i < request.nNameLength; ++i)
        request.szName[i] = static_cast<char>(reader.ReadU8());
    request.szName[request.nNameLength] = '\0';
    ReadCutText(reader, request.szPassword, MAX_PASSWORD_LENGTH);
    ReadCutText(reader, request.szUID, MAX_UID_LENGTH);
}

/*
==================
CheckJoinAllowed
==================
*/
bool CheckJoinAllowed(u32 nPlayerIndex)
{
    u8 nState = g_pServer->GetConnectionState(static_cast<i32>(nPlayerIndex));
    // State 1 is a connection that has not joined yet. State 2 has joined already, and any other
    // value has no usable record; both end in a log line and a kick.
    if (nState == 1)
        return false;
    if (nState == 2)
        g_pServerFunctions->LogMessage("Kicking player ID %d, tried to send join packet when already joined.", static_cast<i32>(nPlayerIndex));
    else
        g_pServerFunctions->LogMessage(
            "Kicking player ID %d, no record of such connection ID exists (when processing join packet).", static_cast<i32>(nPlayerIndex));
    g_pServer->KickPlayer(nPlayerIndex, true);
    return true;
}

/*
==================
CheckJoined
==================
*/
bool CheckJoined(u32 nPlayerIndex)
{
    u8 nState = g_pServer->GetConnectionState(static_cast<i32>(nPlayerIndex));
    // The reverse of CheckJoinAllowed: here state 2 passes and state 1 is the offence, so a client
    // that sends anything else before its join request is accepted loses its connection.
    if (nState == 2)
        return false;
    if (nState == 1)
        g_pServerFunctions->LogMessage("Kicking player ID %d, tried to send a non-join packet when not yet joined.",
                                       static_cast<i32>(nPlayerIndex));
    else
        g_pServerFunctions->LogMessage("Kicking player ID %d, no record of such connection ID exists.", static_cast<i32>(nPlayerIndex));
    g_pServer->KickPlayer(nPlayerIndex, true);
    return true;
}

/*
==================
HandleJoinRequest

The tests run in a fixed order that clients rely on for their refusal codes:
slot, version (newer, then older), magic, nickname length and characters,
name in use, the plugins' consent, the creation of the player. A payload
that ends early reads as zeros and fails the tests that follow.
==================
*/
void HandleJoinRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoinAllowed(nPlayerIndex))
        return;

    SJoinRequest request;
    DecodeJoinRequest(pPayload, nLength, request);
    u32 nMagic = request.nMagic;
    u32 nVersion = request.nVersion;
    const ServerFunctionTable* pFuncs = g_pServerFunctions;

    auto RefuseWith = [nPlayerIndex](u8 nCode) { Refuse(nPlayerIndex, nCode); };

    if (nPlayerIndex >= CPlayerPool::MAX_PLAYERS)
    {
        RefuseWith(JOIN_REFUSED_SLOT);
        pFuncs->LogMessage("Kicking connecting player at ID %d, ID is out of range.", static_cast<i32>(nPlayerIndex));
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }
    // Integer division drops the last digit: 66019 gives 6601 and passes, 66020 gives 6602 and is
    // newer, 66009 gives 6600 and is older. An empty payload reads as version 0, so it is refused
    // as older before its magic is looked at.
    if (nVersion / 10 > CURRENT_CLIENT_VERSION / 10)
    {
        RefuseWith(JOIN_REFUSED_CLIENT_NEWER);
        pFuncs->LogMessage("Kicking connecting player at ID %d, version is %d (current %d), using newer version.",
                           static_cast<i32>(nPlayerIndex), nVersion, CURRENT_CLIENT_VERSION);
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }
    if (nVersion / 10 < CURRENT_CLIENT_VERSION / 10)
    {
        RefuseWith(JOIN_REFUSED_CLIENT_OLDER);
        pFuncs->LogMessage("Kicking connecting player at ID %d, version is %d (current %d), using older version.",
                           static_cast<i32>(nPlayerIndex), nVersion, CURRENT_CLIENT_VERSION);
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }
    if (nMagic != JOIN_MAGIC)
    {
        RefuseWith(JOIN_REFUSED_WRONG_MAGIC);
        pFuncs->LogMessage("Kicking connecting player at ID %d, wrong magic code.", static_cast<i32>(nPlayerIndex));
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }

    // Tests the length byte, not the text: after an early return from the decoder szName is empty
    // and would say nothing about the length that was sent.
    if (request.nNameLength >= CPlayer::NAME_SIZE)
    {
        RefuseWith(JOIN_REFUSED_BAD_NICKNAME);
        pFuncs->LogMessage("Kicking connecting player at ID %d, nickname too long.", static_cast<i32>(nPlayerIndex));
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }
    char* szName = request.szName;

    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    if (!CPlayerPool::ValidateName(szName))
    {
        RefuseWith(JOIN_REFUSED_BAD_NICKNAME);
        pFuncs->LogMessage("Kicking connecting player at ID %d, invalid nickname.", static_cast<i32>(nPlayerIndex));
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }
    if (!pPool->IsNameFree(szName))
    {
        RefuseWith(JOIN_REFUSED_NAME_IN_USE);
        pFuncs->LogMessage("Kicking connecting player at ID %d, name already in use.", static_cast<i32>(nPlayerIndex));
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }

    // The lowest byte is printed first, so 0x04030201 comes out as 1, 2, 3, 4 in that order. The
    // longest text is 15 characters and a terminator, which fits the 20 bytes.
    char szAddress[20];
    u32 nAddress = g_pNetwork->GetPlayerIP(nPlayerIndex);
    std::snprintf(szAddress, sizeof(szAddress), "%d.%d.%d.%d", nAddress & 0xFF, (nAddress >> 8) & 0xFF,
                  (nAddress >> 16) & 0xFF, (nAddress >> 24) & 0xFF);

    // Asked only once the name is valid and free, so plugins are not consulted about a name that
    // is refused anyway. It also precedes New, so a refusal here leaves no player to take back.
    if (!g_pPluginManager->OnLoginAttempt(szName, request.szPassword, szAddress))
    {
        RefuseWith(JOIN_REFUSED_LOGIN);
        pFuncs->LogMessage("Kicking connecting player at ID %d, user '%s' login failed.", static_cast<i32>(nPlayerIndex), szName);
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }

    if (!pPool->New(nPlayerIndex, szName, request.szUID))
    {
        RefuseWith(JOIN_REFUSED_SLOT);
        pFuncs->LogMessage("Kicking connecting player at ID %d, unknown error.", static_cast<i32>(nPlayerIndex));
        g_pServer->KickPlayer(nPlayerIndex, false);
        return;
    }
    // Must follow a successful New: from here on CheckJoined lets the sender's other messages
    // through, and their handlers look the player up in the pool. A second join request is now
    // kicked by CheckJoinAllowed.
    g_pServer->SetConnectionState(static_cast<i32>(nPlayerIndex), 2);
}
