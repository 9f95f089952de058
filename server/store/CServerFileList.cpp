#include "store/CServerFileList.h"

#include "plugins/FunctionTable.h"

#include <cstdio>
#include <tuple>

CServerFileList* g_pServerFileList = nullptr;

/*
==================
CServerFileList::CServerFileList

Scans and indexes at once. A store of more names than the join list can
carry says so once: the rest stay requestable by hash.
==================
*/
CServerFileList::CServerFileList(const char* szBasePath) : CNetFileList(szBasePath)
{
    m_bKeepData = 0;
    Scan();
    BuildNameIndex(true);
    for (const CNetFileSlot* pSlot : m_Slots)
    {
        m_nNameCount += static_cast<u32>(pSlot->GetInstances().size());
        m_Marks.emplace(std::piecewise_construct, std::forward_as_tuple(pSlot), std::forward_as_tuple(m_nUnreported));
    }
    if (m_nNameCount > MAX_LISTED_STORE_FILES && g_pServerFunctions)
        g_pServerFunctions->LogMessage("[STORE] %u store files are left out of the join list, which holds %u.",
                                       m_nNameCount - MAX_LISTED_STORE_FILES, MAX_LISTED_STORE_FILES);
}

/*
==================
CServerFileList::OnFolderLoopSkipped

One line per link, at start-up only: the store's folders are the operator's.
==================
*/
void CServerFileList::OnFolderLoopSkipped(const char* szName)
{
    if (g_pServerFunctions)
        g_pServerFunctions->LogMessage("[STORE] Folder '%s' skipped: it leads back to the store or to a folder holding it.",
                                       szName);
}

/*
==================
CServerFileList::GetFileInfo
==================
*/
bool CServerFileList::GetFileInfo(const u8 aHash[SHA1_SIZE], char* szPath, u32 nPathSize, const char*& szName, u32& nSize) const
{
    const CNetFileSlot* pSlot = FindSlot(aHash);
    if (!pSlot || pSlot->GetInstances().empty())
        return false;
    const char* szFirst = pSlot->GetInstances().front()->GetName();
    if (szPath && nPathSize > 0)
        std::snprintf(szPath, nPathSize, "%s/%s", m_szBasePath, szFirst);
    szName = szFirst;
    nSize = pSlot->GetSize();
    return true;
}

/*
==================
CServerFileList::GetFileList
==================
*/
void CServerFileList::GetFileList(std::vector<std::pair<const u8*, const char*>>& result) const
{
    for (const CNetFileSlot* pSlot : m_Slots)
        for (const CNetFileSlotInstance* pInstance : pSlot->GetInstances())
            result.emplace_back(pSlot->GetHash(), pInstance->GetName());
}

/*
==================
CServerFileList::GetMark
==================
*/
CStoreFileMark* CServerFileList::GetMark(const u8 aHash[SHA1_SIZE])
{
    const CNetFileSlot* pSlot = FindSlot(aHash);
    const auto it = pSlot ? m_Marks.find(pSlot) : m_Marks.end();
    return it != m_Marks.end() ? &it->second : nullptr;
}

/*
==================
CServerFileList::TakeUnreportedChanges

Walks the marks only while some are waiting, which happens once per file at
most.
==================
*/
void CServerFileList::TakeUnreportedChanges(std::vector<const char*>& names)
{
    if (m_nUnreported.load(std::memory_order_acquire) == 0)
        return;
    for (auto& entry : m_Marks)
    {
        if (entry.second.TakeUnreported() && !entry.first->GetInstances().empty())
            names.push_back(entry.first->GetInstances().front()->GetName());
    }
}
