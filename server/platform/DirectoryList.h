// The platform's directory listing: the entries of one folder, sorted in
// ascending byte order of their names so that every scan is deterministic.
// Links are followed: an entry is described by what it points at.
#pragma once

#include "shared/Types.h"

#include <string>
#include <utility>
#include <vector>

namespace Platform
{
enum class EEntryKind : u8
{
    Directory,
    RegularFile,
    // A FIFO, socket, device, or a link that points at nothing.
    Other,
};

struct SDirectoryEntry
{
    std::string strName;
    EEntryKind eKind = EEntryKind::Other;
    // The identity of what the entry points at (device and inode), which lets
    // a recursive walk notice that it is back in a folder it is inside of.
    u64 nDevice = 0;
    u64 nInode = 0;
};

// Every entry of the folder but "." and "..", sorted; false (and an empty
// list) when the folder cannot be opened.
bool ListDirectory(const char* szPath, std::vector<SDirectoryEntry>& entries);

// The identity of a folder itself; false when it cannot be read.
bool GetDirectoryIdentity(const char* szPath, u64& nDevice, u64& nInode);

// The identities (device, inode) of every folder that holds the folder, up
// to the root: the parents of its real location and those of the path as
// named (which differ when the folder itself is a link).
void GetEnclosingDirectories(const char* szPath, std::vector<std::pair<u64, u64>>& identities);
} // namespace Platform

namespace Platform
{
// The size of a regular file (links followed); false for anything else.
bool GetRegularFileSize(const char* szPath, u64& nSize);
} // namespace Platform
