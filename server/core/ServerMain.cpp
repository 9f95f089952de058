// The process entry's steps in their order. main.cpp only calls ServerMain.
#include "core/ServerMain.h"

#include "core/CLogFlusher.h"
#include "core/CServer.h"
#include "core/Log.h"
#include "core/QuitFlag.h"
#include "platform/Clock.h"
#include "platform/Signals.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/CNetwork.h"

#include "RakPeerInterface.h"

#include <cstdio>
#include <cstdlib>

std::atomic<bool> g_bQuit{false};

namespace
{
constexpr u32 FRAME_SLEEP_MS = 5;

// Runs while the log file is open; stopped before it is closed.
CLogFlusher g_LogFlusher;
} // namespace

/*
==================
OpenLogFile
==================
*/
void OpenLogFile()
{
    g_pLogFile = std::fopen("server_log.txt", "a");
    if (!g_pLogFile)
        LogPrintf("Failed to open server_log.txt in append mode.");
    g_LogFlusher.Start(g_pLogFile);
}

/*
==================
CloseLogFile
==================
*/
void CloseLogFile()
{
    g_LogFlusher.Stop();
    if (g_pLogFile)
    {
        std::fclose(g_pLogFile);
        g_pLogFile = nullptr;
    }
}

/*
==================
PrintBanner

The version line carries its own newline, so an empty line follows it.
==================
*/
void PrintBanner()
{
    LogPrintf("\n Zelk Server");
    LogPrintf(" ----------------------------");
    LogPrintf(" v0.4\n");
}

/*
==================
CreateServer

g_pServer stays null while the constructor runs: code reached from there
(plugin init entries) must see that the server does not exist yet.
==================
*/
CServer* CreateServer()
{
    CServer* pServer = new CServer();
    g_pServer = pServer;
    return pServer;
}

/*
==================
DestroyServer
==================
*/
void DestroyServer()
{
    CServer* pServer = g_pServer;
    delete pServer;
    g_pServer = nullptr;
}

/*
==================
CloseFilesAndExit

exit() flushes and closes every C stream, the log included; the flusher
stops first, so that it never touches a closed stream.
==================
*/
void CloseFilesAndExit(int nExitCode)
{
    g_LogFlusher.Stop();
    g_pLogFile = nullptr;
    std::exit(nExitCode);
}

/*
==================
ServerMain
==================
*/
int ServerMain()
{
    // A console shows each line as it comes; keep that when the output goes
    // to a file or a pipe, so that an operator's tail sees start-up at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // 1. The plugin manager and its function table come first; the manager
    // is never destroyed and the plugin libraries stay loaded.
    g_pPluginManager = new CPluginManager();
    g_pServerFunctions = g_pPluginManager->GetFunctionTable();

    OpenLogFile();
    PrintBanner();
    Platform::InstallQuitSignalHandlers();

    CreateServer();

    // 6. OnServerInitialise of every plugin; a refusal ends the process here.
    if (!g_pPluginManager->OnServerInitialise())
    {
        LogPrintf("One or more plugins failed to initialise, quitting.\n");
        // Stop the library's threads first, so that none runs while the
        // process is torn down.
        if (g_pNetwork && g_pNetwork->GetPeer())
            g_pNetwork->GetPeer()->Shutdown(0);
        CloseFilesAndExit(1);
    }

    while (!g_bQuit.load())
    {
        g_pServer->Process();
        Platform::SleepMs(FRAME_SLEEP_MS);
    }

    // 8. OnServerShutdown of every plugin.
    g_pPluginManager->OnServerShutdown();

    DestroyServer();
    CloseLogFile();
    return 0;
}
