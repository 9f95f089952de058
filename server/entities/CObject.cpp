// CObject: construction and destruction, lazy motion, setters, messages and
// the shot and bump reports (see CObject.h).
#include "entities/CObject.h"

#include "core/CServer.h"
#include "entities/CObjectPool.h"
#include "players/CPlayer.h"
#include "players/PlayerMessages.h"
#include "plugins/CPluginManager.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/CStreamer.h"

#include <cmath>

namespace
{
struct SViewerMessage
{
    RakNet::BitStream* pStream;
    u32 nId;
};

bool SendToViewer(CPlayer* pPlayer, CObject*, void* pContext)
{
    const SViewerMessage* pMessage = static_cast<const SViewerMessage*>(pContext);
    PlayerMessages::SendTo(pPlayer->GetId(), *pMessage->pStream, pMessage->nId);
    return true;
}

void WriteQuaternion(CPayloadWriter& writer, const CQuaternion& q)
{
    const f32 afValue[4] = {q.x, q.y, q.z, q.w};
    writer.WriteQuat(afValue);
}

f32 FiniteOrZero(f32 f)
{
    return std::isfinite(f) ? f : 0.0f;
}

// The fraction of a motion done after nElapsed of nDuration milliseconds.
f32 Fraction(u32 nElapsed, u32 nDuration)
{
    return static_cast<f32>(nElapsed) / static_cast<f32>(nDuration);
}

CVector Interpolate(const CVector& vecFrom, const CVector& vecTo, f32 t)
{
    return CVector((vecTo.x - vecFrom.x) * t + vecFrom.x, (vecTo.y - vecFrom.y) * t + vecFrom.y,
                   (vecTo.z - vecFrom.z) * t + vecFrom.z);
}
} // namespace

/*
==================
CObject::CObject

The creation position is kept as given (only a non-finite coordinate
becomes 0); the object is placed in the object grid and streamed in for
every player in range.
==================
*/
CObject::CObject(CObjectPool* pPool, u16 nId, u16 nModel, u16 nWorld, f32 x, f32 y, f32 z, u8 nAlpha)
    : m_pPool(pPool), m_nId(nId), m_nWorld(nWorld), m_nModel(nModel), m_nAlpha(nAlpha),
      m_vecPosition(FiniteOrZero(x), FiniteOrZero(y), FiniteOrZero(z))
{
    m_pPool->AddToList(this, &m_ListNode);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    m_pGrid = pStreamer->GetObjectGrid();
    m_pGrid->Move(this, &m_GridEntry, m_vecPosition.x, m_vecPosition.y);
    pStreamer->UpdateObject(this);
}

/*
==================
CObject::~CObject

Out of the grid before anything else, so that nothing the destruction
event starts can stream the dying object in again.
==================
*/
CObject::~CObject()
{
    m_pGrid->Remove(&m_GridEntry);
    if (CStreamer* pStreamer = g_pServer->GetStreamer())
        pStreamer->RemoveObject(this);
    if (g_pPluginManager)
        g_pPluginManager->OnEntityPoolChange(2, m_nId, 1);
    m_pPool->RemoveFromList(&m_ListNode);
    m_pPool->CancelVisit(this);
    m_pPool->ReleaseId(m_nId);
}

void CObject::SendToViewers(RakNet::BitStream& bs, u32 nId)
{
    SViewerMessage message{&bs, nId};
    g_pServer->GetStreamer()->ForEachObjectViewer(this, &SendToViewer, &message);
}

u32 CObject::ClampTime(i32 nTime)
{
    if (nTime <= 0)
        return 0;
    return static_cast<u32>(nTime) < MAX_MOTION_MS ? static_cast<u32>(nTime) : MAX_MOTION_MS;
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

CVector CObject::PeekPosition() const
{
    if (!m_bMoving || m_bDeletePending)
        return m_vecPosition;
    const u32 nElapsed = g_pServer->GetTicks() - m_nMoveStartTick;
    if (nElapsed >= m_nMoveDuration)
        return m_vecMoveTo;
    return Interpolate(m_vecMoveFrom, m_vecMoveTo, Fraction(nElapsed, m_nMoveDuration));
}

/*
==================
CObject::UpdateMove

A finished move ends on its target; the grid entry follows either way.
==================
*/
void CObject::UpdateMove()
{
    if (!m_bMoving)
        return;
    const u32 nNow = g_pServer->GetTicks();
    const u32 nElapsed = nNow - m_nMoveStartTick;
    if (nElapsed >= m_nMoveDuration)
    {
        m_vecPosition = m_vecMoveTo;
        m_bMoving = 0;
        m_nMoveStartTick = 0;
        m_nMoveDuration = 0;
        m_nMoveUpdateTick = 0;
    }
    else
    {
        m_vecPosition = Interpolate(m_vecMoveFrom, m_vecMoveTo, Fraction(nElapsed, m_nMoveDuration));
        m_nMoveUpdateTick = nNow;
    }
    m_pGrid->Move(this, &m_GridEntry, m_vecPosition.x, m_vecPosition.y);
}

void CObject::UpdateRotation()
{
    if (!m_bRotating)
        return;
    const u32 nElapsed = g_pServer->GetTicks() - m_nRotationStartTick;
    if (nElapsed >= m_nRotationDuration)
    {
        m_quatRotation = m_quatRotationTo;
        m_bRotating = 0;
        m_nRotationStartTick = 0;
        m_nRotationDuration = 0;
    }
    else
    {
        m_quatRotation.Slerp(m_quatRotationFrom, m_quatRotationTo, Fraction(nElapsed, m_nRotationDuration));
    }
}

const CVector* CObject::GetPosition()
{
    if (!m_bDeletePending)
        UpdateMove();
    return &m_vecPosition;
}

const CQuaternion* CObject::GetRotationPtr()
{
    if (!m_bDeletePending)
        UpdateRotation();
    return &m_quatRotation;
}

void CObject::GetRotation(CQuaternion* pOut)
{
    const CQuaternion* pRotation = GetRotationPtr();
    if (pOut)
        *pOut = *pRotation;
}

void CObject::GetRotationEuler(CVector& vecOut)
{
    GetRotationPtr()->ToEuler(vecOut);
}

/*
==================
CObject::Process

A move is stepped when more than 300 ms have passed since its last
evaluation or when it is due to end; a rotation only when it is due.
==================
*/
void CObject::Process()
{
    if (m_bDeletePending)
        return;
    const u32 nNow = g_pServer->GetTicks();
    if (m_bMoving && (nNow - m_nMoveUpdateTick > COARSE_STEP_MS || nNow - m_nMoveStartTick >= m_nMoveDuration))
        UpdateMove();
    if (m_bRotating && nNow - m_nRotationStartTick >= m_nRotationDuration)
        UpdateRotation();
}

/*
==================
CObject::ScheduleVisit

The pass's two rules: a move is stepped once more than 300 ms have passed
since its last evaluation and ends at its end tick; a rotation only ends.
An object at rest is left off the schedule; one whose motion was cancelled
meanwhile costs one visit that finds nothing to do, and so does one whose
end lies further ahead than the schedule reads.
==================
*/
void CObject::ScheduleVisit()
{
    if (m_bDeletePending)
        return;
    const u32 nNow = g_pServer->GetTicks();
    if (m_bMoving)
    {
        m_pPool->VisitAt(this, m_nMoveUpdateTick + COARSE_STEP_MS + 1);
        m_pPool->VisitAt(this, PassDeadlineAfter(nNow, m_nMoveStartTick, m_nMoveDuration));
    }
    if (m_bRotating)
        m_pPool->VisitAt(this, PassDeadlineAfter(nNow, m_nRotationStartTick, m_nRotationDuration));
}

/*
==================
CObject::StartMove

From the current position (already brought up to date) to the clamped
target; no time means at once.
==================
*/
void CObject::StartMove(const CVector& vecTo, u32 nTime)
{
    m_vecMoveFrom = m_vecPosition;
    CVector vecTarget = vecTo;
    CServer::ClampPosition(vecTarget);
    if (nTime == 0)
    {
        SetPosition(vecTarget.x, vecTarget.y, vecTarget.z);
        return;
    }
    m_vecMoveTo = vecTarget;
    m_bMoving = 1;
    m_nMoveStartTick = g_pServer->GetTicks();
    m_nMoveUpdateTick = m_nMoveStartTick;
    m_nMoveDuration = nTime;
    ScheduleVisit();

    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_OBJECT_MOVE_TO);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU16(static_cast<u16>(m_nMoveDuration & 0xFFFF));
    PlayerMessages::WriteVector(writer, m_vecMoveFrom);
    PlayerMessages::WriteVector(writer, m_vecMoveTo);
    SendToViewers(bs, ID_OBJECT_MOVE_TO);
}

void CObject::MoveTo(f32 x, f32 y, f32 z, i32 nTime)
{
    if (m_bDeletePending)
        return;
    GetPosition();
    StartMove(CVector(x, y, z), ClampTime(nTime));
}

/*
==================
CObject::MoveBy

Deltas add onto an unfinished move's target.
==================
*/
void CObject::MoveBy(f32 dx, f32 dy, f32 dz, i32 nTime)
{
    if (m_bDeletePending)
        return;
    GetPosition();
    const CVector vecBase = m_bMoving ? m_vecMoveTo : m_vecPosition;
    StartMove(vecBase + CVector(dx, dy, dz), ClampTime(nTime));
}

void CObject::RotateTo(f32 x, f32 y, f32 z, f32 w, i32 nTime)
{
    if (m_bDeletePending)
        return;
    GetRotationPtr();
    const u32 nDuration = ClampTime(nTime);
    if (nDuration == 0)
    {
        SetRotation(x, y, z, w);
        return;
    }
    m_quatRotationFrom = m_quatRotation;
    m_quatRotationTo = CQuaternion(x, y, z, w);
    m_bRotating = 1;
    m_nRotationStartTick = g_pServer->GetTicks();
    m_nRotationDuration = nDuration;
    ScheduleVisit();

    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_OBJECT_ROTATE_TO);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU16(static_cast<u16>(m_nRotationDuration & 0xFFFF));
    WriteQuaternion(writer, m_quatRotationFrom);
    WriteQuaternion(writer, m_quatRotationTo);
    SendToViewers(bs, ID_OBJECT_ROTATE_TO);
}

/*
==================
CObject::RotateBy

The given rotation applied after the running target, or after the current
rotation when none runs.
==================
*/
void CObject::RotateBy(f32 x, f32 y, f32 z, f32 w, i32 nTime)
{
    if (m_bDeletePending)
        return;
    GetRotationPtr();
    CQuaternion quatTarget = m_bRotating ? m_quatRotationTo : m_quatRotation;
    quatTarget.Multiply(CQuaternion(x, y, z, w));
    RotateTo(quatTarget.x, quatTarget.y, quatTarget.z, quatTarget.w, nTime);
}

void CObject::RotateToEuler(f32 x, f32 y, f32 z, i32 nTime)
{
    const CQuaternion q(x, y, z);
    RotateTo(q.x, q.y, q.z, q.w, nTime);
}

void CObject::RotateByEuler(f32 x, f32 y, f32 z, i32 nTime)
{
    const CQuaternion q(x, y, z);
    RotateBy(q.x, q.y, q.z, q.w, nTime);
}

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

void CObject::SetWorld(u16 nWorld)
{
    if (m_bDeletePending || nWorld == m_nWorld)
        return;
    m_nWorld = nWorld;
    g_pServer->GetStreamer()->UpdateObject(this);
}

/*
==================
CObject::SetAlpha

208 every time; the fade time goes out in 16 bits and is not kept.
==================
*/
void CObject::SetAlpha(u8 nAlpha, u32 nFadeTime)
{
    if (m_bDeletePending)
        return;
    m_nAlpha = nAlpha;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_OBJECT_ALPHA);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU8(m_nAlpha);
    writer.WriteU16(static_cast<u16>(nFadeTime & 0xFFFF));
    SendToViewers(bs, ID_OBJECT_ALPHA);
}

void CObject::SetReportFlags(u8 nFlags)
{
    if (m_bDeletePending || nFlags == m_nReportFlags)
        return;
    m_nReportFlags = nFlags;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_OBJECT_REPORT_FLAGS);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU8(m_nReportFlags);
    SendToViewers(bs, ID_OBJECT_REPORT_FLAGS);
}

/*
==================
CObject::SetPosition

Ends a timed move; re-streamed before 213 goes to the viewers.
==================
*/
void CObject::SetPosition(f32 x, f32 y, f32 z)
{
    if (m_bDeletePending)
        return;
    m_vecPosition = CVector(x, y, z);
    m_bMoving = 0;
    m_nMoveStartTick = 0;
    m_nMoveDuration = 0;
    m_nMoveUpdateTick = 0;
    CServer::ClampPosition(m_vecPosition);
    m_pGrid->Move(this, &m_GridEntry, m_vecPosition.x, m_vecPosition.y);
    g_pServer->GetStreamer()->UpdateObject(this);

    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_OBJECT_POSITION);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    PlayerMessages::WriteVector(writer, m_vecPosition);
    SendToViewers(bs, ID_OBJECT_POSITION);
}

/*
==================
CObject::SetRotation

Ends a timed rotation; stored as given, not normalised.
==================
*/
void CObject::SetRotation(f32 x, f32 y, f32 z, f32 w)
{
    if (m_bDeletePending)
        return;
    m_bRotating = 0;
    m_nRotationStartTick = 0;
    m_nRotationDuration = 0;
    m_quatRotation = CQuaternion(x, y, z, w);

    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_OBJECT_ROTATION);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    WriteQuaternion(writer, m_quatRotation);
    SendToViewers(bs, ID_OBJECT_ROTATION);
}

void CObject::SetRotationEuler(f32 x, f32 y, f32 z)
{
    const CQuaternion q(x, y, z);
    SetRotation(q.x, q.y, q.z, q.w);
}

// ---------------------------------------------------------------------------
// Reports and stream messages
// ---------------------------------------------------------------------------

/*
==================
CObject::OnShot / CObject::OnBumped

Only from a player that has the object streamed in; the report flags only
tell the clients whether to report.
==================
*/
void CObject::OnShot(CPlayer* pPlayer, u8 nWeapon)
{
    if (m_bDeletePending || !g_pServer->GetStreamer()->IsObjectStreamedFor(pPlayer->GetId(), m_nId))
        return;
    if (g_pPluginManager)
        g_pPluginManager->OnObjectShot(this, pPlayer, nWeapon);
}

void CObject::OnBumped(CPlayer* pPlayer)
{
    if (m_bDeletePending || !g_pServer->GetStreamer()->IsObjectStreamedFor(pPlayer->GetId(), m_nId))
        return;
    if (g_pPluginManager)
        g_pPluginManager->OnObjectBump(this, pPlayer);
}

/*
==================
CObject::SendCreate

206 with the current state and what remains of each running motion. The
position is read without moving the grid entry: this runs inside grid
queries of the streamer.
==================
*/
void CObject::SendCreate(CPlayer* pPlayer)
{
    if (m_bDeletePending)
        return;
    const u32 nNow = g_pServer->GetTicks();
    const CVector vecPosition = PeekPosition();
    const u32 nMoveElapsed = nNow - m_nMoveStartTick;
    const bool bMoving = m_bMoving && nMoveElapsed < m_nMoveDuration;
    UpdateRotation();
    u8 nMotion = 0;
    if (bMoving)
        nMotion |= MOTION_MOVE;
    if (m_bRotating)
        nMotion |= MOTION_ROTATION;

    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_OBJECT_CREATE);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    writer.WriteU16(m_nModel);
    writer.WriteU8(m_nAlpha);
    PlayerMessages::WriteVector(writer, vecPosition);
    WriteQuaternion(writer, m_quatRotation);
    writer.WriteU8(m_nReportFlags);
    writer.WriteU8(nMotion);
    if (bMoving)
    {
        writer.WriteU32(m_nMoveDuration - nMoveElapsed);
        PlayerMessages::WriteVector(writer, m_vecMoveTo);
    }
    if (m_bRotating)
    {
        writer.WriteU32(m_nRotationDuration - (nNow - m_nRotationStartTick));
        WriteQuaternion(writer, m_quatRotationTo);
    }
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_OBJECT_CREATE);
}

void CObject::SendDestroy(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_OBJECT_DESTROY);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nId);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_OBJECT_DESTROY);
}
