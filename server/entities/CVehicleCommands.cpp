// CVehicle: the setters that tell the viewers, the syncer or the occupants,
// and the one-player forms of every vehicle message (see CVehicle.h).
// Every message goes with HIGH_PRIORITY on channel 0, one player at a time.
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

namespace
{
// The order on the wire is x, y, z, w, with w last; SendCreate and SendRotationTo both go through
// here, so the two messages cannot differ in it.
void WriteQuaternion(CPayloadWriter& writer, const CQuaternion& q)
{
    const f32 afValue[4] = {q.x, q.y, q.z, q.w};
    writer.WriteQuat(afValue);
}

// A message of the vehicle id alone.
void SendIdOnly(CPlayer* pPlayer, u32 nMessageId, u16 nVehicleId)
{
    // Begin opens the stream for the message id before the payload goes in, and SendTo gets the
    // same id again. The other send forms below follow this order too.
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, nMessageId);
    CPayloadWriter writer(&bs);
    writer.WriteU16(nVehicleId);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, nMessageId);
}

// The viewer loop's callback: the member send form it carries in its context.
struct ViewerSend
{
    // A pointer to member cannot be cast to void* in C++, so it is wrapped in a struct whose
    // address can be passed as the context.
    void (CVehicle::*pfnSendTo)(CPlayer*);
};

// pContext must point to a ViewerSend, as the cast is unchecked. SendToViewers is the place that
// pairs the two.
bool ViewerSendCallback(CPlayer* pPlayer, CVehicle* pVehicle, void* pContext)
{
    (pVehicle->*static_cast<ViewerSend*>(pContext)->pfnSendTo)(pPlayer);
    return true;
}
} // namespace

void CVehicle::SendToViewers(void (CVehicle::*pfnSendTo)(CPlayer*))
{
    // The context lives on this stack frame, so it is good only while ForEachVehicleViewer runs
    // and must not be kept after it returns.
    ViewerSend send{pfnSendTo};
    g_pServer->GetStreamer()->ForEachVehicleViewer(this, &ViewerSendCallback, &send);
}

// Null for an empty slot, and also whenever the player pool has no player to give for the id, so
// callers test the pointer and not the slot.
CPlayer* CVehicle::GetOccupantPlayer(u32 nSlot) const
{
    const u8 nId = GetOccupant(nSlot);
    if (nId == NO_PLAYER)
        return nullptr;
    return g_pServer->GetPlayerPool()->GetPlayer(nId);
}

// Shared by the six speed and turn speed setters. With no syncer nothing is sent, but the setter
// has already stored its value, so the change still holds on the server.
void CVehicle::SendVectorToSyncer(u32 nMessageId, const CVector& v)
{
    CPlayer* pSyncer = GetSyncerPlayer();
    if (!pSyncer)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, nMessageId);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    PlayerMessages::WriteVector(writer, v);
    PlayerMessages::SendTo(pSyncer->GetId(), bs, nMessageId);
}

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

/*
==================
CVehicle::SetPosition

With notice and eject, every occupant is told its own position and leaves
(exit event) before the vehicle is re-streamed; the walk stops once those
events made the vehicle pending deletion. Without notice only the stored
position and the grid cell change.
==================
*/
void CVehicle::SetPosition(f32 x, f32 y, f32 z, bool bEject, bool bNotify)
{
    if (m_bDeletePending)
        return;
    m_vecPosition = CVector(x, y, z);
    // Clamping comes before the grid move, so the cell is chosen from the position that is really
    // stored and not from the raw arguments.
    CServer::ClampPosition(m_vecPosition);
    if (m_pGrid)
        m_pGrid->Move(this, &m_GridEntry, m_vecPosition.x, m_vecPosition.y);
    if (!bNotify)
        return;

    // The events raised below may ask for this vehicle's deletion. While it is locked such a
    // request only marks it pending, so the members stay readable until the matching Unlock.
    Lock();
    if (bEject)
    {
        // The bound is inclusive: slots 0 to PASSENGER_SEATS are walked, one more than the
        // constant. The pending flag is read again before each slot because the previous
        // occupant's exit may have set it.
        for (u32 nSlot = 0; nSlot <= PASSENGER_SEATS && !m_bDeletePending; ++nSlot)
        {
            CPlayer* pPlayer = GetOccupantPlayer(nSlot);
            if (!pPlayer)
                continue;
            // The player is locked in the same way, since pPlayer is still used after its position
            // change and its exit have run.
            pPlayer->Lock();
            pPlayer->SetPositionVec(*pPlayer->GetPositionPtr(), true);
            pPlayer->LeaveVehicle(true);
            pPlayer->Unlock();
        }
    }
    // Tested again here and once more after the streamer update, because either step may have left
    // the vehicle pending deletion; then neither the viewers nor the plugins hear of the move.
    if (!m_bDeletePending)
        g_pServer->GetStreamer()->UpdateVehicle(this);
    if (!m_bDeletePending)
    {
        SendToViewers(&CVehicle::SendPositionTo);
        g_pPluginManager->OnVehicleUpdate(this, UPDATE_POSITION);
    }
    // This must stay the last statement: if it releases the last lock on a vehicle pending
    // deletion, the object is destroyed here and no member may be touched afterwards.
    Unlock();
}

void CVehicle::SetRotation(f32 x, f32 y, f32 z, f32 w, bool bNotify)
{
    if (m_bDeletePending)
        return;
    // The store has to come before the send, because SendRotationTo reads the member and takes no
    // rotation of its own. The other setters that use SendToViewers rely on the same order.
    m_quatRotation.Set(x, y, z, w);
    if (!bNotify)
        return;
    SendToViewers(&CVehicle::SendRotationTo);
    g_pPluginManager->OnVehicleUpdate(this, UPDATE_ROTATION);
}

// There is no silent form and no test for equal colours: setting the same pair again still sends
// the message and raises the plugin event.
void CVehicle::SetColours(u8 nColour1, u8 nColour2)
{
    if (m_bDeletePending)
        return;
    m_nColour1 = nColour1;
    m_nColour2 = nColour2;
    SendToViewers(&CVehicle::SendColoursTo);
    g_pPluginManager->OnVehicleUpdate(this, UPDATE_COLOURS);
}

void CVehicle::SetSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    if (m_bDeletePending)
        return;
    m_vecSpeed = CVector(x, y, z);
    if (bNotify)
        SendVectorToSyncer(ID_VEHICLE_SET_SPEED, m_vecSpeed);
}

void CVehicle::AddSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    if (m_bDeletePending)
        return;
    const CVector v(x, y, z);
    // The sum is stored but only the increment is sent. With a stored speed of (2, 0, 0) and an
    // added (1, 0, 0), the server keeps (3, 0, 0) and the syncer receives (1, 0, 0).
    m_vecSpeed += v;
    if (bNotify)
        SendVectorToSyncer(ID_VEHICLE_ADD_SPEED, v);
}

/*
==================
CVehicle::AddRelativeSpeed

The vector is in the vehicle's own frame: the stored speed gets it rotated,
the syncer's client gets it as given and rotates it itself.
==================
*/
void CVehicle::AddRelativeSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    if (m_bDeletePending)
        return;
    const CVector v(x, y, z);
    // RotateCopy leaves v as it was, which the send below needs. For a vehicle turned half round
    // the z axis, (0, 1, 0) is added to the stored speed as (0, -1, 0), while the message still
    // carries (0, 1, 0).
    m_vecSpeed += m_quatRotation.RotateCopy(v);
    if (bNotify)
        SendVectorToSyncer(ID_VEHICLE_ADD_REL_SPEED, v);
}

void CVehicle::SetTurnSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    if (m_bDeletePending)
        return;
    m_vecTurnSpeed = CVector(x, y, z);
    if (bNotify)
        SendVectorToSyncer(ID_VEHICLE_SET_TURN_SPEED, m_vecTurnSpeed);
}

void CVehicle::AddTurnSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    if (m_bDeletePending)
        return;
    const CVector v(x, y, z);
    m_vecTurnSpeed += v;
    if (bNotify)
        SendVectorToSyncer(ID_VEHICLE_ADD_TURN_SPEED, v);
}

void CVehicle::AddRelativeTurnSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    if (m_bDeletePending)
        return;
    const CVector v(x, y, z);
    // Same split as in AddRelativeSpeed: the rotated vector goes into the stored turn speed, the
    // unrotated one to the syncer.
    m_vecTurnSpeed += m_quatRotation.RotateCopy(v);
    if (bNotify)
        SendVectorToSyncer(ID_VEHICLE_ADD_REL_TURN_SPEED, v);
}

void CVehicle::SetHealth(f32 fHealth, bool bNotify)
{
    if (m_bDeletePending)
        return;
    m_fHealth = fHealth;
    if (!bNotify)
        return;
    SendToViewers(&CVehicle::SendHealthTo);
    g_pPluginManager->OnVehicleUpdate(this, UPDATE_HEALTH);
}

/*
==================
CVehicle::SetPartStatus

The field is written and sent even when it held the value already.
==================
*/
void CVehicle::SetPartStatus(u32 nIndex, i32 nStatus)
{
    if (m_bDeletePending)
        return;
    // Each part has two bits. The mask keeps the shift below 32, where C++ would leave it
    // undefined, so index 16 comes round to the field of index 0.
    const u32 nShift = (2u * nIndex) & 31u;
    // Clears the part's two bits, then puts in the low two bits of the status. Index 2 with status
    // 3 shifts by 4, so a word of 0x13 becomes 0x33 and the neighbouring fields keep their values.
    m_nDamage = (m_nDamage & ~(3u << nShift)) | ((static_cast<u32>(nStatus) & 3u) << nShift);
    SendDamage();
}

void CVehicle::SetHighPartStatus(u32 nIndex, i32 nStatus)
{
    if (m_bDeletePending)
        return;
    // The fields start at bit 22, so indices 0 to 4 cover bits 22 to 31. Index 0 here is the same
    // field as index 11 in SetPartStatus.
    const u32 nShift = (22u + 2u * nIndex) & 31u;
    m_nDamage = (m_nDamage & ~(3u << nShift)) | ((static_cast<u32>(nStatus) & 3u) << nShift);
    SendDamage();
}

void CVehicle::SetDamageData(u32 nDamage)
{
    // Unlike the part setters, an equal word ends here, so it neither sends anything nor restarts
    // the damage window.
    if (m_bDeletePending || nDamage == m_nDamage)
        return;
    m_nDamage = nDamage;
    SendDamage();
}

/*
==================
CVehicle::SendDamage

The window opens even without a syncer: the next syncer's first reports
still carry the old word.
==================
*/
void CVehicle::SendDamage()
{
    // A further change while the window is open overwrites the tick, so the window counts from the
    // latest change.
    m_nDamageChangeTick = g_pServer->GetTicks();
    m_bDamageWindow = 1;
    CPlayer* pSyncer = GetSyncerPlayer();
    if (!pSyncer)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_DAMAGE);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU32(m_nDamage);
    PlayerMessages::SendTo(pSyncer->GetId(), bs, ID_VEHICLE_DAMAGE);
}

void CVehicle::SetStatusFlag1(bool bOn)
{
    if (m_bDeletePending || GetStatusFlag1() == bOn)
        return;
    // The arithmetic is done in a wider type and cast back to u8. Only bit 0 changes: switching it
    // off turns 0x03 into 0x02.
    m_nFlags = static_cast<u8>(bOn ? (m_nFlags | 1u) : (m_nFlags & ~1u));
    SendToViewers(&CVehicle::SendFlagsTo);
}

void CVehicle::SetStatusFlag2(bool bOn)
{
    if (m_bDeletePending || GetStatusFlag2() == bOn)
        return;
    m_nFlags = static_cast<u8>(bOn ? (m_nFlags | 2u) : (m_nFlags & ~2u));
    SendToViewers(&CVehicle::SendFlagsTo);
}

// Replaces the whole byte and sends it even when it is unchanged. It shares SendFlagsTo with the
// two status flags, so viewers get both bytes whichever one changed.
void CVehicle::SetSpecialFlags(u8 nFlags)
{
    if (m_bDeletePending)
        return;
    m_nSpecialFlags = nFlags;
    SendToViewers(&CVehicle::SendFlagsTo);
}

/*
==================
CVehicle::SetRadio

Low 8 bits, capped at 30; a player must be entering or sitting in this
vehicle as its syncer (so with no syncer nobody may change it); the other
occupants are told. The radio lock is only passed on to the clients.
==================
*/
void CVehicle::SetRadio(u32 nStation, const CPlayer* pPlayer)
{
    // The mask is applied before the cap: 256 becomes 0, while 300 becomes 44 and is then capped
    // to 30.
    u8 nNew = static_cast<u8>(nStation & 0xFFu);
    if (nNew > MAX_RADIO_STATION)
        nNew = MAX_RADIO_STATION;
    if (nNew == m_nRadio || !IsSyncer(pPlayer))
        return;
    m_nRadio = nNew;
    for (u32 nSlot = 0; nSlot <= PASSENGER_SEATS; ++nSlot)
    {
        CPlayer* pOccupant = GetOccupantPlayer(nSlot);
        if (pOccupant && pOccupant != pPlayer)
            SendRadioTo(pOccupant);
    }
}

void CVehicle::SetRadioLocked(u8 bLocked)
{
    if (bLocked == m_bRadioLocked)
        return;
    m_bRadioLocked = bLocked;
    // No player is left out here, unlike in SetRadio, and the message repeats the current station
    // along with the lock.
    for (u32 nSlot = 0; nSlot <= PASSENGER_SEATS; ++nSlot)
    {
        if (CPlayer* pOccupant = GetOccupantPlayer(nSlot))
            SendRadioTo(pOccupant);
    }
}

// ---------------------------------------------------------------------------
// One-player send forms
// ---------------------------------------------------------------------------

/*
==================
CVehicle::SendCreate

Message 236 (46 bytes with its id; bit 7 of the flags byte is the wreck),
then the vehicle's own handling overrides.
==================
*/
void CVehicle::SendCreate(CPlayer* pPlayer)
{
    // The 46 bytes are 1 for the id, 2 + 2 + 1 for vehicle id, spawn counter and model, 12 for the
    // position, 16 for the rotation, 2 for the colours, 4 + 4 for health and damage, and 2 for the
    // flag bytes.
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_CREATE);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU16(m_nSpawnCounter);
    writer.WriteU8(m_nModel);
    PlayerMessages::WriteVector(writer, m_vecPosition);
    WriteQuaternion(writer, m_quatRotation);
    writer.WriteU8(m_nColour1);
    writer.WriteU8(m_nColour2);
    writer.WriteF32(m_fHealth);
    writer.WriteU32(m_nDamage);
    // The wreck bit is merged only into the byte sent: flags 0x03 on a wreck go out as 0x83 and
    // m_nFlags stays 0x03. SendFlagsTo sends the byte without merging it.
    writer.WriteU8(static_cast<u8>(m_nFlags | (m_bWrecked ? 0x80u : 0u)));
    writer.WriteU8(m_nSpecialFlags);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_CREATE);
    // The overrides follow the create message because they refer to a vehicle the client learns of
    // from it.
    if (CVehiclePool* pPool = g_pServer->GetVehiclePool())
        pPool->SendVehicleHandlingToPlayer(pPlayer, this);
}

void CVehicle::SendDestroy(CPlayer* pPlayer)
{
    SendIdOnly(pPlayer, ID_VEHICLE_DESTROY, m_nId);
}

void CVehicle::SendPositionTo(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_POSITION);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    PlayerMessages::WriteVector(writer, m_vecPosition);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_POSITION);
}

void CVehicle::SendRotationTo(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_ROTATION);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    WriteQuaternion(writer, m_quatRotation);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_ROTATION);
}

void CVehicle::SendColoursTo(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_COLOURS);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU8(m_nColour1);
    writer.WriteU8(m_nColour2);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_COLOURS);
}

void CVehicle::SendHealthTo(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_HEALTH);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteF32(m_fHealth);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_HEALTH);
}

void CVehicle::SendFlagsTo(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_FLAGS);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU8(m_nFlags);
    writer.WriteU8(m_nSpecialFlags);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_FLAGS);
}

void CVehicle::SendExplodeTo(CPlayer* pPlayer)
{
    SendIdOnly(pPlayer, ID_VEHICLE_EXPLODE, m_nId);
}

void CVehicle::SendRadioTo(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_RADIO);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU8(m_nRadio);
    // Any non-zero lock value goes out as a single set bit.
    writer.WriteBit(m_bRadioLocked != 0);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_RADIO);
}

void CVehicle::SendSyncTo(CPlayer* pPlayer)
{
    // The syncer is the source of this state, so it is not sent its own vehicle's record back.
    if (pPlayer->GetId() == m_nSyncer)
        return;
    VehicleSyncRecord record;
    BuildSyncRecord(record);
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_VEHICLE_SYNC);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    WriteVehicleSyncRecord(writer, record);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_VEHICLE_SYNC);
}
