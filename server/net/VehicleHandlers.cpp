/*
 * Turns the client's vehicle messages into calls on the vehicle or player they concern. A handler
 * first asks CheckJoined, which answers true when the sender must be refused, then has a decoder
 * read the payload, and only then looks up its target. The entry-hold clear has nothing to decode.
 * No state is kept here: ids are resolved through the server's pools on each message, and a
 * message whose target is gone is dropped.
 */
#include "net/VehicleHandlers.h"

#include "core/CServer.h"
#include "entities/CVehiclePool.h"
#include "net/JoinHandshake.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "shared/network/PayloadReader.h"

namespace
{
// Null stands for a missing pool as well as an id without a vehicle, so callers test one pointer.
CVehicle* FindVehicle(u16 nVehicleId)
{
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    return pPool ? pPool->GetAt(nVehicleId) : nullptr;
}
} // namespace

/*
==================
DecodeVehicleExploded / DecodeVehicleByte

179 carries a u32 and a u8 after the id that the server reads and ignores.
==================
*/
bool DecodeVehicleExploded(const u8* pPayload, u32 nLength, u16& nVehicleId)
{
    CPayloadReader reader(pPayload, nLength);
    nVehicleId = reader.ReadU16();
    // The ignored fields are still read so that a cut message is noticed: the fields take 2 + 4 +
    // 1 = 7 bytes, and with 6 the last read fails although the id was already stored.
    reader.ReadU32();
    reader.ReadU8();
    return !reader.HasError();
}

bool DecodeVehicleByte(const u8* pPayload, u32 nLength, u16& nVehicleId, u8& nValue)
{
    CPayloadReader reader(pPayload, nLength);
    nVehicleId = reader.ReadU16();
    nValue = reader.ReadU8();
    return !reader.HasError();
}

/*
==================
HandleVehicleExploded

The vehicle stays locked through the explosion's event.
==================
*/
void HandleVehicleExploded(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    u16 nVehicleId = 0;
    if (!DecodeVehicleExploded(pPayload, nLength, nVehicleId))
        return;
    CVehicle* pVehicle = FindVehicle(nVehicleId);
    if (!pVehicle)
        return;
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nPlayerIndex);
    pVehicle->Lock();
    // An explosion counts even when the sender has no player; -1 then stands for nobody.
    pVehicle->Explode(pPlayer ? pPlayer->GetId() : -1, false);
    pVehicle->Unlock();
}

void HandleVehicleFlagReport(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    u16 nVehicleId = 0;
    u8 nValue = 0;
    if (!DecodeVehicleByte(pPayload, nLength, nVehicleId, nValue))
        return;
    CVehicle* pVehicle = FindVehicle(nVehicleId);
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nPlayerIndex);
    // Any nonzero byte sets the flag, so 2 acts like 1.
    if (pVehicle && pPlayer && pVehicle->IsAcceptedSyncer(pPlayer))
        pVehicle->SetStatusFlag2(nValue != 0);
}

/*
==================
HandleVehicleRadioChange

A vehicle without syncer refuses every player's station.
==================
*/
void HandleVehicleRadioChange(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    u16 nVehicleId = 0;
    u8 nStation = 0;
    if (!DecodeVehicleByte(pPayload, nLength, nVehicleId, nStation))
        return;
    CVehicle* pVehicle = FindVehicle(nVehicleId);
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nPlayerIndex);
    // The player goes along because the vehicle itself decides whether to take the station from
    // them.
    if (pVehicle && pPlayer)
        pVehicle->SetRadio(nStation, pPlayer);
}

/*
==================
DecodeVehicleEnterRequest
==================
*/
bool DecodeVehicleEnterRequest(const u8* pPayload, u32 nLength, VehicleEnterRequest& request)
{
    CPayloadReader reader(pPayload, nLength);
    // Read field by field in payload order: the message has 5 bytes, while the struct is normally
    // padded to 6.
    request.nVehicleId = reader.ReadU16();
    request.nCodeA = reader.ReadU8();
    request.nCodeB = reader.ReadU8();
    request.nSeatKind = reader.ReadU8();
    return !reader.HasError();
}

/*
==================
HandleVehicleEnterRequest

The player stays locked through the request's events.
==================
*/
void HandleVehicleEnterRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    VehicleEnterRequest request;
    if (!DecodeVehicleEnterRequest(pPayload, nLength, request))
        return;
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    pPlayer->Lock();
    pPlayer->EnterVehicle(request.nVehicleId, request.nCodeA, request.nCodeB, request.nSeatKind, 0);
    // A deletion asked for during the events may take effect here, so pPlayer must not be used
    // afterwards.
    pPlayer->Unlock();
}

/*
==================
HandleEntryHoldClear
==================
*/
void HandleEntryHoldClear(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    if (CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nPlayerIndex))
        pPlayer->SetEntryHold(false);
}
