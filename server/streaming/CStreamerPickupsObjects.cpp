// CStreamer: the pickup and object kinds: stream in and out, the entity-side
// updates and removals, the grid callbacks, and their steps in the player's
// update, removal and despawn (see CStreamer.h).
//
// Inside an object-grid query an object's position is only read
// (CObject::PeekPosition): bringing a move up to date moves the object's grid
// entry, and moving entries of the cell a query walks can keep it walking for
// ever.
#include "streaming/CStreamer.h"

#include "core/CServer.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"
#include "players/CPlayer.h"

// ---------------------------------------------------------------------------
// Stream in and out
// ---------------------------------------------------------------------------

void CStreamer::StreamInPickup(CPlayer* pPlayer, CPickup* pPickup)
{
    if (pPickup->IsDeletePending())
        return;
    pPickup->SendCreate(pPlayer);
    MarkPickupStreamed(pPlayer->GetId(), pPickup->GetId());
}

void CStreamer::StreamOutPickup(CPlayer* pPlayer, CPickup* pPickup)
{
    pPickup->SendDestroy(pPlayer);
    ClearPickupStreamed(pPlayer->GetId(), pPickup->GetId());
}

void CStreamer::StreamInObject(CPlayer* pPlayer, CObject* pObject)
{
    if (pObject->IsDeletePending())
        return;
    pObject->SendCreate(pPlayer);
    MarkObjectStreamed(pPlayer->GetId(), pObject->GetId());
}

void CStreamer::StreamOutObject(CPlayer* pPlayer, CObject* pObject)
{
    pObject->SendDestroy(pPlayer);
    ClearObjectStreamed(pPlayer->GetId(), pObject->GetId());
}

// ---------------------------------------------------------------------------
// Entity-side updates and removals
// ---------------------------------------------------------------------------

/*
==================
CStreamer::UpdatePickup

The pickup against every player: out beyond 170 or out of the worlds the
player sees, in within 150.
==================
*/
void CStreamer::UpdatePickup(CPickup* pPickup)
{
    if (pPickup->IsDeletePending())
        return;
    const u32 nId = pPickup->GetId();
    const CVector vecPosition = *pPickup->GetPositionPtr();
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
    {
        CPlayer* p = FindPlayer(static_cast<i32>(i));
        if (!p)
            continue;
        const bool bSees = p->CanSeeWorld(pPickup->GetWorld());
        if (IsPickupStreamedFor(i, nId))
        {
            if (!bSees || !IsInViewRange(p, vecPosition, PICKUP_STREAM_OUT))
                StreamOutPickup(p, pPickup);
        }
        else if (bSees && IsInViewRange(p, vecPosition, PICKUP_STREAM_IN))
        {
            StreamInPickup(p, pPickup);
        }
    }
}

void CStreamer::UpdateObject(CObject* pObject)
{
    if (pObject->IsDeletePending())
        return;
    const u32 nId = pObject->GetId();
    const CVector vecPosition = *pObject->GetPosition();
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
    {
        CPlayer* p = FindPlayer(static_cast<i32>(i));
        if (!p)
            continue;
        const bool bSees = p->CanSeeWorld(pObject->GetWorld());
        if (IsObjectStreamedFor(i, nId))
        {
            if (!bSees || !IsInViewRange(p, vecPosition, OBJECT_STREAM_OUT))
                StreamOutObject(p, pObject);
        }
        else if (bSees && IsInViewRange(p, vecPosition, OBJECT_STREAM_IN))
        {
            StreamInObject(p, pObject);
        }
    }
}

/*
==================
CStreamer::RemovePickup / CStreamer::RemoveObject

At destruction: out for every player that has it; the nodes stay until the
next prune.
==================
*/
void CStreamer::RemovePickup(CPickup* pPickup)
{
    const u32 nId = pPickup->GetId();
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!IsPickupStreamedFor(i, nId))
            continue;
        if (CPlayer* p = FindPlayer(static_cast<i32>(i)))
            StreamOutPickup(p, pPickup);
        else
            ClearPickupStreamed(i, nId);
    }
}

void CStreamer::RemoveObject(CObject* pObject)
{
    const u32 nId = pObject->GetId();
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!IsObjectStreamedFor(i, nId))
            continue;
        if (CPlayer* p = FindPlayer(static_cast<i32>(i)))
            StreamOutObject(p, pObject);
        else
            ClearObjectStreamed(i, nId);
    }
}

// ---------------------------------------------------------------------------
// Grid callbacks
// ---------------------------------------------------------------------------

bool CStreamer::PickupNearPlayerCallback(void* pEntity, void* pContext)
{
    CPickup* e = static_cast<CPickup*>(pEntity);
    CPlayer* p = static_cast<CPlayer*>(pContext);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (e->IsDeletePending() || !p->CanSeeWorld(e->GetWorld()) || pStreamer->IsPickupStreamedFor(p->GetId(), e->GetId()))
        return true;
    if (IsPlayerInRange(p, *e->GetPositionPtr(), PICKUP_STREAM_IN))
        pStreamer->StreamInPickup(p, e);
    return true;
}

bool CStreamer::PickupNearTargetCallback(void* pEntity, void* pContext)
{
    CPickup* e = static_cast<CPickup*>(pEntity);
    CPlayer* p = static_cast<CPlayer*>(pContext);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (e->IsDeletePending() || !p->CanSeeWorld(e->GetWorld()) || pStreamer->IsPickupStreamedFor(p->GetId(), e->GetId()))
        return true;
    if (IsSpectateTargetInRange(p, *e->GetPositionPtr(), PICKUP_STREAM_IN))
        pStreamer->StreamInPickup(p, e);
    return true;
}

bool CStreamer::ObjectNearPlayerCallback(void* pEntity, void* pContext)
{
    CObject* e = static_cast<CObject*>(pEntity);
    CPlayer* p = static_cast<CPlayer*>(pContext);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (e->IsDeletePending() || !p->CanSeeWorld(e->GetWorld()) || pStreamer->IsObjectStreamedFor(p->GetId(), e->GetId()))
        return true;
    if (IsPlayerInRange(p, e->PeekPosition(), OBJECT_STREAM_IN))
        pStreamer->StreamInObject(p, e);
    return true;
}

bool CStreamer::ObjectNearTargetCallback(void* pEntity, void* pContext)
{
    CObject* e = static_cast<CObject*>(pEntity);
    CPlayer* p = static_cast<CPlayer*>(pContext);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (e->IsDeletePending() || !p->CanSeeWorld(e->GetWorld()) || pStreamer->IsObjectStreamedFor(p->GetId(), e->GetId()))
        return true;
    if (IsSpectateTargetInRange(p, e->PeekPosition(), OBJECT_STREAM_IN))
        pStreamer->StreamInObject(p, e);
    return true;
}

// ---------------------------------------------------------------------------
// Steps of the player's update, removal and despawn
// ---------------------------------------------------------------------------

/*
==================
CStreamer::StreamOutObjectsOutOfView

Pruned, then each object the player still has goes unless it is within 260
of the player's view and in a world it sees. Streaming out releases no node,
so the list can be walked as it stands.
==================
*/
void CStreamer::StreamOutObjectsOutOfView(CPlayer* p)
{
    PruneObjectList(p);
    CObjectPool* pPool = g_pServer->GetObjectPool();
    const u32 nPlayerId = p->GetId();
    if (!pPool || nPlayerId >= MAX_PLAYERS)
        return;
    CStreamNode* pHead = &m_Objects.Lists[nPlayerId];
    for (CStreamNode* pNode = pHead->pNext; pNode != pHead; pNode = pNode->pNext)
    {
        CObject* pObject = pPool->Get(static_cast<u32>(pNode->nValue));
        if (!pObject || !IsObjectStreamedFor(nPlayerId, pObject->GetId()))
            continue;
        if (!IsInViewRange(p, *pObject->GetPosition(), OBJECT_STREAM_OUT) || !p->CanSeeWorld(pObject->GetWorld()))
            StreamOutObject(p, pObject);
    }
}

void CStreamer::StreamOutPickupsOutOfView(CPlayer* p)
{
    PrunePickupList(p);
    CPickupPool* pPool = g_pServer->GetPickupPool();
    const u32 nPlayerId = p->GetId();
    if (!pPool || nPlayerId >= MAX_PLAYERS)
        return;
    CStreamNode* pHead = &m_Pickups.Lists[nPlayerId];
    for (CStreamNode* pNode = pHead->pNext; pNode != pHead; pNode = pNode->pNext)
    {
        CPickup* pPickup = pPool->Get(static_cast<u32>(pNode->nValue));
        if (!pPickup || !IsPickupStreamedFor(nPlayerId, pPickup->GetId()))
            continue;
        if (!IsInViewRange(p, *pPickup->GetPositionPtr(), PICKUP_STREAM_OUT) || !p->CanSeeWorld(pPickup->GetWorld()))
            StreamOutPickup(p, pPickup);
    }
}

/*
==================
CStreamer::QueryPickupsAndObjects

The pickup grid at 150, then the object grid at 240, around the player or
around the player it spectates.
==================
*/
void CStreamer::QueryPickupsAndObjects(CPlayer* p, const CVector& vecCentre, bool bSpectateTarget)
{
    const f32 x = vecCentre.x;
    const f32 y = vecCentre.y;
    m_PickupGrid.Query(x, y, PICKUP_STREAM_IN,
                       bSpectateTarget ? &CStreamer::PickupNearTargetCallback : &CStreamer::PickupNearPlayerCallback, p);
    m_ObjectGrid.Query(x, y, OBJECT_STREAM_IN,
                       bSpectateTarget ? &CStreamer::ObjectNearTargetCallback : &CStreamer::ObjectNearPlayerCallback, p);
}

/*
==================
CStreamer::ReleaseObjectList / CStreamer::ReleasePickupList

The player's removal: each listed entity that still exists is streamed out
(a stale node's too, which is harmless to the client), every node released
and its flags cleared.
==================
*/
void CStreamer::ReleaseObjectList(u32 nPlayerId)
{
    CObjectPool* pPool = g_pServer->GetObjectPool();
    CPlayer* p = FindPlayer(static_cast<i32>(nPlayerId));
    CStreamNode* pHead = &m_Objects.Lists[nPlayerId];
    while (pHead->pNext != pHead)
    {
        CStreamNode* pNode = pHead->pNext;
        const u32 nId = static_cast<u32>(pNode->nValue);
        if (CObject* pObject = pPool ? pPool->Get(nId) : nullptr; pObject && p)
            StreamOutObject(p, pObject);
        Unlink(pNode);
        FreeNode(pNode);
        ClearBit(m_Objects.nStreamed[nPlayerId], nId);
        ClearBit(m_Objects.nListed[nPlayerId], nId);
    }
}

void CStreamer::ReleasePickupList(u32 nPlayerId)
{
    CPickupPool* pPool = g_pServer->GetPickupPool();
    CPlayer* p = FindPlayer(static_cast<i32>(nPlayerId));
    CStreamNode* pHead = &m_Pickups.Lists[nPlayerId];
    while (pHead->pNext != pHead)
    {
        CStreamNode* pNode = pHead->pNext;
        const u32 nId = static_cast<u32>(pNode->nValue);
        if (CPickup* pPickup = pPool ? pPool->Get(nId) : nullptr; pPickup && p)
            StreamOutPickup(p, pPickup);
        Unlink(pNode);
        FreeNode(pNode);
        ClearBit(m_Pickups.nStreamed[nPlayerId], nId);
        ClearBit(m_Pickups.nListed[nPlayerId], nId);
    }
}

/*
==================
CStreamer::DespawnPickupsAndObjects

A despawned spectator keeps the objects within 260 and the pickups within
170 of its target; the nodes stay for the next prune.
==================
*/
void CStreamer::DespawnPickupsAndObjects(CPlayer* p)
{
    const u32 nPlayerId = p->GetId();
    if (nPlayerId >= MAX_PLAYERS)
        return;
    if (CObjectPool* pObjects = g_pServer->GetObjectPool())
    {
        CStreamNode* pHead = &m_Objects.Lists[nPlayerId];
        for (CStreamNode* pNode = pHead->pNext; pNode != pHead; pNode = pNode->pNext)
        {
            CObject* pObject = pObjects->Get(static_cast<u32>(pNode->nValue));
            if (pObject && !IsSpectateTargetInRange(p, *pObject->GetPosition(), OBJECT_STREAM_OUT))
                StreamOutObject(p, pObject);
        }
    }
    if (CPickupPool* pPickups = g_pServer->GetPickupPool())
    {
        CStreamNode* pHead = &m_Pickups.Lists[nPlayerId];
        for (CStreamNode* pNode = pHead->pNext; pNode != pHead; pNode = pNode->pNext)
        {
            CPickup* pPickup = pPickups->Get(static_cast<u32>(pNode->nValue));
            if (pPickup && !IsSpectateTargetInRange(p, *pPickup->GetPositionPtr(), PICKUP_STREAM_OUT))
                StreamOutPickup(p, pPickup);
        }
    }
}
