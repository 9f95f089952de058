// The vehicles' cost per frame: 100 spawned players and 1000 vehicles, all of
// them within stream-in range of player 0 (a 380 x 380 square around it; the
// other 99 players stand spread over the map, 300 and 380 units apart). It
// measures one vehicle pool pass with nothing to do (the clock stopped, and
// running 5 ms a frame) and with 1000 pending unoccupied reports, one
// proximity check, one update of player 0 that streams every vehicle in and
// the steady update, the steady frame's vehicle work, and the resident
// memory of the whole server. Slots without a connection send nothing, so
// only the server's own work is measured.
#include "InProcessServer.h"

#include "core/CServer.h"
#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "streaming/CStreamer.h"

#include <benchmark/benchmark.h>

namespace
{
using InProcessServer::PLAYER_COUNT;
constexpr u32 VEHICLE_COUNT = 1000;
constexpr f32 SQUARE = 380.0f;

class CVehicleWorld
{
public:
    CVehicleWorld()
    {
        for (u32 i = 0; i < PLAYER_COUNT; ++i)
        {
            CPlayer* pPlayer = InProcessServer::SpawnPlayer(i);
            if (i == 0)
                pPlayer->StorePosition(0.0f, 0.0f, 10.0f);
            else
                pPlayer->StorePosition(-2000.0f + 300.0f * static_cast<f32>(i % 10), -1900.0f + 380.0f * static_cast<f32>(i / 10), 10.0f);
        }
        // A 40 x 25 lattice over the square around player 0.
        for (u32 i = 0; i < VEHICLE_COUNT; ++i)
        {
            const f32 x = -SQUARE / 2 + SQUARE * static_cast<f32>(i % 40) / 39.0f;
            const f32 y = -SQUARE / 2 + SQUARE * static_cast<f32>(i / 40) / 24.0f;
            g_pServer->GetVehiclePool()->New(130 + static_cast<i32>(i % 30), 1, x, y, 10.0f, 0.0f, 1, 1);
        }
        UpdatePlayer0();
    }

    static CPlayer* Player0() { return g_pServer->GetPlayerPool()->GetPlayer(0); }
    static void UpdatePlayer0() { g_pServer->GetStreamer()->UpdatePlayer(Player0()); }
    static u32 StreamedForPlayer0()
    {
        u32 nCount = 0;
        for (u32 nId = 1; nId <= VEHICLE_COUNT; ++nId)
            nCount += g_pServer->GetStreamer()->IsVehicleStreamedFor(0, nId) ? 1 : 0;
        return nCount;
    }
    // Player 0 becomes the proximity syncer of every vehicle (as if it were
    // the nearest player to each).
    static void ClaimAll()
    {
        CVehiclePool* pPool = g_pServer->GetVehiclePool();
        for (u32 nId = 1; nId <= VEHICLE_COUNT; ++nId)
            pPool->GetAt(static_cast<i32>(nId))->RequestProximitySync(0, 1.0f);
    }

    // One frame's time of the real loop (a frame, then a 5 ms sleep).
    void NextFrame()
    {
        m_Server.AdvanceTime(5);
        g_pServer->UpdateTicks();
    }

private:
    InProcessServer::CServerWithPlugins m_Server;
};

void BM_VehiclePassIdle(benchmark::State& state)
{
    CVehicleWorld world;
    g_pServer->GetVehiclePool()->Process();
    for (auto _ : state)
        g_pServer->GetVehiclePool()->Process();
    state.counters["vehicles"] = g_pServer->GetVehiclePool()->GetCount();
}
BENCHMARK(BM_VehiclePassIdle)->Unit(benchmark::kMicrosecond);

// The same with the clock running 5 ms a frame: each vehicle's 500 ms check
// comes round, about ten of the 1000 per pass.
void BM_VehiclePassIdleRunningClock(benchmark::State& state)
{
    CVehicleWorld world;
    g_pServer->GetVehiclePool()->Process();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.NextFrame();
        state.ResumeTiming();
        g_pServer->GetVehiclePool()->Process();
    }
}
BENCHMARK(BM_VehiclePassIdleRunningClock)->Unit(benchmark::kMicrosecond);

// Each pass relays 1000 applied reports (to the viewers but the syncer) and
// raises 1000 update events; the reports are applied outside the timing.
void BM_VehiclePassPendingReports(benchmark::State& state)
{
    CVehicleWorld world;
    CVehicleWorld::ClaimAll();
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    VehicleSyncRecord record{};
    record.fRotation[3] = 1.0f;
    record.fHealth = 900.0f;
    u32 nApplied = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (u32 nId = 1; nId <= VEHICLE_COUNT; ++nId)
        {
            CVehicle* pVehicle = pPool->GetAt(static_cast<i32>(nId));
            const CVector& p = *pVehicle->GetPositionPtr();
            record.fPosition[0] = p.x;
            record.fPosition[1] = p.y;
            record.fPosition[2] = p.z;
            nApplied += pVehicle->ApplySync(0, record) ? 1 : 0;
        }
        state.ResumeTiming();
        pPool->Process();
    }
    state.counters["applied_per_pass"] = static_cast<double>(nApplied) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VehiclePassPendingReports)->Unit(benchmark::kMicrosecond);

void BM_ProximityCheck(benchmark::State& state)
{
    CVehicleWorld world;
    CVehicle* pVehicle = g_pServer->GetVehiclePool()->GetAt(500);
    for (auto _ : state)
        g_pServer->GetStreamer()->CheckVehicleProximity(pVehicle);
    state.counters["syncer"] = pVehicle->GetSyncer();
}
BENCHMARK(BM_ProximityCheck)->Unit(benchmark::kMicrosecond);

// Player 0 comes back from far away: one update streams in all 1000.
void BM_PlayerUpdateStreamsInAll(benchmark::State& state)
{
    CVehicleWorld world;
    CPlayer* pPlayer = CVehicleWorld::Player0();
    for (auto _ : state)
    {
        state.PauseTiming();
        pPlayer->StorePosition(1500.0f, 1900.0f, 10.0f);
        CVehicleWorld::UpdatePlayer0();
        pPlayer->StorePosition(0.0f, 0.0f, 10.0f);
        state.ResumeTiming();
        CVehicleWorld::UpdatePlayer0();
    }
    state.counters["streamed"] = CVehicleWorld::StreamedForPlayer0();
}
BENCHMARK(BM_PlayerUpdateStreamsInAll)->Unit(benchmark::kMicrosecond);

void BM_PlayerUpdateSteady(benchmark::State& state)
{
    CVehicleWorld world;
    for (auto _ : state)
        CVehicleWorld::UpdatePlayer0();
    state.counters["streamed"] = CVehicleWorld::StreamedForPlayer0();
}
BENCHMARK(BM_PlayerUpdateSteady)->Unit(benchmark::kMicrosecond);

// One steady frame's vehicle work at its worst: the pool pass, one step of
// the proximity round and the round's update of the player that sees all
// 1000 vehicles.
void BM_SteadyFrameVehicleWork(benchmark::State& state)
{
    CVehicleWorld world;
    CVehicleWorld::ClaimAll();
    for (auto _ : state)
    {
        g_pServer->GetVehiclePool()->Process();
        g_pServer->GetStreamer()->ProcessVehicleProximity();
        CVehicleWorld::UpdatePlayer0();
    }
}
BENCHMARK(BM_SteadyFrameVehicleWork)->Unit(benchmark::kMicrosecond);

// Resident memory of the process with the server full: 100 players, 1000
// vehicles, all streamed for player 0.
void BM_ResidentMemoryFull(benchmark::State& state)
{
    CVehicleWorld world;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_pServer->GetVehiclePool()->GetCount());
    state.counters["rss_MiB"] = static_cast<double>(InProcessServer::ResidentKiB()) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryFull)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
