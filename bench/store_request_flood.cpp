// Store request flood. The real zelk-server binary serves a store of one
// small file; one joined client floods it, and a second joined client asks
// for the scoreboard (158) every 10 ms, one request at a time: the time until
// the answer (196) comes is the latency of the server's frame loop as a
// player sees it. Runs, each in a fresh server process:
//   idle         no flood;
//   file flood   ID_FILE_REQUEST (185) naming the file's hash 255 times, as
//                fast as the flooder's connection takes them, and at --rate;
//   chat flood   ID_CHAT (162) of the same size, at --rate;
//   changed file the unthrottled file flood, for a file changed on disk after
//                start-up (with the number of log lines that name it).
// The two floods are compared at one rate (--rate messages per second, both
// held to it), in --repeats pairs that take turns, by the median of the
// pairs' ratios; the file flood also runs unthrottled. Reported per run:
// messages and MB per second sent, and the scoreboard round trip's median,
// 99th percentile and maximum (a probe unanswered at the end counts with its
// age).
//
//   bench_store_request_flood [--seconds N] [--rate N] [--repeats N]
#include "fuzz/FuzzServer.h"
#include "shared/network/MessageIds.h"
#include "shared/store/FileSystem.h"

#include "LoadClients.h"

#include "RakNetStatistics.h"

#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace
{
using LoadClients::CLoadClient;
using LoadClients::Clock;
using LoadClients::SChild;
namespace fs = std::filesystem;

// A 185 of 255 hashes and a 162 of the same size: id, then 5103 bytes.
constexpr u32 HASH_COPIES = 255;
constexpr u32 PAYLOAD_SIZE = 3 + HASH_COPIES * 20;
// The flooder sends while its connection holds less than this unsent or
// unacknowledged: as fast as loopback takes it, without a backlog of its own.
constexpr double MAX_BACKLOG_BYTES = 512 * 1024;
constexpr auto PROBE_INTERVAL = std::chrono::milliseconds(10);

enum class EFlood
{
    None,
    File,
    Chat,
    ChangedFile
};

struct SRun
{
    const char* szName = "";
    u64 nSent = 0;
    double fSeconds = 0.0;
    std::vector<double> rttMs;
    // Lines of the server's log that name the store file.
    size_t nLogLines = 0;
    bool bOk = false;

    double Rate() const { return fSeconds > 0.0 ? static_cast<double>(nSent) / fSeconds : 0.0; }
    double Percentile(double f) const
    {
        if (rttMs.empty())
            return 0.0;
        std::vector<double> sorted = rttMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(f * static_cast<double>(sorted.size())))];
    }
};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

size_t LinesNaming(const std::string& strPath, const std::string& strText)
{
    std::ifstream file(strPath);
    size_t nLines = 0;
    for (std::string strLine; std::getline(file, strLine);)
        nLines += strLine.find(strText) != std::string::npos ? 1 : 0;
    return nLines;
}

// Reads everything waiting for the prober; true when a scoreboard came.
bool PollProber(CLoadClient& prober)
{
    bool bAnswer = false;
    for (RakNet::Packet* p = prober.m_pPeer->Receive(); p; prober.m_pPeer->DeallocatePacket(p), p = prober.m_pPeer->Receive())
    {
        if (p->length == 0)
            continue;
        if (p->data[0] == ID_CONNECTION_REQUEST_ACCEPTED)
            prober.m_bConnected = true;
        else if (p->data[0] == ID_JOIN_ACCEPTED)
            prober.m_bJoined = true;
        else if (p->data[0] == ID_SCOREBOARD)
            bAnswer = true;
    }
    return bAnswer;
}

double Backlog(CLoadClient& client)
{
    RakNet::RakNetStatistics stats;
    if (!client.m_pPeer->GetStatistics(client.m_pPeer->GetSystemAddressFromIndex(0), &stats))
        return 0.0;
    double fBytes = static_cast<double>(stats.bytesInResendBuffer);
    for (double f : stats.bytesInSendBuffer)
        fBytes += f;
    return fBytes;
}

/*
==================
Run

One run in a fresh server process. fRate is the flood's messages per second
(0: as fast as the connection takes them).
==================
*/
SRun Run(const char* szName, EFlood eFlood, double fRate, int nSeconds)
{
    SRun run;
    run.szName = szName;
    char szFolder[] = "/tmp/zelk-request-flood-XXXXXX";
    if (!mkdtemp(szFolder))
        return run;
    const std::string strFolder = szFolder;
    fs::create_directories(strFolder + "/store");
    fs::create_directories(strFolder + "/plugins");
    const std::string strFile(1024, 'f');
    std::ofstream(strFolder + "/store/flood.bin", std::ios::binary) << strFile;
    u8 aHash[20];
    HashBufferSHA1(aHash, strFile.data(), static_cast<u32>(strFile.size()));
    const int nPort = FuzzServer::FreeUdpPort(INADDR_LOOPBACK);
    std::ofstream(strFolder + "/server.cfg") << "port " << nPort << "\nmaxplayers 10\n";
    SChild child;
    child.Start(strFolder, {ZELK_SERVER_BINARY});

    std::vector<std::unique_ptr<CLoadClient>> clients;
    clients.push_back(std::make_unique<CLoadClient>());
    clients.push_back(std::make_unique<CLoadClient>());
    CLoadClient& prober = *clients[0];
    CLoadClient& flooder = *clients[1];
    // The library repeats its connection request while the server starts.
    for (auto& pClient : clients)
        pClient->StartConnect(nPort);
    bool bAsked[2] = {false, false};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && !(prober.m_bJoined && flooder.m_bJoined))
    {
        PollProber(prober);
        flooder.Poll();
        for (size_t i = 0; i < 2; ++i)
        {
            if (clients[i]->m_bConnected && !bAsked[i])
            {
                clients[i]->Send(ID_JOIN_REQUEST, LoadClients::JoinRequest(i == 0 ? "Prober" : "Flooder"), RELIABLE_ORDERED);
                bAsked[i] = true;
            }
        }
        usleep(2000);
    }
    if (!prober.m_bJoined || !flooder.m_bJoined)
    {
        std::fprintf(stderr, "%s: the clients did not join (folder %s)\n", szName, szFolder);
        child.Stop();
        return run;
    }
    if (eFlood == EFlood::ChangedFile)
        std::ofstream(strFolder + "/store/flood.bin", std::ios::binary) << "changed";

    std::vector<u8> payload(PAYLOAD_SIZE, 'c');
    if (eFlood == EFlood::Chat)
    {
        payload[0] = static_cast<u8>((PAYLOAD_SIZE - 2) >> 8);
        payload[1] = static_cast<u8>((PAYLOAD_SIZE - 2) & 0xFF);
    }
    else
    {
        payload[0] = static_cast<u8>(HASH_COPIES);
        payload[1] = 0;
        payload[2] = 1;
        for (u32 i = 0; i < HASH_COPIES; ++i)
            std::memcpy(payload.data() + 3 + i * 20, aHash, 20);
    }
    const u8 nId = eFlood == EFlood::Chat ? ID_CHAT : ID_FILE_REQUEST;

    // A second of flood before the measurement, so that both start from a
    // connection that is already full.
    const auto start = Clock::now();
    const auto measureFrom = start + std::chrono::seconds(1);
    const auto end = measureFrom + std::chrono::seconds(nSeconds);
    bool bProbing = false;
    Clock::time_point probeSent{};
    Clock::time_point nextProbe = measureFrom;
    u64 nSentWhileMeasured = 0;
    u64 nSent = 0;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
    {
        if (eFlood != EFlood::None)
        {
            const double fElapsed = std::chrono::duration<double>(now - start).count();
            while ((fRate <= 0.0 || static_cast<double>(nSent) < fRate * fElapsed) && Backlog(flooder) < MAX_BACKLOG_BYTES)
            {
                flooder.Send(nId, payload, RELIABLE_ORDERED);
                ++nSent;
                if (now >= measureFrom)
                    ++nSentWhileMeasured;
            }
        }
        flooder.Poll();
        if (PollProber(prober) && bProbing)
        {
            run.rttMs.push_back(Ms(Clock::now() - probeSent));
            bProbing = false;
        }
        if (!bProbing && now >= nextProbe)
        {
            // Sent at once, not on the library's next update.
            const u8 nProbe = ID_SCOREBOARD_REQUEST;
            prober.m_pPeer->Send(reinterpret_cast<const char*>(&nProbe), 1, IMMEDIATE_PRIORITY, RELIABLE_ORDERED, 0,
                                 RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
            probeSent = Clock::now();
            nextProbe = probeSent + PROBE_INTERVAL;
            bProbing = true;
        }
        usleep(200);
    }
    // A probe still unanswered counts with its age so far: a loop that
    // stalls for the whole run shows as one long round trip.
    if (bProbing)
        run.rttMs.push_back(Ms(Clock::now() - probeSent));
    run.nSent = nSentWhileMeasured;
    run.fSeconds = nSeconds;
    run.bOk = !run.rttMs.empty();
    clients.clear();
    child.Stop();
    run.nLogLines = LinesNaming(strFolder + "/server_log.txt", "'flood.bin'");
    fs::remove_all(strFolder);
    return run;
}

void Print(const SRun& run)
{
    const double fMax = run.rttMs.empty() ? 0.0 : *std::max_element(run.rttMs.begin(), run.rttMs.end());
    std::printf("%-13s %8.0f msg/s %7.1f MB/s   scoreboard round trip: median %6.2f ms  p99 %7.2f ms  max %7.2f ms  (%zu probes)",
                run.szName, run.Rate(), run.Rate() * (PAYLOAD_SIZE + 1) / 1e6, run.Percentile(0.5), run.Percentile(0.99), fMax,
                run.rttMs.size());
    if (run.nLogLines > 0)
        std::printf("  %zu log line(s) name the file", run.nLogLines);
    std::printf("\n");
    std::fflush(stdout);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double Max(const SRun& run)
{
    return run.rttMs.empty() ? 0.0 : *std::max_element(run.rttMs.begin(), run.rttMs.end());
}
} // namespace

int main(int nArgs, char** ppArgs)
{
    int nSeconds = 10;
    int nRepeats = 3;
    double fRate = 8000.0;
    for (int i = 1; i + 1 < nArgs; i += 2)
    {
        if (std::strcmp(ppArgs[i], "--seconds") == 0)
            nSeconds = std::max(1, std::atoi(ppArgs[i + 1]));
        else if (std::strcmp(ppArgs[i], "--rate") == 0)
            fRate = std::max(1.0, std::atof(ppArgs[i + 1]));
        else if (std::strcmp(ppArgs[i], "--repeats") == 0)
            nRepeats = std::max(1, std::atoi(ppArgs[i + 1]));
    }

    bool bOk = true;
    auto Report = [&bOk](const SRun& run) {
        Print(run);
        bOk = bOk && run.bOk;
        return run;
    };
    Report(Run("idle", EFlood::None, 0.0, nSeconds));
    Report(Run("file flood", EFlood::File, 0.0, nSeconds));
    Report(Run("changed file", EFlood::ChangedFile, 0.0, nSeconds));
    // The two floods at one rate take turns, so that whatever else the
    // machine does weighs on both alike.
    std::vector<double> p99Ratios, maxRatios;
    bool bShort = false;
    for (int i = 0; i < nRepeats; ++i)
    {
        const SRun file = Report(Run("file @ rate", EFlood::File, fRate, nSeconds));
        const SRun chat = Report(Run("chat @ rate", EFlood::Chat, fRate, nSeconds));
        bShort = bShort || file.Rate() < 0.95 * fRate || chat.Rate() < 0.95 * fRate;
        p99Ratios.push_back(file.Percentile(0.99) / std::max(0.001, chat.Percentile(0.99)));
        maxRatios.push_back(Max(file) / std::max(0.001, Max(chat)));
    }
    if (!bOk)
        return 1;
    if (bShort)
        std::printf("note: a flood fell short of %.0f messages per second; compare at a lower --rate\n", fRate);
    std::printf("file flood / chat flood at %.0f msg/s, median of %d pairs: p99 %.2fx, max %.2fx\n", fRate, nRepeats,
                Median(p99Ratios), Median(maxRatios));
    return 0;
}
