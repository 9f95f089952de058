// The platform's clocks and the frame sleep. Time is read only here, so that
// tests can replace the millisecond tick and advance it instead of sleeping.
#pragma once

#include "shared/Types.h"

namespace Platform
{
// Milliseconds of CLOCK_MONOTONIC truncated to 32 bits (wraps like the
// original tick count), or the test source when one is set.
u32 GetTickCount();

// Replaces the millisecond tick source; null restores the real clock.
void SetTickSource(u32 (*pfnSource)());

// High-resolution counter in nanoseconds and its frequency (per second).
u64 GetHighResCounter();
u64 GetHighResFrequency();

// Sleeps for the given number of milliseconds.
void SleepMs(u32 nMilliseconds);
} // namespace Platform
