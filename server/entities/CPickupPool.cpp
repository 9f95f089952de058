// CPickupPool: slots, serials, the live list and the per-frame pass (see
// CPickupPool.h).
#include "entities/CPickupPool.h"

#include "core/CServer.h"
#include "entities/EntityPoolList.h"
#include "plugins/CPluginManager.h"

CPickupPool::CPickupPool()
{
    EntityPoolList::InitHead(m_ListHead);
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

The pickups whose re-show is due, newest first, each locked while it runs.
The rest have nothing to do this frame and are not touched.
==================
*/
void CPickupPool::Process()
{
    EntityPoolList::ProcessScheduled(m_Schedule, g_pServer->GetTicks());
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
    EntityPoolList::DeleteAllSlots(m_pPickups);
}

u32 CPickupPool::GetCount() const
{
    return EntityPoolList::CountSlots(m_pPickups);
}

void CPickupPool::AddToList(CPickup* pPickup, CPickupListNode* pNode)
{
    EntityPoolList::Append(m_ListHead, pPickup, pNode);
    m_Schedule.Attach(pPickup, pPickup->GetPassNode());
}

void CPickupPool::VisitAt(CPickup* pPickup, u32 nDeadline)
{
    m_Schedule.VisitAt(pPickup->GetPassNode(), nDeadline, g_pServer->GetTicks());
}

void CPickupPool::CancelVisit(CPickup* pPickup)
{
    m_Schedule.Cancel(pPickup->GetPassNode());
}

void CPickupPool::RemoveFromList(CPickupListNode* pNode)
{
    EntityPoolList::Remove(pNode);
}

void CPickupPool::ReleaseId(u32 nId)
{
    if (nId < MAX_PICKUPS)
        m_pPickups[nId] = nullptr;
}
