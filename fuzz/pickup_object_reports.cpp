// Fuzz target: arbitrary payloads of the pickup claim (178), object shot
// (182) and object bump (183) from a joined, spawned client, through the real
// handlers of an in-process server with timed pickups and moving objects
// around the player, followed by a frame (re-shows, coarse steps, streamer).
// The first byte picks the message; the rest is its payload.
#include "FuzzServer.h"

#include "core/CServer.h"
#include "core/ServerMain.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"
#include "net/PickupObjectHandlers.h"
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

// Pickups of every effect kind, timed, and moving, rotating objects, all
// within reach of the player at the origin.
void PopulateWorld()
{
    const u32 nModels[] = {259, 276, 337, 366, 368, 1240};
    for (u32 i = 0; i < 6; ++i)
    {
        const i32 nId = g_pServer->GetPickupPool()->New(nModels[i], 0, 100, static_cast<f32>(i), 0.0f, 0.0f, 255, 1);
        g_pServer->GetPickupPool()->Get(static_cast<u32>(nId))->SetAutoTimer(50 * i);
    }
    for (u32 i = 0; i < 4; ++i)
    {
        const i32 nId = g_pServer->GetObjectPool()->New(1337, 0, static_cast<f32>(i), 1.0f, 0.0f, 255);
        CObject* pObject = g_pServer->GetObjectPool()->Get(static_cast<u32>(nId));
        pObject->MoveTo(static_cast<f32>(i), 50.0f, 0.0f, 1000 + 500 * static_cast<i32>(i));
        pObject->RotateToEuler(0.0f, 0.0f, 90.0f, 700);
    }
}

void StartServer()
{
    char szPrevious[4096];
    char szFolder[] = "/tmp/zelk-fuzz-pickups-XXXXXX";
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
    EnsurePlayer(0, "Fuzzer");
    PopulateWorld();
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
    EnsurePlayer(0, "Fuzzer");

    const u8* pPayload = pData + 1;
    const u32 nLength = static_cast<u32>(nSize - 1);
    switch (pData[0] % 3)
    {
    case 0:
        HandlePickupClaim(0, ID_PICKUP_CLAIM, pPayload, nLength);
        break;
    case 1:
        HandleObjectShot(0, ID_OBJECT_SHOT, pPayload, nLength);
        break;
    default:
        HandleObjectBump(0, ID_OBJECT_BUMP, pPayload, nLength);
        break;
    }
    // Time moves on by the last byte, so re-shows and moves run their course.
    s_nTick += pData[nSize - 1] * 4u;
    g_pServer->Process();
    return 0;
}
