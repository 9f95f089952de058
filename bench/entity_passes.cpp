// Entity passes under the real frame loop: the real zelk-server binary with
// the poolfill test plugin, which fills every pool (1000 vehicles, 2000
// pickups, 3000 objects spread over the map; or leaves them empty), and 100
// RakNet clients on loopback that join, spawn and roam the map at 30 Hz. The
// figures are the server's own profiler: the plugin appends every
// performance report (every 30 s) with the frames it saw to perf.txt, and the
// second report of a run, the first one taken entirely under load, is read.
// Reported per run: frames per second and the microseconds per frame of the
// vehicle, pickup and object passes and their sum; then min / median / max
// of the sum over the runs of each kind.
//
//   bench_entity_passes [--server PATH] [--runs N] [--cpu N] [--empty-runs N]
//
// --cpu N pins the server to core N and the clients to core N + 1.
#include "LoadClients.h"

#include "fuzz/FuzzServer.h"

#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
using LoadClients::OnFootReport;
using LoadClients::PollUntil;

constexpr int CLIENTS = 100;
constexpr int RATE_HZ = 30;

void PinTo(int nCpu)
{
    if (nCpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(nCpu, &set);
    sched_setaffinity(0, sizeof(set), &set);
}

// The server in its folder, its output thrown away, pinned when asked.
pid_t StartServer(const std::string& strFolder, const std::string& strBinary, bool bEmpty, int nCpu)
{
    const pid_t nPid = fork();
    if (nPid != 0)
        return nPid;
    PinTo(nCpu);
    if (chdir(strFolder.c_str()) != 0)
        _exit(127);
    if (bEmpty)
        setenv("POOLFILL_EMPTY", "1", 1);
    FILE* pNull = std::fopen("/dev/null", "w");
    if (pNull)
    {
        dup2(fileno(pNull), 1);
        dup2(fileno(pNull), 2);
    }
    execl(strBinary.c_str(), strBinary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

void StopServer(pid_t nPid)
{
    kill(nPid, SIGTERM);
    for (int i = 0; i < 500; ++i)
    {
        if (waitpid(nPid, nullptr, WNOHANG) == nPid)
            return;
        usleep(10000);
    }
    kill(nPid, SIGKILL);
    waitpid(nPid, nullptr, 0);
}

std::vector<std::string> ReadLines(const std::string& strPath)
{
    std::vector<std::string> lines;
    std::ifstream file(strPath);
    for (std::string strLine; std::getline(file, strLine);)
        if (!strLine.empty())
            lines.push_back(strLine);
    return lines;
}

struct SRun
{
    bool bOk = false;
    double fFps = 0;
    double fVehicles = 0, fPickups = 0, fObjects = 0; // us per frame
    double Sum() const { return fVehicles + fPickups + fObjects; }
};

// Client i walks its own circle of 60 units around a point of a grid over
// the map, a lap in about 40 s, so that every streamer round changes what it
// sees.
void Position(int i, double fSeconds, f32& x, f32& y)
{
    const f32 fCentreX = -2200.0f + 3600.0f * static_cast<f32>(i % 10) / 9.0f;
    const f32 fCentreY = -1800.0f + 3600.0f * static_cast<f32>(i / 10) / 9.0f;
    const double fAngle = fSeconds * 0.157 + i;
    x = fCentreX + static_cast<f32>(60.0 * std::cos(fAngle));
    y = fCentreY + static_cast<f32>(60.0 * std::sin(fAngle));
}

/*
==================
RunOnce

One server, 100 clients roaming until the second performance report is in.
==================
*/
SRun RunOnce(const std::string& strBinary, bool bEmpty, int nCpu)
{
    SRun run;
    char szFolder[] = "/tmp/zelk-entity-passes-XXXXXX";
    if (!mkdtemp(szFolder))
        return run;
    const std::string strFolder = szFolder;
    const int nPort = FuzzServer::FreeUdpPort(INADDR_LOOPBACK);
    std::ofstream(strFolder + "/server.cfg") << "port " << nPort << "\nmaxplayers 100\nplugins poolfill\n";
    std::filesystem::create_directories(strFolder + "/plugins");
    std::filesystem::copy_file(std::string(ZELK_TEST_PLUGIN_DIR) + "/poolfill.so", strFolder + "/plugins/poolfill.so");
    const pid_t nPid = StartServer(strFolder, strBinary, bEmpty, nCpu);
    usleep(500000);

    std::vector<std::unique_ptr<CLoadClient>> clients;
    bool bReady = ConnectAndAskToJoin(clients, CLIENTS, nPort, true, [](int i) { return "Roam" + std::to_string(i); }, 20000) &&
                  PollUntil(clients, AllHave(clients, &CLoadClient::m_bJoined), 20000);
    if (bReady)
    {
        for (auto& p : clients)
            p->Send(ID_SPAWN_REQUEST, {}, RELIABLE_ORDERED);
        bReady = PollUntil(clients, AllHave(clients, &CLoadClient::m_bSpawnGranted), 20000);
        for (auto& p : clients)
            p->Send(ID_PLAYER_SPAWNED, {}, RELIABLE_ORDERED);
    }
    if (!bReady)
        std::fprintf(stderr, "not every client joined and spawned (folder %s)\n", szFolder);

    // Roam until the second report (at most 75 s: the first comes 30 s
    // after start-up, the second 30 s later).
    const std::string strPerf = strFolder + "/perf.txt";
    const auto start = Clock::now();
    const auto period = std::chrono::microseconds(1000000 / RATE_HZ);
    auto next = start;
    u64 nRound = 0;
    while (bReady && Clock::now() - start < std::chrono::seconds(75))
    {
        const double fSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (int i = 0; i < CLIENTS; ++i)
        {
            f32 x = 0, y = 0;
            Position(i, fSeconds, x, y);
            clients[i]->Send(ID_ONFOOT_SYNC, OnFootReport(x, y, static_cast<f32>(nRound % 7) * 0.1f), UNRELIABLE);
        }
        ++nRound;
        next += period;
        while (Clock::now() < next)
        {
            for (auto& p : clients)
                p->Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (nRound % RATE_HZ == 0 && ReadLines(strPerf).size() >= 2)
            break;
    }
    const std::vector<std::string> lines = ReadLines(strPerf);
    if (lines.size() >= 2)
    {
        std::istringstream fields(lines[1]);
        double fFrames = 0;
        double afSlot[8] = {};
        fields >> fFrames;
        for (double& f : afSlot)
            fields >> f;
        if (fFrames > 0)
        {
            run.bOk = true;
            run.fFps = fFrames / 30.0;
            run.fVehicles = afSlot[3] / fFrames;
            run.fPickups = afSlot[4] / fFrames;
            run.fObjects = afSlot[5] / fFrames;
        }
    }
    clients.clear();
    StopServer(nPid);
    std::error_code ec;
    std::filesystem::remove_all(strFolder, ec);
    return run;
}

void PrintSummary(const char* szKind, std::vector<double> sums)
{
    if (sums.empty())
    {
        std::printf("%s: no run completed\n", szKind);
        return;
    }
    std::sort(sums.begin(), sums.end());
    std::printf("%s: entity work per frame min / median / max %.1f / %.1f / %.1f us over %zu runs\n", szKind, sums.front(),
                sums[sums.size() / 2], sums.back(), sums.size());
}
} // namespace

int main(int argc, char** argv)
{
    std::string strBinary = ZELK_SERVER_BINARY;
    int nRuns = 3, nEmptyRuns = 1, nCpu = -1;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--server") == 0)
            strBinary = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0)
            nRuns = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--empty-runs") == 0)
            nEmptyRuns = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--cpu") == 0)
            nCpu = std::atoi(argv[++i]);
    }
    signal(SIGPIPE, SIG_IGN);
    PinTo(nCpu >= 0 ? nCpu + 1 : -1);
    std::printf("entity passes: %s, %d clients roaming at %d Hz, profiler over the second 30 s report\n\n", strBinary.c_str(), CLIENTS,
                RATE_HZ);
    std::printf("%-12s %8s %12s %12s %12s %12s\n", "pools", "fps", "vehicles us", "pickups us", "objects us", "sum us");
    std::vector<double> full, empty;
    for (int i = 0; i < nRuns + nEmptyRuns; ++i)
    {
        const bool bEmpty = i >= nRuns;
        const SRun run = RunOnce(strBinary, bEmpty, nCpu);
        if (!run.bOk)
        {
            std::printf("%-12s failed\n", bEmpty ? "empty" : "full");
            continue;
        }
        std::printf("%-12s %8.1f %12.2f %12.2f %12.2f %12.2f\n", bEmpty ? "empty" : "full", run.fFps, run.fVehicles, run.fPickups,
                    run.fObjects, run.Sum());
        std::fflush(stdout);
        (bEmpty ? empty : full).push_back(run.Sum());
    }
    std::printf("\n");
    PrintSummary("full pools", full);
    PrintSummary("empty pools", empty);
    return 0;
}
