/* A plugin that accepts its init but refuses OnServerInitialise, which must
 * stop the server. */
#include "zelkplugin.h"

static ServerFunctionTable* s_pFunctions;

static int32_t OnServerInitialise(void)
{
    s_pFunctions->LogMessage("refuse_server_init: OnServerInitialise");
    return 0;
}

static void OnServerShutdown(void)
{
    s_pFunctions->LogMessage("refuse_server_init: OnServerShutdown");
}

ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info)
{
    (void)info;
    s_pFunctions = functions;
    callbacks->OnServerInitialise = OnServerInitialise;
    callbacks->OnServerShutdown = OnServerShutdown;
    return 1;
}
