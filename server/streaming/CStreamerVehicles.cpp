// CStreamer: the vehicle kind (see CStreamer.h): stream-in and stream-out,
// the updates a vehicle starts, its removal, the grid callbacks and the
// proximity check that offers a vehicle to the nearest player.
#include "streaming/CStreamer.h"

#include "core/CServer.h"
#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "streaming/Distance.h"

namespace
{
CVehicle* FindVehicle(i32 nId)
{
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    return pPool ? pPool->GetAt(nId) : nullptr;
}

// The search state of one proximity check.
struct ProximitySearch
{
    f32 fBestDistanceSquared;
    CVehicle* pVehicle;
    CPlayer* pBest;
};
} // namespace

bool CStreamer::IsVehicleStreamedFor(const CPlayer* pPlayer, const CVehicle* pVehicle) const
{
    return IsVehicleStreamedFor(pPlayer->GetId(), pVehicle->GetId());
}

void CStreamer::StreamInVehicle(CPlayer* pPlayer, CVehicle* pVehicle)
{
    pVehicle->SendCreate(pPlayer);
    MarkVehicleStreamed(pPlayer->GetId(), pVehicle->GetId());
}

/*
==================
CStreamer::StreamOutVehicle

A vehicle stays on a client while any of its occupants (a player still
entering the driver seat included) is on that client.
==================
*/
void CStreamer::StreamOutVehicle(CPlayer* pPlayer, CVehicle* pVehicle)
{
    const u32 nPlayerId = pPlayer->GetId();
    if (nPlayerId < MAX_PLAYERS)
    {
        for (u32 nSlot = 0; nSlot <= CVehicle::PASSENGER_SEATS; ++nSlot)
        {
            const u8 nOccupant = pVehicle->GetOccupant(nSlot);
            if (nOccupant < MAX_PLAYERS && TestBit(m_Players.nStreamed[nPlayerId], nOccupant))
                return;
        }
    }
    pVehicle->SendDestroy(pPlayer);
    ClearVehicleStreamed(nPlayerId, pVehicle->GetId());
}

/*
==================
CStreamer::UpdateVehicle

The vehicle against every player: occupants of another world leave first
(their exit events may delete the vehicle, which ends the update), then
each player streams it out beyond 300 or in within 280.
==================
*/
void CStreamer::UpdateVehicle(CVehicle* w)
{
    w->Lock();
    for (u32 nSlot = 0; nSlot <= CVehicle::PASSENGER_SEATS && !w->IsPendingDeletion(); ++nSlot)
    {
        const u8 nOccupant = w->GetOccupant(nSlot);
        CPlayer* pOccupant = nOccupant < MAX_PLAYERS ? FindPlayer(nOccupant) : nullptr;
        if (pOccupant && pOccupant->GetWorld() != w->GetWorld())
            pOccupant->LeaveVehicle(true);
    }
    if (w->Unlock() || w->IsPendingDeletion())
        return;

    const u32 nId = w->GetId();
    const CVector& vecPosition = *w->GetPositionPtr();
    for (u32 p = 0; p < MAX_PLAYERS; ++p)
    {
        CPlayer* pPlayer = FindPlayer(static_cast<i32>(p));
        if (!pPlayer)
            continue;
        const bool bSameWorld = pPlayer->GetWorld() == w->GetWorld();
        if (IsVehicleStreamedFor(p, nId))
        {
            if (pPlayer->GetTargetVehicleId() != nId &&
                !(bSameWorld && IsInViewRange(pPlayer, vecPosition, VEHICLE_STREAM_OUT)))
                StreamOutVehicle(pPlayer, w);
        }
        else if (bSameWorld && IsInViewRange(pPlayer, vecPosition, VEHICLE_STREAM_IN))
        {
            StreamInVehicle(pPlayer, w);
        }
    }
}

/*
==================
CStreamer::RemoveVehicle

Destruction and the start of a respawn: the syncer is released, the
occupants leave, and with the seats empty every player that has the
vehicle receives 237.
==================
*/
void CStreamer::RemoveVehicle(CVehicle* w)
{
    w->ClearSyncer();
    for (u32 nSlot = 0; nSlot <= CVehicle::PASSENGER_SEATS; ++nSlot)
    {
        const u8 nOccupant = w->GetOccupant(nSlot);
        if (nOccupant >= MAX_PLAYERS)
            continue;
        if (CPlayer* pOccupant = FindPlayer(nOccupant))
            pOccupant->LeaveVehicle(true);
    }
    const u32 nId = w->GetId();
    for (u32 p = 0; p < MAX_PLAYERS; ++p)
    {
        if (!IsVehicleStreamedFor(p, nId))
            continue;
        if (CPlayer* pPlayer = FindPlayer(static_cast<i32>(p)))
            StreamOutVehicle(pPlayer, w);
        else
            ClearVehicleStreamed(p, nId);
    }
}

/*
==================
CStreamer::CheckVehicleProximity

Only a vehicle without syncer or with a proximity syncer is offered: to the
nearest player within 100 that has it streamed in (on equal distances the
first found stays), or to nobody.
==================
*/
void CStreamer::CheckVehicleProximity(CVehicle* w)
{
    const i32 nType = w->GetSyncType();
    if (nType != CVehicle::SYNC_NONE && nType != CVehicle::SYNC_PROXIMITY)
        return;
    ProximitySearch search{PROXIMITY_RANGE * PROXIMITY_RANGE, w, nullptr};
    const CVector& vecPosition = *w->GetPositionPtr();
    m_PlayerGrid.Query(vecPosition.x, vecPosition.y, PROXIMITY_RANGE, &CStreamer::ProximityCandidateCallback, &search);
    if (!search.pBest)
        w->RequestProximitySync(CVehicle::NO_PLAYER, PROXIMITY_RANGE);
    else
        w->RequestProximitySync(search.pBest->GetId(), std::sqrt(search.fBestDistanceSquared));
}

bool CStreamer::ProximityCandidateCallback(void* pEntity, void* pContext)
{
    CPlayer* pPlayer = static_cast<CPlayer*>(pEntity);
    ProximitySearch* pSearch = static_cast<ProximitySearch*>(pContext);
    if (!g_pServer->GetStreamer()->IsVehicleStreamedFor(pPlayer, pSearch->pVehicle))
        return true;
    const f32 fDistanceSquared = GetDistanceSquared(*pPlayer->GetPositionPtr(), *pSearch->pVehicle->GetPositionPtr());
    if (fDistanceSquared < pSearch->fBestDistanceSquared)
    {
        pSearch->fBestDistanceSquared = fDistanceSquared;
        pSearch->pBest = pPlayer;
    }
    return true;
}

bool CStreamer::VehicleNearPlayerCallback(void* pEntity, void* pContext)
{
    CVehicle* e = static_cast<CVehicle*>(pEntity);
    CPlayer* p = static_cast<CPlayer*>(pContext);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (e->GetWorld() != p->GetWorld() || pStreamer->IsVehicleStreamedFor(p, e))
        return true;
    if (IsPlayerInRange(p, *e->GetPositionPtr(), VEHICLE_STREAM_IN))
        pStreamer->StreamInVehicle(p, e);
    return true;
}

bool CStreamer::VehicleNearTargetCallback(void* pEntity, void* pContext)
{
    CVehicle* e = static_cast<CVehicle*>(pEntity);
    CPlayer* p = static_cast<CPlayer*>(pContext);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (e->GetWorld() != p->GetWorld() || pStreamer->IsVehicleStreamedFor(p, e))
        return true;
    if (IsSpectateTargetInRange(p, *e->GetPositionPtr(), VEHICLE_STREAM_IN))
        pStreamer->StreamInVehicle(p, e);
    return true;
}

/*
==================
CStreamer::UpdatePlayerVehicles

The vehicles-out step of a player's update. A vehicle of another world that
the player is in is left first; the exit event may delete the vehicle or
the player, so the vehicle is looked up again by id afterwards and a player
destroyed meanwhile ends the walk (false).
==================
*/
bool CStreamer::UpdatePlayerVehicles(CPlayer* p)
{
    const u32 nId = p->GetId();
    PruneVehicleList(p);
    i32 nVehicles[MAX_VEHICLE_ID];
    const u32 nCount = SnapshotList(&m_Vehicles.Lists[nId], nVehicles, MAX_VEHICLE_ID);
    for (u32 i = 0; i < nCount; ++i)
    {
        CVehicle* w = FindVehicle(nVehicles[i]);
        if (!w || !IsVehicleStreamedFor(nId, w->GetId()))
            continue;
        if (w->GetWorld() != p->GetWorld() && p->GetTargetVehicleId() == w->GetId())
        {
            p->Lock();
            p->LeaveVehicle(true);
            if (p->Unlock())
                return false;
            w = FindVehicle(nVehicles[i]);
            if (!w || !IsVehicleStreamedFor(nId, w->GetId()))
                continue;
        }
        if (p->GetTargetVehicleId() == w->GetId())
            continue;
        if (!(w->GetWorld() == p->GetWorld() && IsInViewRange(p, *w->GetPositionPtr(), VEHICLE_STREAM_OUT)))
            StreamOutVehicle(p, w);
    }
    return true;
}

/*
==================
CStreamer::RemovePlayerVehicles

A leaving player: every vehicle in its list that exists is streamed out for
it (its player rows are clear by now, so 237 goes out) and the list is
released.
==================
*/
void CStreamer::RemovePlayerVehicles(CPlayer* p)
{
    const u32 nId = p->GetId();
    CStreamNode* pHead = &m_Vehicles.Lists[nId];
    while (pHead->pNext != pHead)
    {
        CStreamNode* pNode = pHead->pNext;
        const u32 nVehicleId = static_cast<u32>(pNode->nValue);
        Unlink(pNode);
        if (CVehicle* w = FindVehicle(pNode->nValue))
            StreamOutVehicle(p, w);
        FreeNode(pNode);
        ClearBit(m_Vehicles.nStreamed[nId], nVehicleId);
        ClearBit(m_Vehicles.nListed[nId], nVehicleId);
    }
}

/*
==================
CStreamer::DespawnPlayerVehicles

A despawned spectator keeps the vehicles within 300 of its target.
==================
*/
void CStreamer::DespawnPlayerVehicles(CPlayer* p)
{
    const u32 nId = p->GetId();
    i32 nVehicles[MAX_VEHICLE_ID];
    const u32 nCount = SnapshotList(&m_Vehicles.Lists[nId], nVehicles, MAX_VEHICLE_ID);
    for (u32 i = 0; i < nCount; ++i)
    {
        CVehicle* w = FindVehicle(nVehicles[i]);
        if (w && !IsSpectateTargetInRange(p, *w->GetPositionPtr(), VEHICLE_STREAM_OUT))
            StreamOutVehicle(p, w);
    }
}

/*
==================
CStreamer::ReleaseVehiclesSyncedBy

Every live vehicle whose syncer the player is looks for another one.
==================
*/
void CStreamer::ReleaseVehiclesSyncedBy(CPlayer* p)
{
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    if (!pPool)
        return;
    CVehicleListNode* pHead = pPool->GetListHead();
    for (CVehicleListNode* pNode = pHead->pNext; pNode != pHead; pNode = pNode->pNext)
    {
        if (pNode->pOwner->GetSyncer() == p->GetId())
            pNode->pOwner->FindSyncer();
    }
}

/*
==================
CStreamer::ProcessVehicleProximity

The next existing vehicle from the cursor up gets its proximity check; none
left ends the round.
==================
*/
void CStreamer::ProcessVehicleProximity()
{
    for (i32 nId = m_nVehicleCursor; nId <= static_cast<i32>(MAX_VEHICLE_ID); ++nId)
    {
        CVehicle* w = FindVehicle(nId);
        if (!w)
            continue;
        m_nVehicleCursor = nId + 1;
        if (m_nVehicleCursor > static_cast<i32>(MAX_VEHICLE_ID))
            m_nVehicleCursor = 1;
        CheckVehicleProximity(w);
        return;
    }
    m_nVehicleCursor = 1;
}
