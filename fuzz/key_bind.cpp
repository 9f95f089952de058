// Fuzz target: the key-bind report (184) on arbitrary payloads through the
// real handler of an in-process server, from a joined player (slot 0) or
// from a connection that has not joined (slot 1), with a few binds in use.
// The first byte picks the sender; the rest is the payload.
#include "FuzzServer.h"

#include "net/KeyBindHandlers.h"
#include "players/CPlayerPool.h"
#include "shared/network/MessageIds.h"
#include "streaming/CKeyBinds.h"

#include <cstdlib>
#include <string>

// The server works in a folder of its own from the first input on.
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    FuzzServer::KeepArgumentPaths(pArgc, pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (FuzzServer::StartServerOnce({.bQuiet = true, .bStayInFolder = true, .bFakeClock = false}))
    {
        CKeyBinds::Set(0, 1, 65, 0, 0);
        CKeyBinds::Set(49, 0, 0, 0, 300);
    }
    if (nSize == 0)
        return 0;
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    if (!pPool->GetPlayer(0))
    {
        std::string strName = "Fuzzer";
        char szUID[] = "fuzz";
        if (!pPool->New(0, strName.data(), szUID))
            abort();
    }
    g_pServer->SetConnectionState(0, CServer::CONNECTION_JOINED);
    const u32 nSender = (pData[0] & 1) ? 1 : 0;
    HandleKeyBind(nSender, ID_KEY_BIND, pData + 1, static_cast<u32>(nSize - 1));
    return 0;
}
