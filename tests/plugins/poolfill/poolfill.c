/*
 * The pool benchmark's plugin: at start-up it fills every pool (1000 parked
 * vehicles, 2000 pickups and 3000 objects spread over the map), unless the
 * environment sets POOLFILL_EMPTY; every performance report is appended to
 * "perf.txt" in the working folder as one line: the frames since the last
 * report, then the eight profiler totals in microseconds.
 */
#include "zelkplugin.h"

#include <stdio.h>
#include <stdlib.h>

static ServerFunctionTable* s_pFunctions;
static unsigned long long s_nFrames;

/* Point i of n on a grid over the map (x -2300..1500, y -1900..1900). */
static void Spread(int i, int n, float* x, float* y)
{
    int side = 1;
    while (side * side < n)
        ++side;
    *x = -2300.0f + 3800.0f * (float)(i % side) / (float)side;
    *y = -1900.0f + 3800.0f * (float)(i / side) / (float)side;
}

static int32_t OnServerInitialise(void)
{
    int i;
    float x, y;
    if (getenv("POOLFILL_EMPTY"))
        return 1;
    for (i = 0; i < 1000; ++i)
    {
        Spread(i, 1000, &x, &y);
        s_pFunctions->CreateVehicle(130 + i % 30, 1, x, y, 10.0f, 0.0f, i % 8, i % 5);
    }
    for (i = 0; i < 2000; ++i)
    {
        Spread(i, 2000, &x, &y);
        s_pFunctions->CreatePickup(1240 + i % 10, 0, 1, x + 3.0f, y, 10.0f, 255, 0);
    }
    for (i = 0; i < 3000; ++i)
    {
        Spread(i, 3000, &x, &y);
        s_pFunctions->CreateObject(1000 + i % 50, 0, x, y + 3.0f, 10.0f, 255);
    }
    return 1;
}

static void OnServerFrame(float elapsedSeconds)
{
    (void)elapsedSeconds;
    ++s_nFrames;
}

static void OnServerPerformanceReport(int32_t count, const char* const* descriptions, const uint64_t* totals)
{
    FILE* pFile = fopen("perf.txt", "a");
    int i;
    (void)descriptions;
    if (!pFile)
        return;
    fprintf(pFile, "%llu", s_nFrames);
    for (i = 0; i < count; ++i)
        fprintf(pFile, " %llu", (unsigned long long)totals[i]);
    fprintf(pFile, "\n");
    fclose(pFile);
    s_nFrames = 0;
}

ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info)
{
    (void)info;
    s_pFunctions = functions;
    callbacks->OnServerInitialise = OnServerInitialise;
    callbacks->OnServerFrame = OnServerFrame;
    callbacks->OnServerPerformanceReport = OnServerPerformanceReport;
    return 1;
}
