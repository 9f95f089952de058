// CStoreFileReader: reads the parts of a pushed store file from disk, in
// place of the library's default reader. That one returns what the file
// still holds: a file that shrank or vanished after its push began never
// reaches its listed size, so the library re-sends the same empty part on
// every acknowledgement and the push (and the player's download gate) never
// ends; a file that grew overruns the recipient's buffer; and a FIFO put in
// its place blocks the one read thread, and with it every push, for good.
// Here a part never reaches beyond the size the file was listed with, a
// short read is padded with zeros (the file list already announced the file,
// so it cannot be left out without the recipient's set never completing),
// the file is opened without blocking and must be a regular file, and any
// such change marks the file (context.dataPtr, when set, is its
// CStoreFileMark), so that it is logged and never pushed again.
#pragma once

#include "IncrementalReadInterface.h"

class CStoreFileReader : public RakNet::IncrementalReadInterface
{
public:
    // context.dataLength holds the listed size.
    unsigned int GetFilePart(const char* szFileName, unsigned int nStart, unsigned int nWanted, void* pDestination,
                             FileListNodeContext context) override;
};
