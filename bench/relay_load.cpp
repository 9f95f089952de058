// Relay load: RakNet clients on loopback each send ID_ONFOOT_SYNC at a fixed
// rate; the process under load relays every report to the players that see
// the sender. Measured for the real zelk-server binary with every client in
// range of every other, for a bare relay (a RakNet peer that receives each
// report and sends it to every other connection, nothing else) under the
// same load, and for the server with the clients spread over the map against
// a bare relay that sends each report only to the connections within the
// stream-in radius of its sender (the same datagrams the server sends).
// Reported per run: CPU time of the loaded process (user + system, from
// /proc) per second of load and per delivered relay, relays delivered
// against expected, the process's peak resident memory, and for each of its
// threads how often it went to sleep and was woken (voluntary context
// switches per second) and its CPU time per second: the main thread, the
// library's socket receive thread, its update thread, and any others. Server and bare relay runs take turns, and the two
// are compared by CPU per delivered relay over each pair of runs.
//
// With --chat the load is chat instead: every client sends ID_CHAT with a
// 100-byte text at the rate (10 Hz unless given), which the server hands to
// the plugins and sends to everybody, the sender included, as
// ID_PLAYER_CHAT; the bare relay sends each chat on to every connection,
// reliably, likewise. Resident memory is also read at the start and the end
// of the measured time.
//
//   bench_relay_load [--seconds N] [--clients N] [--rate HZ] [--repeats N] [--chat | --spread] [--server PATH]
//   bench_relay_load --bare-relay PORT [spread]   (the bare relay itself)
//
// --spread makes every pair a spread pair (server spread, bare relay spread);
// without it the pairs are all in range, followed by one spread pair.
// --server loads another server binary (an older build, to compare with).
#include "LoadClients.h"

#include "fuzz/FuzzServer.h"
#include "net/JoinHandshake.h"
#include "players/SyncRecords.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadReader.h"
#include "shared/network/PayloadWriter.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using LoadClients::AllHave;
using LoadClients::CLoadClient;
using LoadClients::ConnectAndAskToJoin;
using LoadClients::JoinRequest;
using LoadClients::OnFootReport;
using LoadClients::PollUntil;
using LoadClients::SChild;

std::atomic<bool> g_bQuit{false};
// The server binary under load: this build's, or another one's (--server).
std::string g_strServerBinary = ZELK_SERVER_BINARY;

void OnQuitSignal(int)
{
    g_bQuit = true;
}

// The stream-in radius of players: the spread bare relay sends a report to
// the connections within it, as the server's streamer does.
constexpr f32 BARE_RELAY_RANGE = 320.0f;

// One connection of the bare relay: its address, where its reports put it,
// and (spread only) the connections within range of it.
struct SBareConnection
{
    RakNet::SystemAddress address;
    bool bPlaced = false;
    f32 x = 0, y = 0;
    u64 nNeighboursBuilt = 0;
    std::vector<size_t> neighbours;
};

/*
==================
ReportPosition

The x and y of an on-foot report (after the id byte); false when it is short.
==================
*/
bool ReportPosition(const RakNet::Packet* p, f32& x, f32& y)
{
    CPayloadReader reader(p->data + 1, p->length - 1);
    (void)reader.ReadU32();
    OnFootSyncRecord record{};
    ReadOnFootSyncRecord(reader, record);
    if (reader.HasError())
        return false;
    x = record.fPosition[0];
    y = record.fPosition[1];
    return true;
}

/*
==================
RunBareRelay

The comparison: every report goes unreliably to every other connection (or,
spread, to every other connection within the stream-in radius of its sender),
one send per connection as the server sends one per viewer, with the same
5 ms pause between receive passes as the server's frame loop. Spread, each
connection's neighbours are worked out again only when somebody has moved
by more than a unit, so the relay itself costs what the sends cost.
==================
*/
int RunBareRelay(int nPort, bool bSpread)
{
    signal(SIGTERM, OnQuitSignal);
    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor descriptor(static_cast<unsigned short>(nPort), "127.0.0.1");
    if (pPeer->Startup(110, &descriptor, 1, -99999) != RakNet::RAKNET_STARTED)
        return 1;
    pPeer->SetMaximumIncomingConnections(110);
    pPeer->SetOccasionalPing(true);
    pPeer->SetIncomingPassword("", 1);

    std::vector<SBareConnection> connections;
    // Moves on whenever the layout changes: every neighbour list is then stale.
    u64 nLayout = 1;
    auto Find = [&connections](const RakNet::SystemAddress& address) {
        for (size_t i = 0; i < connections.size(); ++i)
            if (connections[i].address == address)
                return i;
        return connections.size();
    };
    while (!g_bQuit)
    {
        for (RakNet::Packet* p = pPeer->Receive(); p; pPeer->DeallocatePacket(p), p = pPeer->Receive())
        {
            if (p->length == 0)
                continue;
            const u8 nId = p->data[0];
            if (nId == ID_NEW_INCOMING_CONNECTION)
            {
                connections.push_back({});
                connections.back().address = p->systemAddress;
                ++nLayout;
            }
            else if (nId == ID_DISCONNECTION_NOTIFICATION || nId == ID_CONNECTION_LOST)
            {
                const size_t nAt = Find(p->systemAddress);
                if (nAt < connections.size())
                {
                    connections.erase(connections.begin() + static_cast<long>(nAt));
                    ++nLayout;
                }
            }
            else if (nId == ID_CHAT)
            {
                // The chat relay's id with the text as it came; to everybody.
                p->data[0] = static_cast<unsigned char>(ID_PLAYER_CHAT);
                for (const SBareConnection& connection : connections)
                    pPeer->Send(reinterpret_cast<const char*>(p->data), static_cast<int>(p->length), HIGH_PRIORITY, RELIABLE, 0,
                                connection.address, false);
            }
            else if (nId == ID_ONFOOT_SYNC && !bSpread)
            {
                for (const SBareConnection& connection : connections)
                    if (connection.address != p->systemAddress)
                        pPeer->Send(reinterpret_cast<const char*>(p->data), static_cast<int>(p->length), HIGH_PRIORITY, UNRELIABLE, 0,
                                    connection.address, false);
            }
            else if (nId == ID_ONFOOT_SYNC)
            {
                const size_t nSender = Find(p->systemAddress);
                f32 x = 0, y = 0;
                if (nSender == connections.size() || !ReportPosition(p, x, y))
                    continue;
                SBareConnection& sender = connections[nSender];
                if (!sender.bPlaced || std::fabs(sender.x - x) > 1.0f || std::fabs(sender.y - y) > 1.0f)
                {
                    sender.bPlaced = true;
                    sender.x = x;
                    sender.y = y;
                    ++nLayout;
                }
                if (sender.nNeighboursBuilt != nLayout)
                {
                    sender.neighbours.clear();
                    for (size_t i = 0; i < connections.size(); ++i)
                        if (i != nSender && connections[i].bPlaced &&
                            std::hypot(connections[i].x - sender.x, connections[i].y - sender.y) <= BARE_RELAY_RANGE)
                            sender.neighbours.push_back(i);
                    sender.nNeighboursBuilt = nLayout;
                }
                for (const size_t i : sender.neighbours)
                    pPeer->Send(reinterpret_cast<const char*>(p->data), static_cast<int>(p->length), HIGH_PRIORITY, UNRELIABLE, 0,
                                connections[i].address, false);
            }
        }
        usleep(5000);
    }
    pPeer->Shutdown(100);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    return 0;
}

// A chat line of 100 bytes: its length, then the text.
std::vector<u8> ChatMessage(u64 nRound)
{
    std::vector<u8> out{0, 100};
    for (int i = 0; i < 100; ++i)
        out.push_back(static_cast<u8>('a' + (nRound + static_cast<u64>(i)) % 26));
    return out;
}

struct SLayout
{
    std::vector<f32> x, y;
    u64 nViewerPairs = 0; // ordered pairs within the stream-in radius
};

// In range: a 10-wide block 5 units apart (all within 50 units of each
// other). Spread: 300 units apart along x and 380 along y, so that each
// player sees its one or two neighbours along x only.
SLayout MakeLayout(int nClients, bool bSpread)
{
    SLayout layout;
    const f32 fStepX = bSpread ? 300.0f : 5.0f;
    const f32 fStepY = bSpread ? 380.0f : 5.0f;
    for (int i = 0; i < nClients; ++i)
    {
        layout.x.push_back(-1500.0f + fStepX * static_cast<f32>(i % 10));
        layout.y.push_back(-1700.0f + fStepY * static_cast<f32>(i / 10));
    }
    for (int a = 0; a < nClients; ++a)
        for (int b = 0; b < nClients; ++b)
            if (a != b && std::hypot(layout.x[a] - layout.x[b], layout.y[a] - layout.y[b]) <= BARE_RELAY_RANGE)
                ++layout.nViewerPairs;
    return layout;
}

// Each thread of a process, in the order the threads were made: for both
// processes the main thread, the library's socket receive thread, its update
// thread, then any others (the server's file-push reader). Per thread: its
// voluntary context switches (each time it went to sleep to wait for
// something, so each time it was woken) and its CPU ticks (user + system).
struct SThreadFigures
{
    long nTid = 0;
    u64 nSwitches = 0;
    u64 nTicks = 0;
};

std::vector<SThreadFigures> ThreadFigures(pid_t nPid)
{
    std::vector<SThreadFigures> threads;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(nPid) + "/task", ec))
    {
        SThreadFigures figures;
        figures.nTid = std::atol(entry.path().filename().c_str());
        std::ifstream status(entry.path() / "status");
        std::string strLine;
        while (std::getline(status, strLine))
            if (strLine.rfind("voluntary_ctxt_switches:", 0) == 0)
                figures.nSwitches = std::strtoull(strLine.c_str() + std::strlen("voluntary_ctxt_switches:"), nullptr, 10);
        std::ifstream stat(entry.path() / "stat");
        std::getline(stat, strLine);
        const size_t nClose = strLine.rfind(')');
        if (nClose != std::string::npos)
        {
            std::istringstream fields(strLine.substr(nClose + 2));
            std::string strField;
            for (int i = 3; i <= 15 && fields >> strField; ++i)
                if (i == 14 || i == 15)
                    figures.nTicks += std::stoull(strField);
        }
        threads.push_back(figures);
    }
    std::sort(threads.begin(), threads.end(), [](const SThreadFigures& a, const SThreadFigures& b) { return a.nTid < b.nTid; });
    return threads;
}

// Per thread over the measured time: wake-ups per second and CPU ms per second.
struct SThreadRates
{
    double fWakeups = 0;
    double fCpuMs = 0;
};

std::vector<SThreadRates> ThreadRates(const std::vector<SThreadFigures>& start, const std::vector<SThreadFigures>& end, double fSeconds)
{
    std::vector<SThreadRates> out;
    if (fSeconds <= 0)
        return out;
    for (const SThreadFigures& e : end)
    {
        SThreadFigures s;
        for (const SThreadFigures& candidate : start)
            if (candidate.nTid == e.nTid)
                s = candidate;
        SThreadRates rates;
        rates.fWakeups = static_cast<double>(e.nSwitches - s.nSwitches) / fSeconds;
        rates.fCpuMs = 1000.0 * static_cast<double>(e.nTicks - s.nTicks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / fSeconds;
        out.push_back(rates);
    }
    return out;
}

struct SResult
{
    std::string strName;
    double fSeconds = 0;
    double fCpu = 0;
    u64 nReports = 0;
    u64 nExpected = 0;
    u64 nDelivered = 0;
    long nPeakRssKiB = 0;
    long nStartRssKiB = 0;
    long nEndRssKiB = 0;
    std::vector<SThreadRates> threads;
    bool bOk = false;
};

/*
==================
RunLoad

One measured run: start the process, connect (and for the server join and
spawn) every client, warm up, then send at the rate for the given time.
==================
*/
SResult RunLoad(const std::string& strName, bool bServer, bool bSpread, int nClients, int nRate, int nSeconds, const std::string& strSelf,
                bool bChat = false)
{
    SResult result;
    result.strName = strName;
    char szFolder[] = "/tmp/zelk-relay-load-XXXXXX";
    if (!mkdtemp(szFolder))
        return result;
    const int nPort = FuzzServer::FreeUdpPort(INADDR_LOOPBACK);
    SChild child;
    if (bServer)
    {
        std::ofstream(std::string(szFolder) + "/server.cfg") << "port " << nPort << "\nmaxplayers 100\n";
        child.Start(szFolder, {g_strServerBinary});
    }
    else if (bSpread)
        child.Start(szFolder, {strSelf, "--bare-relay", std::to_string(nPort), "spread"});
    else
        child.Start(szFolder, {strSelf, "--bare-relay", std::to_string(nPort)});
    usleep(300000);

    std::vector<std::unique_ptr<CLoadClient>> clients;
    if (!ConnectAndAskToJoin(clients, nClients, nPort, bServer, [](int i) { return "Load" + std::to_string(i); }, 15000))
    {
        int nConnected = 0;
        for (auto& p : clients)
            nConnected += p->m_bConnected ? 1 : 0;
        std::fprintf(stderr, "%s: %d of %d clients connected (folder %s)\n", strName.c_str(), nConnected, nClients, szFolder);
        child.Stop();
        return result;
    }
    const SLayout layout = MakeLayout(nClients, bSpread);
    if (bServer)
    {
        if (!PollUntil(clients, AllHave(clients, &CLoadClient::m_bJoined), 15000))
        {
            std::fprintf(stderr, "%s: not every client joined\n", strName.c_str());
            child.Stop();
            return result;
        }
        for (auto& pClient : clients)
            pClient->Send(ID_SPAWN_REQUEST, {}, RELIABLE_ORDERED);
        PollUntil(clients, AllHave(clients, &CLoadClient::m_bSpawnGranted), 15000);
        for (auto& pClient : clients)
            pClient->Send(ID_PLAYER_SPAWNED, {}, RELIABLE_ORDERED);
    }

    // Warm-up: reports at the rate for 2.5 s, so that at least two streamer
    // rounds settle who sees whom.
    const auto period = std::chrono::microseconds(1000000 / nRate);
    auto SendRound = [&](u64 nRound) {
        const f32 fWobble = static_cast<f32>(nRound % 7) * 0.1f;
        for (int i = 0; i < nClients; ++i)
        {
            if (bChat)
                clients[i]->Send(ID_CHAT, ChatMessage(nRound), RELIABLE_ORDERED);
            else
                clients[i]->Send(ID_ONFOOT_SYNC, OnFootReport(layout.x[i], layout.y[i], fWobble), UNRELIABLE);
        }
    };
    // The chat load still needs the players placed once (the server's
    // streamer runs as always).
    if (bChat)
        for (int i = 0; i < nClients; ++i)
            clients[i]->Send(ID_ONFOOT_SYNC, OnFootReport(layout.x[i], layout.y[i], 0.0f), UNRELIABLE);
    u64 nRound = 0;
    auto next = Clock::now();
    const auto warmEnd = Clock::now() + std::chrono::milliseconds(2500);
    while (Clock::now() < warmEnd)
    {
        SendRound(nRound++);
        next += period;
        while (Clock::now() < next)
        {
            for (auto& p : clients)
                p->Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    PollUntil(clients, [] { return false; }, 300);
    for (auto& p : clients)
        p->m_nRelays = 0;

    result.nStartRssKiB = child.RssKiB();
    const auto threadsStart = ThreadFigures(child.nPid);
    const double fCpuStart = child.CpuSeconds();
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(nSeconds);
    next = start;
    u64 nReportRounds = 0;
    while (Clock::now() < end)
    {
        SendRound(nRound++);
        ++nReportRounds;
        next += period;
        while (Clock::now() < next)
        {
            for (auto& p : clients)
                p->Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    const double fCpuEnd = child.CpuSeconds();
    const auto threadsEnd = ThreadFigures(child.nPid);
    result.nEndRssKiB = child.RssKiB();
    result.fSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.threads = ThreadRates(threadsStart, threadsEnd, result.fSeconds);
    // Relays of the last reports still on their way (reliable chat may
    // take longer to drain).
    PollUntil(clients, [] { return false; }, bChat ? 3000 : 500);

    result.fCpu = fCpuEnd - fCpuStart;
    result.nReports = nReportRounds * static_cast<u64>(nClients);
    // Chat goes to everybody, the sender included.
    result.nExpected = bChat ? nReportRounds * static_cast<u64>(nClients) * static_cast<u64>(nClients)
                             : nReportRounds * layout.nViewerPairs;
    for (auto& p : clients)
        result.nDelivered += p->m_nRelays;
    result.nPeakRssKiB = child.PeakRssKiB();
    result.bOk = true;
    clients.clear();
    child.Stop();
    std::error_code ec;
    std::filesystem::remove_all(szFolder, ec);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--bare-relay") == 0)
        return RunBareRelay(std::atoi(argv[2]), argc == 4 && std::strcmp(argv[3], "spread") == 0);
    if (argc == 3 && std::strcmp(argv[1], "--attach") == 0)
    {
        std::vector<std::unique_ptr<CLoadClient>> clients;
        for (int i = 0; i < 3; ++i)
        {
            clients.push_back(std::make_unique<CLoadClient>());
            clients.back()->StartConnect(std::atoi(argv[2]));
        }
        PollUntil(clients, [&] { return clients[0]->m_bConnected && clients[1]->m_bConnected && clients[2]->m_bConnected; }, 5000);
        for (auto& p : clients)
        {
            std::printf("connected %d port %d\n", p->m_bConnected, p->m_pPeer->GetMyBoundAddress().GetPort());
            p->Send(ID_JOIN_REQUEST, JoinRequest("Att" + std::to_string(p->m_pPeer->GetMyBoundAddress().GetPort())), RELIABLE_ORDERED);
        }
        PollUntil(clients, [] { return false; }, 1000);
        for (auto& p : clients)
            std::printf("joined %d\n", p->m_bJoined);
        return 0;
    }

    int nSeconds = 10, nClients = 100, nRate = 0, nRepeats = 3;
    bool bChat = false, bSpreadPairs = false;
    for (int i = 1; i < argc; ++i)
    {
        const bool bValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--chat") == 0)
            bChat = true;
        else if (std::strcmp(argv[i], "--spread") == 0)
            bSpreadPairs = true;
        else if (bValue && std::strcmp(argv[i], "--seconds") == 0)
            nSeconds = std::atoi(argv[++i]);
        else if (bValue && std::strcmp(argv[i], "--clients") == 0)
            nClients = std::atoi(argv[++i]);
        else if (bValue && std::strcmp(argv[i], "--rate") == 0)
            nRate = std::atoi(argv[++i]);
        else if (bValue && std::strcmp(argv[i], "--repeats") == 0)
            nRepeats = std::max(1, std::atoi(argv[++i]));
        else if (bValue && std::strcmp(argv[i], "--server") == 0)
            g_strServerBinary = argv[++i];
    }
    if (bChat)
        bSpreadPairs = false;
    signal(SIGPIPE, SIG_IGN);
    char szSelf[4096];
    const ssize_t nSelf = readlink("/proc/self/exe", szSelf, sizeof(szSelf) - 1);
    if (nSelf <= 0)
        return 1;
    szSelf[nSelf] = '\0';

    if (nRate <= 0)
        nRate = bChat ? 10 : 30;
    // The server and the bare relay take turns, so that whatever else the
    // machine does at a time weighs on both alike.
    std::vector<SResult> results;
    // Pairs of (server run, bare relay run); the spread ones apart.
    std::vector<std::pair<size_t, size_t>> pairs, spreadPairs;
    if (bChat)
        std::printf("chat load: %d clients, ID_CHAT of 100 bytes at %d Hz each, %d s per run, %d pairs of runs\n\n", nClients, nRate,
                    nSeconds, nRepeats);
    else
        std::printf("relay load: %d clients, ID_ONFOOT_SYNC at %d Hz each, %d s per run, %d %s pairs of runs%s\n\n", nClients, nRate,
                    nSeconds, nRepeats, bSpreadPairs ? "spread" : "all-in-range", bSpreadPairs ? "" : " and one spread pair");
    auto RunPair = [&](const char* szServer, const char* szBare, bool bSpread, std::vector<std::pair<size_t, size_t>>& into) {
        results.push_back(RunLoad(szServer, true, bSpread, nClients, nRate, nSeconds, szSelf, bChat));
        results.push_back(RunLoad(szBare, false, bSpread, nClients, nRate, nSeconds, szSelf, bChat));
        into.emplace_back(results.size() - 2, results.size() - 1);
    };
    for (int nRepeat = 0; nRepeat < nRepeats; ++nRepeat)
    {
        if (bChat)
            RunPair("server, chat", "bare relay, chat", false, pairs);
        else if (bSpreadPairs)
            RunPair("server, spread", "bare relay, spread", true, spreadPairs);
        else
            RunPair("server, all in range", "bare relay, all in range", false, pairs);
    }
    if (!bChat && !bSpreadPairs)
        RunPair("server, spread", "bare relay, spread", true, spreadPairs);

    std::printf("%-26s %10s %12s %12s %12s %9s %10s %20s   %s\n", "run", "CPU ms/s", "us/relay", "expected", "delivered", "ratio",
                "peak RSS", "RSS start -> end", "per thread (main, receive, update, others): wake-ups/s, CPU ms/s");
    for (const SResult& r : results)
    {
        if (!r.bOk)
        {
            std::printf("%-26s failed\n", r.strName.c_str());
            continue;
        }
        const double fPerSecond = 1000.0 * r.fCpu / r.fSeconds;
        const double fPerRelay = r.nDelivered ? 1e6 * r.fCpu / static_cast<double>(r.nDelivered) : 0.0;
        std::printf("%-26s %10.1f %12.3f %12llu %12llu %8.1f%% %7ld KiB %8ld -> %ld KiB  ", r.strName.c_str(), fPerSecond, fPerRelay,
                    static_cast<unsigned long long>(r.nExpected), static_cast<unsigned long long>(r.nDelivered),
                    r.nExpected ? 100.0 * static_cast<double>(r.nDelivered) / static_cast<double>(r.nExpected) : 0.0, r.nPeakRssKiB,
                    r.nStartRssKiB, r.nEndRssKiB);
        for (size_t i = 0; i < r.threads.size(); ++i)
            std::printf("%s %.0f", i ? "," : "", r.threads[i].fWakeups);
        std::printf(";");
        for (size_t i = 0; i < r.threads.size(); ++i)
            std::printf("%s %.0f", i ? "," : "", r.threads[i].fCpuMs);
        std::printf("\n");
    }

    // CPU per delivered relay, server over bare relay, for each pair of runs:
    // per second would favour whichever process delivered less. A run that
    // lost relays did less of the work (the machine could not keep up, or the
    // process fell behind): its pair is shown but not counted.
    auto Complete = [](const SResult& r) { return r.bOk && r.nExpected && r.nDelivered * 100 >= r.nExpected * 99; };
    auto Compare = [&](const char* szWhat, const std::vector<std::pair<size_t, size_t>>& compared) {
        if (compared.empty())
            return;
        std::vector<double> ratios;
        std::printf("\nserver / bare relay CPU per delivered relay (%s), each pair:", szWhat);
        for (const auto& [nServer, nBare] : compared)
        {
            const SResult& server = results[nServer];
            const SResult& bare = results[nBare];
            if (!server.bOk || !bare.bOk || !server.nDelivered || !bare.nDelivered || bare.fCpu <= 0)
            {
                std::printf(" failed");
                continue;
            }
            const double fRatio =
                (server.fCpu / static_cast<double>(server.nDelivered)) / (bare.fCpu / static_cast<double>(bare.nDelivered));
            if (Complete(server) && Complete(bare))
            {
                ratios.push_back(fRatio);
                std::printf(" %.2f", fRatio);
            }
            else
                std::printf(" (%.2f, relays lost: not counted)", fRatio);
        }
        if (!ratios.empty())
        {
            std::sort(ratios.begin(), ratios.end());
            const size_t nMiddle = ratios.size() / 2;
            const double fMedian = (ratios.size() % 2) ? ratios[nMiddle] : (ratios[nMiddle - 1] + ratios[nMiddle]) / 2.0;
            std::printf("\nmedian %.2f, range %.2f to %.2f over %zu pairs\n", fMedian, ratios.front(), ratios.back(), ratios.size());
        }
        else
            std::printf("\nno pair delivered every relay\n");
    };
    Compare(bChat ? "chat" : "all in range", pairs);
    Compare("spread", spreadPairs);
    return 0;
}
