// Fuzzes the "server.cfg" reader: the bytes of one input are the file.
#include "FuzzServer.h"

#include "core/CServer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    FuzzServer::KeepArgumentPaths(pArgc, pArgv);
    FuzzServer::StartServerInTempFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* pData, size_t nSize)
{
    FILE* pFile = std::fopen("fuzz.cfg", "wb");
    if (!pFile)
        return 0;
    std::fwrite(pData, 1, nSize, pFile);
    std::fclose(pFile);
    g_pServer->ReadConfig("fuzz.cfg");

    // Every text field stays terminated within its size.
    char szBuffer[300];
    g_pServer->GetPlugins(szBuffer, sizeof(szBuffer));
    if (std::string(szBuffer).size() > 255 || std::string(g_pServer->GetVersion()).size() > 11)
        std::abort();
    if (g_pServer->GetMaxPlayers() < 1 || g_pServer->GetMaxPlayers() > 100)
        std::abort();
    return 0;
}
