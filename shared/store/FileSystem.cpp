/*
 * Lists folders and provides the bounded, ASCII-only text helpers and the one-call SHA-1 used
 * around file names and contents. The iterator takes its whole listing on construction; Next must
 * then succeed before the accessors, which all go through GetEntry, have an entry to describe. The
 * text helpers accept null pointers and the copying ones terminate whatever they write.
 */
#include "shared/store/FileSystem.h"

#include "DR_SHA1.h"

#include <cstring>

/*
==================
CDirIterator::CDirIterator

The listing is taken at once; a folder that cannot be opened lists nothing.
==================
*/
CDirIterator::CDirIterator(const char* szPath)
{
    StrCopyBounded(m_szSearchPath, szPath ? szPath : "", sizeof(m_szSearchPath));
    Platform::ListDirectory(m_szSearchPath, m_Entries);
}

/*
==================
CDirIterator::Next
==================
*/
bool CDirIterator::Next()
{
    if (m_nNext >= m_Entries.size())
    {
        m_bStarted = 0;
        // m_nNext is one ahead of the current entry. After the second of two entries it is 2; the
        // failing call parks it at 3, outside the range GetEntry accepts, and further calls fail
        // too.
        m_nNext = m_Entries.size() + 1;
        return false;
    }
    ++m_nNext;
    m_bStarted = 1;
    return true;
}

/*
==================
CDirIterator::IsDirectory / IsRegularFile / GetName / GetEntry
==================
*/
bool CDirIterator::IsDirectory() const
{
    const Platform::SDirectoryEntry* pEntry = GetEntry();
    return pEntry && pEntry->eKind == Platform::EEntryKind::Directory;
}

bool CDirIterator::IsRegularFile() const
{
    const Platform::SDirectoryEntry* pEntry = GetEntry();
    return pEntry && pEntry->eKind == Platform::EEntryKind::RegularFile;
}

const char* CDirIterator::GetName() const
{
    const Platform::SDirectoryEntry* pEntry = GetEntry();
    // The text belongs to the iterator's own entry, so it must not be used after the iterator is
    // gone.
    return pEntry ? pEntry->strName.c_str() : nullptr;
}

const Platform::SDirectoryEntry* CDirIterator::GetEntry() const
{
    if (!m_bStarted || m_nNext == 0 || m_nNext > m_Entries.size())
        return nullptr;
    return &m_Entries[m_nNext - 1];
}

/*
==================
PathGetFileName
==================
*/
const char* PathGetFileName(const char* szPath)
{
    if (!szPath)
        return nullptr;
    const char* pSlash = std::strrchr(szPath, '/');
    const char* pBackslash = std::strrchr(szPath, '\\');
    const char* pLast = pSlash > pBackslash ? pSlash : pBackslash;
    // A path without a separator gives null, not the path itself: "a/b.txt" gives "b.txt", but
    // "b.txt" gives null.
    return pLast ? pLast + 1 : nullptr;
}

/*
==================
StrCopyLower

Only ASCII letters change, read as unsigned bytes: a byte of another code
page stays what it is.
==================
*/
void StrCopyLower(char* szDest, const char* szSource, u32 nSize)
{
    if (!szDest || nSize == 0)
        return;
    u32 i = 0;
    // Stopping at i + 1 leaves room for the terminator: with nSize 4, "ABCD" becomes "abc".
    for (; szSource && i + 1 < nSize && szSource[i]; ++i)
        szDest[i] = static_cast<char>(AsciiLower(static_cast<u8>(szSource[i])));
    szDest[i] = '\0';
}

/*
==================
StrCopyBounded
==================
*/
char* StrCopyBounded(char* szDest, const char* szSource, u32 nSize)
{
    if (!szDest || nSize == 0)
        return szDest;
    std::strncpy(szDest, szSource ? szSource : "", nSize - 1);
    // strncpy adds no terminator when the source fills its count, so the last byte is set here.
    szDest[nSize - 1] = '\0';
    return szDest;
}

/*
==================
StrStartsWithNoCase
==================
*/
bool StrStartsWithNoCase(const char* szString, const char* szPrefix)
{
    if (!szString || !szPrefix)
        return false;
    for (u32 i = 0; szPrefix[i]; ++i)
    {
        // A string shorter than the prefix fails at its own terminator, so nothing is read beyond
        // it. An empty prefix matches every string.
        if (AsciiLower(static_cast<u8>(szString[i])) != AsciiLower(static_cast<u8>(szPrefix[i])))
            return false;
    }
    return true;
}

/*
==================
StrEndsWithNoCase
==================
*/
bool StrEndsWithNoCase(const char* szString, const char* szSuffix)
{
    if (!szString || !szSuffix)
        return false;
    const size_t nString = std::strlen(szString);
    const size_t nSuffix = std::strlen(szSuffix);
    // An empty suffix matches nothing, and the length test keeps the subtraction below from
    // wrapping.
    if (nSuffix == 0 || nSuffix > nString)
        return false;
    // Both remainders are equally long, so the prefix test compares them whole: "Model.DFF" with
    // ".dff" starts at 9 - 4 = 5.
    return StrStartsWithNoCase(szString + (nString - nSuffix), szSuffix);
}

/*
==================
HashBufferSHA1
==================
*/
void HashBufferSHA1(u8 aOut[20], const void* pData, u32 nSize)
{
    CSHA1 sha1;
    sha1.Reset();
    // With nSize 0 pData is not touched, and the result is the hash of empty input.
    if (nSize > 0)
        sha1.Update(static_cast<const unsigned char*>(pData), nSize);
    sha1.Final();
    sha1.GetHash(aOut);
}
