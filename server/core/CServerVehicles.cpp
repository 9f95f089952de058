// CServer: the area effect anchored to a vehicle.
#include "core/CServer.h"

#include "core/Quaternion.h"
#include "entities/CVehicle.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "streaming/CStreamer.h"

bool IsFiniteFloat(f32 fValue);

/*
==================
CServer::CreateExplosionAtVehicle

The offset is in the vehicle's own frame. Players that have the vehicle get
it relative to the vehicle, the others at the absolute point.
==================
*/
void CServer::CreateExplosionAtVehicle(CVehicle* pVehicle, u32 nType, f32 fOffsetX, f32 fOffsetY, f32 fOffsetZ, i32 nResponsiblePlayer)
{
    if (!pVehicle || !m_pStreamer || !m_pPlayerPool)
        return;
    const CVector vecOffset(fOffsetX, fOffsetY, fOffsetZ);
    const CVector vecPoint = pVehicle->GetRotationPtr()->RotateCopy(vecOffset) + *pVehicle->GetPositionPtr();
    if (!IsFiniteFloat(vecPoint.x) || !IsFiniteFloat(vecPoint.y))
        return;
    const CPlayer* pResponsible = nResponsiblePlayer >= 0 ? m_pPlayerPool->GetPlayer(static_cast<u32>(nResponsiblePlayer)) : nullptr;
    const u32 nWorld = pVehicle->GetWorld();
    m_pStreamer->GetPlayerGrid()->ForEachInSquare(vecPoint.x, vecPoint.y, EXPLOSION_RANGE, [&](void* pOwner) {
        CPlayer* pPlayer = static_cast<CPlayer*>(pOwner);
        if (!pPlayer->CanSeeWorld(nWorld))
            return;
        if (m_pStreamer->IsVehicleStreamedFor(pPlayer, pVehicle))
            pPlayer->SendExplosion(static_cast<u8>(nType), fOffsetX, fOffsetY, fOffsetZ, pResponsible, 0, pVehicle->GetId());
        else
            pPlayer->SendExplosion(static_cast<u8>(nType), vecPoint.x, vecPoint.y, vecPoint.z, pResponsible, 0, 0);
    });
}
