// CPickupPool: the 2000 pickup slots, one key serial per slot, and the live
// list (new pickups at the tail). The per-frame pass visits only the
// pickups with a re-show due, newest first.
#pragma once

#include "shared/Types.h"

#include "entities/CPickup.h"

class CPickupPool
{
public:
    static constexpr u32 MAX_PICKUPS = 2000;
    static constexpr u32 SLOT_MASK = 0x7FF;
    static constexpr u32 SERIAL_SHIFT = 11;

    CPickupPool();
    ~CPickupPool();

    CPickupPool(const CPickupPool&) = delete;
    CPickupPool& operator=(const CPickupPool&) = delete;

    i32 New(u32 nModel, u16 nWorld, u32 nQuantity, f32 x, f32 y, f32 z, u8 nAlpha, u8 bAutomatic);
    // Null for a free slot, an id above 1999, and once shutdown has begun.
    CPickup* Get(u32 nId) const;
    bool Delete(u32 nId);
    u32 NextSerial(u32 nSlot);
    void Process();
    void DeleteAll();
    u32 GetCount() const;

    // Used by the pickup's constructor and destructor only.
    void AddToList(CPickup* pPickup, CPickupListNode* pNode);
    void RemoveFromList(CPickupListNode* pNode);
    void ReleaseId(u32 nId);

    // The pass visits only the pickups that asked for it (see CPassSchedule).
    void VisitAt(CPickup* pPickup, u32 nDeadline);
    void CancelVisit(CPickup* pPickup);

private:
    CPickup* m_pPickups[MAX_PICKUPS] = {};
    u32 m_nSerials[MAX_PICKUPS] = {};
    CPickupListNode m_ListHead;
    CPassSchedule<CPickup> m_Schedule;
    // Set once DeleteAll has begun: from then on the pool answers as missing,
    // so nothing created from a destruction event outlives it.
    bool m_bClosing = false;
};
