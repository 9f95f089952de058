/*
 * Flushes a folder through a read-only descriptor held just for the call.
 */
#include "platform/DirectorySync.h"

#include <fcntl.h>
#include <unistd.h>

namespace Platform
{
/*
==================
SyncDirectory
==================
*/
bool SyncDirectory(const char* szPath)
{
    // O_DIRECTORY makes open fail on anything but a folder.
    const int nFolder = open(szPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder < 0)
        return false;
    const bool bSynced = fsync(nFolder) == 0;
    close(nFolder);
    return bSynced;
}
} // namespace Platform
