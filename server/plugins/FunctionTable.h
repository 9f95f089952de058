// The server's side of the plugin function table: the shared text buffer of
// the formatting entries, the fill operation of each family of entries, and
// the small helpers that the entries' conventions share.
//
// Conventions every entry keeps:
//   - no entry takes a lock or raises an exception; results are plain codes;
//   - while g_pServer is null (during a plugin's ZelkPluginInit, and for
//     whatever needs a pool while the server is being dismantled) only entries
//     1 and 3 to 10 work; every other entry returns its failure result;
//   - out-pointers may be null and only the non-null ones are written
//     (WriteOutput);
//   - string getters copy at most size - 1 characters and a terminator
//     (CopyString).
#pragma once

#include "shared/Types.h"
#include "zelkplugin.h"

#include <cstdarg>

// The text that entries 9 to 12 (and the server's own lines through them)
// format into: at most 4095 characters and the terminator.
constexpr u32 PLUGIN_TEXT_BUFFER_SIZE = 4096;
extern char g_szPluginTextBuffer[PLUGIN_TEXT_BUFFER_SIZE];

// The table inside the plugin manager; the server's own calls go through it.
extern ServerFunctionTable* g_pServerFunctions;

// Formats into g_szPluginTextBuffer, cut at 4095 characters; returns the
// buffer. A null format gives the empty text.
const char* FormatPluginText(const char* szFormat, va_list args);

// Each family writes its entries into the table (the plugin manager's
// constructor calls them all).
void FillCoreFunctions(ServerFunctionTable* pTable);
void FillSettingsFunctions(ServerFunctionTable* pTable);
void FillWorldFunctions(ServerFunctionTable* pTable);
void FillPlayersFunctions(ServerFunctionTable* pTable);
void FillVehiclesFunctions(ServerFunctionTable* pTable);
void FillPickupsObjectsFunctions(ServerFunctionTable* pTable);

// Writes value through an out-pointer that may be null.
template <typename T, typename V>
inline void WriteOutput(T* pOut, V value)
{
    if (pOut)
        *pOut = static_cast<T>(value);
}

// Leaves an empty string in a caller's buffer, so that a failed string getter
// never hands back stale text.
inline void ClearStringBuffer(char* szBuffer, u32 nSize)
{
    if (szBuffer && nSize > 0)
        szBuffer[0] = '\0';
}
