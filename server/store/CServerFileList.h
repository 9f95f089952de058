// CServerFileList: the server's store catalogue over "./store", built once at
// start-up; only hashes, names and sizes are kept, never file contents. Each
// file also has its mark for a change on disk found later (CStoreFileMark).
#pragma once

#include "shared/network/CStoreFileMark.h"
#include "shared/store/CNetFileList.h"

#include <atomic>
#include <map>
#include <utility>
#include <vector>

// The join list's file count is one byte.
constexpr u32 MAX_LISTED_STORE_FILES = 255;

class CServerFileList final : public CNetFileList
{
public:
    explicit CServerFileList(const char* szBasePath);

    // For a known hash: the disk path ("<base>/<first name>", bounded by the
    // buffer), the first name (valid for the catalogue's life) and the size.
    bool GetFileInfo(const u8 aHash[SHA1_SIZE], char* szPath, u32 nPathSize, const char*& szName, u32& nSize) const;
    // One (hash, name) pair per name: slots in hash order, names in scan order.
    void GetFileList(std::vector<std::pair<const u8*, const char*>>& result) const;
    u32 GetNameCount() const { return m_nNameCount; }

    // Logs each folder link that the scan does not follow.
    void OnFolderLoopSkipped(const char* szName) override;
    // Logs each file left out for its size, its name's length or its kind.
    void OnFileSkipped(const char* szName, EStoreSkip eReason) override;
    // A progress line every few seconds of a long scan.
    void OnScanProgress(u32 nFiles, u64 nBytes) override;
    // The change mark of a known hash's file, null for an unknown hash; it
    // lives as long as the catalogue.
    CStoreFileMark* GetMark(const u8 aHash[SHA1_SIZE]);
    // Main thread: appends the name of every file marked on another thread
    // and not yet reported; each is given once.
    void TakeUnreportedChanges(std::vector<const char*>& names);

    // Time between two progress lines of the scan.
    static constexpr u32 SCAN_PROGRESS_INTERVAL_MS = 5000;

private:
    u32 m_nNameCount = 0;
    // Start-up's scan: when it began, and its last progress line.
    u32 m_nScanStart = 0;
    u32 m_nLastProgress = 0;
    // Anything seen at all: an empty store keeps start-up quiet.
    bool m_bSkippedAny = false;
    // Marks set on the read thread that the main thread has yet to log.
    std::atomic<u32> m_nUnreported{0};
    // One per slot, made with the catalogue and never added to or removed.
    std::map<const CNetFileSlot*, CStoreFileMark> m_Marks;
};

extern CServerFileList* g_pServerFileList;
