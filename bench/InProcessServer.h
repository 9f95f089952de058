// InProcessServer: the pieces the in-process benchmarks share: a whole server
// inside the benchmark's process on the test suite's fake clock, with a plugin
// manager (no plugins loaded) behind the function table, room for 100 players
// whose slots have no connection (so they send nothing and only the server's
// own work is measured), and the process's resident memory. Header-only, since
// every bench/*.cpp is a program of its own.
#pragma once

#include "core/CServer.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "streaming/CStreamer.h"
#include "support/TestServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace InProcessServer
{
constexpr u32 PLAYER_COUNT = 100;

// The server and its plugin manager, made and torn down in the order the
// process entry uses.
class CServerWithPlugins
{
public:
    CServerWithPlugins()
    {
        m_pManager = std::make_unique<CPluginManager>();
        g_pPluginManager = m_pManager.get();
        g_pServerFunctions = m_pManager->GetFunctionTable();
        m_Server.Start("maxplayers " + std::to_string(PLAYER_COUNT) + "\n");
    }
    ~CServerWithPlugins() { Stop(); }

    CServerWithPlugins(const CServerWithPlugins&) = delete;
    CServerWithPlugins& operator=(const CServerWithPlugins&) = delete;

    // For a benchmark that must stop the server before its own tear-down.
    void Stop()
    {
        m_Server.Stop();
        g_pPluginManager = nullptr;
        g_pServerFunctions = nullptr;
    }

    int Port() const { return m_Server.Port(); }
    void AdvanceTime(u32 nMilliseconds) { m_Server.AdvanceTime(nMilliseconds); }

private:
    std::unique_ptr<CPluginManager> m_pManager;
    TestServer m_Server;
};

/*
==================
JoinPlayer

A joined player named after its slot, without a connection.
==================
*/
inline void JoinPlayer(u32 nSlot)
{
    std::string strName = "Bench" + std::to_string(nSlot);
    char szUID[] = "bench";
    g_pServer->GetPlayerPool()->New(nSlot, strName.data(), szUID);
}

/*
==================
SpawnPlayer

A joined player, spawned; its position is the caller's.
==================
*/
inline CPlayer* SpawnPlayer(u32 nSlot)
{
    JoinPlayer(nSlot);
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nSlot);
    pPlayer->MarkSpawned();
    return pPlayer;
}

/*
==================
RunStreamingRound

Every player's streaming brought up to date once, as one full round of
frames does.
==================
*/
inline void RunStreamingRound()
{
    CStreamer* pStreamer = g_pServer->GetStreamer();
    for (u32 i = 0; i < PLAYER_COUNT; ++i)
        pStreamer->UpdatePlayer(g_pServer->GetPlayerPool()->GetPlayer(i));
}

/*
==================
ResidentKiB

Resident memory of the process in KiB, from /proc/self/status (-1 when
unknown).
==================
*/
inline long ResidentKiB()
{
    FILE* pFile = std::fopen("/proc/self/status", "r");
    if (!pFile)
        return -1;
    char szLine[256];
    long nKiB = -1;
    while (std::fgets(szLine, sizeof(szLine), pFile))
    {
        if (std::strncmp(szLine, "VmRSS:", 6) == 0)
            nKiB = std::strtol(szLine + 6, nullptr, 10);
    }
    std::fclose(pFile);
    return nKiB;
}
} // namespace InProcessServer
