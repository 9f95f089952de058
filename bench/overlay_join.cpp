// The overlays' cost: the join of the 100th player with every overlay table
// full (1000 hidden map objects, 50 key binds, 100 markers seen by the
// joiner, 20 radio stations), one show-for-all of a screen image with 100
// players, and one key-bind send with 100 players. The players live in an
// in-process server; the joiner is either a slot without a connection (the
// server's own work: table walks and message building) or a real RakNet
// client on loopback (the messages queued in the library too). The other 99
// players have no connection, so their sends cost only the lookup.
#include "InProcessServer.h"

#include "core/CServer.h"
#include "players/CPlayerPool.h"
#include "plugins/FunctionTable.h"
#include "shared/network/CNetwork.h"
#include "streaming/CKeyBinds.h"
#include "streaming/CMarkers.h"
#include "streaming/CScreenImages.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{
using InProcessServer::PLAYER_COUNT;

// An in-process server with every overlay table full, players 1..99 joined
// without connections and, when asked, a real client connected in slot 0.
class COverlayWorld
{
public:
    explicit COverlayWorld(bool bRealJoiner)
    {
        if (bRealJoiner)
            ConnectClient();

        ServerFunctionTable* pF = g_pServerFunctions;
        for (i32 i = 0; i < 1000; ++i)
            pF->HideMapObject(i, i * 3, i * 5, i * 7);
        for (i32 i = 0; i < 50; ++i)
            pF->RegisterKeyBind(i, i & 1, 10 + i, 20 + i, 30 + i);
        CKeyBinds::SyncChanges();
        for (i32 i = 0; i < 100; ++i)
            pF->CreateMarker(i, 0, static_cast<f32>(i), 1.0f, 2.0f, 3, 0xFF00FF00, 5);
        for (i32 i = 11; i <= 30; ++i)
            pF->AddRadioStream(i, ("Station " + std::to_string(i)).c_str(), ("http://radio.example/stream/" + std::to_string(i)).c_str(), 1);
        pF->CreateScreenImage(0, "images/logo.png", 100, 200, 16, 16, 0.5f, 200);

        for (u32 i = 1; i < PLAYER_COUNT; ++i)
            Join(i);
    }
    ~COverlayWorld()
    {
        for (i32 i = 0; i < CMarkers::MAX_MARKERS; ++i)
            CMarkers::Destroy(i);
        CScreenImages::Destroy(0);
        m_Server.Stop();
        if (m_pClient)
        {
            m_pClient->Shutdown(0);
            RakNet::RakPeerInterface::DestroyInstance(m_pClient);
        }
    }

    static void Join(u32 nSlot) { InProcessServer::JoinPlayer(nSlot); }
    static void Leave(u32 nSlot) { g_pServer->GetPlayerPool()->Delete(static_cast<i32>(nSlot), 0); }

    // Lets the library deliver what was queued and drops it at the client.
    void Drain()
    {
        if (!m_pClient)
            return;
        usleep(2000);
        for (RakNet::Packet* p = m_pClient->Receive(); p; m_pClient->DeallocatePacket(p), p = m_pClient->Receive())
        {
        }
    }

private:
    void ConnectClient()
    {
        m_pClient = RakNet::RakPeerInterface::GetInstance();
        RakNet::SocketDescriptor socket(0, "127.0.0.1");
        if (m_pClient->Startup(1, &socket, 1) != RakNet::RAKNET_STARTED ||
            m_pClient->Connect("127.0.0.1", static_cast<unsigned short>(m_Server.Port()), "", 1) != RakNet::CONNECTION_ATTEMPT_STARTED)
            std::abort();
        for (int i = 0; i < 2500; ++i)
        {
            for (RakNet::Packet* p = m_pClient->Receive(); p; m_pClient->DeallocatePacket(p), p = m_pClient->Receive())
            {
                if (p->length > 0 && p->data[0] == ID_CONNECTION_REQUEST_ACCEPTED)
                    m_bConnected = true;
            }
            if (m_bConnected && g_pNetwork->GetPeer()->GetSystemAddressFromIndex(0) != RakNet::UNASSIGNED_SYSTEM_ADDRESS)
                return;
            usleep(2000);
        }
        std::abort();
    }

    InProcessServer::CServerWithPlugins m_Server;
    RakNet::RakPeerInterface* m_pClient = nullptr;
    bool m_bConnected = false;
};

// The 100th player's join sequence (its leave is not timed).
void JoinHundredth(benchmark::State& state, bool bRealJoiner)
{
    COverlayWorld world(bRealJoiner);
    for (auto _ : state)
    {
        COverlayWorld::Join(0);
        state.PauseTiming();
        COverlayWorld::Leave(0);
        world.Drain();
        state.ResumeTiming();
    }
    state.counters["players"] = static_cast<double>(g_pServer->GetPlayerPool()->GetCount() + 1);
}

void BM_JoinHundredthPlayer(benchmark::State& state)
{
    JoinHundredth(state, false);
}
BENCHMARK(BM_JoinHundredthPlayer)->Unit(benchmark::kMicrosecond);

void BM_JoinHundredthPlayerOnLoopback(benchmark::State& state)
{
    JoinHundredth(state, true);
}
BENCHMARK(BM_JoinHundredthPlayerOnLoopback)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_ShowImageForAll100(benchmark::State& state)
{
    COverlayWorld world(true);
    COverlayWorld::Join(0);
    u32 nRound = 0;
    for (auto _ : state)
    {
        g_pServerFunctions->ShowScreenImageForAll(0);
        if (++nRound % 256 == 0)
        {
            state.PauseTiming();
            world.Drain();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ShowImageForAll100)->Unit(benchmark::kMicrosecond);

// One bind changed, and all 50 changed, sent once to every connection.
void KeyBindSync(benchmark::State& state, i32 nChanged)
{
    COverlayWorld world(true);
    COverlayWorld::Join(0);
    u32 nRound = 0;
    for (auto _ : state)
    {
        for (i32 i = 0; i < nChanged; ++i)
            g_pServerFunctions->RegisterKeyBind(i, 1, 40 + i, 0, 0);
        CKeyBinds::SyncChanges();
        if (++nRound % 256 == 0)
        {
            state.PauseTiming();
            world.Drain();
            state.ResumeTiming();
        }
    }
}

void BM_KeyBindSyncOneChange100(benchmark::State& state)
{
    KeyBindSync(state, 1);
}
BENCHMARK(BM_KeyBindSyncOneChange100)->Unit(benchmark::kMicrosecond);

void BM_KeyBindSyncAllChanged100(benchmark::State& state)
{
    KeyBindSync(state, 50);
}
BENCHMARK(BM_KeyBindSyncAllChanged100)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
