#include "net/ConnectionHandlers.h"

#include "core/CServer.h"
#include "players/CPlayerPool.h"
#include "shared/network/CNetwork.h"

namespace
{
/*
==================
IsConnectionSlot

Events for an index outside the network's connection slots are ignored (an
unknown address arrives as -1). A slot above a lowered connection limit still
counts: its player stays and must still leave when its connection ends.
==================
*/
bool IsConnectionSlot(u32 nPlayerIndex)
{
    return g_pServer && g_pNetwork && nPlayerIndex < g_pNetwork->GetSlotCount() &&
           nPlayerIndex < CServer::MAX_CONNECTIONS;
}
} // namespace

/*
==================
HandleConnected
==================
*/
void HandleConnected(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (!IsConnectionSlot(nPlayerIndex))
        return;
    const i32 nSlot = static_cast<i32>(nPlayerIndex);
    g_pServer->SetConnectionState(nSlot, CServer::CONNECTION_AWAITING_JOIN);
    g_pServer->SetJoinDeadline(nSlot, g_pServer->GetTicks() + CServer::JOIN_TIMEOUT_MS);
}

/*
==================
HandleDisconnected
==================
*/
void HandleDisconnected(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (!IsConnectionSlot(nPlayerIndex))
        return;
    // The slot's player, if any, is deleted here: reason 1 for the library's
    // disconnection notification (raw id 21), 0 for a lost connection (22).
    const i32 nSlot = static_cast<i32>(nPlayerIndex);
    if (CPlayerPool* pPool = g_pServer->GetPlayerPool())
        pPool->Delete(nSlot, nRawId == 21 ? 1 : 0);
    g_pServer->SetConnectionState(nSlot, CServer::CONNECTION_NONE);
    g_pServer->SetJoinDeadline(nSlot, 0);
}
