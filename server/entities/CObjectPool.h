// CObjectPool: the 3000 object slots and the live list (new objects at the
// tail). The per-frame pass visits only the objects in a timed move or
// rotation whose next step or end is due, newest first.
#pragma once

#include "shared/Types.h"

#include "entities/CObject.h"

class CObjectPool
{
public:
    static constexpr u32 MAX_OBJECTS = 3000;

    CObjectPool();
    ~CObjectPool();

    CObjectPool(const CObjectPool&) = delete;
    CObjectPool& operator=(const CObjectPool&) = delete;

    i32 New(u16 nModel, u16 nWorld, f32 x, f32 y, f32 z, u8 nAlpha);
    // Null for a free slot, an id above 2999, and once shutdown has begun.
    CObject* Get(u32 nId) const;
    bool Delete(u32 nId);
    void Process();
    void DeleteAll();
    u32 GetCount() const;

    // Used by the object's constructor and destructor only.
    void AddToList(CObject* pObject, CObjectListNode* pNode);
    void RemoveFromList(CObjectListNode* pNode);
    void ReleaseId(u32 nId);

    // The pass visits only the objects that asked for it (see CPassSchedule).
    void VisitAt(CObject* pObject, u32 nDeadline);
    void CancelVisit(CObject* pObject);

private:
    CObject* m_pObjects[MAX_OBJECTS] = {};
    CObjectListNode m_ListHead;
    CPassSchedule<CObject> m_Schedule;
    // Set once DeleteAll has begun (see CPickupPool).
    bool m_bClosing = false;
};
