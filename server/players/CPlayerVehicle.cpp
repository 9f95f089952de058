// CPlayer: getting into and out of vehicles. An entry request (client
// message 171 or a plugin) reserves a seat, and for vehicles of type class 0
// one of the four entry slots; the player's first report from the seat
// confirms it before a deadline, and only then is the player seated, the
// plugins told and the player made the vehicle's syncer. Every way out runs
// through LeaveVehicle.
//
// Plugin events here may delete the vehicle or the player: each operation
// holds its own locks from the lookup to its end, and after every event goes
// on only while the vehicle is not pending deletion and the player still
// holds the seat.
#include "players/CPlayer.h"

#include "core/CServer.h"
#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayerPool.h"
#include "players/PlayerMessages.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/CStreamer.h"

namespace
{
constexpr u8 SEAT_KIND_PASSENGER = 17;
constexpr u8 SEAT_KIND_DRIVER = 18;
constexpr u8 CODE_B_INSTANT = 255;
constexpr u8 ENTRY_SLOT_NONE = 255;
constexpr u8 ENTRY_SLOT_UNUSED = 100;
constexpr u8 ENTRY_SLOT_HELD = 2;
constexpr u8 NO_SEAT = 255;
constexpr u8 ENTRY_NONE = 0;
constexpr u8 ENTRY_ENTERING = 1;
constexpr u8 ENTRY_SEATED = 3;
constexpr u32 HOLD_MS = 2000;
constexpr u32 TYPE_CLASS_1_TIMEOUT_MS = 2500;
constexpr u32 TYPE_CLASS_2_TIMEOUT_MS = 2000;
constexpr u32 SEAT_REPORT_COLOUR = 0xFFFFFFFFu;

// Refusal codes.
constexpr u8 ENTRY_ACCEPTED = 0;
constexpr u8 REFUSED_NOT_SPAWNED = 1;
constexpr u8 REFUSED_NO_VEHICLE = 2;
constexpr u8 REFUSED_BY_PLUGIN = 70;
constexpr u8 REFUSED_PENDING_DELETION = 80;

CVehicle* FindVehicle(u32 nVehicleId)
{
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    return pPool && nVehicleId != 0 ? pPool->GetAt(static_cast<i32>(nVehicleId)) : nullptr;
}

bool IsSlowPassengerModel(u8 nModel)
{
    switch (nModel)
    {
    case 143:
    case 146:
    case 157:
    case 158:
    case 170:
    case 179:
    case 189:
    case 212:
        return true;
    default:
        return false;
    }
}

// What one accepted request reserves.
struct SEntryPlan
{
    i32 nSlot = -1;        // entry slot 0..3, or 100
    i32 nSeat = -1;        // passenger seat 0..7, -1 for the driver
    bool bInstant = false;
};

/*
==================
PlanTypeClass0

The slot and seat that the codes name, or the refusal code.
==================
*/
u8 PlanTypeClass0(u8 nModel, u8 nCodeA, u8 nCodeB, u8 nSeatKind, u8 bServer, SEntryPlan& plan)
{
    if (nSeatKind == SEAT_KIND_DRIVER)
    {
        if (nCodeA == 0 && nCodeB == CODE_B_INSTANT)
            plan = {0, -1, true};
        else if (nCodeA == 15 && nCodeB == 1)
            plan = {0, -1, false};
        else if (nCodeA == 15 && nCodeB == 3 && (nModel == 155 || nModel == 171))
            plan = {0, -1, false};
        else if (nCodeA == 11 && nCodeB == 4)
            plan = {2, -1, false};
        else if (nCodeA != 15 && nCodeA != 11)
            return 4;
        else
            return 6;
        return ENTRY_ACCEPTED;
    }
    if (nSeatKind == SEAT_KIND_PASSENGER)
    {
        if (nCodeB == CODE_B_INSTANT && bServer && nCodeA == 1)
            plan = {2, 0, true};
        else if (nCodeB == CODE_B_INSTANT && bServer && nCodeA == 2)
            plan = {1, 1, true};
        else if (nCodeB == CODE_B_INSTANT && bServer && nCodeA == 3)
            plan = {3, 2, true};
        else if (nCodeA == 11 && nCodeB == 4)
            plan = {2, 0, false};
        else if (nCodeA == 16 && nCodeB == 2)
            plan = {1, 1, false};
        else if (nCodeA == 12 && nCodeB == 8)
            plan = {3, 2, false};
        else if (nCodeA != 11 && nCodeA != 16 && nCodeA != 12)
            return 5;
        else
            return 6;
        return ENTRY_ACCEPTED;
    }
    return 3;
}

struct SEnterNotice
{
    u16 nVehicleId;
    u8 nCodeA;
    u8 nCodeB;
    u8 nSeatKind;
};

bool SendEnterNoticeToViewer(CPlayer* pViewer, CPlayer* pTarget, void* pContext)
{
    const SEnterNotice* pNotice = static_cast<const SEnterNotice*>(pContext);
    pTarget->SendEnterVehicleTo(pViewer, pNotice->nVehicleId, pNotice->nCodeA, pNotice->nCodeB, pNotice->nSeatKind);
    return true;
}
} // namespace

/*
==================
GetVehicleEntryTimeout

How long the client may take to get in; the first matching rule wins.
==================
*/
u32 GetVehicleEntryTimeout(u8 nModel, i32 nEntrySlot, bool bDriver, bool bInstant)
{
    if (bInstant)
        return 2000;
    if (nModel == 167)
        return 7000;
    if (bDriver)
        return nEntrySlot == 2 ? 5000 : 4000;
    if ((nEntrySlot == 1 || nEntrySlot == 3) && IsSlowPassengerModel(nModel))
        return 6000;
    return 4000;
}

/*
==================
CPlayer::GetTargetVehicle / CPlayer::GetContactVehicle
==================
*/
CVehicle* CPlayer::GetTargetVehicle() const
{
    return FindVehicle(m_nTargetVehicle);
}

CVehicle* CPlayer::GetContactVehicle() const
{
    return m_nContactId <= CVehiclePool::MAX_VEHICLES ? FindVehicle(m_nContactId) : nullptr;
}

/*
==================
CPlayer::IsEntryExpired

Elapsed time against the entry's length, so a deadline that wraps past 0
still runs out.
==================
*/
bool CPlayer::IsEntryExpired(u32 nNow) const
{
    return m_nEntryState == ENTRY_ENTERING && m_nEntryTimeout != 0 && nNow - m_nEntryStart > m_nEntryTimeout;
}

/*
==================
CPlayer::SetEntryHold

While the hold is on, on-foot and aim reports are ignored and seat reports
count only when they confirm the pending entry.
==================
*/
void CPlayer::SetEntryHold(bool bOn)
{
    m_bEntryHold = bOn ? 1 : 0;
    if (bOn)
        m_nHoldDeadline = g_pServer->GetTicks() + HOLD_MS;
}

/*
==================
CPlayer::HoldsReservation / CPlayer::IsSeatedIn

Whether the seat records of the vehicle and the player still agree: after a
plugin event the player may have been moved or taken out.
==================
*/
bool CPlayer::HoldsReservation(const CVehicle* pVehicle) const
{
    if (m_nEntryState != ENTRY_ENTERING || m_nTargetVehicle != pVehicle->GetId())
        return false;
    if (m_nPassengerSeat == NO_SEAT)
        return pVehicle->GetDriver() == m_nId && pVehicle->GetDriverSeatState() == CVehicle::SEAT_ENTERING;
    return pVehicle->GetPassenger(m_nPassengerSeat) == m_nId &&
           pVehicle->GetPassengerState(m_nPassengerSeat) == CVehicle::SEAT_ENTERING;
}

bool CPlayer::IsSeatedIn(const CVehicle* pVehicle) const
{
    if (m_nEntryState != ENTRY_SEATED || m_nVehicleId != pVehicle->GetId())
        return false;
    if (m_nPassengerSeat == NO_SEAT)
        return pVehicle->GetDriver() == m_nId && pVehicle->GetDriverSeatState() == CVehicle::SEAT_TAKEN;
    return pVehicle->GetPassenger(m_nPassengerSeat) == m_nId &&
           pVehicle->GetPassengerState(m_nPassengerSeat) == CVehicle::SEAT_TAKEN;
}

/*
==================
CPlayer::ReserveSeat

Applies the vehicle's type-class rules; on acceptance the seat, the slot,
the player's entry fields and the deadline are set.
==================
*/
u8 CPlayer::ReserveSeat(CVehicle* pVehicle, u8 nCodeA, u8 nCodeB, u8 nSeatKind, u8 bServer)
{
    SEntryPlan plan;
    u32 nTimeout = 0;

    switch (pVehicle->GetTypeClass())
    {
    case 0:
    {
        const u8 nCode = PlanTypeClass0(pVehicle->GetModel(), nCodeA, nCodeB, nSeatKind, bServer, plan);
        if (nCode != ENTRY_ACCEPTED)
            return nCode;
        const u32 nSlot = static_cast<u32>(plan.nSlot);
        if (plan.nSeat < 0)
        {
            if (nSlot == 2 && pVehicle->GetPassengerState(0) != CVehicle::SEAT_FREE)
                return 7;
            if (pVehicle->GetEntrySlotState(nSlot) != 0)
                return 8;
            if (pVehicle->GetDriverSeatState() != CVehicle::SEAT_FREE)
                return 9;
            if (pVehicle->IsLocked())
                return 50;
            pVehicle->SetEntrySlot(nSlot, ENTRY_SLOT_HELD, m_nId);
            pVehicle->SetDriver(m_nId, CVehicle::SEAT_ENTERING);
        }
        else
        {
            const u32 nSeat = static_cast<u32>(plan.nSeat);
            if (pVehicle->GetEntrySlotState(nSlot) != 0)
                return 10;
            if (pVehicle->GetPassengerState(nSeat) != CVehicle::SEAT_FREE)
                return 11;
            if (pVehicle->IsLocked())
                return 50;
            pVehicle->SetEntrySlot(nSlot, ENTRY_SLOT_HELD, m_nId);
            pVehicle->SetPassenger(nSeat, m_nId, CVehicle::SEAT_ENTERING);
            m_nPassengerSeat = static_cast<u8>(nSeat);
        }
        m_nEntrySlot = static_cast<u8>(nSlot);
        nTimeout = GetVehicleEntryTimeout(pVehicle->GetModel(), plan.nSlot, plan.nSeat < 0, plan.bInstant);
        break;
    }
    case 1:
        if (nSeatKind == SEAT_KIND_DRIVER)
        {
            const bool bInstant = nCodeB == CODE_B_INSTANT && nCodeA == 0;
            const bool bNormal = nCodeB == 5 && (nCodeA == 11 || nCodeA == 15 || nCodeA == 19);
            if (!bInstant && !bNormal)
                return nCodeB == 5 ? 14 : 13;
            if (pVehicle->GetDriverSeatState() != CVehicle::SEAT_FREE)
                return 15;
            pVehicle->SetDriver(m_nId, CVehicle::SEAT_ENTERING);
        }
        else if (nSeatKind == SEAT_KIND_PASSENGER)
        {
            const bool bInstant = nCodeB == CODE_B_INSTANT && nCodeA == 1 && bServer;
            const bool bNormal = nCodeB == 10 && (nCodeA == 12 || nCodeA == 16);
            if (!bInstant && !bNormal)
                return nCodeB == 10 ? 17 : 16;
            if (pVehicle->GetPassengerState(0) != CVehicle::SEAT_FREE)
                return 18;
            pVehicle->SetPassenger(0, m_nId, CVehicle::SEAT_ENTERING);
            m_nPassengerSeat = 0;
        }
        else
            return 12;
        m_nEntrySlot = ENTRY_SLOT_UNUSED;
        nTimeout = TYPE_CLASS_1_TIMEOUT_MS;
        break;
    default:
        if (nCodeA != 0 || nCodeB != 0 || nSeatKind != 0)
            return 19;
        if (pVehicle->GetDriverSeatState() != CVehicle::SEAT_FREE)
            return 20;
        pVehicle->SetDriver(m_nId, CVehicle::SEAT_ENTERING);
        m_nEntrySlot = ENTRY_SLOT_UNUSED;
        nTimeout = TYPE_CLASS_2_TIMEOUT_MS;
        break;
    }

    const u32 nNow = g_pServer->GetTicks();
    m_nTargetVehicle = pVehicle->GetId();
    m_nEntryStart = nNow;
    m_nEntryTimeout = nTimeout;
    m_nEntryDeadline = nNow + nTimeout;
    m_nEntryState = ENTRY_ENTERING;
    pVehicle->TouchLastUse();
    return ENTRY_ACCEPTED;
}

/*
==================
CPlayer::ReserveEntry

The request up to its answer; the caller holds this player locked. The
vehicle is locked from its lookup to the end, and the plugins' consent
counts only while the vehicle is not pending deletion and the player still
holds the reservation.
==================
*/
u8 CPlayer::ReserveEntry(u16 nVehicleId, u8 nCodeA, u8 nCodeB, u8 nSeatKind, u8 bServer)
{
    if (!m_bSpawned)
        return REFUSED_NOT_SPAWNED;
    // Any earlier vehicle or entry is given up first; its exit event may
    // have deleted or unspawned the player.
    LeaveVehicle(true);
    if (m_bDeletePending)
        return REFUSED_PENDING_DELETION;
    if (!m_bSpawned)
        return REFUSED_NOT_SPAWNED;

    CVehicle* pVehicle = FindVehicle(nVehicleId);
    if (!pVehicle || pVehicle->IsWrecked() || pVehicle->IsPendingDeletion() || pVehicle->GetWorld() != m_nWorld)
        return REFUSED_NO_VEHICLE;

    pVehicle->Lock();
    u8 nCode = ReserveSeat(pVehicle, nCodeA, nCodeB, nSeatKind, bServer);
    if (nCode == ENTRY_ACCEPTED)
    {
        const i32 nSlotIndex = m_nPassengerSeat == NO_SEAT ? 0 : m_nPassengerSeat + 1;
        const i32 nAllowed = g_pPluginManager->OnPlayerRequestEnterVehicle(this, pVehicle, nSlotIndex);
        const bool bHolds = HoldsReservation(pVehicle);
        if (nAllowed == 0 || !bHolds || pVehicle->IsPendingDeletion() || m_bDeletePending)
        {
            // Undone without an exit event: the player never sat.
            if (bHolds)
                LeaveVehicle(false);
            nCode = m_bDeletePending ? REFUSED_PENDING_DELETION : REFUSED_BY_PLUGIN;
        }
    }

    if (nCode == ENTRY_ACCEPTED)
    {
        SetEntryHold(true);
        CStreamer* pStreamer = g_pServer->GetStreamer();
        if (!pStreamer->IsVehicleStreamedFor(this, pVehicle))
            pStreamer->StreamInVehicle(this, pVehicle);
        SEnterNotice notice{nVehicleId, nCodeA, nCodeB, nSeatKind};
        pStreamer->ForEachPlayerViewer(this, &SendEnterNoticeToViewer, &notice);
        SendEnterVehicleTo(this, nVehicleId, nCodeA, nCodeB, nSeatKind);
    }
    // The last lock may destroy a vehicle deleted meanwhile.
    pVehicle->Unlock();
    return nCode;
}

/*
==================
CPlayer::EnterVehicle

A refusal other than 80 is answered with message 163.
==================
*/
u8 CPlayer::EnterVehicle(u16 nVehicleId, u8 nCodeA, u8 nCodeB, u8 nSeatKind, u8 bServer)
{
    if (m_bDeletePending)
        return REFUSED_PENDING_DELETION;

    Lock();
    const u8 nCode = ReserveEntry(nVehicleId, nCodeA, nCodeB, nSeatKind, bServer);
    if (nCode != ENTRY_ACCEPTED && nCode != REFUSED_PENDING_DELETION)
    {
        RakNet::BitStream bs;
        PlayerMessages::Begin(bs, ID_ENTER_VEHICLE_REFUSED);
        CPayloadWriter writer(&bs);
        writer.WriteU32(m_nKey);
        writer.WriteU16(nVehicleId);
        writer.WriteU8(nCodeA);
        writer.WriteU8(nCodeB);
        writer.WriteU8(nSeatKind);
        writer.WriteU8(nCode);
        PlayerMessages::SendTo(m_nId, bs, ID_ENTER_VEHICLE_REFUSED);
    }
    // A player deleted meanwhile is destroyed here and not touched again.
    Unlock();
    return nCode;
}

/*
==================
CPlayer::SendEnterVehicleTo

Message 162; the entering player's own copy also carries the vehicle's
radio station and radio lock.
==================
*/
void CPlayer::SendEnterVehicleTo(CPlayer* pViewer, u16 nVehicleId, u8 nCodeA, u8 nCodeB, u8 nSeatKind)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_ENTER_VEHICLE);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteU16(nVehicleId);
    writer.WriteU8(nCodeA);
    writer.WriteU8(nCodeB);
    writer.WriteU8(nSeatKind);
    if (pViewer == this)
    {
        const CVehicle* pVehicle = FindVehicle(nVehicleId);
        writer.WriteU8(pVehicle ? pVehicle->GetRadio() : 0);
        writer.WriteBit(pVehicle && pVehicle->GetRadioLocked() != 0);
    }
    PlayerMessages::SendTo(pViewer->GetId(), bs, ID_PLAYER_ENTER_VEHICLE);
}

/*
==================
CPlayer::PutInVehicle

A plugin places the player: the request of the seat's normal or instant
form with the server flag. The placed player still confirms from the seat.
==================
*/
i32 CPlayer::PutInVehicle(CVehicle* pVehicle, i32 nSeat, i32 nMakeRoom, i32 nInstant)
{
    if (m_bDeletePending || !pVehicle)
        return 0;

    u8 nCodeA = 0;
    u8 nCodeB = 0;
    u8 nSeatKind = 0;
    bool bRequest = false;
    const bool bInstant = nInstant != 0;
    const i32 nTypeClass = pVehicle->GetTypeClass();
    const u16 nVehicleId = pVehicle->GetId();

    Lock();
    pVehicle->Lock();
    if (nSeat == 0)
    {
        bRequest = true;
        if (pVehicle->GetDriverSeatState() != CVehicle::SEAT_FREE)
        {
            if (nMakeRoom != 1)
                bRequest = false;
            else if (CPlayer* pDriver = g_pServer->GetPlayerPool()->GetPlayer(pVehicle->GetDriver()))
            {
                pDriver->Lock();
                pDriver->LeaveVehicle(true);
                pDriver->Unlock();
            }
        }
        if (nTypeClass == 0)
        {
            nCodeA = bInstant ? 0 : 15;
            nCodeB = bInstant ? CODE_B_INSTANT : 1;
            nSeatKind = SEAT_KIND_DRIVER;
        }
        else if (nTypeClass == 1)
        {
            nCodeA = bInstant ? 0 : 11;
            nCodeB = bInstant ? CODE_B_INSTANT : 5;
            nSeatKind = SEAT_KIND_DRIVER;
        }
    }
    else if (nSeat >= 1 && nSeat <= 3 && nTypeClass == 0)
    {
        static const u8 s_nNormalCodes[3][2] = {{11, 4}, {16, 2}, {12, 8}};
        bRequest = true;
        nCodeA = bInstant ? static_cast<u8>(nSeat) : s_nNormalCodes[nSeat - 1][0];
        nCodeB = bInstant ? CODE_B_INSTANT : s_nNormalCodes[nSeat - 1][1];
        nSeatKind = SEAT_KIND_PASSENGER;
    }
    else if (nSeat == 1 && nTypeClass == 1)
    {
        bRequest = true;
        nCodeA = bInstant ? 1 : 12;
        nCodeB = bInstant ? CODE_B_INSTANT : 10;
        nSeatKind = SEAT_KIND_PASSENGER;
    }

    // The request looks the vehicle up again: an exit event above may have
    // deleted it, which the request refuses with 2.
    i32 nResult = 0;
    if (bRequest)
        nResult = -static_cast<i32>(EnterVehicle(nVehicleId, nCodeA, nCodeB, nSeatKind, 1));
    pVehicle->Unlock();
    Unlock();
    return nResult;
}

/*
==================
CPlayer::BackOnFoot

A seat report that does not fit the entry: the on-foot reset raises the
player by d, and the position message raises it by d once more, so the
player ends 2 x d above where it stood and is told so.
==================
*/
void CPlayer::BackOnFoot(f32 fOffsetZ)
{
    ResetToGround(fOffsetZ);
    if (m_bDeletePending)
        return;
    SetPosition(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + fOffsetZ, true);
}

/*
==================
CPlayer::ConfirmDriverEntry

True when the player sits in the driver seat after the call. The enter
event may delete the vehicle or move the player: the syncer is set only for
a player who is still its seated driver.
==================
*/
bool CPlayer::ConfirmDriverEntry(CVehicle* pVehicle)
{
    if (m_bDeletePending)
        return false;
    if (!pVehicle)
    {
        BackOnFoot(0.0f);
        return false;
    }
    if (pVehicle->GetDriver() != m_nId)
    {
        BackOnFoot(1.0f);
        return false;
    }
    if (pVehicle->GetDriverSeatState() == CVehicle::SEAT_TAKEN)
        return true;

    const u32 nSlot = m_nEntrySlot;
    const bool bSlotFits = nSlot == ENTRY_SLOT_UNUSED ||
                           (nSlot < CVehicle::ENTRY_SLOTS && pVehicle->GetEntrySlotState(nSlot) == ENTRY_SLOT_HELD &&
                            pVehicle->GetEntrySlotHolder(nSlot) == m_nId);
    if (pVehicle->GetId() != m_nTargetVehicle || pVehicle->GetDriverSeatState() != CVehicle::SEAT_ENTERING ||
        m_nEntryState != ENTRY_ENTERING || !bSlotFits)
    {
        BackOnFoot(2.0f);
        return false;
    }

    if (nSlot != ENTRY_SLOT_UNUSED)
        pVehicle->SetEntrySlot(nSlot, 0, CVehicle::NO_PLAYER);
    pVehicle->SetDriver(m_nId, CVehicle::SEAT_TAKEN);
    m_nEntryState = ENTRY_SEATED;
    m_nEntrySlot = ENTRY_SLOT_NONE;
    m_nEntryDeadline = 0;
    m_nEntryTimeout = 0;
    m_nVehicleId = m_nTargetVehicle;

    pVehicle->Lock();
    g_pPluginManager->OnPlayerEnterVehicle(this, pVehicle, 0);
    const bool bSeated = !m_bDeletePending && !pVehicle->IsPendingDeletion() && IsSeatedIn(pVehicle);
    if (bSeated)
    {
        pVehicle->SetSyncType(CVehicle::SYNC_DRIVER);
        pVehicle->SetSyncer(m_nId);
    }
    // A vehicle deleted by the event takes its occupants out, with their
    // exit events, when the last lock goes.
    pVehicle->Unlock();
    return bSeated;
}

/*
==================
CPlayer::ConfirmPassengerEntry

The seat is 0..7 (the report's seat - 1); anything else puts the player
back on foot. A passenger becomes the syncer only of a vehicle that has no
driver or passenger syncer.
==================
*/
bool CPlayer::ConfirmPassengerEntry(CVehicle* pVehicle, i32 nSeat)
{
    if (m_bDeletePending)
        return false;
    if (!pVehicle)
    {
        BackOnFoot(0.0f);
        return false;
    }
    if (nSeat < 0 || nSeat >= static_cast<i32>(CVehicle::PASSENGER_SEATS) ||
        pVehicle->GetPassenger(static_cast<u32>(nSeat)) != m_nId)
    {
        BackOnFoot(2.0f);
        return false;
    }
    const u32 nSeatIndex = static_cast<u32>(nSeat);

    const CVector& vecVehicle = *pVehicle->GetPositionPtr();
    StorePosition(vecVehicle.x, vecVehicle.y, vecVehicle.z);

    if (pVehicle->GetPassengerState(nSeatIndex) == CVehicle::SEAT_TAKEN)
        return true;

    const u32 nSlot = m_nEntrySlot;
    const bool bSlotFits = nSlot == ENTRY_SLOT_UNUSED ||
                           (nSlot < CVehicle::ENTRY_SLOTS && pVehicle->GetEntrySlotState(nSlot) == ENTRY_SLOT_HELD &&
                            pVehicle->GetEntrySlotHolder(nSlot) == m_nId);
    if (pVehicle->GetId() != m_nTargetVehicle || pVehicle->GetPassengerState(nSeatIndex) != CVehicle::SEAT_ENTERING ||
        m_nEntryState != ENTRY_ENTERING || !bSlotFits)
    {
        BackOnFoot(2.0f);
        return false;
    }

    m_nVehicleId = m_nTargetVehicle;
    if (nSlot != ENTRY_SLOT_UNUSED)
        pVehicle->SetEntrySlot(nSlot, 0, CVehicle::NO_PLAYER);
    pVehicle->SetPassenger(nSeatIndex, m_nId, CVehicle::SEAT_TAKEN);
    m_nPassengerSeat = static_cast<u8>(nSeatIndex);
    m_nEntrySlot = ENTRY_SLOT_NONE;
    m_nEntryState = ENTRY_SEATED;
    m_nEntryDeadline = 0;
    m_nEntryTimeout = 0;
    if (pVehicle->GetSyncType() != CVehicle::SYNC_DRIVER && pVehicle->GetSyncType() != CVehicle::SYNC_PASSENGER)
    {
        pVehicle->SetSyncType(CVehicle::SYNC_PASSENGER);
        pVehicle->SetSyncer(m_nId);
    }

    pVehicle->Lock();
    g_pPluginManager->OnPlayerEnterVehicle(this, pVehicle, nSeat + 1);
    const bool bSeated = !m_bDeletePending && !pVehicle->IsPendingDeletion() && IsSeatedIn(pVehicle);
    pVehicle->Unlock();
    return bSeated;
}

/*
==================
CPlayer::ReportBrokenSeat

A seat record that does not name this player: one line to everybody, with
the player's id, name and vehicle id (0 while only entering).
==================
*/
void CPlayer::ReportBrokenSeat(const char* szCode)
{
    g_pServerFunctions->SendClientMessage(-1, SEAT_REPORT_COLOUR, "%u (%s) %u Broken %s", static_cast<unsigned>(m_nId),
                                          m_szName, static_cast<unsigned>(m_nVehicleId), szCode);
}

/*
==================
CPlayer::LeaveVehicle

Frees the slot and seat the player holds, reports seat records that do not
name it, clears its entry fields, and for a player who sat: hands the sync
on and, when asked, raises the exit event.
==================
*/
void CPlayer::LeaveVehicle(bool bNotify)
{
    CVehicle* pVehicle = FindVehicle(m_nTargetVehicle);
    bool bSeated = false;
    if (pVehicle)
    {
        if (m_nEntryState == ENTRY_ENTERING && m_nEntrySlot < CVehicle::ENTRY_SLOTS)
        {
            if (pVehicle->GetEntrySlotHolder(m_nEntrySlot) == m_nId && pVehicle->GetEntrySlotState(m_nEntrySlot) == ENTRY_SLOT_HELD)
                pVehicle->SetEntrySlot(m_nEntrySlot, 0, CVehicle::NO_PLAYER);
            else
                ReportBrokenSeat("A9514D");
        }
        if (m_nEntryState == ENTRY_SEATED)
            bSeated = true;

        if (m_nPassengerSeat != NO_SEAT)
        {
            if (pVehicle->GetPassenger(m_nPassengerSeat) == m_nId && pVehicle->GetPassengerState(m_nPassengerSeat) != CVehicle::SEAT_FREE)
                pVehicle->SetPassenger(m_nPassengerSeat, CVehicle::NO_PLAYER, CVehicle::SEAT_FREE);
            else
                ReportBrokenSeat("U5970H");
        }
        else if (pVehicle->GetDriver() == m_nId && pVehicle->GetDriverSeatState() != CVehicle::SEAT_FREE)
            pVehicle->SetDriver(CVehicle::NO_PLAYER, CVehicle::SEAT_FREE);
        else
            ReportBrokenSeat("Z1502Q");
    }

    // The passenger seat goes too, freed or not: a stale one would make the
    // next entry as driver look like a passenger's.
    m_nEntryState = ENTRY_NONE;
    m_nEntrySlot = ENTRY_SLOT_NONE;
    m_nTargetVehicle = 0;
    m_nEntryDeadline = 0;
    m_nEntryTimeout = 0;
    m_nVehicleId = 0;
    m_nPassengerSeat = NO_SEAT;

    if (!bSeated)
        return;
    if (pVehicle->GetSyncer() == m_nId &&
        (pVehicle->GetSyncType() == CVehicle::SYNC_DRIVER || pVehicle->GetSyncType() == CVehicle::SYNC_PASSENGER))
        pVehicle->FindSyncer();
    if (bNotify)
        g_pPluginManager->OnPlayerExitVehicle(this, pVehicle);
}
