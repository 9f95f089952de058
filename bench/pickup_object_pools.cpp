// Pickups and objects at full pools: 2000 pickups with auto timers and 3000
// objects in timed moves and rotations among 100 spawned players, laid out
// so that each player has about 50 pickups and 100 objects around it. It
// measures both per-frame pool passes, one full streaming round in steady
// state, the allocations of both (none expected), and the resident memory of
// the whole server with every pool full. The players live in an in-process
// server; slots without a connection send nothing.
#include "InProcessServer.h"

#include "core/CServer.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "streaming/CStreamer.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<u64> g_nAllocations{0};
} // namespace

// Every allocation of the process is counted, so a pass that allocates shows.
// None is inlined: gcc would otherwise see malloc() or free() at a call site
// of new or delete and warn of a mismatch that these replacements make right.
[[gnu::noinline]] void* operator new(std::size_t nSize)
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(nSize ? nSize : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t nSize)
{
    return operator new(nSize);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
using InProcessServer::PLAYER_COUNT;
constexpr u32 PICKUP_COUNT = 2000;
constexpr u32 OBJECT_COUNT = 3000;
constexpr u32 FRAME_MS = 16;
constexpr i32 MOTION_MS = 60000;

class CPoolWorld
{
public:
    CPoolWorld()
    {
        // Players on a 10 x 10 grid, 150 apart, around the middle of the map.
        for (u32 i = 0; i < PLAYER_COUNT; ++i)
            InProcessServer::SpawnPlayer(i)->StorePosition(-1150.0f + 150.0f * static_cast<f32>(i % 10), -650.0f + 150.0f * static_cast<f32>(i / 10), 10.0f);
        // Pickups on a 45 x 45 grid 37 apart (about 50 within 150 of a
        // player), objects on a 55 x 55 grid 42 apart (about 100 within 240).
        for (u32 i = 0; i < PICKUP_COUNT; ++i)
        {
            const i32 nId = g_pServer->GetPickupPool()->New(1240, 0, 1, -1240.0f + 37.0f * static_cast<f32>(i % 45),
                                                            -740.0f + 37.0f * static_cast<f32>(i / 45), 10.0f, 255, 1);
            g_pServer->GetPickupPool()->Get(static_cast<u32>(nId))->SetAutoTimer(5000);
        }
        for (u32 i = 0; i < OBJECT_COUNT; ++i)
        {
            const f32 x = -1340.0f + 42.0f * static_cast<f32>(i % 55);
            const f32 y = -840.0f + 42.0f * static_cast<f32>(i / 55);
            g_pServer->GetObjectPool()->New(1337, 0, x, y, 10.0f, 255);
        }
        StartMotions();
        RunRound();
    }

    // Every object moves 30 units and turns, over a minute.
    void StartMotions()
    {
        for (u32 i = 0; i < OBJECT_COUNT; ++i)
        {
            CObject* pObject = g_pServer->GetObjectPool()->Get(i);
            const CVector v = *pObject->GetPosition();
            pObject->MoveTo(v.x + (m_bForward ? 30.0f : -30.0f), v.y, v.z, MOTION_MS);
            pObject->RotateByEuler(0.0f, 0.0f, 90.0f, MOTION_MS);
        }
        m_bForward = !m_bForward;
        m_nMotionStart = TestServer::Now();
    }

    // One frame's time; motions restart before they run out.
    void NextFrame()
    {
        m_Server.AdvanceTime(FRAME_MS);
        g_pServer->UpdateTicks();
    }
    bool MotionsDue() const { return TestServer::Now() - m_nMotionStart > static_cast<u32>(MOTION_MS) - 1000u; }

    void RunPasses()
    {
        g_pServer->GetPickupPool()->Process();
        g_pServer->GetObjectPool()->Process();
    }

    void RunRound() { InProcessServer::RunStreamingRound(); }

    // Mean number of pickups and objects streamed in per player.
    void CountStreamed(f64& fPickups, f64& fObjects) const
    {
        CStreamer* pStreamer = g_pServer->GetStreamer();
        u64 nPickups = 0;
        u64 nObjects = 0;
        for (u32 p = 0; p < PLAYER_COUNT; ++p)
        {
            for (u32 i = 0; i < PICKUP_COUNT; ++i)
                nPickups += pStreamer->IsPickupStreamedFor(p, i);
            for (u32 i = 0; i < OBJECT_COUNT; ++i)
                nObjects += pStreamer->IsObjectStreamedFor(p, i);
        }
        fPickups = static_cast<f64>(nPickups) / PLAYER_COUNT;
        fObjects = static_cast<f64>(nObjects) / PLAYER_COUNT;
    }

private:
    InProcessServer::CServerWithPlugins m_Server;
    bool m_bForward = true;
    u32 m_nMotionStart = 0;
};

void BM_PoolPasses(benchmark::State& state)
{
    CPoolWorld world;
    u64 nAllocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        world.NextFrame();
        if (world.MotionsDue())
            world.StartMotions();
        const u64 nBefore = g_nAllocations.load();
        state.ResumeTiming();
        world.RunPasses();
        nAllocations += g_nAllocations.load() - nBefore;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<f64>(nAllocations) / static_cast<f64>(state.iterations()));
}
BENCHMARK(BM_PoolPasses)->Unit(benchmark::kMicrosecond);

void BM_StreamingRound(benchmark::State& state)
{
    CPoolWorld world;
    u64 nAllocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        world.NextFrame();
        if (world.MotionsDue())
            world.StartMotions();
        world.RunPasses();
        const u64 nBefore = g_nAllocations.load();
        state.ResumeTiming();
        world.RunRound();
        nAllocations += g_nAllocations.load() - nBefore;
    }
    f64 fPickups = 0.0;
    f64 fObjects = 0.0;
    world.CountStreamed(fPickups, fObjects);
    state.counters["pickups_per_player"] = fPickups;
    state.counters["objects_per_player"] = fObjects;
    state.counters["allocs_per_round"] = benchmark::Counter(static_cast<f64>(nAllocations) / static_cast<f64>(state.iterations()));
}
BENCHMARK(BM_StreamingRound)->Unit(benchmark::kMicrosecond);

void BM_ResidentMemoryFullPools(benchmark::State& state)
{
    CPoolWorld world;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_pServer->GetObjectPool()->GetCount());
    state.counters["rss_MiB"] = static_cast<f64>(InProcessServer::ResidentKiB()) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryFullPools)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
