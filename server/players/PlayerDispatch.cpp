// The plugin events about players: each forwards the player (as its lock
// base) and its id to the plugin manager's dispatch of that slot.
#include "players/CPlayer.h"
#include "plugins/CPluginManager.h"

// pPlayer is dereferenced for its id before the raise starts, so it must be non-null and still
// alive; the same holds for pPlayer in each method below.
void CPluginManager::OnPlayerConnect(CPlayer* pPlayer)
{
    RaisePlayerConnect(pPlayer, pPlayer->GetId());
}

void CPluginManager::OnPlayerDisconnect(CPlayer* pPlayer, i32 nReason)
{
    // The id is read from the player at this point, so the player must still hold its id when the
    // disconnect event is raised.
    RaisePlayerDisconnect(pPlayer, pPlayer->GetId(), nReason);
}

void CPluginManager::OnPlayerClientFlagOn(CPlayer* pPlayer)
{
    RaisePlayerClientFlagOn(pPlayer, pPlayer->GetId());
}

void CPluginManager::OnPlayerClientFlagOff(CPlayer* pPlayer)
{
    RaisePlayerClientFlagOff(pPlayer, pPlayer->GetId());
}

i32 CPluginManager::OnPlayerRequestClass(CPlayer* pPlayer, i32 nClassIndex)
{
    // The raise's result goes back to the caller unchanged; nothing here interprets it or supplies
    // a default.
    return RaisePlayerRequestClass(pPlayer, pPlayer->GetId(), nClassIndex);
}

i32 CPluginManager::OnPlayerRequestSpawn(CPlayer* pPlayer)
{
    return RaisePlayerRequestSpawn(pPlayer, pPlayer->GetId());
}

void CPluginManager::OnPlayerSpawn(CPlayer* pPlayer)
{
    RaisePlayerSpawn(pPlayer, pPlayer->GetId());
}

void CPluginManager::OnPlayerDeath(CPlayer* pPlayer, CPlayer* pKiller, i32 nReason, i32 nBodyPart)
{
    // pKiller may be null: the raise then gets the null pointer with id 255, while a killer with
    // id 7 gives its pointer and 7.
    RaisePlayerDeath(pPlayer, pPlayer->GetId(), pKiller, pKiller ? pKiller->GetId() : 255, nReason, nBodyPart);
}

void CPluginManager::OnPlayerUpdate(CPlayer* pPlayer, i32 nUpdateType)
{
    RaisePlayerUpdate(pPlayer, pPlayer->GetId(), nUpdateType);
}

void CPluginManager::OnPlayerAwayChange(CPlayer* pPlayer, i32 nIsAway)
{
    RaisePlayerAwayChange(pPlayer, pPlayer->GetId(), nIsAway);
}

void CPluginManager::OnPlayerSpectate(CPlayer* pPlayer, CPlayer* pTarget)
{
    // A null pTarget is passed on with id -1, not the 255 that OnPlayerDeath uses for no killer,
    // so a handler can't test both events with one value.
    RaisePlayerSpectate(pPlayer, pPlayer->GetId(), pTarget, pTarget ? pTarget->GetId() : -1);
}

void CPluginManager::OnPlayerNameChange(CPlayer* pPlayer, const char* szOldName, const char* szNewName)
{
    RaisePlayerNameChange(pPlayer, pPlayer->GetId(), szOldName, szNewName);
}

void CPluginManager::OnKeyBindDown(CPlayer* pPlayer, i32 nBindId)
{
    RaiseKeyBindDown(pPlayer, pPlayer->GetId(), nBindId);
}

void CPluginManager::OnKeyBindUp(CPlayer* pPlayer, i32 nBindId)
{
    RaiseKeyBindUp(pPlayer, pPlayer->GetId(), nBindId);
}

i32 CPluginManager::OnPlayerMessage(CPlayer* pPlayer, const char* szText)
{
    return RaisePlayerMessage(pPlayer, pPlayer->GetId(), szText);
}

i32 CPluginManager::OnPlayerCommand(CPlayer* pPlayer, const char* szText)
{
    return RaisePlayerCommand(pPlayer, pPlayer->GetId(), szText);
}

i32 CPluginManager::OnPlayerPrivateMessage(CPlayer* pPlayer, i32 nTargetId, const char* szText)
{
    // Only the sender comes with a pointer; the recipient goes on as the bare id, with no lookup
    // here.
    return RaisePlayerPrivateMessage(pPlayer, pPlayer->GetId(), nTargetId, szText);
}

void CPluginManager::OnPlayerClientData(CPlayer* pPlayer, const char* pData)
{
    RaisePlayerClientData(pPlayer, pPlayer->GetId(), pData);
}
