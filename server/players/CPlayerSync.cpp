// CPlayer: the intake of the client's own state reports. The sequence
// stamps tell which of the server's health, armour and weapon changes the
// client has seen; until then its report of that value is not trusted, and
// afterwards a value the client raised on its own marks it for a kick (the
// pool pass kicks it before anything of the report is relayed).
#include "players/CPlayer.h"

#include "entities/CObject.h"

#include "core/CServer.h"
#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "store/CCustomWeapons.h"

namespace
{
constexpr u32 STAMP_KINDS = 3;
constexpr u32 KIND_HEALTH = 0;
constexpr u32 KIND_ARMOUR = 1;
constexpr u32 KIND_WEAPONS = 2;
constexpr u32 ACKNOWLEDGE_TIMEOUT_MS = 3000;
constexpr u16 KEY_BIT_GUARDED = 0x200;
constexpr u32 OPTION_KEY_BIT_ALLOWED = 64;
constexpr u32 OPTION_DRIVE_KEY_BIT = 2;
constexpr u32 SERVER_OPTION_NO_DRIVE_KEY_BIT = 64;
constexpr u8 WEAPON_EXEMPT = 34;
constexpr u32 NO_SLOT = 10;
} // namespace

/*
==================
CPlayer::AcknowledgeSequence

The highest number the client has seen; an older report never lowers it.
==================
*/
void CPlayer::AcknowledgeSequence(u32 nSequence)
{
    if (nSequence > m_nHighestAckSequence)
        m_nHighestAckSequence = nSequence;
}

u32 CPlayer::StampServerChange(u32 nKind)
{
    if (nKind >= STAMP_KINDS)
        return 0;
    return NextSequenceStamp(nKind);
}

/*
==================
CPlayer::IsChangeAcknowledged

Trusted once the client has echoed the change's number, or once more than
3000 ms have passed since it (elapsed ticks, safe across the wrap).
==================
*/
bool CPlayer::IsChangeAcknowledged(u32 nKind) const
{
    if (nKind >= STAMP_KINDS)
        return true;
    if (g_pServer->GetTicks() - m_nStampTicks[nKind] > ACKNOWLEDGE_TIMEOUT_MS)
        return true;
    return m_nHighestAckSequence >= m_nSequenceStamps[nKind];
}

/*
==================
CPlayer::TakeReportedHealthArmour

A reported value not above the stored one is stored; a higher one is logged
and marks the kick, the stored value staying. Unacknowledged kinds ignore
the report.
==================
*/
void CPlayer::TakeReportedHealthArmour(u8 nHealth, u8 nArmour)
{
    if (IsChangeAcknowledged(KIND_HEALTH))
    {
        if (nHealth <= m_nHealth)
            m_nHealth = nHealth;
        else
        {
            g_pServerFunctions->LogMessage("Kicking player '%s' (%d), health increased from %d to %d.", m_szName,
                                           static_cast<int>(m_nId), static_cast<int>(m_nHealth), static_cast<int>(nHealth));
            m_bKickPending = 1;
        }
    }
    if (IsChangeAcknowledged(KIND_ARMOUR))
    {
        if (nArmour <= m_nArmour)
            m_nArmour = nArmour;
        else
        {
            g_pServerFunctions->LogMessage("Kicking player '%s' (%d), armour increased from %d to %d.", m_szName,
                                           static_cast<int>(m_nId), static_cast<int>(m_nArmour), static_cast<int>(nArmour));
            m_bKickPending = 1;
        }
    }
}

/*
==================
CPlayer::ProcessOnFootSync
==================
*/
void CPlayer::ProcessOnFootSync(const OnFootSyncRecord& record, bool bRaiseEvent)
{
    MarkActive();
    if (!m_bSpawned || m_bEntryHold)
        return;

    // An on-foot report from the seat means the player got out.
    if (m_nTargetVehicle != 0 && m_nEntryState == 3)
    {
        LeaveVehicle(true);
        // The exit event may have sent the player back to class selection,
        // held it or deleted it: the report then stores nothing.
        if (!m_bSpawned || m_bEntryHold || m_bDeletePending)
            return;
    }

    // Standing on a vehicle or an object: the record's position is the offset
    // from it, turned with it; a contact whose entity does not exist counts
    // as none.
    m_nContactId = record.nContactId;
    CVector vecPosition(record.fPosition[0], record.fPosition[1], record.fPosition[2]);
    if (CVehicle* pContact = GetContactVehicle())
    {
        m_vecContactOffset = vecPosition;
        vecPosition = *pContact->GetPositionPtr() + pContact->GetRotationPtr()->RotateCopy(m_vecContactOffset);
    }
    else if (CObject* pObject = FindContactObject(record.nContactId))
    {
        m_vecContactOffset = vecPosition;
        vecPosition = *pObject->GetPosition() + pObject->GetRotationPtr()->RotateCopy(m_vecContactOffset);
    }
    else
    {
        m_nContactId = 0;
    }
    StorePosition(vecPosition.x, vecPosition.y, vecPosition.z);

    m_fHeading = record.fHeading;
    m_vecSpeed = CVector(record.fSpeed[0], record.fSpeed[1], record.fSpeed[2]);
    m_nKeys = record.nKeys;
    PushSpeedSample(m_vecSpeed);
    if (!IsOptionSet(OPTION_KEY_BIT_ALLOWED))
        m_nKeys = static_cast<u16>(m_nKeys & ~KEY_BIT_GUARDED);

    TakeReportedHealthArmour(record.nHealth, record.nArmour);

    m_nStateByteA = record.nStateByteA;
    m_nStateByteB = record.nStateByteB;
    m_nStateByteC = record.nStateByteC;
    m_nCurrentWeapon = record.nWeapon;
    m_nCurrentAmmo = record.nAmmo;
    CheckWeapons();

    m_nPendingRelay = 1;
    m_nState = STATE_ONFOOT;
    if (bRaiseEvent)
        g_pPluginManager->OnPlayerUpdate(this, 0);
}

/*
==================
CPlayer::ProcessAimSync
==================
*/
void CPlayer::ProcessAimSync(const OnFootSyncRecord& record, const AimSyncRecord& aim)
{
    MarkActive();
    if (!m_bSpawned || m_bEntryHold)
        return;
    ProcessOnFootSync(record, false);
    m_vecAimPosition = CVector(aim.fAimPosition[0], aim.fAimPosition[1], aim.fAimPosition[2]);
    m_vecAimDirection = CVector(aim.fAimDirection[0], aim.fAimDirection[1], aim.fAimDirection[2]);
    m_nPendingRelay = 2;
    m_nState = STATE_AIM;
    g_pPluginManager->OnPlayerUpdate(this, 1);
}

/*
==================
CPlayer::ProcessDriverSync

Nothing of the report is stored before the entry is confirmed, so a report
naming no vehicle of this player's cannot set health, armour, position or
weapons; a report that does not fit puts the player back on foot. The
vehicle stays locked to the end, since the enter and update events may
delete it.
==================
*/
void CPlayer::ProcessDriverSync(const DriverSyncHeader& header, const VehicleSyncRecord& record)
{
    MarkActive();
    if (!m_bSpawned || m_bDeletePending)
        return;

    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    CVehicle* pVehicle = pPool && header.nVehicleId != 0 ? pPool->GetAt(header.nVehicleId) : nullptr;
    // Under the entry hold only a report confirming the pending entry counts.
    if (m_bEntryHold && (!pVehicle || header.nVehicleId != m_nTargetVehicle || pVehicle->GetDriver() != m_nId))
        return;

    if (pVehicle)
        pVehicle->Lock();
    if (!ConfirmDriverEntry(pVehicle) || m_bDeletePending || pVehicle->IsPendingDeletion())
    {
        if (pVehicle)
            pVehicle->Unlock();
        return;
    }

    VehicleSyncRecord clamped = record;
    CVector vecPosition(clamped.fPosition[0], clamped.fPosition[1], clamped.fPosition[2]);
    CServer::ClampPosition(vecPosition);
    clamped.fPosition[0] = vecPosition.x;
    clamped.fPosition[1] = vecPosition.y;
    clamped.fPosition[2] = vecPosition.z;

    m_nKeys = header.nKeys;
    if (!(IsOptionSet(OPTION_KEY_BIT_ALLOWED) && IsOptionSet(OPTION_DRIVE_KEY_BIT) && !g_pServer->IsOptionSet(SERVER_OPTION_NO_DRIVE_KEY_BIT)))
        m_nKeys = static_cast<u16>(m_nKeys & ~KEY_BIT_GUARDED);
    // In a vehicle health and armour are taken as reported.
    m_nHealth = header.nHealth;
    m_nArmour = header.nArmour;
    StorePosition(vecPosition.x, vecPosition.y, vecPosition.z);
    m_nCurrentWeapon = header.nWeapon;
    m_nCurrentAmmo = header.nAmmo;
    CheckWeapons();

    m_nPendingRelay = 3;
    pVehicle->ApplySync(m_nId, clamped);
    pVehicle->TouchLastUse();
    m_nState = STATE_DRIVER;
    g_pPluginManager->OnPlayerUpdate(this, 2);
    pVehicle->Unlock();
}

/*
==================
CPlayer::ProcessPassengerSync

As the driver's report: confirmation first. The seat is 1-based on the
wire and tested 1..8 on every path; seat 0 names no seat.
==================
*/
void CPlayer::ProcessPassengerSync(const PassengerSyncRecord& record)
{
    MarkActive();
    if (!m_bSpawned || m_bDeletePending)
        return;

    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    CVehicle* pVehicle = pPool && record.nVehicleId != 0 ? pPool->GetAt(record.nVehicleId) : nullptr;
    const bool bSeatInRange = record.nSeat >= 1 && record.nSeat <= CVehicle::PASSENGER_SEATS;
    const i32 nSeat = bSeatInRange ? static_cast<i32>(record.nSeat) - 1 : -1;
    if (m_bEntryHold && (!pVehicle || record.nVehicleId != m_nTargetVehicle || !bSeatInRange ||
                         pVehicle->GetPassenger(static_cast<u32>(nSeat)) != m_nId))
        return;

    if (pVehicle)
        pVehicle->Lock();
    if (!ConfirmPassengerEntry(pVehicle, nSeat) || m_bDeletePending || pVehicle->IsPendingDeletion())
    {
        if (pVehicle)
            pVehicle->Unlock();
        return;
    }

    m_nHealth = record.nHealth;
    m_nArmour = record.nArmour;
    SelectFirstSlot();

    m_nPendingRelay = 4;
    m_nState = STATE_PASSENGER;
    pVehicle->TouchLastUse();
    g_pPluginManager->OnPlayerUpdate(this, 3);
    pVehicle->Unlock();
}

/*
==================
CPlayer::SelectFirstSlot
==================
*/
void CPlayer::SelectFirstSlot()
{
    if (m_bDeletePending)
        return;
    m_nCurrentSlot = 0;
    m_nCurrentWeapon = m_nSlotWeapons[0];
    m_nCurrentAmmo = m_nSlotAmmo[0];
}

/*
==================
CPlayer::CheckWeapons

Reconciles the weapon and ammunition just reported with the ten slots.
==================
*/
void CPlayer::CheckWeapons()
{
    for (u32 i = 1; i < 10; ++i)
    {
        if (m_nSlotAmmo[i] == 0)
            m_nSlotWeapons[i] = 0;
    }

    const i32 nSlot = CCustomWeapons::GetSlot(m_nCurrentWeapon);
    if (nSlot < 0 || static_cast<u32>(nSlot) >= NO_SLOT)
    {
        SelectFirstSlot();
        return;
    }
    m_nCurrentSlot = static_cast<u8>(nSlot);

    if (m_nCurrentWeapon != WEAPON_EXEMPT)
    {
        if (IsChangeAcknowledged(KIND_WEAPONS))
        {
            if (m_nCurrentWeapon != m_nSlotWeapons[nSlot])
            {
                if (m_nCurrentAmmo != 0)
                {
                    g_pServerFunctions->LogMessage("Kicking player '%s' (%d), acquired weapon %d.", m_szName,
                                                   static_cast<int>(m_nId), static_cast<int>(m_nCurrentWeapon));
                    m_bKickPending = 1;
                }
                SelectFirstSlot();
                return;
            }
            if (m_nCurrentAmmo > m_nSlotAmmo[nSlot] && nSlot > 0)
            {
                g_pServerFunctions->LogMessage("Kicking player '%s' (%d), weapon %d ammo increased from %d to %d.", m_szName,
                                               static_cast<int>(m_nId), static_cast<int>(m_nCurrentWeapon),
                                               static_cast<int>(m_nSlotAmmo[nSlot]), static_cast<int>(m_nCurrentAmmo));
                m_bKickPending = 1;
                m_nCurrentAmmo = m_nSlotAmmo[nSlot];
            }
        }
        else
        {
            m_nCurrentWeapon = m_nSlotWeapons[nSlot];
            m_nCurrentAmmo = m_nSlotAmmo[nSlot];
        }
    }

    m_nSlotWeapons[nSlot] = m_nCurrentWeapon;
    m_nSlotAmmo[nSlot] = m_nCurrentAmmo;
}
