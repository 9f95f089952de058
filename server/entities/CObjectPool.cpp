// CObjectPool: slots, the live list and the per-frame pass (see
// CObjectPool.h).
#include "entities/CObjectPool.h"

#include "plugins/CPluginManager.h"

CObjectPool::CObjectPool()
{
    m_ListHead.pNext = &m_ListHead;
    m_ListHead.pPrev = &m_ListHead;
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

From the tail, newest first, each object locked while it runs.
==================
*/
void CObjectPool::Process()
{
    for (CObjectListNode* pNode = m_ListHead.pPrev; pNode != &m_ListHead;)
    {
        CObject* pObject = pNode->pOwner;
        pObject->Lock();
        pObject->Process();
        CObjectListNode* pPrev = pNode->pPrev;
        pObject->Unlock();
        pNode = pPrev;
    }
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
    for (u32 nId = 0; nId < MAX_OBJECTS; ++nId)
    {
        CObject* pObject = m_pObjects[nId];
        if (!pObject)
            continue;
        pObject->m_bDeletePending = 1;
        pObject->m_bDeleted = 1;
        delete pObject;
        m_pObjects[nId] = nullptr;
    }
}

u32 CObjectPool::GetCount() const
{
    u32 nCount = 0;
    for (const CObject* pObject : m_pObjects)
        nCount += pObject ? 1 : 0;
    return nCount;
}

void CObjectPool::AddToList(CObject* pObject, CObjectListNode* pNode)
{
    pNode->pOwner = pObject;
    pNode->pNext = &m_ListHead;
    pNode->pPrev = m_ListHead.pPrev;
    m_ListHead.pPrev->pNext = pNode;
    m_ListHead.pPrev = pNode;
}

void CObjectPool::RemoveFromList(CObjectListNode* pNode)
{
    if (!pNode->pNext)
        return;
    pNode->pPrev->pNext = pNode->pNext;
    pNode->pNext->pPrev = pNode->pPrev;
    pNode->pNext = nullptr;
    pNode->pPrev = nullptr;
}

void CObjectPool::ReleaseId(u32 nId)
{
    if (nId < MAX_OBJECTS)
        m_pObjects[nId] = nullptr;
}
