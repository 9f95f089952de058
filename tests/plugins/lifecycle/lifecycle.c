/* A plugin that logs the server-wide events through the function table, so
 * that a process test can follow start-up, the first frame and shutdown. */
#include "zelkplugin.h"

/* Stored by ZelkPluginInit before the callbacks are registered; each callback logs through it, so
   none may run earlier. */
static ServerFunctionTable* s_pFunctions;
static int s_nFrames;

static int32_t OnServerInitialise(void)
{
    s_pFunctions->LogMessage("lifecycle: OnServerInitialise");
    return 1;
}

static void OnServerShutdown(void)
{
    s_pFunctions->LogMessage("lifecycle: OnServerShutdown after %d frames", s_nFrames);
}

static void OnServerFrame(float elapsedSeconds)
{
    /* The post-increment tests the old value, so only the first call logs, while the counter runs
       on to the total that OnServerShutdown prints. An elapsed time of exactly 0 counts as ok. */
    if (s_nFrames++ == 0)
        s_pFunctions->LogMessage("lifecycle: first OnServerFrame %s", elapsedSeconds >= 0.0f ? "ok" : "negative");
}

static void OnServerPerformanceReport(int32_t count, const char* const* descriptions, const uint64_t* totals)
{
    (void)totals;
    /* The first description is read only when count is above 0; an empty report logs an empty
       string in its place. */
    s_pFunctions->LogMessage("lifecycle: OnServerPerformanceReport %d %s", count, count > 0 ? descriptions[0] : "");
}

ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info)
{
    s_pFunctions = functions;
    functions->LogMessage("lifecycle: ZelkPluginInit id %d of %d", info->pluginId, functions->GetNumberOfPlugins());
    callbacks->OnServerInitialise = OnServerInitialise;
    callbacks->OnServerShutdown = OnServerShutdown;
    callbacks->OnServerFrame = OnServerFrame;
    callbacks->OnServerPerformanceReport = OnServerPerformanceReport;
    return 1;
}
