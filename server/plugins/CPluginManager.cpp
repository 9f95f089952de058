#include "plugins/CPluginManager.h"

#include "core/Log.h"
#include "platform/DynamicLibrary.h"
#include "plugins/FunctionTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

CPluginManager* g_pPluginManager = nullptr;

// The path of a plugin library: "plugins/" + name + ".so".
static constexpr const char* PLUGIN_PATH_FORMAT = "plugins/%s.so";
static constexpr size_t PATH_SIZE = 8 + CPluginManager::MAX_NAME_LENGTH + 3 + 1;

/*
==================
CPluginManager::CPluginManager

No plugins yet; the function table is complete before the first plugin loads
and never changes afterwards.
==================
*/
CPluginManager::CPluginManager()
    : m_nPluginCount(0)
{
    std::memset(&m_FunctionTable, 0, sizeof(m_FunctionTable));
    std::memset(m_aInfoRecords, 0, sizeof(m_aInfoRecords));
    std::memset(m_aCallbackTables, 0, sizeof(m_aCallbackTables));
    std::memset(m_apExportLists, 0, sizeof(m_apExportLists));
    std::memset(m_anExportCounts, 0, sizeof(m_anExportCounts));
    std::memset(m_apLibraries, 0, sizeof(m_apLibraries));

    m_FunctionTable.structSize = sizeof(ServerFunctionTable);
    FillCoreFunctions(&m_FunctionTable);
    FillSettingsFunctions(&m_FunctionTable);
    FillWorldFunctions(&m_FunctionTable);
    FillPlayersFunctions(&m_FunctionTable);
    FillVehiclesFunctions(&m_FunctionTable);
    FillPickupsObjectsFunctions(&m_FunctionTable);
}

/*
==================
CPluginManager::LoadPlugins

Loads every name of the list in order. Spaces and tabs separate names (a run
of them yields nothing); each name keeps its first 31 characters and is used
exactly as written.
==================
*/
void CPluginManager::LoadPlugins(const char* szList)
{
    LoadPluginList(szList, false, false);
}

/*
==================
CPluginManager::LoadConfiguredPlugins

An operator's list: what the name rules change is said, and a name that the
setting's limit cut is not loaded as the fragment left of it.
==================
*/
void CPluginManager::LoadConfiguredPlugins(const char* szList, bool bLastNameCut)
{
    LoadPluginList(szList, true, bLastNameCut);
}

/*
==================
CPluginManager::LoadPluginList

Names are compared as the paths they load: the file system's names are
case-sensitive, so "Name" and "name" are two libraries.
==================
*/
void CPluginManager::LoadPluginList(const char* szList, bool bConfigured, bool bLastNameCut)
{
    if (!szList)
        return;

    std::vector<std::string> loadedPaths;
    char szName[MAX_NAME_LENGTH + 1];
    u32 nLength = 0;
    // The part of an over-long name that is dropped, up to its separator.
    const char* pDropped = nullptr;
    for (const char* p = szList;; ++p)
    {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\0')
        {
            if (nLength > 0 && c == '\0' && bLastNameCut)
            {
                nLength = 0;
            }
            else if (nLength > 0)
            {
                szName[nLength] = '\0';
                char szPath[PATH_SIZE];
                std::snprintf(szPath, sizeof(szPath), PLUGIN_PATH_FORMAT, szName);
                if (bConfigured && pDropped)
                    LogPrintf("Plugin name cut to %u characters, dropped: %.*s", MAX_NAME_LENGTH, static_cast<int>(p - pDropped), pDropped);
                if (bConfigured && std::find(loadedPaths.begin(), loadedPaths.end(), szPath) != loadedPaths.end())
                {
                    LogPrintf("Plugin named twice, not loading again: %s\n", szName);
                }
                else
                {
                    if (bConfigured)
                        loadedPaths.emplace_back(szPath);
                    if (LoadPlugin(szName))
                        LogPrintf("Loaded plugin: %s\n", szName);
                    else
                        LogPrintf("Failed to load plugin: %s\n", szName);
                }
                nLength = 0;
                pDropped = nullptr;
            }
            if (c == '\0')
                break;
        }
        else if (nLength < MAX_NAME_LENGTH)
        {
            szName[nLength++] = c;
        }
        else if (!pDropped)
        {
            pDropped = p;
        }
    }
}

/*
==================
CPluginManager::LoadPlugin

Loads one library and calls its init entry; returns the entry's non-zero
result on acceptance, 0 on any failure. The plugin count already includes the
plugin while its init runs. A refused plugin's library stays loaded and its
rows go to the next plugin.
==================
*/
u32 CPluginManager::LoadPlugin(const char* szName)
{
    if (!szName || !szName[0])
        return 0;

    // The records hold 50 plugins; a further name loads nothing.
    if (m_nPluginCount >= MAX_PLUGINS)
    {
        LogPrintf("Plugin limit of %d reached, not loading: %s", MAX_PLUGINS, szName);
        return 0;
    }

    char szPath[PATH_SIZE];
    const int nPathLength = std::snprintf(szPath, sizeof(szPath), PLUGIN_PATH_FORMAT, szName);
    if (nPathLength < 0 || static_cast<u32>(nPathLength) >= sizeof(szPath))
    {
        std::printf("Plugin error >> dlopen() '%s' failed: %s", szPath, "name too long");
        return 0;
    }

    Platform::LibraryHandle hLibrary = Platform::OpenLibrary(szPath);
    if (!hLibrary)
    {
        std::printf("Plugin error >> dlopen() '%s' failed: %s", szPath, Platform::GetLibraryError());
        return 0;
    }

    auto pfnInit = reinterpret_cast<ZelkPluginInitFunc>(Platform::FindLibrarySymbol(hLibrary, "ZelkPluginInit"));
    if (!pfnInit)
    {
        std::printf("Plugin error >> dlsym() '%s' failed: %s", szPath, Platform::GetLibraryError());
        Platform::CloseLibrary(hLibrary);
        return 0;
    }

    const i32 i = m_nPluginCount;
    PluginInfoRecord* pInfo = &m_aInfoRecords[i];
    std::memset(pInfo, 0, sizeof(*pInfo));
    pInfo->structSize = sizeof(PluginInfoRecord);
    pInfo->pluginId = i;
    CopyString(pInfo->name, szName, MAX_NAME_LENGTH);

    PluginCallbackTable* pCallbacks = &m_aCallbackTables[i];
    std::memset(pCallbacks, 0, sizeof(*pCallbacks));
    pCallbacks->structSize = sizeof(PluginCallbackTable);

    m_apExportLists[i] = nullptr;
    m_anExportCounts[i] = 0;
    m_apLibraries[i] = hLibrary;

    m_nPluginCount = i + 1;
    const u32 nResult = pfnInit(&m_FunctionTable, pCallbacks, pInfo);
    if (nResult == 0)
    {
        m_nPluginCount = i;
        std::printf("Plugin error >> ZelkPluginInit in '%s' returned 0.\n", szPath);
        return 0;
    }
    return nResult;
}

/*
==================
CPluginManager::GetPluginInfo

The record of a loaded plugin, or null.
==================
*/
PluginInfoRecord* CPluginManager::GetPluginInfo(i32 nPluginId)
{
    if (nPluginId < 0 || nPluginId >= m_nPluginCount)
        return nullptr;
    return &m_aInfoRecords[nPluginId];
}

/*
==================
CPluginManager::SetPluginExports

Replaces a loaded plugin's export list; 0 (nothing stored) for another id.
==================
*/
i32 CPluginManager::SetPluginExports(i32 nPluginId, const void* pList, u32 nCount)
{
    if (nPluginId < 0 || nPluginId >= m_nPluginCount)
        return 0;
    m_apExportLists[nPluginId] = pList;
    m_anExportCounts[nPluginId] = nCount;
    return 1;
}

/*
==================
CPluginManager::GetPluginExports

A loaded plugin's export list with its count; null and a count of 0 for
another id.
==================
*/
const void* CPluginManager::GetPluginExports(i32 nPluginId, u32* pnCount) const
{
    if (nPluginId < 0 || nPluginId >= m_nPluginCount)
    {
        if (pnCount)
            *pnCount = 0;
        return nullptr;
    }
    if (pnCount)
        *pnCount = m_anExportCounts[nPluginId];
    return m_apExportLists[nPluginId];
}
