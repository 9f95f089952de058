// The streamer's cost: one full round (every one of 100 players brought up
// to date once) with all players in range of each other and with players
// spread over the map, and one viewer loop over 99 viewers. The players live
// in an in-process server; slots without a connection send nothing, so only
// the streamer's own work is measured.
#include "InProcessServer.h"

#include "core/CServer.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "streaming/CStreamer.h"

#include <benchmark/benchmark.h>

namespace
{
using InProcessServer::PLAYER_COUNT;

// An in-process server with 100 spawned players placed by the layout.
class CStreamerWorld
{
public:
    explicit CStreamerWorld(bool bSpread)
    {
        for (u32 i = 0; i < PLAYER_COUNT; ++i)
        {
            // In range: a 10 x 10 block 5 units apart. Spread: 300 units
            // apart along x and 380 along y, so each sees about two others.
            const f32 fStepX = bSpread ? 300.0f : 5.0f;
            const f32 fStepY = bSpread ? 380.0f : 5.0f;
            InProcessServer::SpawnPlayer(i)->StorePosition(-1500.0f + fStepX * static_cast<f32>(i % 10), -1700.0f + fStepY * static_cast<f32>(i / 10), 10.0f);
        }
        // Settle the views: after one round every pair in range is streamed.
        RunRound();
    }

    void RunRound() { InProcessServer::RunStreamingRound(); }

private:
    InProcessServer::CServerWithPlugins m_Server;
};

void BM_StreamerRoundAllInRange(benchmark::State& state)
{
    CStreamerWorld world(false);
    for (auto _ : state)
        world.RunRound();
    state.counters["viewers_of_0"] = g_pServer->GetStreamer()->GetViewerCount(0);
}
BENCHMARK(BM_StreamerRoundAllInRange)->Unit(benchmark::kMicrosecond);

void BM_StreamerRoundSpread(benchmark::State& state)
{
    CStreamerWorld world(true);
    for (auto _ : state)
        world.RunRound();
    state.counters["viewers_of_55"] = g_pServer->GetStreamer()->GetViewerCount(55);
}
BENCHMARK(BM_StreamerRoundSpread)->Unit(benchmark::kMicrosecond);

// A round in which every pair changes: all move out of range, then back.
void BM_StreamerRoundEveryoneMoves(benchmark::State& state)
{
    CStreamerWorld world(false);
    bool bFar = false;
    for (auto _ : state)
    {
        bFar = !bFar;
        for (u32 i = 0; i < PLAYER_COUNT; ++i)
        {
            CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(i);
            const f32 fStep = bFar ? 390.0f : 5.0f;
            pPlayer->StorePosition(-1500.0f + fStep * static_cast<f32>(i % 10), -1700.0f + fStep * static_cast<f32>(i / 10), 10.0f);
        }
        world.RunRound();
    }
}
BENCHMARK(BM_StreamerRoundEveryoneMoves)->Unit(benchmark::kMicrosecond);

bool CountViewer(CPlayer* pViewer, CPlayer*, void* pContext)
{
    ++*static_cast<u32*>(pContext);
    benchmark::DoNotOptimize(pViewer);
    return true;
}

void BM_ViewerLoop99(benchmark::State& state)
{
    CStreamerWorld world(false);
    CPlayer* pTarget = g_pServer->GetPlayerPool()->GetPlayer(0);
    u32 nCount = 0;
    for (auto _ : state)
        g_pServer->GetStreamer()->ForEachPlayerViewer(pTarget, &CountViewer, &nCount);
    benchmark::DoNotOptimize(nCount);
    state.counters["viewers"] = g_pServer->GetStreamer()->GetViewerCount(0);
}
BENCHMARK(BM_ViewerLoop99)->Unit(benchmark::kNanosecond);
} // namespace

BENCHMARK_MAIN();
