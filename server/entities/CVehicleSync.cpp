// CVehicle: reports of the syncer, syncer choice, the per-frame pass,
// explosion and respawn (see CVehicle.h). All times are the frame's tick and
// every rule compares elapsed time (now - since > limit), so nothing misfires
// across the wrap of the 32-bit tick.
#include "entities/CVehicle.h"

#include "core/CServer.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "players/PlayerMessages.h"
#include "plugins/CPluginManager.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/CStreamer.h"
#include "streaming/Distance.h"

#include <algorithm>

namespace
{
CPlayer* FindPlayer(i32 nPlayerId)
{
    if (nPlayerId < 0 || nPlayerId >= static_cast<i32>(CStreamer::MAX_PLAYERS))
        return nullptr;
    return g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(nPlayerId));
}

void SendSyncRelease(CPlayer* pPlayer, u16 nVehicleId)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_SYNC_RELEASE);
    CPayloadWriter writer(&bs);
    writer.WriteU16(nVehicleId);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_SYNC_RELEASE);
}

void SendSyncAssign(CPlayer* pPlayer, u16 nVehicleId, u32 nDamage)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_SYNC_ASSIGN);
    CPayloadWriter writer(&bs);
    writer.WriteU16(nVehicleId);
    writer.WriteU32(nDamage);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_SYNC_ASSIGN);
}
} // namespace

/*
==================
CVehicle::IsAcceptedSyncer

A proximity syncer that went to another world or no longer has the vehicle
on its client cannot be trusted with it.
==================
*/
bool CVehicle::IsAcceptedSyncer(const CPlayer* pPlayer) const
{
    if (!pPlayer || pPlayer->GetId() != m_nSyncer)
        return false;
    if (m_nSyncType != SYNC_PROXIMITY)
        return true;
    return pPlayer->GetWorld() == m_nWorld && g_pServer->GetStreamer()->IsVehicleStreamedFor(pPlayer->GetId(), m_nId);
}

/*
==================
CVehicle::ApplySync

One report of the syncer. Damage is dropped for 2000 ms after the server
changed the word; the stuck period starts at the first stuck report.
==================
*/
bool CVehicle::ApplySync(i32 nPlayerId, const VehicleSyncRecord& record)
{
    if (m_bDeletePending)
        return false;
    CPlayer* pPlayer = FindPlayer(nPlayerId);
    if (!IsAcceptedSyncer(pPlayer))
        return false;

    const u32 nNow = g_pServer->GetTicks();
    m_fHealth = record.fHealth;
    SetPositionVector(CVector(record.fPosition[0], record.fPosition[1], record.fPosition[2]), false, false);
    m_quatRotation.Set(record.fRotation[0], record.fRotation[1], record.fRotation[2], record.fRotation[3]);
    m_vecSpeed = CVector(record.fSpeed[0], record.fSpeed[1], record.fSpeed[2]);
    m_nExtraState = record.nExtraState;

    if (m_bDamageWindow && nNow - m_nDamageChangeTick < DAMAGE_IGNORE_MS)
    {
        // the server's own word stands
    }
    else
    {
        m_bDamageWindow = 0;
        m_nDamage = record.nDamage;
    }

    if (record.nStuckFlag != 0 && !m_bStuck)
    {
        m_bStuck = 1;
        m_nStuckSince = nNow;
    }
    else if (record.nStuckFlag == 0 && m_bStuck)
    {
        m_bStuck = 0;
        m_nStuckSince = 0;
    }

    if (m_nDriver != NO_PLAYER && m_nDriverSeatState == SEAT_TAKEN)
    {
        m_bDriverSyncReceived = 1;
        m_bOtherSyncReceived = 0;
    }
    else
    {
        m_bDriverSyncReceived = 0;
        m_bOtherSyncReceived = 1;
    }
    // The pass of this frame relays it or raises its event.
    g_pServer->GetVehiclePool()->VisitSoon(this);

    for (u32 nSlot = 0; nSlot <= PASSENGER_SEATS; ++nSlot)
    {
        if (CPlayer* pOccupant = GetOccupantPlayer(nSlot))
            pOccupant->PushSpeedSample(m_vecSpeed);
    }
    return true;
}

void CVehicle::BroadcastSync()
{
    SendToViewers(&CVehicle::SendSyncTo);
}

/*
==================
CVehicle::SetSyncer

The sync type is not touched: a caller that changes it sets it first when
the new syncer is to hear of it (251 goes only with a type other than 0).
==================
*/
void CVehicle::SetSyncer(i32 nPlayerId)
{
    if (FindPlayer(nPlayerId))
    {
        ChangeSyncer(m_nSyncer, nPlayerId);
        m_nSyncer = static_cast<u8>(nPlayerId);
        return;
    }
    FindSyncer();
}

void CVehicle::ChangeSyncer(i32 nOldId, i32 nNewId)
{
    if (m_bDeletePending || nOldId == nNewId)
        return;
    if (CPlayer* pOld = FindPlayer(nOldId))
        SendSyncRelease(pOld, m_nId);
    CPlayer* pNew = FindPlayer(nNewId);
    if (pNew && m_nSyncType != SYNC_NONE)
        SendSyncAssign(pNew, m_nId, m_nDamage);
}

/*
==================
CVehicle::ClearSyncer

The old syncer hears of the release even while the vehicle is being
destroyed, so its client stops syncing a vehicle that is gone; no new
syncer can be assigned then.
==================
*/
void CVehicle::ClearSyncer()
{
    if (CPlayer* pOld = GetSyncerPlayer())
        SendSyncRelease(pOld, m_nId);
    m_nSyncer = NO_PLAYER;
    m_nSyncType = SYNC_NONE;
}

/*
==================
CVehicle::FindSyncer

The seated driver, else the first seated passenger, else nobody; a vehicle
that just lost its syncer is offered to the nearest player at once.
==================
*/
void CVehicle::FindSyncer()
{
    if (m_bDeletePending)
        return;
    const bool bHadSyncer = m_nSyncer != NO_PLAYER;
    if (m_nDriver != NO_PLAYER && m_nDriverSeatState == SEAT_TAKEN && FindPlayer(m_nDriver))
    {
        SetSyncer(m_nDriver);
        m_nSyncType = SYNC_DRIVER;
        return;
    }
    for (u32 nSeat = 0; nSeat < PASSENGER_SEATS; ++nSeat)
    {
        if (m_nPassengers[nSeat] != NO_PLAYER && m_nPassengerStates[nSeat] == SEAT_TAKEN && FindPlayer(m_nPassengers[nSeat]))
        {
            SetSyncer(m_nPassengers[nSeat]);
            m_nSyncType = SYNC_PASSENGER;
            return;
        }
    }
    ChangeSyncer(m_nSyncer, NO_PLAYER);
    m_nSyncer = NO_PLAYER;
    m_nSyncType = SYNC_NONE;
    if (bHadSyncer)
        g_pServer->GetStreamer()->CheckVehicleProximity(this);
}

/*
==================
CVehicle::RequestProximitySync

A proximity syncer keeps the vehicle until a candidate is more than 5 units
nearer, or nearer than 1/2.5 of its distance. A syncer that is gone, in
another world or no longer has the vehicle counts as none.
==================
*/
void CVehicle::RequestProximitySync(i32 nPlayerId, f32 fDistance)
{
    if (m_bDeletePending)
        return;
    if (m_nSyncType == SYNC_PROXIMITY)
    {
        CPlayer* pSyncer = GetSyncerPlayer();
        if (!pSyncer || !IsAcceptedSyncer(pSyncer))
        {
            // A syncer still connected is told it lost the vehicle.
            if (pSyncer)
                SendSyncRelease(pSyncer, m_nId);
            m_nSyncType = SYNC_NONE;
            m_nSyncer = NO_PLAYER;
        }
        else
        {
            const f32 fSyncerDistance = GetDistance(*pSyncer->GetPositionPtr(), m_vecPosition);
            if (fSyncerDistance > fDistance + PROXIMITY_MARGIN || fSyncerDistance > PROXIMITY_FACTOR * fDistance)
            {
                if (nPlayerId == NO_PLAYER)
                {
                    m_nSyncType = SYNC_NONE;
                    SetSyncer(NO_PLAYER);
                }
                else
                {
                    m_nSyncType = SYNC_PROXIMITY;
                    SetSyncer(nPlayerId);
                }
            }
            return;
        }
    }
    if (m_nSyncType == SYNC_NONE)
    {
        m_nSyncType = SYNC_PROXIMITY;
        SetSyncer(nPlayerId);
    }
}

/*
==================
CVehicle::Process

The vehicle's pass, locked by the pool: the respawn rules, the relay of an
unoccupied report with its event, and the respawn event. A step whose
events made the vehicle pending deletion ends the pass.
==================
*/
void CVehicle::Process()
{
    if (m_bDeletePending)
        return;
    const u32 nNow = g_pServer->GetTicks();

    // 1. A wreck respawns once the pool's delay has passed since it blew up.
    if (!m_bRespawned && m_bWrecked && m_nRespawnDue != 0 && nNow - m_nWreckTick > g_pServer->GetVehiclePool()->GetRespawnDelay())
    {
        Respawn();
        if (m_bDeletePending)
            return;
    }

    // 2. Every 500 ms: an unused vehicle fallen below the world or above the
    // respawn height goes back (a z that is not a number never compares true).
    if (nNow - m_nLastCheck > HEIGHT_CHECK_INTERVAL_MS)
    {
        const f32 z = m_vecPosition.z;
        if (!m_bRespawned && nNow - m_nLastUse > HEIGHT_CHECK_IDLE_MS &&
            (z < HEIGHT_CHECK_FLOOR || z > g_pServer->GetVehicleRespawnHeight()))
        {
            Respawn();
            if (m_bDeletePending)
                return;
        }
        m_nLastCheck = nNow;
    }

    // 3. Idle respawn; 4294967295 ms can never have passed, so it means never.
    if (!m_bRespawned && m_nIdleRespawnTime != 0 && nNow - m_nLastUse > m_nIdleRespawnTime)
    {
        Respawn();
        if (m_bDeletePending)
            return;
    }

    // 4. Stuck for more than 8 s while no occupant syncs it.
    if (m_bStuck && nNow - m_nStuckSince > STUCK_RESPAWN_MS && (m_nSyncType == SYNC_NONE || m_nSyncType == SYNC_PROXIMITY))
    {
        Respawn();
        if (m_bDeletePending)
            return;
        m_bStuck = 0;
        m_nStuckSince = 0;
    }

    // 5. The reports of this frame: one relay and one event at most.
    if (m_bOtherSyncReceived)
    {
        BroadcastSync();
        g_pPluginManager->OnVehicleUpdate(this, UPDATE_OTHER_SYNC);
        m_bOtherSyncReceived = 0;
        if (m_bDeletePending)
            return;
    }
    else if (m_bDriverSyncReceived)
    {
        g_pPluginManager->OnVehicleUpdate(this, UPDATE_DRIVER_SYNC);
        m_bDriverSyncReceived = 0;
        if (m_bDeletePending)
            return;
    }

    // 6. A respawn of this frame, or one since the last pass, is announced.
    if (m_bRespawned)
    {
        m_bRespawned = 0;
        g_pPluginManager->OnVehicleRespawn(this);
    }
}

namespace
{
// Milliseconds until more than nLimit will have passed, nElapsed having
// passed now; 0 when that holds already.
u64 UntilPast(u32 nElapsed, u32 nLimit)
{
    return nElapsed > nLimit ? 0 : static_cast<u64>(nLimit) + 1 - nElapsed;
}
} // namespace

/*
==================
CVehicle::ScheduleVisit

Every rule of the pass holds once more than a limit has passed since a
tick, so the next visit is the first tick at which one of them can: the
500 ms check is never more than 501 ms away, and the wreck, idle and stuck
rules count when they come sooner. The changes that can bring a rule
forward ask for a visit themselves: a report, a respawn, a new idle time
(an explosion's 5000 ms lie beyond the next check). A stuck vehicle past its
8000 ms that an occupant syncs waits for a change of sync type, which can
come at any time, so it is visited every pass meanwhile.
==================
*/
void CVehicle::ScheduleVisit()
{
    if (m_bDeletePending)
        return;
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    if (m_bRespawned || m_bDriverSyncReceived || m_bOtherSyncReceived)
    {
        pPool->VisitSoon(this);
        return;
    }
    const u32 nNow = g_pServer->GetTicks();
    u64 nDelay = UntilPast(nNow - m_nLastCheck, HEIGHT_CHECK_INTERVAL_MS);
    if (m_bWrecked && m_nRespawnDue != 0)
        nDelay = std::min(nDelay, UntilPast(nNow - m_nWreckTick, pPool->GetRespawnDelay()));
    if (m_nIdleRespawnTime != 0)
        nDelay = std::min(nDelay, UntilPast(nNow - m_nLastUse, m_nIdleRespawnTime));
    if (m_bStuck)
        nDelay = std::min(nDelay, UntilPast(nNow - m_nStuckSince, STUCK_RESPAWN_MS));
    if (nDelay == 0)
        pPool->VisitSoon(this);
    else
        pPool->VisitAt(this, nNow + static_cast<u32>(nDelay));
}

/*
==================
CVehicle::Explode

From the syncer's notice (not forced) or a plugin (forced, no player).
Health, syncer and occupants stay as they are.
==================
*/
bool CVehicle::Explode(i32 nPlayerId, bool bForced)
{
    if (m_bDeletePending)
        return false;
    if (!bForced && !IsAcceptedSyncer(FindPlayer(nPlayerId)))
        return false;
    if (m_bWrecked)
        return false;
    SendToViewers(&CVehicle::SendExplodeTo);
    const u32 nNow = g_pServer->GetTicks();
    m_nWreckTick = nNow;
    m_nRespawnDue = nNow + g_pServer->GetVehiclePool()->GetRespawnDelay();
    // A due tick of 0 would read as unset.
    if (m_nRespawnDue == 0)
        m_nRespawnDue = 1;
    m_bWrecked = 1;
    g_pPluginManager->OnVehicleExplode(this);
    return true;
}

/*
==================
CVehicle::Respawn

Streamed out with its occupants and syncer gone, put back at its spawn
place, and streamed in again with the new spawn counter. The respawn event
follows in the vehicle's pass. The occupants' exit events may delete the
vehicle: then nothing more is done.
==================
*/
void CVehicle::Respawn()
{
    if (m_bDeletePending)
        return;
    Lock();
    CStreamer* pStreamer = g_pServer->GetStreamer();
    pStreamer->RemoveVehicle(this);
    if (!m_bDeletePending)
    {
        ++m_nSpawnCounter;
        SetRotationQuaternion(m_quatSpawnRotation, false);
        SetPositionVector(m_vecSpawnPosition, false, false);
        m_fHealth = 1000.0f;
        m_bWrecked = 0;
        m_nDamage = 0;
        pStreamer->UpdateVehicle(this);
    }
    if (!m_bDeletePending)
    {
        m_bRespawned = 1;
        m_bDriverSyncReceived = 0;
        m_bOtherSyncReceived = 0;
        TouchLastUse();
        // Its event comes in the vehicle's next pass.
        g_pServer->GetVehiclePool()->VisitSoon(this);
    }
    Unlock();
}
