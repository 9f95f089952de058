// What the object and pickup pools share: the live list of entity nodes
// (pOwner, pNext, pPrev, around a head that links to itself when empty), the
// per-frame pass over the entities it schedules and the shutdown sweep of
// the slots. Each pool keeps its own slots, ids and closing flag.
#pragma once

#include "shared/Types.h"

#include "entities/CPassSchedule.h"

namespace EntityPoolList
{
template <typename Node>
void InitHead(Node& head)
{
    head.pNext = &head;
    head.pPrev = &head;
}

// New entities go at the tail.
template <typename Node, typename Entity>
void Append(Node& head, Entity* pEntity, Node* pNode)
{
    pNode->pOwner = pEntity;
    pNode->pNext = &head;
    pNode->pPrev = head.pPrev;
    head.pPrev->pNext = pNode;
    head.pPrev = pNode;
}

// A node that is not on the list is left alone.
template <typename Node>
void Remove(Node* pNode)
{
    if (!pNode->pNext)
        return;
    pNode->pPrev->pNext = pNode->pNext;
    pNode->pNext->pPrev = pNode->pPrev;
    pNode->pNext = nullptr;
    pNode->pPrev = nullptr;
}

// The entities that asked for this pass (see CPassSchedule), newest first;
// each is locked while it runs and asks for its next visit before the
// unlock. Neither pass raises events, but a destruction at the unlock would
// only take the entity off the schedule.
template <typename Entity>
void ProcessScheduled(CPassSchedule<Entity>& schedule, u32 nNow)
{
    if (!schedule.BeginPass(nNow))
        return;
    while (Entity* pEntity = schedule.TakeDue())
    {
        schedule.SetCursor(pEntity->GetPassNode());
        pEntity->Lock();
        pEntity->Process();
        pEntity->ScheduleVisit();
        pEntity->Unlock();
    }
    schedule.EndPass();
}

// At shutdown: every entity destroyed at once, whatever holds it.
template <typename Entity, u32 N>
void DeleteAllSlots(Entity* (&slots)[N])
{
    for (u32 nSlot = 0; nSlot < N; ++nSlot)
    {
        Entity* pEntity = slots[nSlot];
        if (!pEntity)
            continue;
        pEntity->m_bDeletePending = 1;
        pEntity->m_bDeleted = 1;
        delete pEntity;
        slots[nSlot] = nullptr;
    }
}

template <typename Entity, u32 N>
u32 CountSlots(Entity* const (&slots)[N])
{
    u32 nCount = 0;
    for (const Entity* pEntity : slots)
        nCount += pEntity ? 1 : 0;
    return nCount;
}
} // namespace EntityPoolList
