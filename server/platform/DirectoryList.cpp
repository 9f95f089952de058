/*
 * Answers questions about folders and files with stat: what a folder holds, how large a file is,
 * and which device and inode a path leads to. The identities tie the functions together: a
 * recursive walk can compare those of the entries it lists with those of the folders above its
 * start, and so recognise a loop made by links. Nothing is cached, so a result describes the disk
 * only at the time of the call.
 */
#include "platform/DirectoryList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Platform
{
/*
==================
ListDirectory

stat, not lstat: a link is listed as what it points at. Nothing is opened,
so a FIFO cannot block the listing.
==================
*/
bool ListDirectory(const char* szPath, std::vector<SDirectoryEntry>& entries)
{
    entries.clear();
    if (!szPath)
        return false;
    DIR* pDir = opendir(szPath);
    if (!pDir)
        return false;
    std::string strBase = szPath;
    strBase += '/';
    for (dirent* pEntry = readdir(pDir); pEntry; pEntry = readdir(pDir))
    {
        if (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0)
            continue;
        SDirectoryEntry entry;
        entry.strName = pEntry->d_name;
        struct stat info;
        // d_name is a bare name, which stat would look up in the working directory, hence the base
        // path. When stat fails, the entry stays listed as Other with identity 0, 0.
        if (stat((strBase + entry.strName).c_str(), &info) == 0)
        {
            if (S_ISDIR(info.st_mode))
                entry.eKind = EEntryKind::Directory;
            else if (S_ISREG(info.st_mode))
                entry.eKind = EEntryKind::RegularFile;
            entry.nDevice = static_cast<u64>(info.st_dev);
            entry.nInode = static_cast<u64>(info.st_ino);
        }
        entries.push_back(std::move(entry));
    }
    closedir(pDir);
    // std::string compares as unsigned bytes: ascending byte order.
    std::sort(entries.begin(), entries.end(),
              [](const SDirectoryEntry& a, const SDirectoryEntry& b) { return a.strName < b.strName; });
    return true;
}

/*
==================
GetDirectoryIdentity
==================
*/
bool GetDirectoryIdentity(const char* szPath, u64& nDevice, u64& nInode)
{
    struct stat info;
    // The outputs are written only on success; on failure they keep the caller's values.
    if (!szPath || stat(szPath, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    nDevice = static_cast<u64>(info.st_dev);
    nInode = static_cast<u64>(info.st_ino);
    return true;
}

/*
==================
GetEnclosingDirectories
==================
*/
void GetEnclosingDirectories(const char* szPath, std::vector<std::pair<u64, u64>>& identities)
{
    identities.clear();
    if (!szPath)
        return;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path named = fs::absolute(szPath, error).lexically_normal();
    if (error)
        return;
    // If canonical fails it yields an empty path, skipped below, and the parents of the named path
    // still count. With /srv/link pointing at /data/maps, the result is /srv, / and /data; the
    // second / is a duplicate.
    fs::path paths[2] = {named, fs::canonical(named, error)};
    for (fs::path& path : paths)
    {
        if (path.empty())
            continue;
        // A trailing separator would make the folder its own parent.
        if (!path.has_filename())
            path = path.parent_path();
        // Stepping up before the lookup leaves out the folder itself; the loop ends once the root
        // has been handled.
        while (path.has_relative_path())
        {
            path = path.parent_path();
            u64 nDevice = 0;
            u64 nInode = 0;
            if (GetDirectoryIdentity(path.c_str(), nDevice, nInode) &&
                std::find(identities.begin(), identities.end(), std::make_pair(nDevice, nInode)) == identities.end())
                identities.emplace_back(nDevice, nInode);
        }
    }
}
} // namespace Platform

namespace Platform
{
/*
==================
GetRegularFileSize
==================
*/
bool GetRegularFileSize(const char* szPath, u64& nSize)
{
    struct stat info;
    if (!szPath || stat(szPath, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    nSize = static_cast<u64>(info.st_size);
    return true;
}
} // namespace Platform
