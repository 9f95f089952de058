// Fuzzes the ban list file: the bytes of one input are "zelk-svr.banlist",
// loaded and then rewritten by an unban.
#include "FuzzServer.h"

#include "core/CServer.h"

#include <cstdio>
#include <cstdlib>
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    FuzzServer::KeepArgumentPaths(pArgc, pArgv);
    FuzzServer::StartServerInTempFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* pData, size_t nSize)
{
    FILE* pFile = std::fopen("zelk-svr.banlist", "wb");
    if (!pFile)
        return 0;
    std::fwrite(pData, 1, nSize, pFile);
    std::fclose(pFile);
    g_pServer->LoadBanList();
    g_pServer->UnbanIP("1.2.3.4");
    g_pServer->BanIP("5.6.7.8");
    return 0;
}
