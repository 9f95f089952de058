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
#include "players/CPlayer.h"
#include "shared/network/MessageIds.h"

namespace
{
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

// The server works in a folder of its own from the first input on.
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    FuzzServer::KeepArgumentPaths(pArgc, pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzServer::StartServerOnce({.bQuiet = true, .bStayInFolder = true});
    CPlayer* pPlayer = FuzzServer::EnsureSenderAndWatcher();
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
            FuzzServer::RunFrameAfter(static_cast<u32>(nLength) * 32u + 1u);
            break;
        }
    }
    FuzzServer::RunFrameAfter(5);
    return 0;
}
