// Memory across join and leave: the real zelk-server binary (100 slots), then
// ten cycles in which 100 RakNet clients on loopback connect, join and spawn,
// send on-foot reports at 30 Hz for 3 s (all in sight of each other), and
// all leave again with the library's disconnection notification. Prints
// the server's resident memory at start, with everybody in, and once the
// server has let everybody go (its player count, read with the server query,
// is back at 0) in every cycle. The figure after a leave must level off:
// anything a join keeps after its player has gone would add up cycle by cycle.
//
//   bench_join_leave_memory [--cycles N] [--clients N] [--play-ms N] [--vanish] [--server BINARY]
//
// --vanish: the clients go without the disconnection notification, and the
// server lets them go when their connections time out.
//
// --server runs another build of the server (the sanitized one, to see
// whether what stays is a leak: its leak report goes where ASAN_OPTIONS's
// log_path says).
#include "LoadClients.h"

#include "fuzz/FuzzServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
using LoadClients::AllHave;
using LoadClients::CLoadClient;
using LoadClients::ConnectAndAskToJoin;
using LoadClients::OnFootReport;
using LoadClients::PollUntil;
using LoadClients::SChild;

/*
==================
QueryPlayerCount

The server's own count of players, from its 'i' query reply (u16 at offset
24, little-endian); -1 without an answer.
==================
*/
int QueryPlayerCount(int nPort)
{
    const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (nSocket < 0)
        return -1;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(static_cast<u16>(nPort));
    const u8 aQuery[11] = {'Z', 'E', 'L', 'K', 127, 0, 0, 1, 0, 0, 'i'};
    int nCount = -1;
    if (sendto(nSocket, aQuery, sizeof(aQuery), 0, reinterpret_cast<sockaddr*>(&server), sizeof(server)) == sizeof(aQuery))
    {
        pollfd descriptor{nSocket, POLLIN, 0};
        u8 aReply[512];
        if (poll(&descriptor, 1, 1000) == 1)
        {
            const ssize_t nRead = recv(nSocket, aReply, sizeof(aReply), 0);
            if (nRead >= 26)
                nCount = aReply[24] | (aReply[25] << 8);
        }
    }
    close(nSocket);
    return nCount;
}

/*
==================
WaitForPlayerCount
==================
*/
bool WaitForPlayerCount(int nPort, int nWanted, int nTimeoutMs)
{
    const auto deadline = LoadClients::Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (LoadClients::Clock::now() < deadline)
    {
        if (QueryPlayerCount(nPort) == nWanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

/*
==================
RunCycle

Connect, join and spawn every client, then let them all leave; true when the
server had them all and has let them all go.
==================
*/
bool RunCycle(int nPort, int nClients, int nPlayMs, bool bVanish, int nCycle, const SChild& server, long& nJoinedKiB)
{
    std::vector<std::unique_ptr<CLoadClient>> clients;
    if (!ConnectAndAskToJoin(clients, nClients, nPort, true,
                             [nCycle](int i) { return "Cycle" + std::to_string(nCycle) + "_" + std::to_string(i); }, 20000))
    {
        std::fprintf(stderr, "cycle %d: not every client connected\n", nCycle);
        return false;
    }
    if (!PollUntil(clients, AllHave(clients, &CLoadClient::m_bJoined), 20000))
    {
        std::fprintf(stderr, "cycle %d: not every client joined\n", nCycle);
        return false;
    }
    for (auto& p : clients)
        p->Send(ID_SPAWN_REQUEST, {}, RELIABLE_ORDERED);
    if (!PollUntil(clients, AllHave(clients, &CLoadClient::m_bSpawnGranted), 20000))
    {
        std::fprintf(stderr, "cycle %d: not every spawn was granted\n", nCycle);
        return false;
    }
    for (auto& p : clients)
        p->Send(ID_PLAYER_SPAWNED, {}, RELIABLE_ORDERED);
    // Play for a while: on-foot reports at 30 Hz from everybody, all within
    // sight of each other, so that every player streams and is relayed.
    const auto playEnd = LoadClients::Clock::now() + std::chrono::milliseconds(nPlayMs);
    for (u32 nRound = 0; LoadClients::Clock::now() < playEnd; ++nRound)
    {
        const f32 fWobble = static_cast<f32>(nRound % 7) * 0.1f;
        for (int i = 0; i < nClients; ++i)
            clients[i]->Send(ID_ONFOOT_SYNC, OnFootReport(-1500.0f + 5.0f * static_cast<f32>(i % 10), -1700.0f + 5.0f * static_cast<f32>(i / 10), fWobble),
                             UNRELIABLE);
        PollUntil(clients, [] { return false; }, 33);
    }
    PollUntil(clients, [] { return false; }, 300);
    nJoinedKiB = server.RssKiB();

    if (bVanish)
    {
        // Gone without a word: the server notices when the connections time out.
        clients.clear();
    }
    else
    {
        for (auto& p : clients)
            p->Disconnect();
        // The notifications go out with the clients' next updates.
        PollUntil(clients, [] { return false; }, 500);
    }
    if (!WaitForPlayerCount(nPort, 0, 30000))
    {
        std::fprintf(stderr, "cycle %d: the server still counts players\n", nCycle);
        return false;
    }
    clients.clear();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int nCycles = 10, nClients = 100, nPlayMs = 3000;
    bool bVanish = false;
    std::string strServer = ZELK_SERVER_BINARY;
    for (int i = 1; i < argc; ++i)
    {
        const bool bValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--vanish") == 0)
            bVanish = true;
        else if (bValue && std::strcmp(argv[i], "--cycles") == 0)
            nCycles = std::atoi(argv[++i]);
        else if (bValue && std::strcmp(argv[i], "--clients") == 0)
            nClients = std::atoi(argv[++i]);
        else if (bValue && std::strcmp(argv[i], "--play-ms") == 0)
            nPlayMs = std::atoi(argv[++i]);
        else if (bValue && std::strcmp(argv[i], "--server") == 0)
            strServer = std::filesystem::absolute(argv[++i]).string();
    }
    signal(SIGPIPE, SIG_IGN);

    char szFolder[] = "/tmp/zelk-join-leave-XXXXXX";
    if (!mkdtemp(szFolder))
        return 1;
    const int nPort = FuzzServer::FreeUdpPort(INADDR_ANY);
    std::ofstream(std::string(szFolder) + "/server.cfg") << "port " << nPort << "\nmaxplayers 100\n";
    SChild server;
    if (!server.Start(szFolder, {strServer}) || !WaitForPlayerCount(nPort, 0, 10000))
    {
        std::fprintf(stderr, "the server did not start\n");
        server.Stop();
        return 1;
    }

    std::printf("join and leave: %d clients joining, spawning, reporting for %d ms and leaving, %d cycles\n", nClients, nPlayMs,
                nCycles);
    std::printf("%-8s %16s %16s\n", "cycle", "RSS all in", "RSS after leave");
    std::printf("%-8s %16s %16.1f MiB\n", "start", "", static_cast<double>(server.RssKiB()) / 1024.0);
    int nResult = 0;
    for (int nCycle = 1; nCycle <= nCycles; ++nCycle)
    {
        long nJoinedKiB = 0;
        if (!RunCycle(nPort, nClients, nPlayMs, bVanish, nCycle, server, nJoinedKiB))
        {
            nResult = 1;
            break;
        }
        std::printf("%-8d %12.1f MiB %12.1f MiB\n", nCycle, static_cast<double>(nJoinedKiB) / 1024.0,
                    static_cast<double>(server.RssKiB()) / 1024.0);
        std::fflush(stdout);
    }
    server.Stop();
    std::error_code error;
    std::filesystem::remove_all(szFolder, error);
    return nResult;
}
