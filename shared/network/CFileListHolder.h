// CFileListHolder: the outgoing file list of one store push. Its entries are
// references: the library reads each part from disk only when it sends it.
#pragma once

#include "shared/Types.h"

namespace RakNet
{
class FileList;
}

class CStoreFileMark;

class CFileListHolder
{
public:
    CFileListHolder();
    ~CFileListHolder();

    CFileListHolder(const CFileListHolder&) = delete;
    CFileListHolder& operator=(const CFileListHolder&) = delete;

    // One reference entry: the name the recipient sees, the path to read it
    // from and the listed size; the file's mark (or null), which the store
    // reader sets when the file changes during the push.
    void AddFile(const char* szDiskPath, const char* szName, u32 nSize, CStoreFileMark* pMark = nullptr);
    // Null when the list could not be created.
    RakNet::FileList* GetList() const { return m_pList; }

private:
    RakNet::FileList* m_pList = nullptr;
};
