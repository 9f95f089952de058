/*
 * banops: a test plugin that runs the ban entries (134 and 135) in the real
 * server. On the first server frame it reads "banops.cfg" in the working
 * folder, one operation a line ("ban ADDRESS" or "unban ADDRESS"), runs each
 * and logs "[banops] <op> <address> -> <result>, banned <IsIPBanned>", then
 * "[banops] done". "remove FILE" deletes a file of the folder in between, as
 * an operator would by hand (its result is that of remove()).
 */
#include "zelkplugin.h"

#include <stdio.h>
#include <string.h>

static ServerFunctionTable* s_pFunctions;
static int s_bDone;

static void OnServerFrame(float elapsedSeconds)
{
    FILE* pFile;
    char szOperation[16];
    char szAddress[64];
    (void)elapsedSeconds;
    if (s_bDone)
        return;
    s_bDone = 1;
    pFile = fopen("banops.cfg", "r");
    while (pFile && fscanf(pFile, "%15s %63s", szOperation, szAddress) == 2)
    {
        int32_t nResult = -1;
        if (strcmp(szOperation, "ban") == 0)
            nResult = s_pFunctions->BanIP(szAddress);
        else if (strcmp(szOperation, "unban") == 0)
            nResult = s_pFunctions->UnbanIP(szAddress);
        else if (strcmp(szOperation, "remove") == 0)
            nResult = remove(szAddress);
        s_pFunctions->LogMessage("[banops] %s %s -> %d, banned %d", szOperation, szAddress, nResult,
                                 s_pFunctions->IsIPBanned(szAddress));
    }
    if (pFile)
        fclose(pFile);
    s_pFunctions->LogMessage("[banops] done");
}

ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks,
                                           PluginInfoRecord* info)
{
    (void)info;
    s_pFunctions = functions;
    callbacks->OnServerFrame = OnServerFrame;
    return 1;
}
