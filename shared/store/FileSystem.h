// File-system helpers of the content store: a one-folder iterator, name
// helpers, bounded copies and SHA-1. Paths are narrow strings; a path holds
// at most 259 characters and its terminator.
#pragma once

#include "shared/Types.h"

#include "platform/DirectoryList.h"

#include <vector>

constexpr u32 MAX_PATH_SIZE = 260;

// Walks the entries of one folder (no recursion) in ascending byte order of
// their names, skipping "." and "..".
class CDirIterator
{
public:
    explicit CDirIterator(const char* szPath);
    ~CDirIterator() = default;

    // Moves to the next entry; false when there is none (and after the last).
    bool Next();
    bool IsDirectory() const;
    // A regular file (links followed); FIFOs, devices and dangling links are neither.
    bool IsRegularFile() const;
    // The current entry's name, or null while no entry is current.
    const char* GetName() const;
    // What the current entry points at (device, inode).
    const Platform::SDirectoryEntry* GetEntry() const;

private:
    u8 m_bStarted = 0;
    char m_szSearchPath[MAX_PATH_SIZE];
    std::vector<Platform::SDirectoryEntry> m_Entries;
    size_t m_nNext = 0;
};

// The character after the last '/' or '\\', or null when there is neither.
const char* PathGetFileName(const char* szPath);
// At most nSize - 1 characters, ASCII letters lower-cased, terminated.
void StrCopyLower(char* szDest, const char* szSource, u32 nSize);
// At most nSize - 1 characters, NUL-padded, terminator at nSize - 1.
char* StrCopyBounded(char* szDest, const char* szSource, u32 nSize);
bool StrStartsWithNoCase(const char* szString, const char* szPrefix);
bool StrEndsWithNoCase(const char* szString, const char* szSuffix);
// ASCII lower case of one byte; every other byte unchanged.
inline u8 AsciiLower(u8 c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<u8>(c + ('a' - 'A')) : c;
}
void HashBufferSHA1(u8 aOut[20], const void* pData, u32 nSize);
