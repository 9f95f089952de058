// Fuzz target: arbitrary payloads of the vehicle messages 151, 179, 180 and
// 181 from a joined, spawned client, through the real handlers of an
// in-process server with vehicles around it and a second player watching,
// followed by a frame (vehicle pass, relays, respawns, proximity round).
// The first byte picks the message; the rest is its payload.
#include "FuzzServer.h"

#include "core/CServer.h"
#include "core/ServerMain.h"
#include "entities/CVehiclePool.h"
#include "net/SyncHandlers.h"
#include "net/VehicleHandlers.h"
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

// Vehicles 1..3 near the players (re-made when gone).
void EnsureVehicles()
{
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    while (pPool->GetCount() < 3)
        pPool->New(130 + static_cast<i32>(pPool->GetCount()), 1, 5.0f * static_cast<f32>(pPool->GetCount()), 5.0f, 3.0f, 0.0f, 1, 2);
}

void StartServer()
{
    char szPrevious[4096];
    char szFolder[] = "/tmp/zelk-fuzz-vehicles-XXXXXX";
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
    EnsureVehicles();

    const u8* pPayload = pData + 1;
    const u32 nLength = static_cast<u32>(nSize - 1);
    switch (pData[0] & 3)
    {
    case 0:
        HandleUnoccupiedVehicleSync(0, ID_UNOCCUPIED_VEHICLE_SYNC, pPayload, nLength);
        break;
    case 1:
        HandleVehicleExploded(0, ID_VEHICLE_EXPLODED, pPayload, nLength);
        break;
    case 2:
        HandleVehicleFlagReport(0, ID_VEHICLE_FLAG_REPORT, pPayload, nLength);
        break;
    default:
        HandleVehicleRadioChange(0, ID_VEHICLE_RADIO_CHANGE, pPayload, nLength);
        break;
    }
    // Time moves on by the second byte (times 64), so wrecks respawn and the
    // proximity rounds hand the vehicles to the players.
    s_nTick += nSize > 1 ? pData[1] * 64u : 1u;
    g_pServer->Process();
    return 0;
}
