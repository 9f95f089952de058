// CVehiclePool: slots, the live list, creation, deletion and the per-frame
// pass (see CVehiclePool.h).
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

Each vehicle is locked for its pass; the next one is locked before the
current one is released, because that release may destroy the current one
and its destruction's events may delete the next. A vehicle deleted during
its own pass is destroyed at its release; one deleted during another's pass
is out of the list before the walk gets there.
==================
*/
void CVehiclePool::Process()
{
    CVehicleListNode* pNode = m_ListHead.pNext;
    if (pNode == &m_ListHead)
        return;
    CVehicle* pCurrent = pNode->pOwner;
    pCurrent->Lock();
    while (pCurrent)
    {
        pCurrent->Process();
        CVehicleListNode* pNextNode = pCurrent->GetListNode()->pNext;
        CVehicle* pNext = pNextNode != &m_ListHead ? pNextNode->pOwner : nullptr;
        if (pNext)
            pNext->Lock();
        pCurrent->Unlock();
        pCurrent = pNext;
    }
}

void CVehiclePool::AddToList(CVehicle* pVehicle, CVehicleListNode* pNode)
{
    if (pNode->pOwner)
        return;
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

void CVehiclePool::ReleaseId(i32 nId)
{
    if (nId < 1 || nId > static_cast<i32>(MAX_VEHICLES) || !m_pVehicles[nId])
        return;
    m_pVehicles[nId] = nullptr;
    --m_nCount;
}
