// CVehiclePool: the handling overrides of models and single vehicles.
#include "entities/CVehiclePool.h"

/*
==================
CVehiclePool::SendVehicleHandlingToPlayer

Follows every message 236: the vehicle's own overrides to that player. The
handling rules fill this in; until then no vehicle has any override.
==================
*/
void CVehiclePool::SendVehicleHandlingToPlayer(CPlayer* pPlayer, CVehicle* pVehicle)
{
    (void)pPlayer;
    (void)pVehicle;
}
