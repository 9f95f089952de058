// CVehiclePool: the up to 1000 vehicles under the ids 1..1000 (0 is no
// vehicle everywhere). New vehicles take the lowest free id and go to the
// head of the live list, so every walk of the list meets the newest first.
// It also keeps the wreck respawn delay and the per-model handling overrides.
// One pool, owned by CServer. Main thread only.
#pragma once

#include "shared/Types.h"

#include "entities/CVehicle.h"

class CPlayer;

class CVehiclePool
{
public:
    static constexpr u32 MAX_VEHICLES = 1000;
    static constexpr i32 MIN_MODEL = 130;
    static constexpr i32 MAX_MODEL = 236;
    static constexpr u32 WRECK_RESPAWN_DELAY_MS = 5000;
    // Entity type of the vehicles in OnEntityPoolChange.
    static constexpr i32 ENTITY_TYPE = 1;

    CVehiclePool();
    ~CVehiclePool();

    CVehiclePool(const CVehiclePool&) = delete;
    CVehiclePool& operator=(const CVehiclePool&) = delete;

    // A model the pool can create: 130..236 except 165, 180 and 181.
    static bool IsValidModel(i32 nModel);

    // The new vehicle's id, or 0 (bad model, every id taken).
    i32 New(i32 nModel, i32 nWorld, f32 x, f32 y, f32 z, f32 fAngle, u8 nColour1, u8 nColour2);
    // The vehicle in slot nId (1..1000), also while pending deletion.
    CVehicle* GetAt(i32 nId) const;
    // True when destroyed at once; false when locked or already being
    // destroyed (then its last unlock destroys it) or when there is none.
    bool Delete(i32 nId);
    // Destroys every vehicle at once, ids ascending, whatever their locks.
    void DeleteAll();
    bool IsDeletingAll() const { return m_bDeletingAll != 0; }

    // One pass over the vehicles that have something to do, newest first.
    void Process();

    CVehicleListNode* GetListHead() { return &m_ListHead; }
    u32 GetRespawnDelay() const { return m_nRespawnDelay; }
    u32 GetCount() const { return m_nCount; }

    // For the vehicle's constructor and destructor only.
    void AddToList(CVehicle* pVehicle, CVehicleListNode* pNode);
    void RemoveFromList(CVehicleListNode* pNode);
    void ReleaseId(i32 nId);

    // The pass visits only the vehicles that asked for it (see
    // CPassSchedule and CVehicle::ScheduleVisit).
    void VisitAt(CVehicle* pVehicle, u32 nDeadline);
    void VisitSoon(CVehicle* pVehicle);
    void CancelVisit(CVehicle* pVehicle);

    // Handling overrides. The per-model map and its rules, and the rules of
    // a vehicle's own map, belong with the handling rules; the vehicle's
    // stream-in (CVehicle::SendCreate) calls SendVehicleHandlingToPlayer
    // right after message 236.
    CHandlingMap& GetHandlingMap() { return m_HandlingOverrides; }
    void SendVehicleHandlingToPlayer(CPlayer* pPlayer, CVehicle* pVehicle);

    // Per-model rules (CVehiclePoolHandling.cpp): changes go to every player.
    bool SetHandlingRule(i32 nModel, i32 nRule, f64 fValue);
    bool IsHandlingRuleSet(i32 nModel, i32 nRule) const;
    f64 GetHandlingRule(i32 nModel, i32 nRule) const;
    void ResetHandlingRule(i32 nModel, i32 nRule);
    void ResetHandling(i32 nModel);
    void ResetAllHandling();
    // Per-vehicle rules: changes go to the vehicle's viewers.
    bool SetInstHandlingRule(CVehicle* pVehicle, i32 nRule, f64 fValue);
    bool IsInstHandlingRuleSet(const CVehicle* pVehicle, i32 nRule) const;
    f64 GetInstHandlingRule(const CVehicle* pVehicle, i32 nRule) const;
    void ResetInstHandlingRule(CVehicle* pVehicle, i32 nRule);
    void ResetInstHandling(CVehicle* pVehicle);
    // The per-model map to a joining player.
    void SendHandlingToPlayer(CPlayer* pPlayer);

private:
    CVehicle* m_pVehicles[MAX_VEHICLES + 1] = {};
    CVehicleListNode m_ListHead;
    CPassSchedule<CVehicle> m_Schedule;
    u32 m_nRespawnDelay = WRECK_RESPAWN_DELAY_MS;
    u32 m_nCount = 0;
    u8 m_bDeletingAll = 0;
    CHandlingMap m_HandlingOverrides;
};
