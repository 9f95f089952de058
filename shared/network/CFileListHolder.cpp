#include "shared/network/CFileListHolder.h"

#include "FileList.h"

#include <new>

/*
==================
CFileListHolder::CFileListHolder / ~CFileListHolder
==================
*/
CFileListHolder::CFileListHolder() : m_pList(new (std::nothrow) RakNet::FileList())
{
}

CFileListHolder::~CFileListHolder()
{
    delete m_pList;
}

/*
==================
CFileListHolder::AddFile

A zeroed context on the wire; the library keeps the listed size in the
context's local length, which the store reader bounds every part by, and
the mark in its local data pointer (neither is sent).
==================
*/
void CFileListHolder::AddFile(const char* szDiskPath, const char* szName, u32 nSize, CStoreFileMark* pMark)
{
    if (!m_pList || !szDiskPath || !szName)
        return;
    FileListNodeContext context(0, 0, 0, 0);
    context.dataLength = nSize;
    context.dataPtr = pMark;
    m_pList->AddFile(szName, szDiskPath, nullptr, nSize, nSize, context, true);
}
