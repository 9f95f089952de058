// The plugin events about vehicles: each forwards the vehicle (as its lock
// base) and its id to the plugin manager's dispatch of that slot.
#include "entities/CVehicle.h"
#include "plugins/CPluginManager.h"

void CPluginManager::OnVehicleUpdate(CVehicle* pVehicle, i32 nUpdateType)
{
    RaiseVehicleUpdate(pVehicle, pVehicle->GetId(), nUpdateType);
}

void CPluginManager::OnVehicleExplode(CVehicle* pVehicle)
{
    RaiseVehicleExplode(pVehicle, pVehicle->GetId());
}

void CPluginManager::OnVehicleRespawn(CVehicle* pVehicle)
{
    RaiseVehicleRespawn(pVehicle, pVehicle->GetId());
}
