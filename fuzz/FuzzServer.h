// FuzzServer: the pieces that the fuzz targets (and the load benchmarks)
// share: the server's start-up on a fake clock, a joined and spawned player,
// messages sent through the real handlers and frames between them.
// Header-only, since every fuzz/*.cpp is a program of its own and there is no
// library between them; the port choice of the test suite
// (tests/support/FreeUdpPort.cpp) is built into each.
#pragma once

#include "core/CServer.h"
#include "core/ServerMain.h"
#include "platform/Clock.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/CNetwork.h"
#include "support/FreeUdpPort.h"

#include <netinet/in.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace FuzzServer
{
/*
==================
FreeUdpPort

A UDP port free now on every local address (so on the one given too) and
handed to no other process of the suite. Aborts when there is none.
==================
*/
inline int FreeUdpPort(u32 nAddress)
{
    (void)nAddress;
    const int nPort = FindFreeUdpPort();
    if (nPort <= 0)
        std::abort();
    return nPort;
}

/*
==================
AbsolutePath

A relative path as seen from the folder the run started in.
==================
*/
inline std::string AbsolutePath(const std::string& strPath, const std::string& strFolder)
{
    if (strPath.empty() || strPath[0] == '/')
        return strPath;
    return strFolder + "/" + strPath;
}

/*
==================
KeepArgumentPaths

For the targets that work in a folder of their own: libFuzzer reads and
writes its corpus folders and artifacts by the paths it was given, relative
to the working folder of the moment, so the relative ones are made absolute
here, before the server moves there. Called from LLVMFuzzerInitialize, which
libFuzzer runs before it reads its arguments. Artifacts go to the starting
folder unless a prefix is given.
==================
*/
inline void KeepArgumentPaths(int* pArgc, char*** pArgv)
{
    static std::vector<std::string> s_Arguments;
    static std::vector<char*> s_Pointers;
    char szFolder[4096];
    if (!pArgc || !pArgv || !getcwd(szFolder, sizeof(szFolder)))
        return;
    const std::string strFolder = szFolder;
    // Flags whose value is a path (or, for the artifact prefix, a path prefix).
    static const char* const s_aPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                               "-merge_control_file=", "-features_dir=", "-load_coverage_summary=",
                                               "-print_coverage_summary="};
    bool bArtifactPrefix = false;
    s_Arguments.clear();
    for (int i = 0; i < *pArgc; ++i)
    {
        std::string strArgument = (*pArgv)[i];
        if (i == 0)
        {
            s_Arguments.push_back(strArgument);
            continue;
        }
        if (strArgument[0] != '-')
        {
            s_Arguments.push_back(AbsolutePath(strArgument, strFolder));
            continue;
        }
        for (const char* szFlag : s_aPathFlags)
        {
            const size_t nFlag = std::strlen(szFlag);
            if (strArgument.compare(0, nFlag, szFlag) == 0)
            {
                strArgument = szFlag + AbsolutePath(strArgument.substr(nFlag), strFolder);
                if (std::strcmp(szFlag, "-artifact_prefix=") == 0)
                    bArtifactPrefix = true;
            }
        }
        s_Arguments.push_back(strArgument);
    }
    if (!bArtifactPrefix)
        s_Arguments.push_back("-artifact_prefix=" + strFolder + "/");
    s_Pointers.clear();
    for (std::string& strArgument : s_Arguments)
        s_Pointers.push_back(strArgument.data());
    s_Pointers.push_back(nullptr);
    *pArgc = static_cast<int>(s_Arguments.size());
    *pArgv = s_Pointers.data();
}

// The fake clock of the targets that move time on themselves; it starts well
// past zero so that "a while ago" is a time too.
inline u32 g_nTick = 1000000;

inline u32 TickSource()
{
    return g_nTick;
}

// How a target's server starts; the defaults suit a target that sends client
// messages through the real handlers.
struct SStartOptions
{
    // The folder is /tmp/zelk-fuzz-<name>-XXXXXX (or /tmp/zelk-fuzz-XXXXXX).
    const char* szName = nullptr;
    // Lines of server.cfg after the port line.
    const char* szConfig = "";
    // Console output goes nowhere (the log lines of every kick and quit would
    // flood the run's output).
    bool bQuiet = false;
    // The folder stays the working folder for the whole run; otherwise the
    // one before is restored, so that relative corpus paths keep working. A
    // target that stays calls KeepArgumentPaths from LLVMFuzzerInitialize.
    bool bStayInFolder = false;
    // A plugin manager with no plugins, whose function table the handlers use.
    bool bPluginManager = true;
    // Time comes from g_nTick.
    bool bFakeClock = true;
};

/*
==================
StartServer

One server for the whole run, on a port that is free now, reading its
server.cfg from a folder of its own. Returns the port.
==================
*/
inline int StartServer(const SStartOptions& options)
{
    char szPrevious[4096];
    std::string strFolder = "/tmp/zelk-fuzz-";
    if (options.szName)
        strFolder = strFolder + options.szName + "-";
    strFolder += "XXXXXX";
    if (!getcwd(szPrevious, sizeof(szPrevious)) || !mkdtemp(strFolder.data()) || chdir(strFolder.c_str()) != 0)
        std::abort();
    const int nPort = FreeUdpPort(INADDR_LOOPBACK);
    FILE* pConfig = std::fopen("server.cfg", "w");
    if (!pConfig)
        std::abort();
    std::fprintf(pConfig, "port %d\n%s", nPort, options.szConfig);
    std::fclose(pConfig);
    if (options.bQuiet && !std::freopen("/dev/null", "w", stdout))
        std::abort();
    if (options.bFakeClock)
        Platform::SetTickSource(&TickSource);
    if (options.bPluginManager)
    {
        g_pPluginManager = new CPluginManager();
        g_pServerFunctions = g_pPluginManager->GetFunctionTable();
    }
    CreateServer();
    if (!options.bStayInFolder && chdir(szPrevious) != 0)
        std::abort();
    return nPort;
}

/*
==================
StartServerOnce

At the first input only: the one server of the run. True on the call that
started it, so that a target can set up its world after it.
==================
*/
inline bool StartServerOnce(const SStartOptions& options)
{
    static bool s_bStarted = false;
    if (s_bStarted)
        return false;
    StartServer(options);
    s_bStarted = true;
    return true;
}

/*
==================
StartServerInTempFolder

The server alone, on the real clock, with the folder kept as the working
folder and its console output going nowhere.
==================
*/
inline void StartServerInTempFolder()
{
    StartServer({.bQuiet = true, .bStayInFolder = true, .bPluginManager = false, .bFakeClock = false});
}

/*
==================
EnsurePlayer

A joined and spawned player in the slot, made again when an input before had
it kicked or banned.
==================
*/
inline CPlayer* EnsurePlayer(u32 nSlot, const char* szName)
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    if (CPlayer* pPlayer = pPool->GetPlayer(nSlot))
        return pPlayer;
    std::string strName = szName;
    char szUID[] = "fuzz";
    if (!pPool->New(nSlot, strName.data(), szUID))
        std::abort();
    g_pServer->SetConnectionState(static_cast<i32>(nSlot), CServer::CONNECTION_JOINED);
    CPlayer* pPlayer = pPool->GetPlayer(nSlot);
    pPlayer->SpawnFromClass();
    return pPlayer;
}

/*
==================
EnsureSenderAndWatcher

The sender of a target's messages in slot 0 and a second player in slot 1
watching it, both joined and spawned. Returns the sender.
==================
*/
inline CPlayer* EnsureSenderAndWatcher()
{
    EnsurePlayer(1, "Watcher");
    return EnsurePlayer(0, "Fuzzer");
}

// A message a target's input can pick, and the handler it goes to.
struct SMessage
{
    MessageHandler pfnHandler;
    u32 nId;
};

/*
==================
SendFromPlayer0

The first byte of a non-empty input picks one of the messages (modulo their
count); the rest is its payload, handed to its handler as sent by player 0.
==================
*/
template <size_t N>
inline void SendFromPlayer0(const SMessage (&messages)[N], const u8* pData, size_t nSize)
{
    const SMessage& message = messages[pData[0] % N];
    message.pfnHandler(0, message.nId, pData + 1, static_cast<u32>(nSize - 1));
}

/*
==================
RunFrameAfter

The fake clock moves on, then one server frame.
==================
*/
inline void RunFrameAfter(u32 nMilliseconds)
{
    g_nTick += nMilliseconds;
    g_pServer->Process();
}
} // namespace FuzzServer
