// CPickupPool: slots, serials, the live list and the per-frame pass (see
// CPickupPool.h).
#include "entities/CPickupPool.h"

#include "plugins/CPluginManager.h"

CPickupPool::CPickupPool()
{
    m_ListHead.pNext = &m_ListHead;
    m_ListHead.pPrev = &m_ListHead;
}

CPickupPool::~CPickupPool()
{
    DeleteAll();
}

/*
==================
CPickupPool::New

The lowest free slot; its serial rises before the key is made. A full pool
creates and reports nothing.
==================
*/
i32 CPickupPool::New(u32 nModel, u16 nWorld, u32 nQuantity, f32 x, f32 y, f32 z, u8 nAlpha, u8 bAutomatic)
{
    if (m_bClosing)
        return -1;
    for (u32 nSlot = 0; nSlot < MAX_PICKUPS; ++nSlot)
    {
        if (m_pPickups[nSlot])
            continue;
        const u32 nKey = (NextSerial(nSlot) << SERIAL_SHIFT) | nSlot;
        CPickup* pPickup = new CPickup(this, nKey, nModel, nWorld, nQuantity, x, y, z, nAlpha, bAutomatic);
        m_pPickups[nSlot] = pPickup;
        if (g_pPluginManager)
            g_pPluginManager->OnEntityPoolChange(3, static_cast<i32>(nSlot), 0);
        return static_cast<i32>(nSlot);
    }
    return -1;
}

CPickup* CPickupPool::Get(u32 nId) const
{
    if (m_bClosing || nId >= MAX_PICKUPS)
        return nullptr;
    return m_pPickups[nId];
}

bool CPickupPool::Delete(u32 nId)
{
    CPickup* pPickup = Get(nId);
    return pPickup && pPickup->RequestDelete();
}

/*
==================
CPickupPool::NextSerial

The key keeps the serial's low 21 bits.
==================
*/
u32 CPickupPool::NextSerial(u32 nSlot)
{
    if (nSlot >= MAX_PICKUPS)
        return 0;
    return ++m_nSerials[nSlot];
}

/*
==================
CPickupPool::Process

From the tail, newest first; each pickup is locked while it runs and the
next link taken before the unlock, which may destroy it.
==================
*/
void CPickupPool::Process()
{
    for (CPickupListNode* pNode = m_ListHead.pPrev; pNode != &m_ListHead;)
    {
        CPickup* pPickup = pNode->pOwner;
        pPickup->Lock();
        pPickup->Process();
        CPickupListNode* pPrev = pNode->pPrev;
        pPickup->Unlock();
        pNode = pPrev;
    }
}

/*
==================
CPickupPool::DeleteAll

At shutdown: every pickup destroyed at once, whatever holds it.
==================
*/
void CPickupPool::DeleteAll()
{
    m_bClosing = true;
    for (u32 nSlot = 0; nSlot < MAX_PICKUPS; ++nSlot)
    {
        CPickup* pPickup = m_pPickups[nSlot];
        if (!pPickup)
            continue;
        pPickup->m_bDeletePending = 1;
        pPickup->m_bDeleted = 1;
        delete pPickup;
        m_pPickups[nSlot] = nullptr;
    }
}

u32 CPickupPool::GetCount() const
{
    u32 nCount = 0;
    for (const CPickup* pPickup : m_pPickups)
        nCount += pPickup ? 1 : 0;
    return nCount;
}

void CPickupPool::AddToList(CPickup* pPickup, CPickupListNode* pNode)
{
    pNode->pOwner = pPickup;
    pNode->pNext = &m_ListHead;
    pNode->pPrev = m_ListHead.pPrev;
    m_ListHead.pPrev->pNext = pNode;
    m_ListHead.pPrev = pNode;
}

void CPickupPool::RemoveFromList(CPickupListNode* pNode)
{
    if (!pNode->pNext)
        return;
    pNode->pPrev->pNext = pNode->pNext;
    pNode->pNext->pPrev = pNode->pPrev;
    pNode->pNext = nullptr;
    pNode->pPrev = nullptr;
}

void CPickupPool::ReleaseId(u32 nId)
{
    if (nId < MAX_PICKUPS)
        m_pPickups[nId] = nullptr;
}
