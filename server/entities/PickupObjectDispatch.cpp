// The plugin events about pickups and objects, forwarded to the dispatch
// over the entities' lock base and their ids.
#include "plugins/CPluginManager.h"

#include "entities/CObject.h"
#include "entities/CPickup.h"
#include "players/CPlayer.h"

i32 CPluginManager::OnPickupPickAttempt(CPickup* pPickup, CPlayer* pPlayer)
{
    return RaisePickupPickAttempt(pPickup, static_cast<i32>(pPickup->GetId()), pPlayer, pPlayer->GetId());
}

void CPluginManager::OnPickupPickedUp(CPickup* pPickup, CPlayer* pPlayer)
{
    RaisePickupPickedUp(pPickup, static_cast<i32>(pPickup->GetId()), pPlayer, pPlayer->GetId());
}

void CPluginManager::OnObjectShot(CObject* pObject, CPlayer* pPlayer, i32 nWeaponId)
{
    RaiseObjectShot(pObject, pObject->GetId(), pPlayer, pPlayer->GetId(), nWeaponId);
}

void CPluginManager::OnObjectBump(CObject* pObject, CPlayer* pPlayer)
{
    RaiseObjectBump(pObject, pObject->GetId(), pPlayer, pPlayer->GetId());
}
