// Fuzz target: sequences of the vehicle entry messages (171 entry request,
// 172 hold clear) and the seat reports (149 driver, 150 passenger) from a
// joined, spawned client next to three vehicles of the three type classes,
// with a second player watching, through the real handlers of an in-process
// server; time moves on and frames run between them (timeouts, relays).
//
// The input is a list of steps: a kind byte, a length byte and that many
// payload bytes (cut at the end of the input).
#include "FuzzServer.h"

#include "core/CServer.h"
#include "entities/CVehiclePool.h"
#include "net/SyncHandlers.h"
#include "net/VehicleHandlers.h"
#include "platform/Clock.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/MessageIds.h"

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

// Vehicles 1, 2 and 3 (type classes 0, 1 and 2) where the player stands.
void EnsureVehicles(const CPlayer* pPlayer)
{
    static const i32 s_nModels[3] = {130, 166, 136};
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    const CVector& v = *pPlayer->GetPositionPtr();
    for (i32 i = 0; i < 3; ++i)
    {
        if (!pPool->GetAt(i + 1))
            pPool->New(s_nModels[i], 1, v.x + 2.0f, v.y, v.z, 0.0f, 1, 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bStarted = false;
    if (!s_bStarted)
    {
        Platform::SetTickSource(&FuzzTickSource);
        g_pPluginManager = new CPluginManager();
        g_pServerFunctions = g_pPluginManager->GetFunctionTable();
        FuzzServer::StartServerInTempFolder();
        s_bStarted = true;
    }
    EnsurePlayer(1, "Watcher");
    CPlayer* pPlayer = EnsurePlayer(0, "Fuzzer");
    EnsureVehicles(pPlayer);

    size_t nAt = 0;
    while (nAt + 2 <= nSize)
    {
        const u8 nKind = pData[nAt];
        size_t nLength = pData[nAt + 1];
        nAt += 2;
        if (nLength > nSize - nAt)
            nLength = nSize - nAt;
        const u8* pPayload = pData + nAt;
        const u32 nPayloadLength = static_cast<u32>(nLength);
        nAt += nLength;
        switch (nKind % 5)
        {
        case 0:
            HandleVehicleEnterRequest(0, ID_VEHICLE_ENTER_REQUEST, pPayload, nPayloadLength);
            break;
        case 1:
            HandleDriverSync(0, ID_DRIVER_SYNC, pPayload, nPayloadLength);
            break;
        case 2:
            HandlePassengerSync(0, ID_PASSENGER_SYNC, pPayload, nPayloadLength);
            break;
        case 3:
            HandleEntryHoldClear(0, ID_ENTRY_HOLD_CLEAR, pPayload, nPayloadLength);
            break;
        default:
            // Time moves on by the length times 32 ms, then one frame.
            s_nTick += static_cast<u32>(nLength) * 32u + 1u;
            g_pServer->Process();
            break;
        }
    }
    s_nTick += 5;
    g_pServer->Process();
    return 0;
}
