// CStoreFileReader: reads the parts of a pushed store file from disk. A part
// never reaches beyond the size the file was listed with, and a short read
// is padded with zeros, so a file that changed on disk can neither stall a
// push nor overrun the recipient's buffer.
#pragma once

#include "IncrementalReadInterface.h"

class CStoreFileReader : public RakNet::IncrementalReadInterface
{
public:
    // context.dataLength holds the listed size.
    unsigned int GetFilePart(const char* szFileName, unsigned int nStart, unsigned int nWanted, void* pDestination,
                             FileListNodeContext context) override;
};
