// Fuzzes the ban list file: the bytes of one input are "zelk-svr.banlist",
// loaded and then rewritten by an unban.
#include "core/CServer.h"
#include "core/ServerMain.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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
