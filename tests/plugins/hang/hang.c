/* A plugin whose first OnServerFrame logs a line and never returns, as a
 * plugin caught in a loop would: the frame loop stops there for good, and a
 * process test looks for the server's lines in its log file. */
#include "zelkplugin.h"

#include <unistd.h>

static ServerFunctionTable* s_pFunctions;

static void OnServerFrame(float elapsedSeconds)
{
    (void)elapsedSeconds;
    s_pFunctions->LogMessage("hang: looping for ever in the first frame");
    for (;;)
        usleep(10000);
}

ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info)
{
    (void)info;
    s_pFunctions = functions;
    callbacks->OnServerFrame = OnServerFrame;
    return 1;
}
