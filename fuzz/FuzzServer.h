// FuzzServer: the start-up pieces that the fuzz targets (and the load
// benchmarks) share. Header-only, since every fuzz/*.cpp is a program of its
// own and there is no library between them; the port choice of the test
// suite (tests/support/FreeUdpPort.cpp) is built into each.
#pragma once

#include "core/CServer.h"
#include "core/ServerMain.h"
#include "support/FreeUdpPort.h"

#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace FuzzServer
{
/*
==================
FreeUdpPort

A UDP port free now on every local address (so on the one given too) and
handed to no other process of the suite. Aborts when there is none.
==================
*/
inline int FreeUdpPort(u32 nAddress)
{
    (void)nAddress;
    const int nPort = FindFreeUdpPort();
    if (nPort <= 0)
        std::abort();
    return nPort;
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
