// The Linux clocks behind Platform::GetTickCount and the frame timer, and the
// frame sleep. The millisecond tick can be replaced so that tests advance time
// instead of sleeping.
#include "platform/Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace
{
// Read from the main thread and from the query responder's thread.
std::atomic<u32 (*)()> g_pfnTickSource{nullptr};

u64 ReadMonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<u64>(ts.tv_sec) * 1000000000ull + static_cast<u64>(ts.tv_nsec);
}
} // namespace

namespace Platform
{
/*
==================
GetTickCount

Milliseconds of the monotonic clock cut to 32 bits: it wraps like the tick
count it stands for.
==================
*/
u32 GetTickCount()
{
    if (u32 (*pfnSource)() = g_pfnTickSource.load())
        return pfnSource();
    return static_cast<u32>(ReadMonotonicNs() / 1000000ull);
}

/*
==================
SetTickSource
==================
*/
void SetTickSource(u32 (*pfnSource)())
{
    g_pfnTickSource.store(pfnSource);
}

/*
==================
GetHighResCounter
==================
*/
u64 GetHighResCounter()
{
    return ReadMonotonicNs();
}

/*
==================
GetHighResFrequency
==================
*/
u64 GetHighResFrequency()
{
    return 1000000000ull;
}

/*
==================
SleepMs

Sleeps the whole time even when a signal interrupts the sleep.
==================
*/
void SleepMs(u32 nMilliseconds)
{
    timespec request{};
    request.tv_sec = static_cast<time_t>(nMilliseconds / 1000);
    request.tv_nsec = static_cast<long>(nMilliseconds % 1000) * 1000000L;
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}
} // namespace Platform
