// State-report handlers (see SyncHandlers.h). A report from a connection
// that has not joined gets the guard's line and a silent close, and then
// finds no player. A payload shorter than its records is dropped whole
// rather than taken with zeroed fields.
#include "net/SyncHandlers.h"

#include "core/CServer.h"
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
} // namespace

void HandleOnFootSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CheckJoined(nPlayerIndex);
    CPayloadReader reader(pPayload, nLength);
    const u32 nSequence = reader.ReadU32();
    OnFootSyncRecord record;
    ReadOnFootSyncRecord(reader, record);
    CPlayer* pPlayer = AcceptingPlayer(nPlayerIndex, reader);
    if (!pPlayer)
        return;
    pPlayer->Lock();
    pPlayer->AcknowledgeSequence(nSequence);
    pPlayer->ProcessOnFootSync(record, true);
    pPlayer->Unlock();
}

void HandleAimSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CheckJoined(nPlayerIndex);
    CPayloadReader reader(pPayload, nLength);
    const u32 nSequence = reader.ReadU32();
    OnFootSyncRecord record;
    AimSyncRecord aim;
    ReadOnFootSyncRecord(reader, record);
    ReadAimSyncRecord(reader, aim);
    CPlayer* pPlayer = AcceptingPlayer(nPlayerIndex, reader);
    if (!pPlayer)
        return;
    pPlayer->Lock();
    pPlayer->AcknowledgeSequence(nSequence);
    pPlayer->ProcessAimSync(record, aim);
    pPlayer->Unlock();
}

void HandleDriverSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CheckJoined(nPlayerIndex);
    CPayloadReader reader(pPayload, nLength);
    const u32 nSequence = reader.ReadU32();
    DriverSyncHeader header;
    VehicleSyncRecord record;
    ReadDriverSyncHeader(reader, header);
    ReadVehicleSyncRecord(reader, record);
    CPlayer* pPlayer = AcceptingPlayer(nPlayerIndex, reader);
    if (!pPlayer)
        return;
    pPlayer->Lock();
    pPlayer->AcknowledgeSequence(nSequence);
    pPlayer->ProcessDriverSync(header, record);
    pPlayer->Unlock();
}

void HandlePassengerSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CheckJoined(nPlayerIndex);
    CPayloadReader reader(pPayload, nLength);
    const u32 nSequence = reader.ReadU32();
    PassengerSyncRecord record;
    ReadPassengerSyncRecord(reader, record);
    CPlayer* pPlayer = AcceptingPlayer(nPlayerIndex, reader);
    if (!pPlayer)
        return;
    pPlayer->Lock();
    pPlayer->AcknowledgeSequence(nSequence);
    pPlayer->ProcessPassengerSync(record);
    pPlayer->Unlock();
}

void RegisterSyncHandlers(CNetwork* pNetwork)
{
    pNetwork->RegisterHandler(ID_ONFOOT_SYNC, &HandleOnFootSync);
    pNetwork->RegisterHandler(ID_AIM_SYNC, &HandleAimSync);
    pNetwork->RegisterHandler(ID_DRIVER_SYNC, &HandleDriverSync);
    pNetwork->RegisterHandler(ID_PASSENGER_SYNC, &HandlePassengerSync);
}
