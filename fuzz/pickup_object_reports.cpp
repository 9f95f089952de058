// Fuzz target: arbitrary payloads of the pickup claim (178), object shot
// (182) and object bump (183) from a joined, spawned client, through the real
// handlers of an in-process server with timed pickups and moving objects
// around the player, followed by a frame (re-shows, coarse steps, streamer).
// The first byte picks the message; the rest is its payload.
#include "FuzzServer.h"

#include "core/CServer.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"
#include "net/PickupObjectHandlers.h"
#include "shared/network/MessageIds.h"

namespace
{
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

const FuzzServer::SMessage kMessages[] = {
    {&HandlePickupClaim, ID_PICKUP_CLAIM},
    {&HandleObjectShot, ID_OBJECT_SHOT},
    {&HandleObjectBump, ID_OBJECT_BUMP},
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (FuzzServer::StartServerOnce({.szName = "pickups"}))
    {
        FuzzServer::EnsurePlayer(0, "Fuzzer");
        PopulateWorld();
    }
    if (nSize == 0)
        return 0;
    FuzzServer::EnsurePlayer(0, "Fuzzer");

    FuzzServer::SendFromPlayer0(kMessages, pData, nSize);
    // Time moves on by the last byte, so re-shows and moves run their course.
    FuzzServer::RunFrameAfter(pData[nSize - 1] * 4u);
    return 0;
}
