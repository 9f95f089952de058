#include "shared/store/CNetFileList.h"

#include "DR_SHA1.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Files are hashed in pieces of this size, so that start-up's memory does not
// grow with the largest file.
constexpr u32 HASH_READ_SIZE = 256 * 1024;
// Sizes must fit the signed 32-bit positions of the transfer.
constexpr i64 MAX_STORE_FILE_SIZE = 0x7FFFFFFF;
} // namespace

/*
==================
CNetFileSlot::CNetFileSlot / ~CNetFileSlot
==================
*/
CNetFileSlot::CNetFileSlot(const u8 aHash[SHA1_SIZE])
{
    std::memcpy(m_aHash, aHash, SHA1_SIZE);
}

CNetFileSlot::~CNetFileSlot()
{
    for (CNetFileSlotInstance* pInstance : m_Instances)
        delete pInstance;
    m_Instances.clear();
    FreeData();
}

/*
==================
CNetFileSlot::SetData / FreeData
==================
*/
void CNetFileSlot::SetData(u8* pData, u32 nSize)
{
    if (m_pData != pData)
        FreeData();
    m_pData = pData;
    m_nSize = nSize;
}

void CNetFileSlot::FreeData()
{
    delete[] m_pData;
    m_pData = nullptr;
}

/*
==================
CNetFileSlotHashLess
==================
*/
bool CNetFileSlotHashLess::operator()(const CNetFileSlot* a, const CNetFileSlot* b) const
{
    return std::memcmp(a->GetHash(), b->GetHash(), SHA1_SIZE) < 0;
}

bool CNetFileSlotHashLess::operator()(const CNetFileSlot* a, SHash b) const
{
    return std::memcmp(a->GetHash(), b.pHash, SHA1_SIZE) < 0;
}

bool CNetFileSlotHashLess::operator()(SHash a, const CNetFileSlot* b) const
{
    return std::memcmp(a.pHash, b->GetHash(), SHA1_SIZE) < 0;
}

/*
==================
CNetFileList::CNetFileList

Trailing separators are removed from the base path.
==================
*/
CNetFileList::CNetFileList(const char* szBasePath)
{
    StrCopyBounded(m_szBasePath, szBasePath, sizeof(m_szBasePath));
    size_t nLength = std::strlen(m_szBasePath);
    while (nLength > 0 && (m_szBasePath[nLength - 1] == '/' || m_szBasePath[nLength - 1] == '\\'))
        m_szBasePath[--nLength] = '\0';
}

/*
==================
CNetFileList::~CNetFileList
==================
*/
CNetFileList::~CNetFileList()
{
    for (CNetFileSlot* pSlot : m_Slots)
        delete pSlot;
    m_NameIndex.clear();
    m_Slots.clear();
}

/*
==================
CNetFileList::CreateSlot / CreateSlotInstance / OnInstanceRemoved / OnFolderLoopSkipped / OnFileSkipped /
OnScanProgress
==================
*/
CNetFileSlot* CNetFileList::CreateSlot(const u8 aHash[SHA1_SIZE])
{
    return new (std::nothrow) CNetFileSlot(aHash);
}

CNetFileSlotInstance* CNetFileList::CreateSlotInstance(const char* szName)
{
    return new (std::nothrow) CNetFileSlotInstance(szName);
}

void CNetFileList::OnInstanceRemoved(const char* szName)
{
}

void CNetFileList::OnFolderLoopSkipped(const char* szName)
{
}

void CNetFileList::OnFileSkipped(const char* szName, EStoreSkip eReason)
{
}

void CNetFileList::OnScanProgress(u32 nFiles, u64 nBytes)
{
}

/*
==================
CNetFileList::Scan
==================
*/
void CNetFileList::Scan()
{
    if (m_bScanned)
        return;
    m_DescentPath.clear();
    u64 nDevice = 0;
    u64 nInode = 0;
    if (Platform::GetDirectoryIdentity(m_szBasePath, nDevice, nInode))
    {
        m_DescentPath.emplace_back(nDevice, nInode);
        Platform::GetEnclosingDirectories(m_szBasePath, m_EnclosingFolders);
        m_ReadBuffer.resize(HASH_READ_SIZE);
        ScanDirectory(m_szBasePath, "");
        std::vector<u8>().swap(m_ReadBuffer);
    }
    m_DescentPath.clear();
    m_EnclosingFolders.clear();
    m_bScanned = 1;
}

/*
==================
CNetFileList::ScanDirectory

Folders are entered at once, before the next entry. Skipped: a folder that
is already on the way down or that holds the store (a link cycle through
the store; entering a folder above it would offer the server's own files
beside the store), anything but a regular file (a
FIFO would block the read), a path beyond the path limit, a name longer than
a record holds (its cut form would name no file), and a file that cannot be
read whole.
==================
*/
void CNetFileList::ScanDirectory(const char* szFolder, const char* szPrefix)
{
    CDirIterator iterator(szFolder);
    while (iterator.Next())
    {
        const char* szName = iterator.GetName();
        const std::string strPath = std::string(szFolder) + "/" + szName;
        const std::string strRelative = std::string(szPrefix) + szName;
        if (strPath.size() >= MAX_PATH_SIZE)
        {
            OnFileSkipped(strRelative.c_str(), EStoreSkip::PathTooLong);
            continue;
        }

        if (iterator.IsDirectory())
        {
            const Platform::SDirectoryEntry* pEntry = iterator.GetEntry();
            const std::pair<u64, u64> identity(pEntry->nDevice, pEntry->nInode);
            if (std::find(m_DescentPath.begin(), m_DescentPath.end(), identity) != m_DescentPath.end() ||
                std::find(m_EnclosingFolders.begin(), m_EnclosingFolders.end(), identity) != m_EnclosingFolders.end())
            {
                OnFolderLoopSkipped(strRelative.c_str());
                continue;
            }
            m_DescentPath.push_back(identity);
            ScanDirectory(strPath.c_str(), (strRelative + "/").c_str());
            m_DescentPath.pop_back();
            continue;
        }
        if (!iterator.IsRegularFile())
        {
            OnFileSkipped(strRelative.c_str(), EStoreSkip::NotRegularFile);
            continue;
        }
        if (strRelative.size() >= STORE_NAME_SIZE)
        {
            OnFileSkipped(strRelative.c_str(), EStoreSkip::NameTooLong);
            continue;
        }

        u8 aHash[SHA1_SIZE];
        u8* pData = nullptr;
        u32 nSize = 0;
        const EReadResult eRead = ReadAndHash(strPath.c_str(), aHash, pData, nSize);
        if (eRead == EReadResult::TooLarge)
            OnFileSkipped(strRelative.c_str(), EStoreSkip::TooLarge);
        if (eRead != EReadResult::Read)
            continue;
        AddFile(aHash, strRelative.c_str(), pData, nSize);
        OnScanProgress(++m_nFilesRead, m_nBytesRead);
    }
}

/*
==================
CNetFileList::ReadAndHash

Hashes while reading. Only when the catalogue keeps contents is the whole
file held, in a buffer that AddFile then owns.
==================
*/
CNetFileList::EReadResult CNetFileList::ReadAndHash(const char* szPath, u8 aHash[SHA1_SIZE], u8*& pData, u32& nSize)
{
    pData = nullptr;
    FILE* pFile = std::fopen(szPath, "rb");
    if (!pFile)
        return EReadResult::Failed;
    bool bOk = false;
    bool bTooLarge = false;
    if (fseeko(pFile, 0, SEEK_END) == 0)
    {
        const i64 nLength = static_cast<i64>(ftello(pFile));
        bTooLarge = nLength > MAX_STORE_FILE_SIZE;
        if (nLength >= 0 && !bTooLarge && fseeko(pFile, 0, SEEK_SET) == 0)
        {
            nSize = static_cast<u32>(nLength);
            if (m_bKeepData)
                pData = new (std::nothrow) u8[nSize > 0 ? nSize : 1];
            if (!m_bKeepData || pData)
            {
                if (m_ReadBuffer.empty())
                    m_ReadBuffer.resize(HASH_READ_SIZE);
                CSHA1 sha1;
                sha1.Reset();
                u32 nDone = 0;
                while (nDone < nSize)
                {
                    const u32 nWant = std::min<u32>(nSize - nDone, static_cast<u32>(m_ReadBuffer.size()));
                    u8* pTarget = pData ? pData + nDone : m_ReadBuffer.data();
                    const size_t nRead = std::fread(pTarget, 1, nWant, pFile);
                    if (nRead == 0)
                        break;
                    sha1.Update(pTarget, static_cast<u32>(nRead));
                    nDone += static_cast<u32>(nRead);
                    m_nBytesRead += nRead;
                    OnScanProgress(m_nFilesRead, m_nBytesRead);
                }
                if (nDone == nSize)
                {
                    sha1.Final();
                    sha1.GetHash(aHash);
                    bOk = true;
                }
            }
        }
    }
    std::fclose(pFile);
    if (!bOk)
    {
        delete[] pData;
        pData = nullptr;
    }
    if (bOk)
        return EReadResult::Read;
    return bTooLarge ? EReadResult::TooLarge : EReadResult::Failed;
}

/*
==================
CNetFileList::AddFile

A content already known keeps its slot, data and size; data given for it is
freed.
==================
*/
CNetFileSlot* CNetFileList::AddFile(const u8 aHash[SHA1_SIZE], const char* szName, u8* pData, u32 nSize)
{
    CNetFileSlot* pSlot = nullptr;
    auto it = m_Slots.find(CNetFileSlotHashLess::SHash{aHash});
    if (it != m_Slots.end())
    {
        pSlot = *it;
        if (pData && pData != pSlot->GetData())
            delete[] pData;
    }
    else
    {
        pSlot = CreateSlot(aHash);
        if (!pSlot)
        {
            delete[] pData;
            return nullptr;
        }
        pSlot->SetData(pData, nSize);
        m_Slots.insert(pSlot);
    }
    CNetFileSlotInstance* pInstance = CreateSlotInstance(szName);
    if (pInstance)
        pSlot->GetInstances().push_back(pInstance);
    return pSlot;
}

/*
==================
CNetFileList::FindSlot
==================
*/
CNetFileSlot* CNetFileList::FindSlot(const u8 aHash[SHA1_SIZE]) const
{
    auto it = m_Slots.find(CNetFileSlotHashLess::SHash{aHash});
    return it != m_Slots.end() ? *it : nullptr;
}

/*
==================
CNetFileList::BuildNameIndex

Among names equal after lower-casing, the first met survives: the one of the
lowest hash, and within one content the one scanned first. With check on,
the others are dropped, and a slot left without names goes too.
==================
*/
void CNetFileList::BuildNameIndex(bool bCheck)
{
    for (auto itSlot = m_Slots.begin(); itSlot != m_Slots.end();)
    {
        CNetFileSlot* pSlot = *itSlot;
        std::vector<CNetFileSlotInstance*>& instances = pSlot->GetInstances();
        for (size_t i = 0; i < instances.size();)
        {
            char szKey[STORE_NAME_SIZE];
            StrCopyLower(szKey, instances[i]->GetName(), sizeof(szKey));
            if (m_NameIndex.emplace(szKey, pSlot).second || !bCheck)
            {
                ++i;
                continue;
            }
            OnInstanceRemoved(instances[i]->GetName());
            delete instances[i];
            instances.erase(instances.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (bCheck && instances.empty())
        {
            delete pSlot;
            itSlot = m_Slots.erase(itSlot);
            continue;
        }
        ++itSlot;
    }
}

/*
==================
CNetFileList::FindByPrefix
==================
*/
void CNetFileList::FindByPrefix(std::vector<const char*>& result, const char* szPrefix) const
{
    if (!szPrefix)
        return;
    for (auto it = m_NameIndex.lower_bound(szPrefix); it != m_NameIndex.end(); ++it)
    {
        if (!StrStartsWithNoCase(it->first.c_str(), szPrefix))
            break;
        result.push_back(it->first.c_str());
    }
}
