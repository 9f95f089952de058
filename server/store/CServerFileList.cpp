#include "store/CServerFileList.h"

#include "platform/Clock.h"
#include "plugins/FunctionTable.h"

#include <cstdio>
#include <tuple>

CServerFileList* g_pServerFileList = nullptr;

namespace
{
// A size for people: bytes, KiB, MiB or GiB.
void FormatSize(char* szBuffer, size_t nSize, u64 nBytes)
{
    if (nBytes < 1024)
        std::snprintf(szBuffer, nSize, "%llu bytes", static_cast<unsigned long long>(nBytes));
    else if (nBytes < 1024ull * 1024)
        std::snprintf(szBuffer, nSize, "%.1f KiB", static_cast<double>(nBytes) / 1024.0);
    else if (nBytes < 1024ull * 1024 * 1024)
        std::snprintf(szBuffer, nSize, "%.1f MiB", static_cast<double>(nBytes) / (1024.0 * 1024.0));
    else
        std::snprintf(szBuffer, nSize, "%.2f GiB", static_cast<double>(nBytes) / (1024.0 * 1024.0 * 1024.0));
}

const char* SkipReason(EStoreSkip eReason)
{
    switch (eReason)
    {
    case EStoreSkip::TooLarge: return "it is 2 GiB or larger";
    case EStoreSkip::NameTooLong: return "its name is longer than 127 characters";
    case EStoreSkip::PathTooLong: return "its path is longer than 259 characters";
    case EStoreSkip::NotRegularFile: return "it is no regular file (a FIFO, socket, device or dangling link)";
    }
    return "";
}
} // namespace

/*
==================
CServerFileList::CServerFileList

Scans and indexes at once, and says what the store holds: a large one
takes seconds of start-up. A store of more names than the join list can
carry says so once: the rest stay requestable by hash.
==================
*/
CServerFileList::CServerFileList(const char* szBasePath) : CNetFileList(szBasePath)
{
    m_bKeepData = 0;
    m_nScanStart = Platform::GetTickCount();
    m_nLastProgress = m_nScanStart;
    Scan();
    BuildNameIndex(true);
    u64 nTotalBytes = 0;
    for (const CNetFileSlot* pSlot : m_Slots)
    {
        m_nNameCount += static_cast<u32>(pSlot->GetInstances().size());
        nTotalBytes += static_cast<u64>(pSlot->GetSize()) * pSlot->GetInstances().size();
        m_Marks.emplace(std::piecewise_construct, std::forward_as_tuple(pSlot), std::forward_as_tuple(m_nUnreported));
    }
    if ((m_nNameCount > 0 || m_bSkippedAny) && g_pServerFunctions)
    {
        char szSize[32];
        FormatSize(szSize, sizeof(szSize), nTotalBytes);
        const u32 nElapsed = Platform::GetTickCount() - m_nScanStart;
        g_pServerFunctions->LogMessage("[STORE] %u files, %s, read in %u.%u s.", m_nNameCount, szSize, nElapsed / 1000,
                                       nElapsed % 1000 / 100);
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
    m_bSkippedAny = true;
    if (g_pServerFunctions)
        g_pServerFunctions->LogMessage("[STORE] Folder '%s' skipped: it leads back to the store or to a folder holding it.",
                                       szName);
}

/*
==================
CServerFileList::OnFileSkipped

One line per entry: the scan visits each once.
==================
*/
void CServerFileList::OnFileSkipped(const char* szName, EStoreSkip eReason)
{
    m_bSkippedAny = true;
    if (g_pServerFunctions)
        g_pServerFunctions->LogMessage("[STORE] '%s' skipped: %s.", szName, SkipReason(eReason));
}

/*
==================
CServerFileList::OnScanProgress

Time-based, so that neither many small files nor one large one fill the
log; a clock read per piece costs nothing beside reading it.
==================
*/
void CServerFileList::OnScanProgress(u32 nFiles, u64 nBytes)
{
    const u32 nNow = Platform::GetTickCount();
    if (nNow - m_nLastProgress < SCAN_PROGRESS_INTERVAL_MS)
        return;
    m_nLastProgress = nNow;
    if (!g_pServerFunctions)
        return;
    char szSize[32];
    FormatSize(szSize, sizeof(szSize), nBytes);
    g_pServerFunctions->LogMessage("[STORE] Reading the store: %u files, %s so far, %u s.", nFiles, szSize,
                                   (nNow - m_nScanStart) / 1000);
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
