// Plugin event dispatch: one operation per raised callback slot (slot 18 is
// reserved and never raised).
//
// Each slot's locking kind and result rule lives in its Raise operation
// below, which works on the entity's lock base (IRefCounter) and the ids that
// plugins receive. The operations that take the entity objects (CPlayer,
// CVehicle, CPickup, CObject; declared in CPluginManager.h) are one-line
// forwards to them, and are defined by whoever builds the entity class, at
// the end of this file, like this:
//
//     #include "players/CPlayer.h"
//
//     void CPluginManager::OnPlayerConnect(CPlayer* pPlayer)
//     {
//         RaisePlayerConnect(pPlayer, pPlayer->GetId());
//     }
//     void CPluginManager::OnPlayerDeath(CPlayer* pPlayer, CPlayer* pKiller, i32 nReason, i32 nBodyPart)
//     {
//         RaisePlayerDeath(pPlayer, pPlayer->GetId(), pKiller, pKiller ? pKiller->GetId() : 255, nReason, nBodyPart);
//     }
//
// (the entity class derives publicly from IRefCounter, so its pointer passes
// as the lock base). Optional entities (the killer, the spectate target) are
// passed as null when absent: the plugins then receive 255 or -1. A caller
// that still uses an entity after raising an event about it holds a lock of
// its own across the call, since the dispatch's release may destroy it.
//
// A new event that needs another locking kind uses the templates of
// PluginLocking.h: DispatchNone, DispatchSingle, DispatchNeverStop,
// DispatchPair (player first; exit form), DispatchOuter and DispatchWhole.
#include "plugins/CPluginManager.h"

#include "plugins/PluginLocking.h"

/*
==================
CPluginManager::OnServerInitialise

After the server is built: ends at the first plugin that returns 0, which
then ends start-up.
==================
*/
i32 CPluginManager::OnServerInitialise()
{
    return DispatchNone(&PluginCallbackTable::OnServerInitialise, EPluginResult::FirstZero);
}

void CPluginManager::OnServerShutdown()
{
    DispatchNone(&PluginCallbackTable::OnServerShutdown, EPluginResult::Ignored);
}

void CPluginManager::OnServerFrame(f32 fElapsedSeconds)
{
    DispatchNone(&PluginCallbackTable::OnServerFrame, EPluginResult::Ignored, fElapsedSeconds);
}

/*
==================
CPluginManager::OnPluginCommand

Every plugin, the sender included; always 1.
==================
*/
i32 CPluginManager::OnPluginCommand(u32 nCommandId, const char* szText)
{
    return DispatchNone(&PluginCallbackTable::OnPluginCommand, EPluginResult::AlwaysOne, nCommandId, szText);
}

/*
==================
CPluginManager::OnLoginAttempt

0 when any plugin refuses the join.
==================
*/
i32 CPluginManager::OnLoginAttempt(const char* szName, const char* szPassword, const char* szIpAddress)
{
    return DispatchNone(&PluginCallbackTable::OnLoginAttempt, EPluginResult::All, szName, szPassword, szIpAddress);
}

void CPluginManager::OnEntityPoolChange(i32 nEntityType, i32 nEntityId, i32 nDeleted)
{
    DispatchNone(&PluginCallbackTable::OnEntityPoolChange, EPluginResult::Ignored, nEntityType, nEntityId, nDeleted);
}

void CPluginManager::OnServerPerformanceReport(i32 nCount, const char* const* pszDescriptions, const u64* pTotals)
{
    DispatchNone(&PluginCallbackTable::OnServerPerformanceReport, EPluginResult::Ignored, nCount, pszDescriptions, pTotals);
}

// Player events locked around each call; they stop once the player is
// pending deletion.

void CPluginManager::RaisePlayerConnect(IRefCounter* pPlayer, i32 nPlayerId)
{
    DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerConnect, EPluginResult::Ignored, nPlayerId);
}

/*
==================
CPluginManager::RaisePlayerDisconnect

Raised inside the player's destruction: every plugin hears it.
==================
*/
void CPluginManager::RaisePlayerDisconnect(IRefCounter* pPlayer, i32 nPlayerId, i32 nReason)
{
    DispatchNeverStop(pPlayer, &PluginCallbackTable::OnPlayerDisconnect, EPluginResult::Ignored, nPlayerId, nReason);
}

void CPluginManager::RaisePlayerClientFlagOn(IRefCounter* pPlayer, i32 nPlayerId)
{
    DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerClientFlagOn, EPluginResult::Ignored, nPlayerId);
}

void CPluginManager::RaisePlayerClientFlagOff(IRefCounter* pPlayer, i32 nPlayerId)
{
    DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerClientFlagOff, EPluginResult::Ignored, nPlayerId);
}

i32 CPluginManager::RaisePlayerRequestClass(IRefCounter* pPlayer, i32 nPlayerId, i32 nClassIndex)
{
    return DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerRequestClass, EPluginResult::All, nPlayerId, nClassIndex);
}

/*
==================
CPluginManager::RaisePlayerRequestSpawn

0 refuses the spawn.
==================
*/
i32 CPluginManager::RaisePlayerRequestSpawn(IRefCounter* pPlayer, i32 nPlayerId)
{
    return DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerRequestSpawn, EPluginResult::All, nPlayerId);
}

void CPluginManager::RaisePlayerSpawn(IRefCounter* pPlayer, i32 nPlayerId)
{
    DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerSpawn, EPluginResult::Ignored, nPlayerId);
}

/*
==================
CPluginManager::RaisePlayerDeath

The killer, when there is one, is locked around the whole loop and never
stops it; without one the plugins receive 255.
==================
*/
void CPluginManager::RaisePlayerDeath(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pKiller, i32 nKillerId, i32 nReason, i32 nBodyPart)
{
    DispatchOuter(pPlayer, pKiller, &PluginCallbackTable::OnPlayerDeath, EPluginResult::Ignored, nPlayerId, pKiller ? nKillerId : 255, nReason, nBodyPart);
}

void CPluginManager::RaisePlayerUpdate(IRefCounter* pPlayer, i32 nPlayerId, i32 nUpdateType)
{
    DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerUpdate, EPluginResult::Ignored, nPlayerId, nUpdateType);
}

// Vehicle entry and exit: player and vehicle both locked around each call.

/*
==================
CPluginManager::RaisePlayerRequestEnterVehicle

0 refuses the entry.
==================
*/
i32 CPluginManager::RaisePlayerRequestEnterVehicle(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pVehicle, i32 nVehicleId, i32 nSlotIndex)
{
    return DispatchPair(pPlayer, pVehicle, false, &PluginCallbackTable::OnPlayerRequestEnterVehicle, EPluginResult::All, nPlayerId, nVehicleId, nSlotIndex);
}

void CPluginManager::RaisePlayerEnterVehicle(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pVehicle, i32 nVehicleId, i32 nSlotIndex)
{
    DispatchPair(pPlayer, pVehicle, false, &PluginCallbackTable::OnPlayerEnterVehicle, EPluginResult::Ignored, nPlayerId, nVehicleId, nSlotIndex);
}

/*
==================
CPluginManager::RaisePlayerExitVehicle

Also raised while the player is being destroyed: a player that is merely
pending deletion does not stop the loop, a vehicle pending deletion does.
==================
*/
void CPluginManager::RaisePlayerExitVehicle(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pVehicle, i32 nVehicleId)
{
    DispatchPair(pPlayer, pVehicle, true, &PluginCallbackTable::OnPlayerExitVehicle, EPluginResult::Ignored, nPlayerId, nVehicleId);
}

// Pickups: pickup and player both locked around each call.

/*
==================
CPluginManager::RaisePickupPickAttempt

0 refuses the pick-up.
==================
*/
i32 CPluginManager::RaisePickupPickAttempt(IRefCounter* pPickup, i32 nPickupId, IRefCounter* pPlayer, i32 nPlayerId)
{
    return DispatchPair(pPlayer, pPickup, false, &PluginCallbackTable::OnPickupPickAttempt, EPluginResult::All, nPickupId, nPlayerId);
}

void CPluginManager::RaisePickupPickedUp(IRefCounter* pPickup, i32 nPickupId, IRefCounter* pPlayer, i32 nPlayerId)
{
    DispatchPair(pPlayer, pPickup, false, &PluginCallbackTable::OnPickupPickedUp, EPluginResult::Ignored, nPickupId, nPlayerId);
}

// Vehicle events, locked around each call.

void CPluginManager::RaiseVehicleUpdate(IRefCounter* pVehicle, i32 nVehicleId, i32 nUpdateType)
{
    DispatchSingle(pVehicle, &PluginCallbackTable::OnVehicleUpdate, EPluginResult::Ignored, nVehicleId, nUpdateType);
}

void CPluginManager::RaiseVehicleExplode(IRefCounter* pVehicle, i32 nVehicleId)
{
    DispatchSingle(pVehicle, &PluginCallbackTable::OnVehicleExplode, EPluginResult::Ignored, nVehicleId);
}

void CPluginManager::RaiseVehicleRespawn(IRefCounter* pVehicle, i32 nVehicleId)
{
    DispatchSingle(pVehicle, &PluginCallbackTable::OnVehicleRespawn, EPluginResult::Ignored, nVehicleId);
}

// Object reports: the player locked around the whole loop, the object around
// each call.

void CPluginManager::RaiseObjectShot(IRefCounter* pObject, i32 nObjectId, IRefCounter* pPlayer, i32 nPlayerId, i32 nWeaponId)
{
    DispatchOuter(pObject, pPlayer, &PluginCallbackTable::OnObjectShot, EPluginResult::Ignored, nObjectId, nPlayerId, nWeaponId);
}

void CPluginManager::RaiseObjectBump(IRefCounter* pObject, i32 nObjectId, IRefCounter* pPlayer, i32 nPlayerId)
{
    DispatchOuter(pObject, pPlayer, &PluginCallbackTable::OnObjectBump, EPluginResult::Ignored, nObjectId, nPlayerId);
}

// Chat, commands and private messages: the sender locked around each call.

/*
==================
CPluginManager::RaisePlayerMessage

0 keeps the chat line from being relayed.
==================
*/
i32 CPluginManager::RaisePlayerMessage(IRefCounter* pPlayer, i32 nPlayerId, const char* szText)
{
    return DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerMessage, EPluginResult::All, nPlayerId, szText);
}

i32 CPluginManager::RaisePlayerCommand(IRefCounter* pPlayer, i32 nPlayerId, const char* szText)
{
    return DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerCommand, EPluginResult::All, nPlayerId, szText);
}

/*
==================
CPluginManager::RaisePlayerPrivateMessage

0 keeps the message from being delivered; only the sender is locked.
==================
*/
i32 CPluginManager::RaisePlayerPrivateMessage(IRefCounter* pPlayer, i32 nPlayerId, i32 nTargetId, const char* szText)
{
    return DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerPrivateMessage, EPluginResult::All, nPlayerId, nTargetId, szText);
}

void CPluginManager::RaiseKeyBindDown(IRefCounter* pPlayer, i32 nPlayerId, i32 nBindId)
{
    DispatchSingle(pPlayer, &PluginCallbackTable::OnKeyBindDown, EPluginResult::Ignored, nPlayerId, nBindId);
}

void CPluginManager::RaiseKeyBindUp(IRefCounter* pPlayer, i32 nPlayerId, i32 nBindId)
{
    DispatchSingle(pPlayer, &PluginCallbackTable::OnKeyBindUp, EPluginResult::Ignored, nPlayerId, nBindId);
}

void CPluginManager::RaisePlayerAwayChange(IRefCounter* pPlayer, i32 nPlayerId, i32 nIsAway)
{
    DispatchSingle(pPlayer, &PluginCallbackTable::OnPlayerAwayChange, EPluginResult::Ignored, nPlayerId, nIsAway);
}

/*
==================
CPluginManager::RaisePlayerSpectate

The target, when there is one, is locked around the whole loop; without one
the plugins receive -1.
==================
*/
void CPluginManager::RaisePlayerSpectate(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pTarget, i32 nTargetId)
{
    DispatchOuter(pPlayer, pTarget, &PluginCallbackTable::OnPlayerSpectate, EPluginResult::Ignored, nPlayerId, pTarget ? nTargetId : -1);
}

// Client data and name changes: the player locked once around all plugins,
// so every plugin hears the event.

void CPluginManager::RaisePlayerClientData(IRefCounter* pPlayer, i32 nPlayerId, const char* pData)
{
    DispatchWhole(pPlayer, &PluginCallbackTable::OnPlayerClientData, EPluginResult::Ignored, nPlayerId, pData);
}

void CPluginManager::RaisePlayerNameChange(IRefCounter* pPlayer, i32 nPlayerId, const char* szOldName, const char* szNewName)
{
    DispatchWhole(pPlayer, &PluginCallbackTable::OnPlayerNameChange, EPluginResult::Ignored, nPlayerId, szOldName, szNewName);
}

// The entity forms of the events follow here, added with each entity class.
