// Fuzz target: arbitrary client messages of every id from a joined, spawned
// client, through the registered handlers of an in-process server (the
// recorder-free plugin manager, a second player watching), followed by a
// frame. The first byte picks the id (153 to 186 and the state reports), the
// rest is the payload. The sender is made again after a kick or ban.
#include "FuzzServer.h"

#include "players/CPlayer.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"

// The server works in a folder of its own from the first input on.
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    FuzzServer::KeepArgumentPaths(pArgc, pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The ban list file stays in the fuzz folder: the working folder is the
    // server's for the whole run.
    FuzzServer::StartServerOnce({.szName = "client", .szConfig = "adminpass fuzz\n", .bQuiet = true, .bStayInFolder = true});
    if (nSize == 0)
        return 0;
    CPlayer* pSender = FuzzServer::EnsureSenderAndWatcher();
    // Half the inputs come from an administrator, so kick and ban run.
    pSender->SetAdmin((pData[0] & 0x80) != 0);

    // Ids 147 to 186 (the join request and the file request are other
    // targets' and are skipped).
    u32 nId = 147 + (pData[0] & 0x7F) % 40;
    if (nId == ID_JOIN_REQUEST || nId == ID_FILE_REQUEST)
        nId = ID_CHAT;
    g_pNetwork->CallHandler(nId, 0, nId, pData + 1, static_cast<u32>(nSize - 1));
    FuzzServer::RunFrameAfter(nSize > 1 ? pData[1] * 8u : 1u);
    return 0;
}
