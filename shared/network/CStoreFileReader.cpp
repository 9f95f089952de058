#include "shared/network/CStoreFileReader.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>

/*
==================
CStoreFileReader::GetFilePart

Runs on the library's read thread.
==================
*/
unsigned int CStoreFileReader::GetFilePart(const char* szFileName, unsigned int nStart, unsigned int nWanted, void* pDestination,
                                           FileListNodeContext context)
{
    const unsigned int nListed = context.dataLength;
    if (!pDestination || nStart >= nListed)
        return 0;
    const unsigned int nPart = nWanted < nListed - nStart ? nWanted : nListed - nStart;
    size_t nRead = 0;
    FILE* pFile = szFileName ? std::fopen(szFileName, "rb") : nullptr;
    if (pFile)
    {
        if (fseeko(pFile, static_cast<off_t>(nStart), SEEK_SET) == 0)
            nRead = std::fread(pDestination, 1, nPart, pFile);
        std::fclose(pFile);
    }
    if (nRead < nPart)
        std::memset(static_cast<unsigned char*>(pDestination) + nRead, 0, nPart - nRead);
    return nPart;
}
