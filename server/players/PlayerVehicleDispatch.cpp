// The plugin events of vehicle entry and exit: each forwards the player and
// the vehicle (as their lock bases) and their ids to the plugin manager's
// dispatch of that slot.
#include "entities/CVehicle.h"
#include "players/CPlayer.h"
#include "plugins/CPluginManager.h"

i32 CPluginManager::OnPlayerRequestEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSlotIndex)
{
    return RaisePlayerRequestEnterVehicle(pPlayer, pPlayer->GetId(), pVehicle, pVehicle->GetId(), nSlotIndex);
}

void CPluginManager::OnPlayerEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSlotIndex)
{
    RaisePlayerEnterVehicle(pPlayer, pPlayer->GetId(), pVehicle, pVehicle->GetId(), nSlotIndex);
}

void CPluginManager::OnPlayerExitVehicle(CPlayer* pPlayer, CVehicle* pVehicle)
{
    RaisePlayerExitVehicle(pPlayer, pPlayer->GetId(), pVehicle, pVehicle->GetId());
}
