#include "shared/network/CStoreFileReader.h"

#include "shared/network/CStoreFileMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
/*
==================
ReadPart

What the file holds of the part; false when it is not the regular file of
the listed size any more, or reads short.
==================
*/
bool ReadPart(const char* szFileName, unsigned int nListed, unsigned int nStart, unsigned int nPart, unsigned char* pDestination,
              size_t& nRead)
{
    nRead = 0;
    if (!szFileName)
        return false;
    // Without blocking: a FIFO in the file's place must not hold the thread.
    const int nFd = open(szFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFd < 0)
        return false;
    struct stat info;
    const bool bRegular = fstat(nFd, &info) == 0 && S_ISREG(info.st_mode);
    bool bSame = bRegular && info.st_size == static_cast<off_t>(nListed);
    while (bRegular && nRead < nPart)
    {
        const ssize_t nGot = pread(nFd, pDestination + nRead, nPart - nRead, static_cast<off_t>(nStart + nRead));
        if (nGot < 0 && errno == EINTR)
            continue;
        if (nGot <= 0)
            break;
        nRead += static_cast<size_t>(nGot);
    }
    close(nFd);
    return bSame && nRead == nPart;
}
} // namespace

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
    unsigned char* pBytes = static_cast<unsigned char*>(pDestination);
    size_t nRead = 0;
    if (!ReadPart(szFileName, nListed, nStart, nPart, pBytes, nRead) && context.dataPtr)
        static_cast<CStoreFileMark*>(context.dataPtr)->Mark();
    if (nRead < nPart)
        std::memset(pBytes + nRead, 0, nPart - nRead);
    return nPart;
}
