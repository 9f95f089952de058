// The ban list file "zelk-svr.banlist": one address per line. The network's
// ban list refuses connections now; the file makes bans survive a restart.
#include "core/CServer.h"

#include "core/Log.h"
#include "shared/network/CNetwork.h"

#include <cstdio>
#include <cstring>

namespace
{
const char* const BAN_LIST_FILE = "zelk-svr.banlist";
const char* const OLD_BAN_LIST_FILE = "zelk-svr.banlist.old";

// Words of the file: any blanks separate them, each cut to 19 characters.
constexpr int BAN_WORD_SIZE = 20;

bool ReadBanWord(FILE* pFile, char (&szWord)[BAN_WORD_SIZE])
{
    return std::fscanf(pFile, "%19s", szWord) == 1;
}
} // namespace

/*
==================
CServer::BanIP

No test for an address already listed: a second ban writes a second line.
==================
*/
void CServer::BanIP(const char* szAddress)
{
    if (!szAddress)
        return;
    if (g_pNetwork)
        g_pNetwork->BanIP(szAddress);
    FILE* pFile = std::fopen(BAN_LIST_FILE, "a");
    if (!pFile)
        return;
    std::fprintf(pFile, "%s\n", szAddress);
    std::fclose(pFile);
}

/*
==================
CServer::UnbanIP

The list is rewritten without every copy of the address; the previous list
stays as "zelk-svr.banlist.old".
==================
*/
void CServer::UnbanIP(const char* szAddress)
{
    if (!szAddress)
        return;
    if (g_pNetwork)
        g_pNetwork->UnbanIP(szAddress);

    std::remove(OLD_BAN_LIST_FILE);
    if (std::rename(BAN_LIST_FILE, OLD_BAN_LIST_FILE) != 0)
    {
        LogPrintf("Failed to unban address %s due to failure to rename banlist.\n", szAddress);
        return;
    }

    FILE* pOld = std::fopen(OLD_BAN_LIST_FILE, "r");
    if (!pOld)
        return;
    FILE* pNew = std::fopen(BAN_LIST_FILE, "w");
    if (!pNew)
    {
        std::fclose(pOld);
        return;
    }
    char szWord[BAN_WORD_SIZE];
    while (ReadBanWord(pOld, szWord))
    {
        if (std::strcmp(szWord, szAddress) != 0)
            std::fprintf(pNew, "%s\n", szWord);
    }
    std::fclose(pNew);
    std::fclose(pOld);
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
        if (g_pNetwork)
            g_pNetwork->BanIP(szWord);
    }
    std::fclose(pFile);
}
