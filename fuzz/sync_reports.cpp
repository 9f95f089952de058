// Fuzz target: arbitrary payloads of the state reports 147 to 150 from a
// joined, spawned client, through the real handlers of an in-process server
// with a second player watching, followed by a frame (relay, kick, streamer).
// The first byte picks the report; the rest is its payload.
#include "FuzzServer.h"

#include "core/CServer.h"
#include "core/ServerMain.h"
#include "net/SyncHandlers.h"
#include "platform/Clock.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/MessageIds.h"

#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
u32 s_nTick = 1000000;

u32 FuzzTickSource()
{
    return s_nTick;
}

// A joined and spawned player in the slot (re-made after a kick).
CPlayer* EnsurePlayer(u32 nSlot, const char* szName)
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    if (CPlayer* pPlayer = pPool->GetPlayer(nSlot))
        return pPlayer;
    std::string strName = szName;
    char szUID[] = "fuzz";
    if (!pPool->New(nSlot, strName.data(), szUID))
        abort();
    g_pServer->SetConnectionState(static_cast<i32>(nSlot), CServer::CONNECTION_JOINED);
    CPlayer* pPlayer = pPool->GetPlayer(nSlot);
    pPlayer->SpawnFromClass();
    return pPlayer;
}

void StartServer()
{
    // The server reads its configuration from the working folder; the
    // folder is restored afterwards so relative corpus paths keep working.
    char szPrevious[4096];
    char szFolder[] = "/tmp/zelk-fuzz-sync-XXXXXX";
    if (!getcwd(szPrevious, sizeof(szPrevious)) || !mkdtemp(szFolder) || chdir(szFolder) != 0)
        abort();
    FILE* pConfig = std::fopen("server.cfg", "w");
    if (!pConfig)
        abort();
    std::fprintf(pConfig, "port %d\n", FuzzServer::FreeUdpPort(INADDR_LOOPBACK));
    std::fclose(pConfig);
    Platform::SetTickSource(&FuzzTickSource);
    g_pPluginManager = new CPluginManager();
    g_pServerFunctions = g_pPluginManager->GetFunctionTable();
    CreateServer();
    if (chdir(szPrevious) != 0)
        abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bStarted = false;
    if (!s_bStarted)
    {
        StartServer();
        s_bStarted = true;
    }
    if (nSize == 0)
        return 0;
    EnsurePlayer(1, "Watcher");
    EnsurePlayer(0, "Fuzzer");

    const u8* pPayload = pData + 1;
    const u32 nLength = static_cast<u32>(nSize - 1);
    switch (pData[0] & 3)
    {
    case 0:
        HandleOnFootSync(0, ID_ONFOOT_SYNC, pPayload, nLength);
        break;
    case 1:
        HandleAimSync(0, ID_AIM_SYNC, pPayload, nLength);
        break;
    case 2:
        HandleDriverSync(0, ID_DRIVER_SYNC, pPayload, nLength);
        break;
    default:
        HandlePassengerSync(0, ID_PASSENGER_SYNC, pPayload, nLength);
        break;
    }
    // Time moves on by the second byte, so rounds, markers and away run.
    s_nTick += nSize > 1 ? pData[1] * 8u : 1u;
    g_pServer->Process();
    return 0;
}
