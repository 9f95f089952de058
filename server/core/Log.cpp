#include "core/Log.h"

#include <cstdarg>
#include <cstring>

FILE* g_pLogFile = nullptr;

namespace
{
constexpr int LOG_BUFFER_SIZE = 512;
} // namespace

/*
==================
LogPrintf

vsnprintf keeps the first 511 characters and always terminates.
==================
*/
void LogPrintf(const char* szFormat, ...)
{
    char szBuffer[LOG_BUFFER_SIZE];
    va_list args;
    va_start(args, szFormat);
    const int nResult = std::vsnprintf(szBuffer, sizeof(szBuffer), szFormat, args);
    va_end(args);
    if (nResult < 0)
        szBuffer[0] = '\0';

    std::fputs(szBuffer, stdout);
    std::fputc('\n', stdout);
    if (g_pLogFile)
        std::fprintf(g_pLogFile, "%s\n", szBuffer);
}

/*
==================
CopyString

strncpy fills up to nSize - 1 with NULs; the last byte is the terminator. A
null source copies as the empty text. A size below 0 would be a huge unsigned
count, so it copies nothing, like 0.
==================
*/
char* CopyString(char* szDest, const char* szSource, i32 nSize)
{
    if (!szDest || nSize <= 0)
        return szDest;
    if (!szSource)
        szSource = "";
    std::strncpy(szDest, szSource, static_cast<size_t>(nSize - 1));
    szDest[nSize - 1] = '\0';
    return szDest;
}
