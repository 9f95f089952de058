// CServerFileList: the server's store catalogue over "./store", built once at
// start-up; only hashes, names and sizes are kept, never file contents.
#pragma once

#include "shared/store/CNetFileList.h"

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

private:
    u32 m_nNameCount = 0;
};

extern CServerFileList* g_pServerFileList;
