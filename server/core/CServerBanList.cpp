// The ban list file "zelk-svr.banlist": one address per line. The network's
// ban list refuses connections now; the file makes bans survive a restart.
#include "core/CServer.h"

#include "core/Log.h"
#include "platform/DirectorySync.h"
#include "shared/network/CNetwork.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
const char* const BAN_LIST_FILE = "zelk-svr.banlist";
const char* const OLD_BAN_LIST_FILE = "zelk-svr.banlist.old";
// The list being written by an unban, renamed over the list when complete.
const char* const NEW_BAN_LIST_FILE = "zelk-svr.banlist.new";

// Words of the file: any blanks separate them, each cut to 19 characters.
constexpr int BAN_WORD_SIZE = 20;

bool ReadBanWord(FILE* pFile, char (&szWord)[BAN_WORD_SIZE])
{
    return std::fscanf(pFile, "%19s", szWord) == 1;
}
} // namespace

/*
==================
IsBanAddress

A dotted IPv4 address of four parts, each 0..255 or the library's wildcard
"*". Anything else (blanks, line ends, empty or over-long texts) would
corrupt the file or the network's list and is refused.
==================
*/
bool IsBanAddress(const char* szAddress)
{
    if (!szAddress)
        return false;
    const char* p = szAddress;
    for (int nPart = 0; nPart < 4; ++nPart)
    {
        if (nPart > 0 && *p++ != '.')
            return false;
        if (*p == '*')
        {
            ++p;
            continue;
        }
        int nValue = 0;
        int nDigits = 0;
        while (*p >= '0' && *p <= '9' && nDigits < 4)
        {
            nValue = nValue * 10 + (*p - '0');
            ++p;
            ++nDigits;
        }
        if (nDigits == 0 || nDigits > 3 || nValue > 255)
            return false;
    }
    return *p == '\0';
}

namespace
{
/*
==================
AppendBanLine

Appends "address\n"; when a hand-edited list does not end in a blank or line
end, a line end goes first, so that two addresses never run together. The
stream is unbuffered, so every write is checked where it happens, and one
that fails is cut back off the file: no half line is left for the next
append to continue.
==================
*/
bool AppendBanLine(const char* szAddress)
{
    FILE* pFile = std::fopen(BAN_LIST_FILE, "a+");
    if (!pFile)
        return false;
    std::setvbuf(pFile, nullptr, _IONBF, 0);
    bool bOk = fseeko(pFile, 0, SEEK_END) == 0;
    const off_t nLength = bOk ? ftello(pFile) : -1;
    bOk = nLength >= 0;
    bool bLineEndFirst = false;
    if (bOk && nLength > 0)
    {
        bOk = fseeko(pFile, nLength - 1, SEEK_SET) == 0;
        const int nLast = bOk ? std::fgetc(pFile) : EOF;
        bOk = nLast != EOF;
        bLineEndFirst = bOk && !std::isspace(nLast);
        // Appending follows a read only after a positioning call.
        bOk = bOk && fseeko(pFile, 0, SEEK_END) == 0;
    }
    bOk = bOk && std::fprintf(pFile, "%s%s\n", bLineEndFirst ? "\n" : "", szAddress) > 0;
    if (!bOk && nLength >= 0 && ftruncate(fileno(pFile), nLength) != 0)
        bOk = false;
    bOk = std::fclose(pFile) == 0 && bOk;
    return bOk;
}
} // namespace

/*
==================
CServer::BanIP

No test for an address already listed: a second ban writes a second line.
A ban that cannot be written to the list holds until the server stops, and
the log says so.
==================
*/
void CServer::BanIP(const char* szAddress)
{
    if (!IsBanAddress(szAddress))
        return;
    if (g_pNetwork)
        g_pNetwork->BanIP(szAddress);
    if (!AppendBanLine(szAddress))
        LogPrintf("Failed to add address %s to banlist; the ban lasts until the server stops.\n", szAddress);
}

/*
==================
CServer::UnbanIP

The list is written anew without every copy of the address into a temporary
file, every write and the close checked, and flushed to the disk; the
previous list is kept as "zelk-svr.banlist.old" and the new one then renamed
over it in one step, and the folder flushed so that the rename outlives a
power loss. The network lifts the ban only once the list no longer holds the
address, so memory and file always agree: on any failure the address stays
banned and the list as it was. Without a list file nothing brings the ban
back, so it is lifted, and that is no failure: nothing is logged.
==================
*/
bool CServer::UnbanIP(const char* szAddress)
{
    if (!IsBanAddress(szAddress))
        return false;

    FILE* pOld = std::fopen(BAN_LIST_FILE, "r");
    if (!pOld)
    {
        if (errno != ENOENT)
        {
            LogPrintf("Failed to unban address %s due to failure to read banlist.\n", szAddress);
            return false;
        }
        if (g_pNetwork)
            g_pNetwork->UnbanIP(szAddress);
        return true;
    }
    FILE* pNew = std::fopen(NEW_BAN_LIST_FILE, "w");
    if (!pNew)
    {
        std::fclose(pOld);
        LogPrintf("Failed to unban address %s due to failure to write banlist.\n", szAddress);
        return false;
    }
    bool bWritten = true;
    char szWord[BAN_WORD_SIZE];
    while (bWritten && ReadBanWord(pOld, szWord))
    {
        if (std::strcmp(szWord, szAddress) != 0)
            bWritten = std::fprintf(pNew, "%s\n", szWord) > 0;
    }
    const bool bReadFailed = std::ferror(pOld) != 0;
    std::fclose(pOld);
    // On the disk before the rename: a crash right after it must not leave
    // an empty or partial list under the list's name.
    bWritten = std::fflush(pNew) == 0 && fsync(fileno(pNew)) == 0 && bWritten && !bReadFailed;
    bWritten = std::fclose(pNew) == 0 && bWritten;
    if (!bWritten)
    {
        std::remove(NEW_BAN_LIST_FILE);
        LogPrintf("Failed to unban address %s due to failure to write banlist.\n", szAddress);
        return false;
    }

    // The previous list as ".old": a second name for the same file, or a copy
    // where links are not to be had.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::remove(OLD_BAN_LIST_FILE, error);
    fs::create_hard_link(BAN_LIST_FILE, OLD_BAN_LIST_FILE, error);
    if (error)
        fs::copy_file(BAN_LIST_FILE, OLD_BAN_LIST_FILE, fs::copy_options::overwrite_existing, error);

    if (std::rename(NEW_BAN_LIST_FILE, BAN_LIST_FILE) != 0)
    {
        std::remove(NEW_BAN_LIST_FILE);
        LogPrintf("Failed to unban address %s due to failure to rename banlist.\n", szAddress);
        return false;
    }
    // The new list already stands under the list's name; a folder that
    // cannot be flushed leaves the rename to the system's own write-back.
    Platform::SyncDirectory(".");
    if (g_pNetwork)
        g_pNetwork->UnbanIP(szAddress);
    return true;
}

/*
==================
CServer::IsBanned

The network's answer; the file is not consulted.
==================
*/
bool CServer::IsBanned(const char* szAddress) const
{
    return g_pNetwork && g_pNetwork->IsIPBanned(szAddress);
}

/*
==================
CServer::LoadBanList

Start-up only. A missing file means no bans.
==================
*/
void CServer::LoadBanList()
{
    FILE* pFile = std::fopen(BAN_LIST_FILE, "r");
    if (!pFile)
        return;
    char szWord[BAN_WORD_SIZE];
    while (ReadBanWord(pFile, szWord))
    {
        if (g_pNetwork && IsBanAddress(szWord))
            g_pNetwork->BanIP(szWord);
    }
    std::fclose(pFile);
}
