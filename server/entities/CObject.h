// CObject: a placed model in the world that plugins can move and rotate on
// timers. A timed move or rotation is told to the clients once (211, 210) and
// evaluated on the server only when asked for, plus a coarse step every
// 300 ms that keeps the object's grid entry near its true place. Shots and
// bumps that the clients report reach the plugins.
#pragma once

#include "refcounter.h"
#include "shared/Types.h"

#include "core/Quaternion.h"
#include "core/Vector.h"
#include "entities/CPassSchedule.h"
#include "streaming/CSectorGrid.h"

class CObject;
class CObjectPool;
class CPlayer;

namespace RakNet
{
class BitStream;
}

struct CObjectListNode
{
    CObject* pOwner = nullptr;
    CObjectListNode* pNext = nullptr;
    CObjectListNode* pPrev = nullptr;
};

class CObject : public IRefCounter
{
public:
    static constexpr u8 REPORT_SHOTS = 1;
    static constexpr u8 REPORT_BUMPS = 2;
    static constexpr u8 MOTION_MOVE = 1;
    static constexpr u8 MOTION_ROTATION = 2;
    // The clients are told a duration in 16 bits, so no timed motion is
    // longer: every viewer then sees the motion the server evaluates.
    static constexpr u32 MAX_MOTION_MS = 65535;
    // How stale the grid entry of a moving object may get.
    static constexpr u32 COARSE_STEP_MS = 300;

    CObject(CObjectPool* pPool, u16 nId, u16 nModel, u16 nWorld, f32 x, f32 y, f32 z, u8 nAlpha);
    ~CObject() override;

    u16 GetId() const { return m_nId; }
    u16 GetModel() const { return m_nModel; }
    u16 GetWorld() const { return m_nWorld; }
    u8 GetAlpha() const { return m_nAlpha; }
    u8 GetReportFlags() const { return m_nReportFlags; }
    bool IsDeletePending() const { return m_bDeletePending != 0; }
    bool IsMoving() const { return m_bMoving != 0; }
    bool IsRotating() const { return m_bRotating != 0; }

    // Brought up to date first (the move also moves the grid entry), except
    // while the object is pending deletion.
    const CVector* GetPosition();
    const CQuaternion* GetRotationPtr();
    void GetRotation(CQuaternion* pOut);
    void GetRotationEuler(CVector& vecOut);
    // The current position without changing anything, the grid entry
    // included: what the grid queries read, since moving an entry while a
    // query walks its cell could keep the walk going for ever.
    CVector PeekPosition() const;

    void SetWorld(u16 nWorld);
    void SetAlpha(u8 nAlpha, u32 nFadeTime);
    void SetReportFlags(u8 nFlags);
    void SetPosition(f32 x, f32 y, f32 z);
    void SetRotation(f32 x, f32 y, f32 z, f32 w);
    void SetRotationEuler(f32 x, f32 y, f32 z);
    void MoveTo(f32 x, f32 y, f32 z, i32 nTime);
    void MoveBy(f32 dx, f32 dy, f32 dz, i32 nTime);
    void RotateTo(f32 x, f32 y, f32 z, f32 w, i32 nTime);
    void RotateBy(f32 x, f32 y, f32 z, f32 w, i32 nTime);
    void RotateToEuler(f32 x, f32 y, f32 z, i32 nTime);
    void RotateByEuler(f32 x, f32 y, f32 z, i32 nTime);

    void Process();
    // A running move or rotation asks the pool's pass to come back at its
    // next step or its end.
    void ScheduleVisit();
    void OnShot(CPlayer* pPlayer, u8 nWeapon);
    void OnBumped(CPlayer* pPlayer);

    // 206 and 207 to one player: only the streamer calls these.
    void SendCreate(CPlayer* pPlayer);
    void SendDestroy(CPlayer* pPlayer);

    CObjectListNode* GetListNode() { return &m_ListNode; }
    CPassScheduleNode<CObject>& GetPassNode() { return m_PassNode; }

private:
    static u32 ClampTime(i32 nTime);
    void UpdateMove();
    void UpdateRotation();
    void StartMove(const CVector& vecTo, u32 nTime);
    void SendToViewers(RakNet::BitStream& bs, u32 nId);

    CObjectPool* m_pPool;
    u16 m_nId;
    u16 m_nWorld;
    u16 m_nModel;
    u8 m_nAlpha;
    u8 m_nReportFlags = 0;
    CSectorGrid* m_pGrid = nullptr;
    CSectorGridEntry m_GridEntry;
    CObjectListNode m_ListNode;
    CPassScheduleNode<CObject> m_PassNode;
    CVector m_vecPosition;
    CQuaternion m_quatRotation;

    // A motion runs while its flag is set; its end is found from the time
    // elapsed since its start, so the wrap of the tick does not end or
    // stall it.
    u8 m_bMoving = 0;
    u32 m_nMoveStartTick = 0;
    u32 m_nMoveDuration = 0;
    u32 m_nMoveUpdateTick = 0;
    CVector m_vecMoveFrom;
    CVector m_vecMoveTo;

    u8 m_bRotating = 0;
    u32 m_nRotationStartTick = 0;
    u32 m_nRotationDuration = 0;
    CQuaternion m_quatRotationFrom;
    CQuaternion m_quatRotationTo;
};
