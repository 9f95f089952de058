// Fuzz target: arbitrary client messages of every id from a joined, spawned
// client, through the registered handlers of an in-process server (the
// recorder-free plugin manager, a second player watching), followed by a
// frame. The first byte picks the id (153 to 186 and the state reports), the
// rest is the payload. The sender is made again after a kick or ban.
#include "FuzzServer.h"

#include "core/CServer.h"
#include "core/ServerMain.h"
#include "platform/Clock.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"

#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
u32 s_nTick = 1000000;

u32 FuzzTickSource()
{
    return s_nTick;
}

CPlayer* EnsurePlayer(u32 nSlot, const char* szName)
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    if (CPlayer* pPlayer = pPool->GetPlayer(nSlot))
        return pPlayer;
    std::string strName = szName;
    char szUID[] = "fuzz";
    if (!pPool->New(nSlot, strName.data(), szUID))
        abort();
    g_pServer->SetConnectionState(static_cast<i32>(nSlot), CServer::CONNECTION_JOINED);
    CPlayer* pPlayer = pPool->GetPlayer(nSlot);
    pPlayer->SpawnFromClass();
    return pPlayer;
}

void StartServer()
{
    char szPrevious[4096];
    char szFolder[] = "/tmp/zelk-fuzz-client-XXXXXX";
    if (!getcwd(szPrevious, sizeof(szPrevious)) || !mkdtemp(szFolder) || chdir(szFolder) != 0)
        abort();
    FILE* pConfig = std::fopen("server.cfg", "w");
    if (!pConfig)
        abort();
    std::fprintf(pConfig, "port %d\nadminpass fuzz\n", FuzzServer::FreeUdpPort(INADDR_LOOPBACK));
    std::fclose(pConfig);
    Platform::SetTickSource(&FuzzTickSource);
    g_pPluginManager = new CPluginManager();
    g_pServerFunctions = g_pPluginManager->GetFunctionTable();
    // The log lines of every kick and quit would flood the run's output.
    if (!std::freopen("/dev/null", "w", stdout))
        abort();
    CreateServer();
    // The ban list file stays in the fuzz folder: the working folder is the
    // server's for the whole run.
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bStarted = false;
    if (!s_bStarted)
    {
        StartServer();
        s_bStarted = true;
    }
    if (nSize == 0)
        return 0;
    EnsurePlayer(1, "Watcher");
    CPlayer* pSender = EnsurePlayer(0, "Fuzzer");
    // Half the inputs come from an administrator, so kick and ban run.
    pSender->SetAdmin((pData[0] & 0x80) != 0);

    // Ids 147 to 186 (the join request and the file request are other
    // targets' and are skipped).
    u32 nId = 147 + (pData[0] & 0x7F) % 40;
    if (nId == ID_JOIN_REQUEST || nId == ID_FILE_REQUEST)
        nId = ID_CHAT;
    g_pNetwork->CallHandler(nId, 0, nId, pData + 1, static_cast<u32>(nSize - 1));
    s_nTick += nSize > 1 ? pData[1] * 8u : 1u;
    g_pServer->Process();
    return 0;
}
