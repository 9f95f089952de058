/* A plugin whose init entry refuses it. */
#include "zelkplugin.h"

ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info)
{
    (void)functions;
    (void)info;
    /* Filled slots of a refused plugin must never be called. */
    callbacks->OnServerInitialise = 0;
    return 0;
}
