// FuzzServer: the start-up pieces that the fuzz targets (and the relay load
// benchmark) share. Header-only, since every fuzz/*.cpp is a program of its
// own and there is no library between them.
#pragma once

#include "core/CServer.h"
#include "core/ServerMain.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace FuzzServer
{
/*
==================
FreeUdpPort

A UDP port free now on the address (host order): the system picks one for a
socket bound to port 0, which closes again at once. Aborts when it cannot.
==================
*/
inline int FreeUdpPort(u32 nAddress)
{
    const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(nAddress);
    socklen_t nLength = sizeof(address);
    if (nSocket < 0 || bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
        std::abort();
    close(nSocket);
    return ntohs(address.sin_port);
}

/*
==================
StartServerInTempFolder

One server for the whole run, on a port that is free now, in a folder of its
own that stays the working folder; its console output goes nowhere.
==================
*/
inline void StartServerInTempFolder()
{
    char szFolder[] = "/tmp/zelk-fuzz-XXXXXX";
    if (!mkdtemp(szFolder) || chdir(szFolder) != 0)
        std::abort();
    const int nPort = FreeUdpPort(INADDR_ANY);
    FILE* pConfig = std::fopen("server.cfg", "w");
    std::fprintf(pConfig, "port %d\n", nPort);
    std::fclose(pConfig);
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    CreateServer();
}
} // namespace FuzzServer
