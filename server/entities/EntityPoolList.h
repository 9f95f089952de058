// What the object and pickup pools share: the live list of entity nodes
// (pOwner, pNext, pPrev, around a head that links to itself when empty), the
// per-frame pass over it and the shutdown sweep of the slots. Each pool keeps
// its own slots, ids and closing flag.
#pragma once

#include "shared/Types.h"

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

// From the tail, newest first; each entity is locked while it runs and the
// next link taken before the unlock, which may destroy it.
template <typename Node>
void ProcessFromTail(Node& head)
{
    for (Node* pNode = head.pPrev; pNode != &head;)
    {
        auto* pEntity = pNode->pOwner;
        pEntity->Lock();
        pEntity->Process();
        Node* pPrev = pNode->pPrev;
        pEntity->Unlock();
        pNode = pPrev;
    }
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
