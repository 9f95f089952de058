// CVehicle: one vehicle the server owns. It keeps the authoritative state
// (model, world, colours, spawn place, position, rotation, speeds, health,
// damage word, flags, radio), its seats and entry slots, the player whose
// client is trusted with its state (the syncer) and its respawn timers. The
// server does not simulate vehicles: the syncer's reports are applied here
// and relayed, and the setters tell the viewers, the syncer or the occupants.
//
// The vehicle lives in its pool's slot (its id, 1..1000) and is kept alive
// across plugin events by the IRefCounter lock: every operation that raises
// an event about it and still touches it afterwards holds a lock of its own.
#pragma once

#include "refcounter.h"
#include "shared/Types.h"

#include "core/Quaternion.h"
#include "core/Vector.h"
#include "entities/CPassSchedule.h"
#include "players/SyncRecords.h"
#include "streaming/CSectorGrid.h"

#include <map>
#include <utility>

class CPlayer;
class CVehicle;

// Membership of the pool's live list (newest first); the pool's sentinel has
// a null owner.
struct CVehicleListNode
{
    CVehicle* pOwner = nullptr;
    CVehicleListNode* pNext = nullptr;
    CVehicleListNode* pPrev = nullptr;
};

// Handling overrides: (key, rule) -> stored value, iterated in ascending
// (key, rule) order with signed comparison. The key is a model number in the
// pool's map and vehicle id + 10000 in a vehicle's own map.
using CHandlingMap = std::map<std::pair<i32, i32>, u32>;

class CVehicle : public IRefCounter
{
public:
    static constexpr u8 NO_PLAYER = 255;
    static constexpr u32 PASSENGER_SEATS = 8;
    static constexpr u32 ENTRY_SLOTS = 4;

    // Sync types (2 is never used).
    static constexpr i32 SYNC_NONE = 0;
    static constexpr i32 SYNC_DRIVER = 1;
    static constexpr i32 SYNC_PASSENGER = 3;
    static constexpr i32 SYNC_PROXIMITY = 4;

    // Seat states of the driver seat and the passenger seats.
    static constexpr u8 SEAT_FREE = 0;
    static constexpr u8 SEAT_ENTERING = 1;
    static constexpr u8 SEAT_TAKEN = 3;

    // Kinds of OnVehicleUpdate (3 is never raised).
    static constexpr i32 UPDATE_DRIVER_SYNC = 0;
    static constexpr i32 UPDATE_OTHER_SYNC = 1;
    static constexpr i32 UPDATE_POSITION = 2;
    static constexpr i32 UPDATE_HEALTH = 4;
    static constexpr i32 UPDATE_COLOURS = 5;
    static constexpr i32 UPDATE_ROTATION = 6;

    static constexpr u8 MAX_RADIO_STATION = 30;
    static constexpr u32 DAMAGE_IGNORE_MS = 2000;
    static constexpr u32 HEIGHT_CHECK_INTERVAL_MS = 500;
    static constexpr u32 HEIGHT_CHECK_IDLE_MS = 3000;
    static constexpr f32 HEIGHT_CHECK_FLOOR = -50.0f;
    static constexpr u32 STUCK_RESPAWN_MS = 8000;
    static constexpr f32 PROXIMITY_MARGIN = 5.0f;
    static constexpr f32 PROXIMITY_FACTOR = 2.5f;

    CVehicle(u16 nId, u8 nModel, i32 nWorld, f32 x, f32 y, f32 z, f32 fAngle, u8 nColour1, u8 nColour2);
    ~CVehicle() override;

    // The model's type class (0, 1 or 2; the entry rules of each differ).
    static i32 GetTypeClassOfModel(u8 nModel);

    // Accessors (plain reads).
    u16 GetId() const { return m_nId; }
    u8 GetModel() const { return m_nModel; }
    bool IsWrecked() const { return m_bWrecked != 0; }
    i32 GetTypeClass() const { return m_nTypeClass; }
    u16 GetWorld() const { return m_nWorld; }
    const CVector* GetPositionPtr() const { return &m_vecPosition; }
    const CVector* GetSpawnPosition() const { return &m_vecSpawnPosition; }
    const CQuaternion* GetSpawnRotation() const { return &m_quatSpawnRotation; }
    void GetColours(u8& nColour1, u8& nColour2) const { nColour1 = m_nColour1; nColour2 = m_nColour2; }
    const CQuaternion* GetRotationPtr() const { return &m_quatRotation; }
    const CVector* GetSpeedPtr() const { return &m_vecSpeed; }
    const CVector* GetTurnSpeedPtr() const { return &m_vecTurnSpeed; }
    f32 GetHealth() const { return m_fHealth; }
    bool IsLocked() const { return m_bLocked != 0; }
    u32 GetDamageData() const { return m_nDamage; }
    u32 GetPartStatus(u32 nIndex) const;
    u32 GetHighPartStatus(u32 nIndex) const;
    bool GetStatusFlag1() const { return (m_nFlags & 1u) != 0; }
    bool GetStatusFlag2() const { return (m_nFlags & 2u) != 0; }
    u8 GetFlags() const { return m_nFlags; }
    u8 GetSpecialFlags() const { return m_nSpecialFlags; }
    u8 GetSyncer() const { return m_nSyncer; }
    i32 GetSyncType() const { return m_nSyncType; }
    u32 GetIdleRespawnTime() const { return m_nIdleRespawnTime; }
    u16 GetSpawnCounter() const { return m_nSpawnCounter; }
    CHandlingMap& GetHandlingMap() { return m_HandlingOverrides; }
    const CHandlingMap& GetHandlingMap() const { return m_HandlingOverrides; }
    u8 GetRadio() const { return m_nRadio; }
    u8 GetRadioLocked() const { return m_bRadioLocked; }
    u16 GetExtraState() const { return m_nExtraState; }
    bool IsStuck() const { return m_bStuck != 0; }
    u32 GetLastUse() const { return m_nLastUse; }
    u32 GetRespawnDue() const { return m_nRespawnDue; }
    bool IsPendingDeletion() const { return m_bDeletePending != 0; }

    // Seats and entry slots, read and written by the entry and exit
    // sequence. Out-of-range indices read as empty and write nothing.
    u8 GetDriver() const { return m_nDriver; }
    u8 GetDriverSeatState() const { return m_nDriverSeatState; }
    void SetDriver(u8 nPlayerId, u8 nSeatState) { m_nDriver = nPlayerId; m_nDriverSeatState = nSeatState; }
    u8 GetPassenger(u32 nSeat) const { return nSeat < PASSENGER_SEATS ? m_nPassengers[nSeat] : NO_PLAYER; }
    u8 GetPassengerState(u32 nSeat) const { return nSeat < PASSENGER_SEATS ? m_nPassengerStates[nSeat] : SEAT_FREE; }
    void SetPassenger(u32 nSeat, u8 nPlayerId, u8 nSeatState);
    u8 GetEntrySlotState(u32 nSlot) const { return nSlot < ENTRY_SLOTS ? m_nEntrySlotStates[nSlot] : 0; }
    u8 GetEntrySlotHolder(u32 nSlot) const { return nSlot < ENTRY_SLOTS ? m_nEntrySlotHolders[nSlot] : NO_PLAYER; }
    void SetEntrySlot(u32 nSlot, u8 nState, u8 nHolder);
    // The player id in a seat slot: 0 the driver, 1..8 passenger seat slot - 1;
    // 255 for an empty seat or a slot outside 0..8.
    u8 GetOccupant(u32 nSlot) const;

    // Plain setters: nothing while pending deletion, no message, no event.
    void SetWorld(u16 nWorld);
    void SetSpawnPosition(f32 x, f32 y, f32 z);
    void SetSpawnRotation(f32 x, f32 y, f32 z, f32 w);
    void SetLocked(u8 bLocked);
    void SetSyncType(i32 nType);
    void TouchLastUse();
    void SetIdleRespawnTime(u32 nMilliseconds);

    // The player's target vehicle is this one and it is the syncer; a null
    // player (a plugin) always passes.
    bool IsSyncer(const CPlayer* pPlayer) const;

    // The player is the syncer by id; a proximity syncer must also be in
    // the vehicle's world and have it streamed in. Serves reports, explosion
    // notices and status-flag reports.
    bool IsAcceptedSyncer(const CPlayer* pPlayer) const;

    // The record relayed for a driver's report.
    void FillSyncRecord(VehicleSyncRecord& record) const;

    // Setters that tell viewers, the syncer or the occupants (notify false:
    // stored only, for reports, creation and respawn).
    void SetPosition(f32 x, f32 y, f32 z, bool bEject, bool bNotify);
    void SetPositionVector(const CVector& v, bool bEject, bool bNotify) { SetPosition(v.x, v.y, v.z, bEject, bNotify); }
    void SetRotation(f32 x, f32 y, f32 z, f32 w, bool bNotify);
    void SetRotationQuaternion(const CQuaternion& q, bool bNotify) { SetRotation(q.x, q.y, q.z, q.w, bNotify); }
    void SetColours(u8 nColour1, u8 nColour2);
    void SetSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void AddSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void AddRelativeSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void SetTurnSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void AddTurnSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void AddRelativeTurnSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void SetHealth(f32 fHealth, bool bNotify);
    void SetPartStatus(u32 nIndex, i32 nStatus);
    void SetHighPartStatus(u32 nIndex, i32 nStatus);
    void SetDamageData(u32 nDamage);
    void SetStatusFlag1(bool bOn);
    void SetStatusFlag2(bool bOn);
    void SetSpecialFlags(u8 nFlags);
    // These two act on a vehicle pending deletion too.
    void SetRadio(u32 nStation, const CPlayer* pPlayer);
    void SetRadioLocked(u8 bLocked);
    // Opens the 2000 ms damage window and sends 248 to the syncer.
    void SendDamage();

    // One-player send forms.
    void SendCreate(CPlayer* pPlayer);      // 236, then the vehicle's handling overrides
    void SendDestroy(CPlayer* pPlayer);     // 237
    void SendPositionTo(CPlayer* pPlayer);  // 238
    void SendRotationTo(CPlayer* pPlayer);  // 239
    void SendColoursTo(CPlayer* pPlayer);   // 240
    void SendHealthTo(CPlayer* pPlayer);    // 247
    void SendFlagsTo(CPlayer* pPlayer);     // 249
    void SendExplodeTo(CPlayer* pPlayer);   // 252
    void SendRadioTo(CPlayer* pPlayer);     // 253
    void SendSyncTo(CPlayer* pPlayer);      // 151, skipped for the syncer

    // Sync and syncer choice.
    bool ApplySync(i32 nPlayerId, const VehicleSyncRecord& record);
    void BroadcastSync();
    void SetSyncer(i32 nPlayerId);
    void ChangeSyncer(i32 nOldId, i32 nNewId);
    void FindSyncer();
    void ClearSyncer();
    void RequestProximitySync(i32 nPlayerId, f32 fDistance);

    // Per-frame pass, explosion and respawn.
    void Process();
    // Asks the pool's pass to come back at the first tick at which one of
    // the pass's rules can hold (at the latest the next 500 ms check).
    void ScheduleVisit();
    bool Explode(i32 nPlayerId, bool bForced);
    void Respawn();

    // For the pool only.
    CVehicleListNode* GetListNode() { return &m_ListNode; }
    CPassScheduleNode<CVehicle>& GetPassNode() { return m_PassNode; }
    CSectorGridEntry* GetGridEntry() { return &m_GridEntry; }

private:
    // Builds the 51-byte record of the vehicle's current state (stuck 0).
    void BuildSyncRecord(VehicleSyncRecord& record) const;
    // The existing player in a seat slot (0 driver, 1..8 passengers), or null.
    CPlayer* GetOccupantPlayer(u32 nSlot) const;
    // The syncer as an existing player, or null.
    CPlayer* GetSyncerPlayer() const;
    // Sends a one-player form to every viewer in ascending id.
    void SendToViewers(void (CVehicle::*pfnSendTo)(CPlayer*));
    void SendVectorToSyncer(u32 nMessageId, const CVector& v);

    u16 m_nId;
    u8 m_nModel;
    u16 m_nWorld;
    i32 m_nTypeClass;
    u8 m_nColour1;
    u8 m_nColour2;
    u8 m_nRadio;
    u8 m_bRadioLocked;
    CVector m_vecSpawnPosition;
    CQuaternion m_quatSpawnRotation;
    u8 m_bWrecked;
    u8 m_nSpecialFlags;
    u32 m_nRespawnDue = 0;
    // The tick of the explosion; the wreck respawns once more than the
    // pool's delay has passed since it (elapsed time, wrap-safe).
    u32 m_nWreckTick = 0;
    u16 m_nSpawnCounter;
    CQuaternion m_quatRotation;
    CVector m_vecPosition;
    CVector m_vecSpeed;
    CVector m_vecTurnSpeed;
    u8 m_bLocked;
    u32 m_nDamage;
    // The last server change of the damage word; reported damage is dropped
    // while the window is open and less than 2000 ms have passed since it.
    u32 m_nDamageChangeTick;
    u8 m_bDamageWindow;
    f32 m_fHealth;
    CSectorGrid* m_pGrid = nullptr;
    CSectorGridEntry m_GridEntry;
    CVehicleListNode m_ListNode;
    CPassScheduleNode<CVehicle> m_PassNode;
    u8 m_bDriverSyncReceived;
    u8 m_bOtherSyncReceived;
    i32 m_nSyncType;
    u8 m_nSyncer;
    u8 m_nFlags;
    u16 m_nExtraState;
    u32 m_nLastCheck;
    u8 m_bRespawned;
    u32 m_nLastUse;
    u32 m_nIdleRespawnTime;
    CHandlingMap m_HandlingOverrides;
    u8 m_bStuck;
    u32 m_nStuckSince;
    u8 m_nEntrySlotStates[ENTRY_SLOTS];
    u8 m_nEntrySlotHolders[ENTRY_SLOTS];
    u8 m_nDriver;
    u8 m_nDriverSeatState;
    u8 m_nPassengerStates[PASSENGER_SEATS];
    u8 m_nPassengers[PASSENGER_SEATS];
};
