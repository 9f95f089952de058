#include "players/CPlayer.h"

#include "core/CServer.h"
#include "core/WorldNumber.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "shared/network/CNetwork.h"
#include "streaming/CKeyBinds.h"
#include "streaming/CMarkers.h"
#include "streaming/CRadioStreamList.h"
#include "streaming/CStreamer.h"
#include "store/CCustomWeapons.h"
#include "store/CWeaponDataOverrides.h"

#include <cstdio>
#include <cstring>

namespace
{
// Bounded copy that always terminates.
void CopyName(char* szDest, const char* szSource, u32 nSize)
{
    if (nSize == 0)
        return;
    const size_t nLength = strnlen(szSource, nSize - 1);
    std::memcpy(szDest, szSource, nLength);
    szDest[nLength] = '\0';
}
} // namespace

/*
==================
GetPlayerWeaponSlot

Kept for callers not yet moved to CCustomWeapons::GetSlot, which it is.
==================
*/
i32 GetPlayerWeaponSlot(i32 nWeapon)
{
    return CCustomWeapons::GetSlot(nWeapon);
}

/*
==================
CPlayer::CPlayer

The join sequence: the new client is told, in this order, the join
information, its option flags, the world settings, the hidden map objects,
every other player, the weapon data, the handling rules, the markers it sees,
the key binds and the radio streams; then the others hear of it and the
connect lines are written. Tables that do not exist yet send nothing.
==================
*/
CPlayer::CPlayer(u32 nKey, const char* szName, const char* szUID)
    : m_nId(static_cast<u8>(nKey & 0xFF)), m_nKey(nKey)
{
    m_nLastActivity = g_pServer->GetTicks();
    CopyName(m_szName, szName, NAME_SIZE);
    CopyName(m_szUID, szUID, UID_SIZE);

    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    pPool->LinkPlayer(this);

    g_pServer->SendJoinInfo(this);

    m_nOptionFlags = INITIAL_OPTION_FLAGS;
    SetOption(256, g_pServer->GetPlayerOption256Default() != 0);
    SendOptionFlags(false);

    g_pServer->SendOptions(this);
    g_pServer->SendTime(this);
    g_pServer->SendSevenValueSettings(this);

    g_pServer->GetStreamer()->SendHiddenMapObjects(this);

    pPool->SendAllJoinsTo(this);

    CWeaponDataOverrides::SendAllToPlayer(m_nId);
    if (CVehiclePool* pVehiclePool = g_pServer->GetVehiclePool())
        pVehiclePool->SendHandlingToPlayer(this);
    CMarkers::SendAllCreatesTo(this);
    CKeyBinds::SendAllToPlayer(m_nId);
    g_pServer->GetRadioStreamList()->AnnounceAll(this);

    SendJoinToOthers();
    g_pServer->SendConnectMessage(this);
}

/*
==================
CPlayer::~CPlayer

The leave sequence: spectators released, the disconnect lines, the vehicle
left, the grid and streamer left, the others told, the list left, the plugins
told, the slot freed.
==================
*/
CPlayer::~CPlayer()
{
    ReleaseSpectators();
    g_pServer->SendDisconnectMessage(this, m_nDisconnectReason);
    LeaveVehicle(true);
    LeaveGrid();
    g_pServer->GetStreamer()->RemovePlayer(this);
    SendLeaveToOthers();

    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    pPool->UnlinkPlayer(this);
    g_pPluginManager->OnPlayerDisconnect(this, m_nDisconnectReason);
    pPool->ClearSlot(m_nId);
}

/*
==================
CPlayer::SetDisconnectReason

The first reason given wins: once deletion is pending the reason stays.
==================
*/
void CPlayer::SetDisconnectReason(u8 nReason)
{
    if (!m_bDeletePending)
        m_nDisconnectReason = nReason;
}

/*
==================
CPlayer::SetClientFlag
==================
*/
void CPlayer::SetClientFlag(bool bOn)
{
    Lock();
    if (bOn && !m_bClientFlag)
        g_pPluginManager->OnPlayerClientFlagOn(this);
    else if (!bOn && m_bClientFlag)
        g_pPluginManager->OnPlayerClientFlagOff(this);
    m_bClientFlag = bOn ? 1 : 0;
    Unlock();
}

/*
==================
CPlayer::GetIPString
==================
*/
void CPlayer::GetIPString(char* szBuffer, u32 nSize) const
{
    if (!szBuffer || nSize == 0)
        return;
    u32 nAddress = g_pNetwork ? g_pNetwork->GetPlayerIP(m_nId) : 0;
    std::snprintf(szBuffer, nSize, "%d.%d.%d.%d", nAddress & 0xFF, (nAddress >> 8) & 0xFF, (nAddress >> 16) & 0xFF,
                  (nAddress >> 24) & 0xFF);
}

/*
==================
CPlayer::SetName

Acts on a player pending deletion too. The name is cut to the 23 characters
of the name buffer first, then validated and tested for uniqueness there.
==================
*/
bool CPlayer::SetName(const char* szName)
{
    char szNew[NAME_SIZE];
    CopyName(szNew, szName ? szName : "", NAME_SIZE);
    if (!CPlayerPool::ValidateName(szNew))
        return false;
    if (!g_pServer->GetPlayerPool()->IsNameFree(szNew))
        return false;

    char szOld[NAME_SIZE];
    CopyName(szOld, m_szName, NAME_SIZE);
    CopyName(m_szName, szNew, NAME_SIZE);
    g_pServer->MarkQuerySnapshotStale();
    SendNameToAll();
    g_pPluginManager->OnPlayerNameChange(this, szOld, m_szName);
    return true;
}

/*
==================
CPlayer::SetWorld
==================
*/
void CPlayer::SetWorld(i32 nWorld)
{
    if (m_bDeletePending)
        return;
    const u16 nNew = NormaliseWorldNumber(nWorld);
    if (nNew == m_nWorld)
        return;
    CMarkers::SendAllDestroysTo(this);
    m_nWorld = nNew;
    CMarkers::SendAllCreatesTo(this);
    // The spectators' events may delete this player: held across them.
    Lock();
    ReleaseSpectatorsElsewhere();
    const bool bPending = m_bDeletePending != 0;
    if (Unlock() || bPending)
        return;
    g_pServer->GetStreamer()->UpdatePlayer(this);
    m_bMarkersDirty = 1;
}

/*
==================
CPlayer::SetSecondaryWorld
==================
*/
void CPlayer::SetSecondaryWorld(u16 nWorld)
{
    if (m_bDeletePending || nWorld == m_nSecondaryWorld)
        return;
    CMarkers::SendAllDestroysTo(this);
    m_nSecondaryWorld = nWorld;
    CMarkers::SendAllCreatesTo(this);
    g_pServer->GetStreamer()->UpdatePlayer(this);
}

/*
==================
CPlayer::CanSeeWorld
==================
*/
bool CPlayer::CanSeeWorld(u32 nWorld) const
{
    return nWorld == 0 || nWorld == m_nWorld || nWorld == m_nSecondaryWorld || nWorld == GetUniqueWorld();
}

/*
==================
CPlayer::ReleaseSpectators
==================
*/
void CPlayer::ReleaseSpectators()
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    for (u32 i = 0; i < CPlayerPool::MAX_PLAYERS; ++i)
    {
        CPlayer* pOther = pPool->GetPlayer(i);
        if (pOther && pOther != this && pOther->GetSpectateTarget() == m_nId)
            pOther->SetSpectateTarget(nullptr);
    }
}

/*
==================
CPlayer::ReleaseSpectatorsElsewhere
==================
*/
void CPlayer::ReleaseSpectatorsElsewhere()
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    for (u32 i = 0; i < CPlayerPool::MAX_PLAYERS; ++i)
    {
        CPlayer* pOther = pPool->GetPlayer(i);
        if (pOther && pOther != this && pOther->GetSpectateTarget() == m_nId && pOther->GetWorld() != m_nWorld)
            pOther->SetSpectateTarget(nullptr);
    }
}

/*
==================
CPlayer::SetSpectateTarget

Only another player of the same world counts as a target. Runs while
deletion is pending too, so that a leaving player's spectators are freed.
==================
*/
void CPlayer::SetSpectateTarget(CPlayer* pTarget)
{
    if (pTarget && (pTarget == this || pTarget->GetWorld() != m_nWorld))
        pTarget = nullptr;
    u8 nTarget = pTarget ? pTarget->GetId() : 255;
    if (nTarget == m_nSpectateTarget)
        return;
    m_nSpectateTarget = nTarget;
    g_pServer->GetStreamer()->UpdatePlayer(this);
    // The key is taken before the event: a plugin may delete the target, and
    // the event's own release then destroys it.
    const u32 nTargetKey = pTarget ? pTarget->GetKey() : 0xFFFFFFFF;
    Lock();
    g_pPluginManager->OnPlayerSpectate(this, pTarget);
    if (Unlock())
        return;
    // Also while deletion is pending: a leaving target frees its spectators.
    SendSpectateTarget(nTargetKey);
}


/*
==================
CPlayer::NextSequenceStamp
==================
*/
u32 CPlayer::NextSequenceStamp(u32 nKind)
{
    u32 nStamp = m_nNextSequence++;
    m_nSequenceStamps[nKind] = nStamp;
    m_nStampTicks[nKind] = g_pServer->GetTicks();
    return nStamp;
}

/*
==================
CPlayer::EnterGrid / LeaveGrid

The grid entry is kept at the last stored position (a move also brings it
to the front of its cell).
==================
*/
void CPlayer::EnterGrid()
{
    g_pServer->GetStreamer()->GetPlayerGrid()->Move(this, &m_GridEntry, m_vecPosition.x, m_vecPosition.y);
}

void CPlayer::LeaveGrid()
{
    g_pServer->GetStreamer()->GetPlayerGrid()->Remove(&m_GridEntry);
}

/*
==================
CPlayer::StorePosition
==================
*/
void CPlayer::StorePosition(f32 x, f32 y, f32 z)
{
    m_vecPosition = CVector(x, y, z);
    CServer::ClampPosition(m_vecPosition);
    EnterGrid();
}

/*
==================
CPlayer::SetPosition
==================
*/
void CPlayer::SetPosition(f32 x, f32 y, f32 z, bool bMessage)
{
    if (m_bDeletePending)
        return;
    StorePosition(x, y, z);
    if (!bMessage)
        return;
    g_pServer->GetStreamer()->UpdatePlayer(this);
    if (m_nEntryState != 0 && !LeaveVehicleHeld())
        return;
    SendPosition();
    ResetToGround(0.0f);
}

/*
==================
CPlayer::LeaveVehicleHeld

LeaveVehicle with notification, the player held across the exit event: a
plugin may delete the player there. False when it is gone or going, and
then nothing more may be done with it.
==================
*/
bool CPlayer::LeaveVehicleHeld()
{
    Lock();
    LeaveVehicle(true);
    const bool bPending = m_bDeletePending != 0;
    return !Unlock() && !bPending;
}

/*
==================
CPlayer::ResetToGround

Back on foot: slot 0 in hand, no speed, the on-foot relay due and the plugins
told with update kind 0.
==================
*/
void CPlayer::ResetToGround(f32 fOffsetZ)
{
    if (m_bDeletePending || !LeaveVehicleHeld())
        return;
    m_nStateByteA = 0;
    m_nCurrentSlot = 0;
    m_nCurrentWeapon = m_nSlotWeapons[0];
    m_nCurrentAmmo = m_nSlotAmmo[0];
    m_vecSpeed = CVector();
    StorePosition(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + fOffsetZ);
    m_nPendingRelay = 1;
    m_nState = STATE_ONFOOT;
    g_pPluginManager->OnPlayerUpdate(this, 0);
}

/*
==================
CPlayer::SetHeading
==================
*/
void CPlayer::SetHeading(f32 fHeading, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_fHeading = fHeading;
    if (bMessage)
        SendHeading();
}

/*
==================
CPlayer::SetSkin

Viewers first, then the player; nobody views a player before streaming.
==================
*/
void CPlayer::SetSkin(u8 nSkin, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_nSkin = nSkin;
    if (!bMessage)
        return;
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void*) {
        pTarget->SendSkinTo(pViewer);
        return true;
    }, nullptr);
    SendSkinTo(this);
}

/*
==================
CPlayer::SetTeam
==================
*/
void CPlayer::SetTeam(u8 nTeam, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_nTeam = nTeam;
    if (!bMessage)
        return;
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void*) {
        pTarget->SendTeamTo(pViewer);
        return true;
    }, nullptr);
    SendTeamTo(this);
}

/*
==================
CPlayer::SetColour

Only the low 24 bits are kept.
==================
*/
void CPlayer::SetColour(u32 nColour, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_nColour = nColour & 0x00FFFFFF;
    if (bMessage)
        SendColourToAll();
}

/*
==================
CPlayer::SetCameraView
==================
*/
void CPlayer::SetCameraView(const CVector& vecPosition, const CVector& vecLookAt)
{
    if (m_bDeletePending)
        return;
    CVector vecClamped = vecPosition;
    CServer::ClampPosition(vecClamped);
    m_bCameraHeld = 1;
    SendCameraView(vecClamped, vecLookAt);
}

/*
==================
CPlayer::RemoveAllWeapons
==================
*/
void CPlayer::RemoveAllWeapons(bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_nCurrentWeapon = 0;
    m_nCurrentAmmo = 0;
    m_nCurrentSlot = 0;
    std::memset(m_nSlotWeapons, 0, sizeof(m_nSlotWeapons));
    std::memset(m_nSlotAmmo, 0, sizeof(m_nSlotAmmo));
    if (bMessage)
        SendRemoveAllWeapons(NextSequenceStamp(2));
}

/*
==================
CPlayer::SetWeapon

Replaces the weapon of the weapon's slot. The current weapon is left to the
client's next report.
==================
*/
void CPlayer::SetWeapon(i32 nWeapon, i32 nAmmo, bool bSelect)
{
    if (m_bDeletePending)
        return;
    i32 nSlot = CCustomWeapons::GetSlot(nWeapon);
    if (nSlot < 0 || nSlot > 9)
        return;
    // Clamped before narrowing: -5 must not become 65531.
    const u16 nStored = static_cast<u16>(nAmmo < 0 ? 0 : (nAmmo > 50000 ? 50000 : nAmmo));
    m_nSlotWeapons[nSlot] = static_cast<u8>(nWeapon);
    m_nSlotAmmo[nSlot] = nStored;
    SendSetWeapon(NextSequenceStamp(2), static_cast<u8>(nWeapon), nStored, bSelect);
}

/*
==================
CPlayer::GiveWeapon

Melee slots 0 and 1 always hold ammo 1; the same weapon again adds its ammo.
==================
*/
void CPlayer::GiveWeapon(i32 nWeapon, i32 nAmmo, bool bSelect)
{
    if (m_bDeletePending)
        return;
    i32 nSlot = CCustomWeapons::GetSlot(nWeapon);
    if (nSlot < 0 || nSlot > 9)
        return;
    i64 nTotal = nAmmo;
    if (nSlot <= 1)
        nTotal = 1;
    else if (m_nSlotWeapons[nSlot] == nWeapon)
        nTotal += m_nSlotAmmo[nSlot];
    SetWeapon(nWeapon, static_cast<i32>(nTotal < 0 ? 0 : (nTotal > 50000 ? 50000 : nTotal)), bSelect);
}

/*
==================
CPlayer::SetOption

Runs while deletion is pending too.
==================
*/
void CPlayer::SetOption(u32 nMask, bool bOn)
{
    if (IsOptionSet(nMask) == bOn)
        return;
    if (bOn)
        m_nOptionFlags = static_cast<u16>(m_nOptionFlags | nMask);
    else
        m_nOptionFlags = static_cast<u16>(m_nOptionFlags & ~nMask);
    SendOptionFlags((nMask & PUBLIC_OPTION_MASK) != 0);
}

/*
==================
CPlayer::ClearProjectiles
==================
*/
void CPlayer::ClearProjectiles()
{
    std::memset(m_nProjectileExpiry, 0, sizeof(m_nProjectileExpiry));
}

/*
==================
CPlayer::ResetSpeedHistory
==================
*/
void CPlayer::ResetSpeedHistory()
{
    for (CVector& v : m_vecSpeedHistory)
        v = CVector();
    m_vecMeanSpeed = CVector();
}
