// Making a folder's entries durable: after a rename, the new name reaches the
// disk only once the folder itself is flushed, so that a power loss cannot
// bring the old file back under the name.
#pragma once

namespace Platform
{
// Flushes the folder's entries to the disk; false when it cannot be opened
// or flushed.
bool SyncDirectory(const char* szPath);
} // namespace Platform
