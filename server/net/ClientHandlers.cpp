#include "net/ClientHandlers.h"

#include "core/CServer.h"
#include "net/JoinHandshake.h"
#include "players/CPlayerPool.h"
#include "shared/network/PayloadReader.h"
#include "plugins/FunctionTable.h"

namespace
{
// The sender's player once its connection has joined; null otherwise.
CPlayer* GetJoinedPlayer(u32 nPlayerIndex)
{
    if (CheckJoined(nPlayerIndex))
        return nullptr;
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    return pPool ? pPool->GetPlayer(nPlayerIndex) : nullptr;
}
} // namespace

/*
==================
DecodeQuit / DecodeClassRequest / DecodeDeath
==================
*/
bool DecodeQuit(const u8* pPayload, u32 nLength, u8& nReason)
{
    CPayloadReader reader(pPayload, nLength);
    nReason = reader.ReadU8();
    return !reader.HasError();
}

bool DecodeClassRequest(const u8* pPayload, u32 nLength, i32& nDelta)
{
    CPayloadReader reader(pPayload, nLength);
    u8 nDirection = reader.ReadU8();
    nDelta = nDirection == 1 ? 1 : (nDirection == 255 ? -1 : 0);
    return !reader.HasError();
}

bool DecodeDeath(const u8* pPayload, u32 nLength, SDeathReport& report)
{
    CPayloadReader reader(pPayload, nLength);
    report.nReason = reader.ReadU8();
    report.nKillerId = reader.ReadU8();
    report.nBodyPart = reader.ReadU8();
    return !reader.HasError();
}

/*
==================
HandleQuit

The client's reason byte becomes the player's disconnect reason; the
connection is then closed with the library's notification. A quit without
its reason byte is dropped.
==================
*/
void HandleQuit(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    u8 nReason = 0;
    if (!DecodeQuit(pPayload, nLength, nReason))
        return;
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nPlayerIndex);
    if (pPlayer)
    {
        g_pServerFunctions->LogMessage("Disconnecting player '%s' at ID %d, sent quit packet with reason %d.",
                                       pPlayer->GetName(), static_cast<i32>(nPlayerIndex), nReason);
        g_pServer->GetPlayerPool()->Delete(static_cast<i32>(nPlayerIndex), nReason);
    }
    g_pServer->KickPlayer(nPlayerIndex, false);
}

/*
==================
HandleClassRequest

Byte 1 steps to the next class, 255 to the previous, anything else keeps it.
==================
*/
void HandleClassRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = GetJoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    i32 nDelta = 0;
    if (!DecodeClassRequest(pPayload, nLength, nDelta))
        return;
    pPlayer->Lock();
    pPlayer->RequestClass(nDelta);
    pPlayer->Unlock();
}

/*
==================
HandleSpawnRequest
==================
*/
void HandleSpawnRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = GetJoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    pPlayer->Lock();
    pPlayer->RequestSpawn();
    pPlayer->Unlock();
}

/*
==================
HandlePlayerSpawned

Completes a spawn that the server granted (181) and that has not been
completed yet; anything else would let a client skip the plugins' veto and
a pending download, so it is ignored.
==================
*/
void HandlePlayerSpawned(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = GetJoinedPlayer(nPlayerIndex);
    if (!pPlayer || !pPlayer->IsSpawnGranted() || pPlayer->IsSpawned() || pPlayer->m_bDeletePending)
        return;
    pPlayer->Lock();
    pPlayer->SpawnFromClass();
    pPlayer->Unlock();
}

/*
==================
HandleDeath

Bytes: reason, killer id, body part. Only a spawned player can die: a
repeated report would repeat the death line, 155 and the plugins' event.
==================
*/
void HandleDeath(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = GetJoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    SDeathReport report;
    if (!DecodeDeath(pPayload, nLength, report) || !pPlayer->IsSpawned() || pPlayer->m_bDeletePending)
        return;
    pPlayer->Lock();
    pPlayer->OnDeath(report.nKillerId, report.nReason, report.nBodyPart);
    pPlayer->Unlock();
}
