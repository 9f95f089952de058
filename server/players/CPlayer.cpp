#include "players/CPlayer.h"

#include "core/CServer.h"
#include "core/WorldNumber.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "shared/network/CNetwork.h"
#include "streaming/CStreamer.h"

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

The fixed slot rule of the built-in weapons; custom weapons have no slot until
the store defines them.
==================
*/
i32 GetPlayerWeaponSlot(i32 nWeapon)
{
    if (nWeapon < 0)
        return 10;
    if (nWeapon <= 1)
        return 0;
    if (nWeapon <= 11)
        return 1;
    if (nWeapon <= 16)
        return 2;
    if (nWeapon <= 18)
        return 3;
    if (nWeapon <= 21)
        return 4;
    if (nWeapon <= 25)
        return 5;
    if (nWeapon <= 27)
        return 6;
    if (nWeapon <= 29)
        return 8;
    if (nWeapon <= 33)
        return 7;
    if (nWeapon == 34)
        return 9;
    return 10;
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

    // Hidden map objects (219): none until the map-object table exists.

    pPool->SendAllJoinsTo(this);

    // Weapon data overrides (222), handling rules (220), markers (223), key
    // binds (221) and radio streams (225): sent here once their tables exist.
    if (CVehiclePool* pVehiclePool = g_pServer->GetVehiclePool())
        pVehiclePool->SendHandlingToPlayer(this);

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
    // Marker destroys (224) for the old worlds go here once markers exist.
    m_nWorld = nNew;
    // Marker creates (223) for the new worlds, likewise.
    ReleaseSpectatorsElsewhere();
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
    m_nSecondaryWorld = nWorld;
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
    if (m_nEntryState != 0)
        LeaveVehicle(true);
    SendPosition();
    ResetToGround(0.0f);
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
    if (m_bDeletePending)
        return;
    LeaveVehicle(true);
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
void CPlayer::SetWeapon(u8 nWeapon, u16 nAmmo, bool bSelect)
{
    if (m_bDeletePending)
        return;
    i32 nSlot = GetPlayerWeaponSlot(nWeapon);
    if (nSlot > 9)
        return;
    if (nAmmo > 50000)
        nAmmo = 50000;
    m_nSlotWeapons[nSlot] = nWeapon;
    m_nSlotAmmo[nSlot] = nAmmo;
    SendSetWeapon(NextSequenceStamp(2), nWeapon, nAmmo, bSelect);
}

/*
==================
CPlayer::GiveWeapon

Melee slots 0 and 1 always hold ammo 1; the same weapon again adds its ammo.
==================
*/
void CPlayer::GiveWeapon(u8 nWeapon, u16 nAmmo, bool bSelect)
{
    if (m_bDeletePending)
        return;
    i32 nSlot = GetPlayerWeaponSlot(nWeapon);
    if (nSlot > 9)
        return;
    u32 nTotal = nAmmo;
    if (nSlot <= 1)
        nTotal = 1;
    else if (m_nSlotWeapons[nSlot] == nWeapon)
        nTotal += m_nSlotAmmo[nSlot];
    SetWeapon(nWeapon, static_cast<u16>(nTotal > 50000 ? 50000 : nTotal), bSelect);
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
