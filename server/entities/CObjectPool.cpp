// CObjectPool: slots, the live list and the per-frame pass (see
// CObjectPool.h).
#include "entities/CObjectPool.h"

#include "core/CServer.h"
#include "entities/EntityPoolList.h"
#include "plugins/CPluginManager.h"

CObjectPool::CObjectPool()
{
    EntityPoolList::InitHead(m_ListHead);
}

CObjectPool::~CObjectPool()
{
    DeleteAll();
}

/*
==================
CObjectPool::New

The lowest free id; a full pool creates and reports nothing.
==================
*/
i32 CObjectPool::New(u16 nModel, u16 nWorld, f32 x, f32 y, f32 z, u8 nAlpha)
{
    if (m_bClosing)
        return -1;
    for (u32 nId = 0; nId < MAX_OBJECTS; ++nId)
    {
        if (m_pObjects[nId])
            continue;
        CObject* pObject = new CObject(this, static_cast<u16>(nId), nModel, nWorld, x, y, z, nAlpha);
        m_pObjects[nId] = pObject;
        if (g_pPluginManager)
            g_pPluginManager->OnEntityPoolChange(2, static_cast<i32>(nId), 0);
        return static_cast<i32>(nId);
    }
    return -1;
}

CObject* CObjectPool::Get(u32 nId) const
{
    if (m_bClosing || nId >= MAX_OBJECTS)
        return nullptr;
    return m_pObjects[nId];
}

bool CObjectPool::Delete(u32 nId)
{
    CObject* pObject = Get(nId);
    return pObject && pObject->RequestDelete();
}

/*
==================
CObjectPool::Process

The objects whose motion has a step or an end due, newest first, each
locked while it runs; objects at rest are not touched.
==================
*/
void CObjectPool::Process()
{
    EntityPoolList::ProcessScheduled(m_Schedule, g_pServer->GetTicks());
}

/*
==================
CObjectPool::DeleteAll

At shutdown: every object destroyed at once, whatever holds it.
==================
*/
void CObjectPool::DeleteAll()
{
    m_bClosing = true;
    EntityPoolList::DeleteAllSlots(m_pObjects);
}

u32 CObjectPool::GetCount() const
{
    return EntityPoolList::CountSlots(m_pObjects);
}

void CObjectPool::AddToList(CObject* pObject, CObjectListNode* pNode)
{
    EntityPoolList::Append(m_ListHead, pObject, pNode);
    m_Schedule.Attach(pObject, pObject->GetPassNode());
}

void CObjectPool::VisitAt(CObject* pObject, u32 nDeadline)
{
    m_Schedule.VisitAt(pObject->GetPassNode(), nDeadline, g_pServer->GetTicks());
}

void CObjectPool::CancelVisit(CObject* pObject)
{
    m_Schedule.Cancel(pObject->GetPassNode());
}

void CObjectPool::RemoveFromList(CObjectListNode* pNode)
{
    EntityPoolList::Remove(pNode);
}

void CObjectPool::ReleaseId(u32 nId)
{
    if (nId < MAX_OBJECTS)
        m_pObjects[nId] = nullptr;
}
