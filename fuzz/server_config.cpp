// Fuzzes the "server.cfg" reader: the bytes of one input are the file.
#include "core/CServer.h"
#include "core/ServerMain.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
/*
==================
StartServerInTempFolder

One server for the whole run, on a port that is free now, in a folder of its
own; its console output goes nowhere.
==================
*/
void StartServerInTempFolder()
{
    char szFolder[] = "/tmp/zelk-fuzz-XXXXXX";
    if (!mkdtemp(szFolder) || chdir(szFolder) != 0)
        std::abort();
    const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t nLength = sizeof(address);
    if (nSocket < 0 || bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
        std::abort();
    close(nSocket);
    FILE* pConfig = std::fopen("server.cfg", "w");
    std::fprintf(pConfig, "port %d\n", ntohs(address.sin_port));
    std::fclose(pConfig);
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    CreateServer();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartServerInTempFolder();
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
