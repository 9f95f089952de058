// CPlayer: one joined client. Its construction is the join sequence (what a
// new client is told, then its announcement to the others) and its
// destruction the leave sequence; both run in fixed orders that the clients
// rely on. The player lives in its pool's slot (its player id) and is kept
// alive across plugin events by the IRefCounter lock.
#pragma once

#include "refcounter.h"
#include "shared/Types.h"

#include "core/Vector.h"
#include "net/CAdminLoginLimit.h"
#include "players/SyncRecords.h"
#include "streaming/CSectorGrid.h"

class CPlayer;
class CObject;
class CVehicle;

namespace RakNet
{
class BitStream;
}

// Membership of the pool's player list (newest first).
struct CPlayerListNode
{
    CPlayer* pOwner = nullptr;
    CPlayerListNode* pNext = nullptr;
    CPlayerListNode* pPrev = nullptr;
};


// Aligned to a cache line: see the first fields below.
class alignas(64) CPlayer : public IRefCounter
{
public:
    static constexpr u8 STATE_ONFOOT = 1;
    static constexpr u8 STATE_AIM = 2;
    static constexpr u8 STATE_DRIVER = 3;
    static constexpr u8 STATE_PASSENGER = 4;
    static constexpr u8 STATE_NOT_SPAWNED = 8;
    static constexpr u16 INITIAL_OPTION_FLAGS = 0x1063;
    static constexpr u16 PUBLIC_OPTION_MASK = 0xFC00;
    static constexpr u32 NAME_SIZE = 24;
    static constexpr u32 UID_SIZE = 41;

    CPlayer(u32 nKey, const char* szName, const char* szUID);
    ~CPlayer() override;

    // Identity and bookkeeping.
    u8 GetId() const { return m_nId; }
    u32 GetKey() const { return m_nKey; }
    const char* GetName() const { return m_szName; }
    const char* GetUID() const { return m_szUID; }
    u16 GetWorld() const { return m_nWorld; }
    u16 GetSecondaryWorld() const { return m_nSecondaryWorld; }
    u16 GetUniqueWorld() const { return static_cast<u16>(10000 + m_nId); }
    u8 GetState() const { return m_nState; }
    void SetState(u8 nState) { m_nState = nState; }
    bool IsSpawned() const { return m_bSpawned != 0; }
    void MarkSpawned() { m_bSpawned = 1; }
    void ClearSpawned() { m_bSpawned = 0; }
    bool IsSpawnGranted() const { return m_bSpawnGranted != 0; }
    bool GetClientFlag() const { return m_bClientFlag != 0; }
    bool IsAway() const { return m_bAway != 0; }
    u8 GetKickPending() const { return m_bKickPending; }
    void SetKickPending(u8 nPending) { m_bKickPending = nPending; }
    bool IsAdmin() const { return m_bAdmin == 1; }
    void SetAdmin(bool bAdmin) { m_bAdmin = bAdmin ? 1 : 0; }
    // This player's wrong administrator passwords (CAdminLoginLimit).
    SLoginFailures& GetAdminLoginFailures() { return m_AdminLoginFailures; }
    bool IsDownloadPending() const { return m_bDownloadPending != 0; }
    void SetDownloadPending(bool bPending) { m_bDownloadPending = bPending ? 1 : 0; }
    f64 GetClientRate() const { return m_fClientRate; }
    void SetClientRate(f64 fRate) { m_fClientRate = fRate; }
    u8 GetClassIndex() const { return m_nClassIndex; }
    void SetClassIndex(u8 nIndex) { m_nClassIndex = nIndex; }
    u8 GetSpectateTarget() const { return m_nSpectateTarget; }
    void SetSpectateTargetId(u8 nTarget) { m_nSpectateTarget = nTarget; }
    u8 GetDisconnectReason() const { return m_nDisconnectReason; }
    void SetDisconnectReason(u8 nReason);
    void SetClientFlag(bool bOn);
    void GetIPString(char* szBuffer, u32 nSize) const;
    bool SetName(const char* szName);

    // Worlds.
    void SetWorld(i32 nWorld);
    void SetSecondaryWorld(u16 nWorld);
    bool CanSeeWorld(u32 nWorld) const;
    void ReleaseSpectators();
    void ReleaseSpectatorsElsewhere();
    void SetSpectateTarget(CPlayer* pTarget);

    // Per-frame work of the pool pass: entry timeouts, the relay of the last
    // accepted report, far-player markers and away detection.
    void Process();
    void RelaySync();
    void SendSyncTo(CPlayer* pViewer, RakNet::BitStream* pMessage);
    void SendFarMarkers();
    void MarkActive();
    void CheckAway();
    void PushSpeedSample(const CVector& vecSpeed);
    CVector GetMeanSpeed() const { return m_vecMeanSpeed; }

    // State-report intake (sequence acknowledgement, checks, plugin event).
    void AcknowledgeSequence(u32 nSequence);
    u32 StampServerChange(u32 nKind);
    bool IsChangeAcknowledged(u32 nKind) const;
    void ProcessOnFootSync(const OnFootSyncRecord& record, bool bRaiseEvent);
    void ProcessAimSync(const OnFootSyncRecord& record, const AimSyncRecord& aim);
    void ProcessDriverSync(const DriverSyncHeader& header, const VehicleSyncRecord& record);
    void ProcessPassengerSync(const PassengerSyncRecord& record);
    void CheckWeapons();
    void SelectFirstSlot();

    // Stream-in (156) and stream-out (157) of this player for one viewer.
    void StreamInTo(CPlayer* pViewer);
    void StreamOutTo(CPlayer* pViewer);

    // Class selection, spawn and death.
    void RequestClass(i32 nDelta);
    void RequestSpawn();
    void Spawn();
    void SpawnFromClass();
    void OnDeath(u8 nKillerId, u8 nReason, u8 nBodyPart);
    void ForceClassSelection();

    // State the setters below need.
    u8 GetHealth() const { return m_nHealth; }
    u8 GetArmour() const { return m_nArmour; }
    u32 GetColour() const { return m_nColour; }
    u8 GetTeam() const { return m_nTeam; }
    u8 GetSkin() const { return m_nSkin; }
    f32 GetHeading() const { return m_fHeading; }
    const CVector* GetPositionPtr() const { return &m_vecPosition; }
    const CVector* GetSpeedPtr() const { return &m_vecSpeed; }
    u8 GetWeapon() const { return m_nCurrentWeapon; }
    u8 GetWeaponSlot() const { return m_nCurrentSlot; }
    u8 GetWeaponAtSlot(u32 nSlot) const { return nSlot <= 9 ? m_nSlotWeapons[nSlot] : 0; }
    u16 GetAmmoAtSlot(u32 nSlot) const { return nSlot <= 9 ? m_nSlotAmmo[nSlot] : 0; }
    u16 GetOptionFlags() const { return m_nOptionFlags; }
    u8 GetSecondaryFlags() const { return m_nSecondaryFlags; }
    bool IsOptionSet(u32 nMask) const { return (m_nOptionFlags & nMask) != 0; }
    bool IsCameraHeld() const { return m_bCameraHeld != 0; }
    u16 GetVehicleId() const { return m_nVehicleId; }
    u8 GetEntryState() const { return m_nEntryState; }
    bool IsInGrid() const { return m_GridEntry.IsLinked(); }
    u16 GetTargetVehicleId() const { return m_nTargetVehicle; }
    u16 GetContactId() const { return m_nContactId; }
    // The object a contact id 1001..4000 names (id - 1001), else null.
    static CObject* FindContactObject(u16 nContactId);
    CObject* GetContactObject() const { return FindContactObject(m_nContactId); }
    u8 GetPendingRelay() const { return m_nPendingRelay; }
    u32 GetHighestAcknowledgedSequence() const { return m_nHighestAckSequence; }

    // Setters used by class selection and spawning.
    void StorePosition(f32 x, f32 y, f32 z);
    void SetPosition(f32 x, f32 y, f32 z, bool bMessage);
    void SetPositionVec(const CVector& v, bool bMessage) { SetPosition(v.x, v.y, v.z, bMessage); }
    void SetHeading(f32 fHeading, bool bMessage);
    void SetSkin(u8 nSkin, bool bMessage);
    void SetTeam(u8 nTeam, bool bMessage);
    void SetColour(u32 nColour, bool bMessage);
    void SetCameraView(const CVector& vecPosition, const CVector& vecLookAt);
    void RemoveAllWeapons(bool bMessage);
    // Weapon and ammunition as plugins pass them: a weapon without a slot is
    // ignored, ammunition is clamped to 0..50000 before it is stored.
    void SetWeapon(i32 nWeapon, i32 nAmmo, bool bSelect);
    void GiveWeapon(i32 nWeapon, i32 nAmmo, bool bSelect);
    void SetOption(u32 nMask, bool bOn);
    void SendOptionFlags(bool bToViewers);
    void ClearProjectiles();
    void ResetSpeedHistory();
    void ResetToGround(f32 fOffsetZ);
    void LeaveVehicle(bool bNotify);
    bool LeaveVehicleHeld();

    // Vehicle entry and exit (CPlayerVehicle.cpp). EnterVehicle returns a
    // refusal code (0 accepted); PutInVehicle 0 or minus that code.
    u8 EnterVehicle(u16 nVehicleId, u8 nCodeA, u8 nCodeB, u8 nSeatKind, u8 bServer);
    i32 PutInVehicle(CVehicle* pVehicle, i32 nSeat, i32 nMakeRoom, i32 nInstant);
    bool ConfirmDriverEntry(CVehicle* pVehicle);
    bool ConfirmPassengerEntry(CVehicle* pVehicle, i32 nSeat);
    void SetEntryHold(bool bOn);
    bool IsEntryHeld() const { return m_bEntryHold != 0; }
    CVehicle* GetTargetVehicle() const;
    u8 GetPassengerSeat() const { return m_nPassengerSeat; }
    u8 GetEntrySlot() const { return m_nEntrySlot; }
    u32 GetEntryDeadline() const { return m_nEntryDeadline; }
    void SendEnterVehicleTo(CPlayer* pViewer, u16 nVehicleId, u8 nCodeA, u8 nCodeB, u8 nSeatKind);
    // The vehicle a contact id 1..1000 names, else null.
    CVehicle* GetContactVehicle() const;
    // True once the entry time has run out (elapsed ticks, wrap-safe).
    bool IsEntryExpired(u32 nNow) const;

    // Messages about this player (wire forms in PlayerMessages.cpp).
    void SendJoinTo(CPlayer* pTo);
    void SendJoinToOthers();
    void SendLeaveToOthers();
    void SendNameToAll();
    void SendDeathToAll(u8 nReason, u8 nKillerId, u8 nBodyPart);
    void SendSkinTo(CPlayer* pTo);
    void SendTeamTo(CPlayer* pTo);
    void SendColourToAll();
    void SendPublicOptionsTo(CPlayer* pTo);
    void SendKickNotice(bool bBanned);
    void SendSpectateTarget(u32 nTargetKey);
    void SendPosition();
    void SendHeading();
    void SendCameraView(const CVector& vecPosition, const CVector& vecLookAt);
    void SendSetWeapon(u32 nStamp, u8 nWeapon, u16 nAmmo, bool bSelect);
    void SendRemoveAllWeapons(u32 nStamp);
    void SendExplosion(u8 nType, f32 x, f32 y, f32 z, const CPlayer* pResponsible, u8 nFlag, u16 nVehicleId);
    void SendPointEvent(u16 nEventId, f32 x, f32 y, f32 z);

    // Player commands (CPlayerCommands.cpp): setters, weapons, camera,
    // scoreboard, chat, private messages, commands, action relays, shots and
    // projectiles.
    static constexpr u32 CHAT_TEXT_LIMIT = 511;
    static constexpr u32 SNIPER_SHOT_INTERVAL_MS = 500;
    static constexpr u32 PROJECTILE_SLOTS = 4;
    static constexpr f32 PROJECTILE_LAUNCH_RANGE_SQUARED = 100.0f;
    u8 GetAlpha() const { return m_nAlpha; }
    u32 GetMoney() const { return m_nMoney; }
    i32 GetScore() const { return m_nScore; }
    u8 GetPrivateByte() const { return m_nPrivateByte; }
    bool IsOptionSet1() const { return IsOptionSet(1); }
    bool IsOptionSet2() const { return IsOptionSet(2); }
    bool IsOptionSet4() const { return IsOptionSet(4); }
    bool IsOptionSet8() const { return IsOptionSet(8); }
    bool IsOptionSet16() const { return IsOptionSet(16); }
    bool IsOptionSet32() const { return IsOptionSet(32); }
    bool IsOptionSet64() const { return IsOptionSet(64); }
    bool IsOptionSet4096() const { return IsOptionSet(4096); }
    void SetOption1(bool bOn) { SetOption(1, bOn); }
    void SetOption2(bool bOn) { SetOption(2, bOn); }
    void SetOption4(bool bOn) { SetOption(4, bOn); }
    void SetOption8(bool bOn) { SetOption(8, bOn); }
    void SetOption16(bool bOn) { SetOption(16, bOn); }
    void SetOption32(bool bOn) { SetOption(32, bOn); }
    void SetOption64(bool bOn) { SetOption(64, bOn); }
    void SetOption4096(bool bOn) { SetOption(4096, bOn); }
    void SetAlpha(i32 nAlpha, i32 nFadeTime);
    void SetScore(i32 nScore);
    void SetMoney(u32 nMoney, bool bMessage);
    void SetHealth(u8 nHealth, bool bMessage);
    void SetArmour(u8 nArmour, bool bMessage);
    void SetSpeed(f32 x, f32 y, f32 z, bool bMessage);
    void AddSpeed(f32 x, f32 y, f32 z, bool bMessage);
    void SetPrivateByte(u8 nValue);
    void SetSecondaryFlags(u8 nFlags);
    void SelectWeaponSlot(i32 nSlot);
    void RemoveWeapon(i32 nWeapon, bool bMessage);
    void ReleaseCamera();
    void SendScoreboard();
    void OnChat(const char* szText);
    void OnPrivateMessage(CPlayer* pRecipient, const char* szText);
    void OnCommand(const char* szText);
    void SendAction(u8 a, u8 b);
    void RelayAction(u8 a, u8 b);
    void RelayActionEx(u32 w, u8 a, u8 b);
    void RelayActionTriple(u8 x, u8 y, u8 z);
    void RelaySniperShot(u8 nWeapon, const CVector& vecOrigin, const CVector& vecSecond);
    void RelayProjectile(u8 nWeapon, const CVector& vecPosition, const CVector& vecSecond, const f32 afRotation[4]);
    void OnProjectileDetonated(u16 nProjectileId, f32 x, f32 y, f32 z, u16 nVehicleId);
    i32 FindProjectile(u16 nProjectileId) const;

    // Their messages (CPlayerCommandMessages.cpp), each to one player.
    void SendAlphaTo(CPlayer* pTo, u16 nFadeTime);
    void SendActionTo(CPlayer* pTo, u8 a, u8 b);
    void SendActionRelayTo(CPlayer* pTo, u8 a, u8 b);
    void SendActionExTo(CPlayer* pTo, u32 w, u8 a, u8 b);
    void SendActionTripleTo(CPlayer* pTo, u8 x, u8 y, u8 z);
    void SendSniperShotTo(CPlayer* pTo, u8 nWeapon, const CVector& vecOrigin, const CVector& vecSecond);
    void SendProjectileTo(CPlayer* pTo, u8 nWeapon, u16 nProjectileId, const CVector& vecPosition, const CVector& vecSecond,
                          const f32 afRotation[4]);
    void SendChatTo(CPlayer* pTo, u32 nId, const char* szText, u32 nLength);
    void SendByteTo(u32 nId, u8 nValue);
    void SendVectorTo(u32 nId, const CVector& v);
    void SendStampedByte(u32 nId, u32 nStamp, u8 nValue);

    // Plain access for the pool.
    CPlayerListNode* GetListNode() { return &m_ListNode; }

private:
    u32 NextSequenceStamp(u32 nKind);
    void TakeReportedHealthArmour(u8 nHealth, u8 nArmour);
    bool BuildRelayMessage(RakNet::BitStream* pMessage);
    void LeaveGrid();
    void EnterGrid();
    // Entry helpers (CPlayerVehicle.cpp).
    u8 ReserveEntry(u16 nVehicleId, u8 nCodeA, u8 nCodeB, u8 nSeatKind, u8 bServer);
    u8 ReserveSeat(CVehicle* pVehicle, u8 nCodeA, u8 nCodeB, u8 nSeatKind, u8 bServer);
    bool HoldsReservation(const CVehicle* pVehicle) const;
    bool IsSeatedIn(const CVehicle* pVehicle) const;
    void BackOnFoot(f32 fOffsetZ);
    void ReportBrokenSeat(const char* szCode);

    // What the pool's pass over every player reads in every frame, first and
    // together, so that a player with nothing to do in a frame costs one
    // cache line (the class is aligned to one): the list link to the next
    // player, and the fields each step of Process tests before it acts, up
    // to m_nEntryTimeout (CPlayer::Process asserts that they fit).
    CPlayerListNode m_ListNode;
    u32 m_nLastActivity = 0;
    u32 m_nFarMarkerTime = 0;
    u8 m_nPendingRelay = 0;
    u8 m_bSpawned = 0;
    u8 m_bAway = 0;
    u8 m_bKickPending = 0;
    u8 m_nEntryState = 0;
    u8 m_bEntryHold = 0;
    // The entry's start and length: its expiry compares elapsed time, so a
    // deadline that wraps to 0 still runs out.
    u32 m_nEntryStart = 0;
    u32 m_nEntryTimeout = 0;
    // Past the first line: the pass reads it only while m_bEntryHold is on,
    // for a moment after a seat change.
    u32 m_nHoldDeadline = 0;

    // Identity and links.
    u8 m_nId;
    u32 m_nKey;
    void* m_pGrid = nullptr;
    CSectorGridEntry m_GridEntry;

    // Report bookkeeping.
    u32 m_nNextSequence = 1;
    u32 m_nHighestAckSequence = 0;
    u32 m_nSequenceStamps[3] = {};
    u32 m_nStampTicks[3] = {};
    u32 m_nLastSniperShot = 0;
    u16 m_nNextProjectileId = 1;
    u8 m_nProjectileWeapons[4] = {};
    u16 m_nProjectileIds[4] = {};
    u32 m_nProjectileExpiry[4] = {};

    // State.
    u8 m_nState = STATE_NOT_SPAWNED;
    u8 m_bClientFlag = 0;
    u8 m_nSpectateTarget = 255;
    u16 m_nWorld = 1;
    u16 m_nSecondaryWorld = 0;
    u16 m_nVehicleId = 0;
    u16 m_nKeys = 0;
    CVector m_vecPosition;
    CVector m_vecSpeed;
    f32 m_fHeading = 0.0f;
    CVector m_vecSpeedHistory[5];
    CVector m_vecMeanSpeed;
    u8 m_bCameraHeld = 1;
    CVector m_vecAimPosition;
    CVector m_vecAimDirection;
    u8 m_nAlpha = 255;
    u8 m_nHealth = 100;
    u8 m_nArmour = 0;
    u8 m_nSecondaryFlags = 0;
    u8 m_nStateByteB = 0;
    u8 m_nStateByteC = 0;
    u8 m_nStateByteA = 0;
    u8 m_nPrivateByte = 0;
    u8 m_nCurrentWeapon = 0;
    u16 m_nCurrentAmmo = 0;
    u8 m_nCurrentSlot = 0;
    u8 m_nSlotWeapons[10] = {};
    u16 m_nSlotAmmo[10] = {};
    u8 m_nSkin = 0;
    u8 m_nTeam = 0;
    u8 m_nClassIndex = 0;
    u32 m_nColour = 0xFFFFFFFF;
    u32 m_nMoney = 0;
    i32 m_nScore = 0;
    CVector m_vecContactOffset;
    u16 m_nContactId = 0;
    u16 m_nTargetVehicle = 0;
    u32 m_nEntryDeadline = 0;
    u8 m_nEntrySlot = 255;
    u8 m_nPassengerSeat = 255;
    u8 m_nDisconnectReason = 0;
    u8 m_bAdmin = 0;
    SLoginFailures m_AdminLoginFailures;
    u16 m_nOptionFlags = 0;
    u8 m_bMarkersDirty = 0;
    u8 m_bDownloadPending = 0;
    // Set when message 181 grants a spawn; cleared by spawning and by every
    // return to class selection. Only a granted player may report 167.
    u8 m_bSpawnGranted = 0;
    // Cleared until the first sniper shot is relayed, so that the first shot
    // does not depend on what the tick counter happens to read.
    u8 m_bSniperShotTaken = 0;
    char m_szName[NAME_SIZE] = {};
    char m_szUID[UID_SIZE] = {};
    f64 m_fClientRate = 0.0;
};

// A weapon's inventory slot 0..9, or 10 when it has none.
i32 GetPlayerWeaponSlot(i32 nWeapon);
// A weapon's base weapon: a built-in weapon is its own; -1 for none.
i32 GetPlayerWeaponBase(i32 nWeapon);

// Milliseconds a client may take to confirm an entry: 2000 for the instant
// forms, 7000 for model 167, else by the way in.
u32 GetVehicleEntryTimeout(u8 nModel, i32 nEntrySlot, bool bDriver, bool bInstant);
