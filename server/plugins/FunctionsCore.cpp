// The core entries of the plugin function table (1 to 12): version, settings
// record, plugin list and exports, clock, log, plugin commands, chat and game
// messages. Entries 1 and 3 to 10 need no server object and work during a
// plugin's init too.
#include "plugins/FunctionTable.h"

#include "core/CServer.h"
#include "core/Log.h"
#include "plugins/CPluginManager.h"
#include "players/CPlayerPool.h"

#include "GetTime.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

char g_szPluginTextBuffer[PLUGIN_TEXT_BUFFER_SIZE];
ServerFunctionTable* g_pServerFunctions = nullptr;

// Plugin names are compared over at most this many characters.
static constexpr u32 PLUGIN_NAME_COMPARE_LENGTH = 32;

/*
==================
FormatPluginText

Formats into the shared text buffer; longer text is cut at 4095 characters.
==================
*/
const char* FormatPluginText(const char* szFormat, va_list args)
{
    if (!szFormat)
    {
        g_szPluginTextBuffer[0] = '\0';
        return g_szPluginTextBuffer;
    }
    if (std::vsnprintf(g_szPluginTextBuffer, sizeof(g_szPluginTextBuffer), szFormat, args) < 0)
        g_szPluginTextBuffer[0] = '\0';
    return g_szPluginTextBuffer;
}

// Entries 11 and 12: -1 and 255 mean every player (pPlayer stays null);
// any other id must name a player. False when it names none.
static bool LookupMessageTarget(int32_t playerId, CPlayer*& pPlayer)
{
    pPlayer = nullptr;
    if (!g_pServer || !g_pServer->GetPlayerPool())
        return false;
    if (playerId == -1 || playerId == 255)
        return true;
    pPlayer = g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId));
    return pPlayer != nullptr;
}

// Folds the ASCII capitals only, whatever the locale.
static char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when both names match over at most PLUGIN_NAME_COMPARE_LENGTH
// characters, without regard to ASCII case.
static bool PluginNamesMatch(const char* szA, const char* szB)
{
    for (u32 i = 0; i < PLUGIN_NAME_COMPARE_LENGTH; ++i)
    {
        if (FoldAscii(szA[i]) != FoldAscii(szB[i]))
            return false;
        if (szA[i] == '\0')
            return true;
    }
    return true;
}

extern "C" {

// 1: the fixed version number by which plugins recognise the server.
static uint32_t PF_GetServerVersion(void)
{
    return ZELK_SERVER_VERSION;
}

// 2: fills the settings record after its structSize (which stays as the
// plugin set it); needs the server object.
static int32_t PF_GetServerSettings(ServerSettings* settings)
{
    if (!g_pServer || !settings)
        return 0;
    g_pServer->GetServerName(settings->serverName, sizeof(settings->serverName));
    settings->maxPlayers = g_pServer->GetMaxPlayers();
    settings->port = g_pServer->GetPort();
    settings->flags = 0;
    return 1;
}

// 3: stores a plugin's export list, replacing the earlier one.
static int32_t PF_ExportFunctions(int32_t pluginId, const void* list, uint32_t count)
{
    return g_pPluginManager ? g_pPluginManager->SetPluginExports(pluginId, list, count) : 0;
}

// 4: the number of loaded plugins (during init, the one loading included).
static int32_t PF_GetNumberOfPlugins(void)
{
    return g_pPluginManager ? g_pPluginManager->GetPluginCount() : 0;
}

// 5: copies a plugin's record: as many bytes as the caller's structSize
// says, at most the whole record.
static int32_t PF_GetPluginInfo(int32_t pluginId, PluginInfoRecord* info)
{
    const PluginInfoRecord* pRecord = g_pPluginManager ? g_pPluginManager->GetPluginInfo(pluginId) : nullptr;
    if (!pRecord || !info)
        return 0;
    u32 nBytes = info->structSize;
    if (nBytes > sizeof(PluginInfoRecord))
        nBytes = sizeof(PluginInfoRecord);
    std::memcpy(info, pRecord, nBytes);
    return 1;
}

// 6: the first plugin in load order with that name (ASCII case folded).
static int32_t PF_FindPlugin(const char* name)
{
    if (!name || !g_pPluginManager)
        return -1;
    const i32 nCount = g_pPluginManager->GetPluginCount();
    for (i32 i = 0; i < nCount; ++i)
    {
        const PluginInfoRecord* pRecord = g_pPluginManager->GetPluginInfo(i);
        if (PluginNamesMatch(name, pRecord->name))
            return pRecord->pluginId;
    }
    return -1;
}

// 7: a plugin's export list and its count.
static const void* PF_GetPluginExports(int32_t pluginId, uint32_t* count)
{
    if (!g_pPluginManager)
    {
        WriteOutput(count, 0);
        return nullptr;
    }
    return g_pPluginManager->GetPluginExports(pluginId, count);
}

// 8: the network library's millisecond clock.
static int32_t PF_GetTime(uint64_t* out)
{
    WriteOutput(out, static_cast<u64>(RakNet::GetTime()));
    return 1;
}

// 9: one log line; the formatted text is logged as text, never as a format.
static int32_t PF_LogMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatPluginText(format, args);
    va_end(args);
    LogPrintf("%s", g_szPluginTextBuffer);
    return 1;
}

// 10: raises OnPluginCommand in every plugin with a copy of the text, so that
// handlers may format text of their own without changing what later plugins
// receive.
static int32_t PF_SendPluginCommand(uint32_t commandId, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatPluginText(format, args);
    va_end(args);

    const size_t nLength = std::strlen(g_szPluginTextBuffer);
    char* szCopy = new (std::nothrow) char[nLength + 1];
    if (!szCopy)
        return 0;
    std::memcpy(szCopy, g_szPluginTextBuffer, nLength + 1);
    if (g_pPluginManager)
        g_pPluginManager->OnPluginCommand(commandId, szCopy);
    delete[] szCopy;
    return 1;
}

// 11: a chat line (message 202) to one player or (-1, 255) to every player;
// an id that names no player returns 0 before anything is formatted.
static int32_t PF_SendClientMessage(int32_t playerId, uint32_t colour, const char* format, ...)
{
    CPlayer* pPlayer = nullptr;
    if (!LookupMessageTarget(playerId, pPlayer))
        return 0;
    va_list args;
    va_start(args, format);
    FormatPluginText(format, args);
    va_end(args);
    g_pServer->SendClientMessage(pPlayer, colour, g_szPluginTextBuffer);
    return 1;
}

// 12: a game message, as entry 11 with message 203.
static int32_t PF_SendGameMessage(int32_t playerId, int32_t type, const char* format, ...)
{
    CPlayer* pPlayer = nullptr;
    if (!LookupMessageTarget(playerId, pPlayer))
        return 0;
    va_list args;
    va_start(args, format);
    FormatPluginText(format, args);
    va_end(args);
    g_pServer->SendGameMessage(pPlayer, static_cast<u32>(type), g_szPluginTextBuffer);
    return 1;
}

} // extern "C"

// Puts the core entries into the table.
void FillCoreFunctions(ServerFunctionTable* pTable)
{
    pTable->GetServerVersion = PF_GetServerVersion;
    pTable->GetServerSettings = PF_GetServerSettings;
    pTable->ExportFunctions = PF_ExportFunctions;
    pTable->GetNumberOfPlugins = PF_GetNumberOfPlugins;
    pTable->GetPluginInfo = PF_GetPluginInfo;
    pTable->FindPlugin = PF_FindPlugin;
    pTable->GetPluginExports = PF_GetPluginExports;
    pTable->GetTime = PF_GetTime;
    pTable->LogMessage = PF_LogMessage;
    pTable->SendPluginCommand = PF_SendPluginCommand;
    pTable->SendClientMessage = PF_SendClientMessage;
    pTable->SendGameMessage = PF_SendGameMessage;
}
