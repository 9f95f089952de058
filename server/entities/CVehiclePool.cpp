// CVehiclePool: slots, the live list, creation, deletion and the per-frame
// pass over the scheduled vehicles (see CVehiclePool.h).
#include "entities/CVehiclePool.h"

#include "core/CServer.h"
#include "plugins/CPluginManager.h"

CVehiclePool::CVehiclePool()
{
    m_ListHead.pOwner = nullptr;
    m_ListHead.pNext = &m_ListHead;
    m_ListHead.pPrev = &m_ListHead;
}

CVehiclePool::~CVehiclePool()
{
    DeleteAll();
}

bool CVehiclePool::IsValidModel(i32 nModel)
{
    return nModel >= MIN_MODEL && nModel <= MAX_MODEL && nModel != 165 && nModel != 180 && nModel != 181;
}

/*
==================
CVehiclePool::New

The lowest free id. The players in range receive the vehicle from its
constructor; the plugins hear of it once it is in its slot.
==================
*/
i32 CVehiclePool::New(i32 nModel, i32 nWorld, f32 x, f32 y, f32 z, f32 fAngle, u8 nColour1, u8 nColour2)
{
    if (!IsValidModel(nModel) || m_bDeletingAll)
        return 0;
    u32 nId = 1;
    while (nId <= MAX_VEHICLES && m_pVehicles[nId])
        ++nId;
    if (nId > MAX_VEHICLES)
        return 0;
    CVehicle* pVehicle = new CVehicle(static_cast<u16>(nId), static_cast<u8>(nModel), nWorld, x, y, z, fAngle, nColour1, nColour2);
    m_pVehicles[nId] = pVehicle;
    ++m_nCount;
    if (g_pPluginManager)
        g_pPluginManager->OnEntityPoolChange(ENTITY_TYPE, static_cast<i32>(nId), 0);
    return static_cast<i32>(nId);
}

CVehicle* CVehiclePool::GetAt(i32 nId) const
{
    if (nId < 1 || nId > static_cast<i32>(MAX_VEHICLES))
        return nullptr;
    return m_pVehicles[nId];
}

bool CVehiclePool::Delete(i32 nId)
{
    CVehicle* pVehicle = GetAt(nId);
    if (!pVehicle)
        return false;
    return pVehicle->RequestDelete();
}

/*
==================
CVehiclePool::DeleteAll

Each vehicle is marked deleted before it is destroyed, so a plugin that
deletes it again from the events of its own destruction cannot destroy it a
second time.
==================
*/
void CVehiclePool::DeleteAll()
{
    m_bDeletingAll = 1;
    for (u32 nId = 1; nId <= MAX_VEHICLES; ++nId)
    {
        CVehicle* pVehicle = m_pVehicles[nId];
        if (!pVehicle)
            continue;
        pVehicle->m_bDeletePending = 1;
        pVehicle->m_bDeleted = 1;
        delete pVehicle;
        m_pVehicles[nId] = nullptr;
    }
}

/*
==================
CVehiclePool::Process

The vehicles that asked for this pass, newest first, each locked for its
pass. As a walk over the whole list would, the walk locks the next vehicle
of the list before it releases the current one, because that release may
destroy the current one and its destruction's events may delete the next;
that next one is visited when it is due or was deleted meanwhile (its
release then destroys it, after the current one), and otherwise released
again untouched: a vehicle with nothing to do is not pending deletion, so
its release destroys nothing. A vehicle asked for during the pass is
visited in it when the walk has not reached it yet.
==================
*/
void CVehiclePool::Process()
{
    if (!m_Schedule.BeginPass(g_pServer->GetTicks()))
        return;
    CVehicle* pCurrent = m_Schedule.TakeDue();
    pCurrent->Lock();
    while (pCurrent)
    {
        m_Schedule.SetCursor(pCurrent->GetPassNode());
        pCurrent->Process();
        pCurrent->ScheduleVisit();
        CVehicleListNode* pNextNode = pCurrent->GetListNode()->pNext;
        CVehicle* pNext = pNextNode != &m_ListHead ? pNextNode->pOwner : nullptr;
        if (pNext)
            pNext->Lock();
        pCurrent->Unlock();
        if (pNext && (m_Schedule.TakeIfDue(pNext->GetPassNode()) || pNext->IsPendingDeletion()))
        {
            pCurrent = pNext;
            continue;
        }
        CVehicle* pDue = m_Schedule.TakeDue();
        if (pDue)
            pDue->Lock();
        if (pNext)
            pNext->Unlock();
        pCurrent = pDue;
    }
    m_Schedule.EndPass();
}

void CVehiclePool::AddToList(CVehicle* pVehicle, CVehicleListNode* pNode)
{
    if (pNode->pOwner)
        return;
    m_Schedule.Attach(pVehicle, pVehicle->GetPassNode());
    pNode->pOwner = pVehicle;
    pNode->pPrev = &m_ListHead;
    pNode->pNext = m_ListHead.pNext;
    m_ListHead.pNext->pPrev = pNode;
    m_ListHead.pNext = pNode;
}

void CVehiclePool::RemoveFromList(CVehicleListNode* pNode)
{
    if (!pNode->pOwner)
        return;
    pNode->pPrev->pNext = pNode->pNext;
    pNode->pNext->pPrev = pNode->pPrev;
    pNode->pOwner = nullptr;
    pNode->pNext = nullptr;
    pNode->pPrev = nullptr;
}

void CVehiclePool::VisitAt(CVehicle* pVehicle, u32 nDeadline)
{
    m_Schedule.VisitAt(pVehicle->GetPassNode(), nDeadline, g_pServer->GetTicks());
}

void CVehiclePool::VisitSoon(CVehicle* pVehicle)
{
    m_Schedule.VisitSoon(pVehicle->GetPassNode());
}

void CVehiclePool::CancelVisit(CVehicle* pVehicle)
{
    m_Schedule.Cancel(pVehicle->GetPassNode());
}

void CVehiclePool::ReleaseId(i32 nId)
{
    if (nId < 1 || nId > static_cast<i32>(MAX_VEHICLES) || !m_pVehicles[nId])
        return;
    m_pVehicles[nId] = nullptr;
    --m_nCount;
}
