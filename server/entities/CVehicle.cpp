// CVehicle: construction, destruction, accessors and the plain setters (see
// CVehicle.h). The setters that tell others live in CVehicleCommands.cpp,
// sync, syncer choice and respawn in CVehicleSync.cpp.
#include "entities/CVehicle.h"

#include "core/CServer.h"
#include "core/WorldNumber.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "streaming/CStreamer.h"

#include <cstdlib>

/*
==================
CVehicle::GetTypeClassOfModel
==================
*/
i32 CVehicle::GetTypeClassOfModel(u8 nModel)
{
    switch (nModel)
    {
    case 136: case 160: case 176: case 182: case 183: case 184:
    case 190: case 202: case 203: case 214: case 223:
        return 2;
    case 166: case 178: case 191: case 192: case 193: case 198:
        return 1;
    default:
        return 0;
    }
}

/*
==================
CVehicle::CVehicle

The players in range receive message 236 from here, before the pool stores
the vehicle and before the plugins hear of it.
==================
*/
CVehicle::CVehicle(u16 nId, u8 nModel, i32 nWorld, f32 x, f32 y, f32 z, f32 fAngle, u8 nColour1, u8 nColour2)
{
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    pPool->AddToList(this, &m_ListNode);
    m_pGrid = g_pServer->GetStreamer()->GetVehicleGrid();
    m_nWorld = NormaliseWorldNumber(nWorld);
    m_vecSpawnPosition = CVector(x, y, z);
    m_nModel = nModel;
    m_nId = nId;
    m_nExtraState = 0;
    CServer::ClampPosition(m_vecSpawnPosition);
    m_nColour1 = nColour1;
    m_nColour2 = nColour2;
    // Stations 0..8 and 10: 9 is moved on to 10.
    m_nRadio = static_cast<u8>(std::rand() % 10);
    if (m_nRadio == 9)
        m_nRadio = 10;
    m_bRadioLocked = 0;
    m_quatSpawnRotation.FromEuler(0.0f, 0.0f, fAngle);
    m_vecSpeed = CVector();
    m_vecTurnSpeed = CVector();
    m_fHealth = 1000.0f;
    m_nSyncType = SYNC_NONE;
    m_bRespawned = 0;
    m_bWrecked = 0;
    m_nSpecialFlags = 0;
    m_nFlags = 0;
    m_bLocked = 0;
    m_nDamage = 0;
    m_nDamageChangeTick = 0;
    m_bDamageWindow = 0;
    m_nDriver = NO_PLAYER;
    m_nDriverSeatState = SEAT_FREE;
    for (u32 i = 0; i < ENTRY_SLOTS; ++i)
    {
        m_nEntrySlotStates[i] = 0;
        m_nEntrySlotHolders[i] = NO_PLAYER;
    }
    for (u32 i = 0; i < PASSENGER_SEATS; ++i)
    {
        m_nPassengerStates[i] = SEAT_FREE;
        m_nPassengers[i] = NO_PLAYER;
    }
    m_nTypeClass = GetTypeClassOfModel(nModel);
    m_nSyncer = NO_PLAYER;
    m_bDriverSyncReceived = 0;
    m_bOtherSyncReceived = 0;
    TouchLastUse();
    m_nSpawnCounter = 0;
    m_nIdleRespawnTime = 0;
    m_nLastCheck = 0;
    m_bStuck = 0;
    m_nStuckSince = 0;
    SetRotationQuaternion(m_quatSpawnRotation, false);
    SetPositionVector(m_vecSpawnPosition, false, false);
    // Its first 500 ms check is due at once.
    pPool->VisitSoon(this);
    g_pServer->GetStreamer()->UpdateVehicle(this);
}

/*
==================
CVehicle::~CVehicle

Streamed out and emptied before the plugins hear of the deletion; the slot
is released after that event, so during it the pool still finds the vehicle.
==================
*/
CVehicle::~CVehicle()
{
    if (m_pGrid)
        m_pGrid->Remove(&m_GridEntry);
    g_pServer->GetStreamer()->RemoveVehicle(this);
    if (g_pPluginManager)
        g_pPluginManager->OnEntityPoolChange(CVehiclePool::ENTITY_TYPE, m_nId, 1);
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    pPool->RemoveFromList(&m_ListNode);
    pPool->CancelVisit(this);
    pPool->ReleaseId(m_nId);
}

/*
==================
CVehicle::GetPartStatus

Part i: the two bits from (2 x i) mod 32; high part i: from (22 + 2 x i)
mod 32, in unsigned arithmetic.
==================
*/
u32 CVehicle::GetPartStatus(u32 nIndex) const
{
    return (m_nDamage >> ((2u * nIndex) & 31u)) & 3u;
}

u32 CVehicle::GetHighPartStatus(u32 nIndex) const
{
    return (m_nDamage >> ((22u + 2u * nIndex) & 31u)) & 3u;
}

void CVehicle::SetPassenger(u32 nSeat, u8 nPlayerId, u8 nSeatState)
{
    if (nSeat >= PASSENGER_SEATS)
        return;
    m_nPassengers[nSeat] = nPlayerId;
    m_nPassengerStates[nSeat] = nSeatState;
}

void CVehicle::SetEntrySlot(u32 nSlot, u8 nState, u8 nHolder)
{
    if (nSlot >= ENTRY_SLOTS)
        return;
    m_nEntrySlotStates[nSlot] = nState;
    m_nEntrySlotHolders[nSlot] = nHolder;
}

u8 CVehicle::GetOccupant(u32 nSlot) const
{
    if (nSlot == 0)
        return m_nDriver;
    if (nSlot <= PASSENGER_SEATS)
        return m_nPassengers[nSlot - 1];
    return NO_PLAYER;
}

/*
==================
CVehicle::SetWorld

Re-streamed on a change: occupants of another world leave, and the vehicle
goes in and out of view.
==================
*/
void CVehicle::SetWorld(u16 nWorld)
{
    if (m_bDeletePending || nWorld == m_nWorld)
        return;
    m_nWorld = nWorld;
    g_pServer->GetStreamer()->UpdateVehicle(this);
}

void CVehicle::SetSpawnPosition(f32 x, f32 y, f32 z)
{
    if (m_bDeletePending)
        return;
    m_vecSpawnPosition = CVector(x, y, z);
    CServer::ClampPosition(m_vecSpawnPosition);
}

void CVehicle::SetSpawnRotation(f32 x, f32 y, f32 z, f32 w)
{
    if (m_bDeletePending)
        return;
    m_quatSpawnRotation.Set(x, y, z, w);
}

void CVehicle::SetLocked(u8 bLocked)
{
    if (m_bDeletePending)
        return;
    m_bLocked = bLocked;
}

void CVehicle::SetSyncType(i32 nType)
{
    if (m_bDeletePending)
        return;
    m_nSyncType = nType;
}

void CVehicle::TouchLastUse()
{
    if (m_bDeletePending)
        return;
    m_nLastUse = g_pServer->GetTicks();
}

void CVehicle::SetIdleRespawnTime(u32 nMilliseconds)
{
    if (m_bDeletePending)
        return;
    m_nIdleRespawnTime = nMilliseconds;
    // A shorter time may be due before the next visit.
    g_pServer->GetVehiclePool()->VisitSoon(this);
}

/*
==================
CVehicle::IsSyncer

The player must be entering or sitting in this vehicle and be its syncer.
==================
*/
bool CVehicle::IsSyncer(const CPlayer* pPlayer) const
{
    if (!pPlayer)
        return true;
    return pPlayer->GetTargetVehicleId() == m_nId && pPlayer->GetId() == m_nSyncer;
}

void CVehicle::FillSyncRecord(VehicleSyncRecord& record) const
{
    BuildSyncRecord(record);
}

void CVehicle::BuildSyncRecord(VehicleSyncRecord& record) const
{
    record.fPosition[0] = m_vecPosition.x;
    record.fPosition[1] = m_vecPosition.y;
    record.fPosition[2] = m_vecPosition.z;
    record.fSpeed[0] = m_vecSpeed.x;
    record.fSpeed[1] = m_vecSpeed.y;
    record.fSpeed[2] = m_vecSpeed.z;
    record.fRotation[0] = m_quatRotation.x;
    record.fRotation[1] = m_quatRotation.y;
    record.fRotation[2] = m_quatRotation.z;
    record.fRotation[3] = m_quatRotation.w;
    record.nDamage = m_nDamage;
    record.fHealth = m_fHealth;
    record.nStuckFlag = 0;
    record.nExtraState = m_nExtraState;
}

CPlayer* CVehicle::GetSyncerPlayer() const
{
    if (m_nSyncer == NO_PLAYER)
        return nullptr;
    return g_pServer->GetPlayerPool()->GetPlayer(m_nSyncer);
}
