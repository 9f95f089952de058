/*
 * sample_plugin: the smallest useful Zelk server plugin.
 *
 * It keeps the function table, fills three event slots and logs through the
 * table's log entry: once at start-up, once every 60 seconds of frames, and
 * once at shutdown. Build it as a shared library, put it at
 * plugins/sample_plugin.so beside the server and name it in server.cfg:
 *
 *     plugins sample_plugin
 */
#include "zelkplugin.h"

static ServerFunctionTable* s_pFunctions;
static int32_t s_nPluginId;
static float s_fSecondsSinceLog;
static uint32_t s_nFrames;

/* All of the world exists now: this is where a game mode sets itself up. */
static int32_t OnServerInitialise(void)
{
    s_pFunctions->LogMessage("sample_plugin: server initialised (plugin %d of %d)", s_nPluginId + 1,
                             s_pFunctions->GetNumberOfPlugins());
    return 1; /* 0 here would stop the server */
}

/* Called at the end of every frame; log only now and then. */
static void OnServerFrame(float elapsedSeconds)
{
    ++s_nFrames;
    s_fSecondsSinceLog += elapsedSeconds;
    if (s_fSecondsSinceLog >= 60.0f)
    {
        s_pFunctions->LogMessage("sample_plugin: %u frames so far", s_nFrames);
        s_fSecondsSinceLog = 0.0f;
    }
}

static void OnServerShutdown(void)
{
    s_pFunctions->LogMessage("sample_plugin: shutting down after %u frames", s_nFrames);
}

/*
 * The one exported function. The server object does not exist yet: only
 * entries 1 and 3 to 10 work here, so keep to recording the table, checking
 * the version and filling the callback slots.
 */
ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info)
{
    if (functions->structSize < sizeof(ServerFunctionTable) || functions->GetServerVersion() != ZELK_SERVER_VERSION)
        return 0;

    s_pFunctions = functions;
    s_nPluginId = info->pluginId;

    callbacks->OnServerInitialise = OnServerInitialise;
    callbacks->OnServerFrame = OnServerFrame;
    callbacks->OnServerShutdown = OnServerShutdown;

    functions->LogMessage("sample_plugin: loaded as '%s'", info->name);
    return 1;
}
