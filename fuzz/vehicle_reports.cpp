// Fuzz target: arbitrary payloads of the vehicle messages 151, 179, 180 and
// 181 from a joined, spawned client, through the real handlers of an
// in-process server with vehicles around it and a second player watching,
// followed by a frame (vehicle pass, relays, respawns, proximity round).
// The first byte picks the message; the rest is its payload.
#include "FuzzServer.h"

#include "core/CServer.h"
#include "entities/CVehiclePool.h"
#include "net/SyncHandlers.h"
#include "net/VehicleHandlers.h"
#include "shared/network/MessageIds.h"

namespace
{
// Vehicles 1..3 near the players (re-made when gone).
void EnsureVehicles()
{
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    while (pPool->GetCount() < 3)
        pPool->New(130 + static_cast<i32>(pPool->GetCount()), 1, 5.0f * static_cast<f32>(pPool->GetCount()), 5.0f, 3.0f, 0.0f, 1, 2);
}

const FuzzServer::SMessage kMessages[] = {
    {&HandleUnoccupiedVehicleSync, ID_UNOCCUPIED_VEHICLE_SYNC},
    {&HandleVehicleExploded, ID_VEHICLE_EXPLODED},
    {&HandleVehicleFlagReport, ID_VEHICLE_FLAG_REPORT},
    {&HandleVehicleRadioChange, ID_VEHICLE_RADIO_CHANGE},
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzServer::StartServerOnce({.szName = "vehicles"});
    if (nSize == 0)
        return 0;
    FuzzServer::EnsureSenderAndWatcher();
    EnsureVehicles();

    FuzzServer::SendFromPlayer0(kMessages, pData, nSize);
    // Time moves on by the second byte (times 64), so wrecks respawn and the
    // proximity rounds hand the vehicles to the players.
    FuzzServer::RunFrameAfter(nSize > 1 ? pData[1] * 64u : 1u);
    return 0;
}
