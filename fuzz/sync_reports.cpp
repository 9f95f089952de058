// Fuzz target: arbitrary payloads of the state reports 147 to 150 from a
// joined, spawned client, through the real handlers of an in-process server
// with a second player watching, followed by a frame (relay, kick, streamer).
// The first byte picks the report; the rest is its payload.
#include "FuzzServer.h"

#include "net/SyncHandlers.h"
#include "shared/network/MessageIds.h"

namespace
{
const FuzzServer::SMessage kReports[] = {
    {&HandleOnFootSync, ID_ONFOOT_SYNC},
    {&HandleAimSync, ID_AIM_SYNC},
    {&HandleDriverSync, ID_DRIVER_SYNC},
    {&HandlePassengerSync, ID_PASSENGER_SYNC},
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzServer::StartServerOnce({.szName = "sync"});
    if (nSize == 0)
        return 0;
    FuzzServer::EnsureSenderAndWatcher();

    FuzzServer::SendFromPlayer0(kReports, pData, nSize);
    // Time moves on by the second byte, so rounds, markers and away run.
    FuzzServer::RunFrameAfter(nSize > 1 ? pData[1] * 8u : 1u);
    return 0;
}
