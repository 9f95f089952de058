/*
 * playertest: a test plugin for the join, class, spawn and death road. It
 * logs every player event it receives (through the log entry, with the
 * prefix "[playertest] ") and takes its decisions from "playertest.cfg" in
 * the server's working folder, read anew at every decision:
 *
 *   refuse_login NAME    OnLoginAttempt returns 0 for that name
 *   refuse_spawn         OnPlayerRequestSpawn returns 0
 */
#include "zelkplugin.h"

#include <stdio.h>
#include <string.h>

static ServerFunctionTable* s_pFunctions;

/* True when the config file holds a line "KEY" or "KEY VALUE" (VALUE exact). */
static int ConfigHas(const char* szKey, const char* szValue)
{
    FILE* pFile = fopen("playertest.cfg", "r");
    char szLine[256];
    int bFound = 0;
    if (!pFile)
        return 0;
    while (!bFound && fgets(szLine, sizeof(szLine), pFile))
    {
        size_t nKey = strlen(szKey);
        szLine[strcspn(szLine, "\r\n")] = '\0';
        if (strncmp(szLine, szKey, nKey) != 0)
            continue;
        if (!szValue)
            bFound = szLine[nKey] == '\0';
        else
            bFound = szLine[nKey] == ' ' && strcmp(szLine + nKey + 1, szValue) == 0;
    }
    fclose(pFile);
    return bFound;
}

static int32_t OnLoginAttempt(const char* name, const char* password, const char* ipAddress)
{
    s_pFunctions->LogMessage("[playertest] login %s %s %s", name, password, ipAddress);
    return ConfigHas("refuse_login", name) ? 0 : 1;
}

static void OnPlayerConnect(int32_t playerId)
{
    s_pFunctions->LogMessage("[playertest] connect %d", playerId);
}

static void OnPlayerDisconnect(int32_t playerId, int32_t reason)
{
    s_pFunctions->LogMessage("[playertest] disconnect %d %d", playerId, reason);
}

static int32_t OnPlayerRequestClass(int32_t playerId, int32_t classIndex)
{
    s_pFunctions->LogMessage("[playertest] requestclass %d %d", playerId, classIndex);
    return 1;
}

static int32_t OnPlayerRequestSpawn(int32_t playerId)
{
    s_pFunctions->LogMessage("[playertest] requestspawn %d", playerId);
    return ConfigHas("refuse_spawn", NULL) ? 0 : 1;
}

static void OnPlayerSpawn(int32_t playerId)
{
    s_pFunctions->LogMessage("[playertest] spawn %d", playerId);
}

static void OnPlayerDeath(int32_t playerId, int32_t killerId, int32_t reason, int32_t bodyPart)
{
    s_pFunctions->LogMessage("[playertest] death %d %d %d %d", playerId, killerId, reason, bodyPart);
}

ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks,
                                           PluginInfoRecord* info)
{
    (void)info;
    s_pFunctions = functions;
    callbacks->OnLoginAttempt = OnLoginAttempt;
    callbacks->OnPlayerConnect = OnPlayerConnect;
    callbacks->OnPlayerDisconnect = OnPlayerDisconnect;
    callbacks->OnPlayerRequestClass = OnPlayerRequestClass;
    callbacks->OnPlayerRequestSpawn = OnPlayerRequestSpawn;
    callbacks->OnPlayerSpawn = OnPlayerSpawn;
    callbacks->OnPlayerDeath = OnPlayerDeath;
    return 1;
}
