// Relay load: RakNet clients on loopback each send ID_ONFOOT_SYNC at a fixed
// rate; the process under load relays every report to the players that see
// the sender. Measured for the real zelk-server binary with every client in
// range of every other, for a bare relay (a RakNet peer that receives each
// report and sends it to every other connection, nothing else) under the
// same load, and for the server with the clients spread over the map.
// Reported per run: CPU time of the loaded process (user + system, from
// /proc) per second of load and per delivered relay, relays delivered
// against expected, and the process's peak resident memory.
//
// With --chat the load is chat instead: every client sends ID_CHAT with a
// 100-byte text at the rate (10 Hz unless given), which the server hands to
// the plugins and sends to everybody, the sender included, as
// ID_PLAYER_CHAT; the bare relay sends each chat on to every connection,
// reliably, likewise. Resident memory is also read at the start and the end
// of the measured time.
//
//   bench_relay_load [--seconds N] [--clients N] [--rate HZ] [--chat]
//   bench_relay_load --bare-relay PORT      (the bare relay itself)
#include "fuzz/FuzzServer.h"
#include "net/JoinHandshake.h"
#include "players/SyncRecords.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::atomic<bool> g_bQuit{false};

void OnQuitSignal(int)
{
    g_bQuit = true;
}

/*
==================
RunBareRelay

The comparison: every report goes unreliably to every other connection, one
send per connection as the server sends one per viewer, with the same 5 ms
pause between receive passes as the server's frame loop.
==================
*/
int RunBareRelay(int nPort)
{
    signal(SIGTERM, OnQuitSignal);
    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor descriptor(static_cast<unsigned short>(nPort), "127.0.0.1");
    if (pPeer->Startup(110, &descriptor, 1, -99999) != RakNet::RAKNET_STARTED)
        return 1;
    pPeer->SetMaximumIncomingConnections(110);
    pPeer->SetOccasionalPing(true);
    pPeer->SetIncomingPassword("", 1);

    std::vector<RakNet::SystemAddress> connections;
    while (!g_bQuit)
    {
        for (RakNet::Packet* p = pPeer->Receive(); p; pPeer->DeallocatePacket(p), p = pPeer->Receive())
        {
            if (p->length == 0)
                continue;
            const u8 nId = p->data[0];
            if (nId == ID_NEW_INCOMING_CONNECTION)
                connections.push_back(p->systemAddress);
            else if (nId == ID_DISCONNECTION_NOTIFICATION || nId == ID_CONNECTION_LOST)
            {
                for (size_t i = 0; i < connections.size(); ++i)
                    if (connections[i] == p->systemAddress)
                    {
                        connections.erase(connections.begin() + static_cast<long>(i));
                        break;
                    }
            }
            else if (nId == ID_CHAT)
            {
                // The chat relay's id with the text as it came; to everybody.
                p->data[0] = static_cast<unsigned char>(ID_PLAYER_CHAT);
                for (const RakNet::SystemAddress& address : connections)
                    pPeer->Send(reinterpret_cast<const char*>(p->data), static_cast<int>(p->length), HIGH_PRIORITY, RELIABLE, 0,
                                address, false);
            }
            else if (nId == ID_ONFOOT_SYNC)
            {
                for (const RakNet::SystemAddress& address : connections)
                    if (address != p->systemAddress)
                        pPeer->Send(reinterpret_cast<const char*>(p->data), static_cast<int>(p->length), HIGH_PRIORITY, UNRELIABLE, 0,
                                    address, false);
            }
        }
        usleep(5000);
    }
    pPeer->Shutdown(100);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    return 0;
}

// A child process in its own folder, with its output thrown away.
struct SChild
{
    pid_t nPid = -1;

    bool Start(const std::string& strFolder, const std::vector<std::string>& args)
    {
        nPid = fork();
        if (nPid < 0)
            return false;
        if (nPid == 0)
        {
            if (chdir(strFolder.c_str()) != 0)
                _exit(127);
            FILE* pNull = std::fopen("/dev/null", "w");
            if (pNull)
            {
                dup2(fileno(pNull), 1);
                dup2(fileno(pNull), 2);
            }
            std::vector<char*> argv;
            for (const std::string& s : args)
                argv.push_back(const_cast<char*>(s.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return true;
    }

    // User + system CPU seconds so far.
    double CpuSeconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
        std::string strLine;
        std::getline(stat, strLine);
        const size_t nClose = strLine.rfind(')');
        std::istringstream fields(strLine.substr(nClose + 2));
        std::string strField;
        unsigned long long nUser = 0, nSystem = 0;
        for (int i = 3; i <= 15 && fields >> strField; ++i)
        {
            if (i == 14)
                nUser = std::stoull(strField);
            if (i == 15)
                nSystem = std::stoull(strField);
        }
        return static_cast<double>(nUser + nSystem) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // Peak resident set (VmHWM) or the resident set now (VmRSS) in KiB.
    long StatusKiB(const char* szField) const
    {
        std::ifstream status("/proc/" + std::to_string(nPid) + "/status");
        std::string strLine;
        const size_t nField = std::strlen(szField);
        while (std::getline(status, strLine))
            if (strLine.rfind(szField, 0) == 0)
                return std::atol(strLine.c_str() + nField);
        return 0;
    }
    long PeakRssKiB() const { return StatusKiB("VmHWM:"); }
    long RssKiB() const { return StatusKiB("VmRSS:"); }

    void Stop()
    {
        if (nPid <= 0)
            return;
        kill(nPid, SIGTERM);
        for (int i = 0; i < 500; ++i)
        {
            int nStatus = 0;
            if (waitpid(nPid, &nStatus, WNOHANG) == nPid)
            {
                nPid = -1;
                return;
            }
            usleep(10000);
        }
        kill(nPid, SIGKILL);
        waitpid(nPid, nullptr, 0);
        nPid = -1;
    }
};

class CLoadClient
{
public:
    CLoadClient() : m_pPeer(RakNet::RakPeerInterface::GetInstance()) {}
    ~CLoadClient()
    {
        m_pPeer->Shutdown(0);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
    }

    bool StartConnect(int nPort)
    {
        RakNet::SocketDescriptor socket(0, "127.0.0.1");
        if (m_pPeer->Startup(1, &socket, 1) != RakNet::RAKNET_STARTED)
            return false;
        return m_pPeer->Connect("127.0.0.1", static_cast<unsigned short>(nPort), "", 1) == RakNet::CONNECTION_ATTEMPT_STARTED;
    }

    void Send(u8 nId, const std::vector<u8>& payload, PacketReliability eReliability)
    {
        RakNet::BitStream bs;
        bs.Write(nId);
        if (!payload.empty())
            bs.Write(reinterpret_cast<const char*>(payload.data()), static_cast<unsigned int>(payload.size()));
        m_pPeer->Send(&bs, HIGH_PRIORITY, eReliability, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    }

    // Reads everything waiting; counts the relays and notes what else came.
    void Poll()
    {
        for (RakNet::Packet* p = m_pPeer->Receive(); p; m_pPeer->DeallocatePacket(p), p = m_pPeer->Receive())
        {
            if (p->length == 0)
                continue;
            const u8 nId = p->data[0];
            if (nId == ID_CONNECTION_REQUEST_ACCEPTED)
                m_bConnected = true;
            else if (nId == ID_PLAYER_ONFOOT_SYNC || nId == ID_PLAYER_CHAT)
                ++m_nRelays;
            else if (nId == ID_JOIN_ACCEPTED)
                m_bJoined = true;
            else if (nId == ID_SPAWN)
                m_bSpawnGranted = true;
        }
    }

    RakNet::RakPeerInterface* m_pPeer;
    bool m_bConnected = false;
    bool m_bJoined = false;
    bool m_bSpawnGranted = false;
    u64 m_nRelays = 0;
};

std::vector<u8> JoinRequest(const std::string& strName)
{
    RakNet::BitStream bs;
    CPayloadWriter writer(&bs);
    writer.WriteU32(JOIN_MAGIC);
    writer.WriteU32(CURRENT_CLIENT_VERSION);
    writer.WriteStr8(strName.c_str());
    writer.WriteStr8("");
    writer.WriteStr8("bench");
    return std::vector<u8>(bs.GetData(), bs.GetData() + bs.GetNumberOfBytesUsed());
}

std::vector<u8> OnFootReport(f32 x, f32 y, f32 fWobble)
{
    OnFootSyncRecord record{};
    record.fPosition[0] = x + fWobble;
    record.fPosition[1] = y;
    record.fPosition[2] = 10.0f;
    record.fHeading = fWobble;
    record.nHealth = 100;
    RakNet::BitStream bs;
    CPayloadWriter writer(&bs);
    writer.WriteU32(0);
    WriteOnFootSyncRecord(writer, record);
    return std::vector<u8>(bs.GetData(), bs.GetData() + bs.GetNumberOfBytesUsed());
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
            if (a != b && std::hypot(layout.x[a] - layout.x[b], layout.y[a] - layout.y[b]) <= 320.0f)
                ++layout.nViewerPairs;
    return layout;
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
    bool bOk = false;
};

template <typename Pred>
bool PollUntil(std::vector<std::unique_ptr<CLoadClient>>& clients, Pred pred, int nTimeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (Clock::now() < deadline)
    {
        for (auto& pClient : clients)
            pClient->Poll();
        if (pred())
            return true;
        usleep(2000);
    }
    return false;
}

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
        child.Start(szFolder, {ZELK_SERVER_BINARY});
    }
    else
        child.Start(szFolder, {strSelf, "--bare-relay", std::to_string(nPort)});
    usleep(300000);

    std::vector<std::unique_ptr<CLoadClient>> clients;
    auto all = [&](bool CLoadClient::*pFlag) {
        return [&clients, pFlag] {
            for (auto& p : clients)
                if (!(p.get()->*pFlag))
                    return false;
            return true;
        };
    };
    // A connection must name itself within 2500 ms of connecting, so each
    // client sends its join request as soon as it is connected.
    std::vector<bool> bAsked;
    auto connectedAndAsked = [&] {
        bool bAll = true;
        for (size_t i = 0; i < clients.size(); ++i)
        {
            if (!clients[i]->m_bConnected)
                bAll = false;
            else if (bServer && !bAsked[i])
            {
                clients[i]->Send(ID_JOIN_REQUEST, JoinRequest("Load" + std::to_string(i)), RELIABLE_ORDERED);
                bAsked[i] = true;
            }
        }
        return bAll;
    };
    // Starting a peer takes a while: the earlier ones are served meanwhile.
    for (int i = 0; i < nClients; ++i)
    {
        clients.push_back(std::make_unique<CLoadClient>());
        bAsked.push_back(false);
        clients.back()->StartConnect(nPort);
        for (auto& p : clients)
            p->Poll();
        connectedAndAsked();
    }
    if (!PollUntil(clients, connectedAndAsked, 15000))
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
        if (!PollUntil(clients, all(&CLoadClient::m_bJoined), 15000))
        {
            std::fprintf(stderr, "%s: not every client joined\n", strName.c_str());
            child.Stop();
            return result;
        }
        for (auto& pClient : clients)
            pClient->Send(ID_SPAWN_REQUEST, {}, RELIABLE_ORDERED);
        PollUntil(clients, all(&CLoadClient::m_bSpawnGranted), 15000);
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
    result.nEndRssKiB = child.RssKiB();
    result.fSeconds = std::chrono::duration<double>(Clock::now() - start).count();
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
    if (argc == 3 && std::strcmp(argv[1], "--bare-relay") == 0)
        return RunBareRelay(std::atoi(argv[2]));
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

    int nSeconds = 20, nClients = 100, nRate = 0;
    bool bChat = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--chat") == 0)
            bChat = true;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--chat") == 0)
        {
            --i;
            continue;
        }
        if (std::strcmp(argv[i], "--seconds") == 0)
            nSeconds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--clients") == 0)
            nClients = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rate") == 0)
            nRate = std::atoi(argv[i + 1]);
    }
    signal(SIGPIPE, SIG_IGN);
    char szSelf[4096];
    const ssize_t nSelf = readlink("/proc/self/exe", szSelf, sizeof(szSelf) - 1);
    if (nSelf <= 0)
        return 1;
    szSelf[nSelf] = '\0';

    if (nRate <= 0)
        nRate = bChat ? 10 : 30;
    std::vector<SResult> results;
    if (bChat)
    {
        std::printf("chat load: %d clients, ID_CHAT of 100 bytes at %d Hz each, %d s per run\n\n", nClients, nRate, nSeconds);
        results.push_back(RunLoad("server, chat", true, false, nClients, nRate, nSeconds, szSelf, true));
        results.push_back(RunLoad("bare relay, chat", false, false, nClients, nRate, nSeconds, szSelf, true));
    }
    else
    {
        std::printf("relay load: %d clients, ID_ONFOOT_SYNC at %d Hz each, %d s per run\n\n", nClients, nRate, nSeconds);
        results.push_back(RunLoad("server, all in range", true, false, nClients, nRate, nSeconds, szSelf));
        results.push_back(RunLoad("bare relay, all in range", false, false, nClients, nRate, nSeconds, szSelf));
        results.push_back(RunLoad("server, spread", true, true, nClients, nRate, nSeconds, szSelf));
    }

    std::printf("%-26s %10s %12s %12s %12s %9s %10s %20s\n", "run", "CPU ms/s", "us/relay", "expected", "delivered", "ratio", "peak RSS",
                "RSS start -> end");
    for (const SResult& r : results)
    {
        if (!r.bOk)
        {
            std::printf("%-26s failed\n", r.strName.c_str());
            continue;
        }
        const double fPerSecond = 1000.0 * r.fCpu / r.fSeconds;
        const double fPerRelay = r.nDelivered ? 1e6 * r.fCpu / static_cast<double>(r.nDelivered) : 0.0;
        std::printf("%-26s %10.1f %12.3f %12llu %12llu %8.1f%% %7ld KiB %8ld -> %ld KiB\n", r.strName.c_str(), fPerSecond, fPerRelay,
                    static_cast<unsigned long long>(r.nExpected), static_cast<unsigned long long>(r.nDelivered),
                    r.nExpected ? 100.0 * static_cast<double>(r.nDelivered) / static_cast<double>(r.nExpected) : 0.0, r.nPeakRssKiB,
                    r.nStartRssKiB, r.nEndRssKiB);
    }
    if (results[0].bOk && results[1].bOk && results[1].fCpu > 0)
    {
        const double fServer = results[0].fCpu / results[0].fSeconds;
        const double fBare = results[1].fCpu / results[1].fSeconds;
        std::printf("\nserver / bare relay CPU (%s): %.2f\n", bChat ? "chat" : "all in range", fServer / fBare);
    }
    return 0;
}
