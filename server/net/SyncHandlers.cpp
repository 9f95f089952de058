// State-report handlers (see SyncHandlers.h). A report from a connection
// that has not joined gets the guard's line and a silent close, and then
// finds no player. A payload shorter than its records is dropped whole
// rather than taken with zeroed fields.
#include "net/SyncHandlers.h"

#include "core/CServer.h"
#include "entities/CVehiclePool.h"
#include "net/JoinHandshake.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "players/SyncRecords.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadReader.h"

namespace
{
/*
==================
AcceptingPlayer

The slot's player when the server runs and the report was read whole.
==================
*/
CPlayer* AcceptingPlayer(u32 nPlayerIndex, const CPayloadReader& reader)
{
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nPlayerIndex);
    if (!pPlayer || !g_pServer->IsRunning() || reader.HasError())
        return nullptr;
    return pPlayer;
}

/*
==================
HandleReport

What every state report goes through: the join guard, the sequence that
leads the payload, the kind's records, and only for a report read whole and
a running server, the acknowledgement and the kind's processing under the
player's lock.
==================
*/
template <typename ReadRecords, typename Process>
void HandleReport(u32 nPlayerIndex, const u8* pPayload, u32 nLength, ReadRecords readRecords, Process process)
{
    CheckJoined(nPlayerIndex);
    CPayloadReader reader(pPayload, nLength);
    const u32 nSequence = reader.ReadU32();
    readRecords(reader);
    CPlayer* pPlayer = AcceptingPlayer(nPlayerIndex, reader);
    if (!pPlayer)
        return;
    pPlayer->Lock();
    pPlayer->AcknowledgeSequence(nSequence);
    process(pPlayer);
    pPlayer->Unlock();
}
} // namespace

void HandleOnFootSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    OnFootSyncRecord record;
    HandleReport(nPlayerIndex, pPayload, nLength,
                 [&](CPayloadReader& reader) { ReadOnFootSyncRecord(reader, record); },
                 [&](CPlayer* pPlayer) { pPlayer->ProcessOnFootSync(record, true); });
}

void HandleAimSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    OnFootSyncRecord record;
    AimSyncRecord aim;
    HandleReport(nPlayerIndex, pPayload, nLength,
                 [&](CPayloadReader& reader) {
                     ReadOnFootSyncRecord(reader, record);
                     ReadAimSyncRecord(reader, aim);
                 },
                 [&](CPlayer* pPlayer) { pPlayer->ProcessAimSync(record, aim); });
}

void HandleDriverSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    DriverSyncHeader header;
    VehicleSyncRecord record;
    HandleReport(nPlayerIndex, pPayload, nLength,
                 [&](CPayloadReader& reader) {
                     ReadDriverSyncHeader(reader, header);
                     ReadVehicleSyncRecord(reader, record);
                 },
                 [&](CPlayer* pPlayer) { pPlayer->ProcessDriverSync(header, record); });
}

void HandlePassengerSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    PassengerSyncRecord record;
    HandleReport(nPlayerIndex, pPayload, nLength,
                 [&](CPayloadReader& reader) { ReadPassengerSyncRecord(reader, record); },
                 [&](CPlayer* pPlayer) { pPlayer->ProcessPassengerSync(record); });
}

/*
==================
HandleUnoccupiedVehicleSync

A report about an earlier life of the vehicle (its spawn counter moved on)
is dropped; the vehicle takes it only from its syncer. The vehicle, not the
player, is locked for it.
==================
*/
void HandleUnoccupiedVehicleSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CheckJoined(nPlayerIndex);
    CPayloadReader reader(pPayload, nLength);
    const u16 nVehicleId = reader.ReadU16();
    const u16 nSpawnCounter = reader.ReadU16();
    VehicleSyncRecord record;
    ReadVehicleSyncRecord(reader, record);
    if (!AcceptingPlayer(nPlayerIndex, reader))
        return;
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    CVehicle* pVehicle = pPool ? pPool->GetAt(nVehicleId) : nullptr;
    if (!pVehicle || pVehicle->GetSpawnCounter() != nSpawnCounter)
        return;
    pVehicle->Lock();
    pVehicle->ApplySync(static_cast<i32>(nPlayerIndex), record);
    pVehicle->Unlock();
}

void RegisterSyncHandlers(CNetwork* pNetwork)
{
    pNetwork->RegisterHandler(ID_ONFOOT_SYNC, &HandleOnFootSync);
    pNetwork->RegisterHandler(ID_AIM_SYNC, &HandleAimSync);
    pNetwork->RegisterHandler(ID_DRIVER_SYNC, &HandleDriverSync);
    pNetwork->RegisterHandler(ID_PASSENGER_SYNC, &HandlePassengerSync);
    pNetwork->RegisterHandler(ID_UNOCCUPIED_VEHICLE_SYNC, &HandleUnoccupiedVehicleSync);
}
