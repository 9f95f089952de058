// Store load. Start-up: the real zelk-server binary over an empty store and
// over a store of 2000 small files and one 256 MiB file; reported: the time
// until it is ready and its peak resident memory (VmHWM). Downloads: an
// in-process server (real clock, real frame loop) serves the 256 MiB file to
// ten clients at once, which run in a child process so that the server's
// memory is measured alone; reported: the server's resident memory above
// idle, its longest frame (one Process call) and longest gap between frames,
// the total time, and for comparison the raw throughput of UDP on loopback.
//
//   bench_store_load [--big-mib N] [--small N] [--clients N]
#include "core/CServer.h"
#include "core/ServerMain.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "fuzz/FuzzServer.h"
#include "support/ProcessRunner.h"
#include "support/StoreClient.h"

#include "DR_SHA1.h"

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A field of /proc/<pid>/status in KiB.
long StatusKiB(pid_t nPid, const char* szField)
{
    std::ifstream file("/proc/" + (nPid ? std::to_string(nPid) : std::string("self")) + "/status");
    std::string strLine;
    while (std::getline(file, strLine))
        if (strLine.rfind(szField, 0) == 0)
            return std::atol(strLine.c_str() + std::strlen(szField));
    return -1;
}

std::string MakeFolder()
{
    char szFolder[] = "/tmp/zelk-store-bench-XXXXXX";
    if (!mkdtemp(szFolder))
        std::abort();
    fs::create_directories(std::string(szFolder) + "/store");
    fs::create_directories(std::string(szFolder) + "/plugins");
    return szFolder;
}

void WriteBigFile(const std::string& strPath, u32 nMiB)
{
    std::ofstream file(strPath, std::ios::binary);
    std::vector<char> block(1048576);
    u32 x = 12345;
    for (u32 n = 0; n < nMiB; ++n)
    {
        for (char& c : block)
            c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

void FillStore(const std::string& strFolder, u32 nSmall, u32 nBigMiB)
{
    for (u32 i = 0; i < nSmall; ++i)
        std::ofstream(strFolder + "/store/small" + std::to_string(i) + ".txt") << "small file " << i;
    if (nBigMiB > 0)
        WriteBigFile(strFolder + "/store/big.bin", nBigMiB);
}

struct SStartUp
{
    double fReadySeconds;
    long nPeakKiB;
};

SStartUp MeasureStartUp(const std::string& strFolder)
{
    std::ofstream(strFolder + "/server.cfg") << "port " << FuzzServer::FreeUdpPort(INADDR_ANY) << "\n";
    // The page cache is warm for both runs: the store was just written.
    const Clock::time_point start = Clock::now();
    const pid_t nPid = StartCapturedProcess(strFolder, ZELK_SERVER_BINARY);
    if (nPid <= 0 || !WaitForCapturedOutput(strFolder, "Max players", 600000))
        std::abort();
    SStartUp result{Seconds(start), StatusKiB(nPid, "VmHWM:")};
    kill(nPid, SIGTERM);
    waitpid(nPid, nullptr, 0);
    return result;
}

/*
==================
LoopbackLimit

Raw UDP over 127.0.0.1: datagrams of a RakNet-sized MTU sent as fast as the
receiver takes them, for about a second; bytes received per second.
==================
*/
double LoopbackLimit()
{
    const int nReceiver = socket(AF_INET, SOCK_DGRAM, 0);
    const int nSender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof(address);
    bind(nReceiver, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(nReceiver, reinterpret_cast<sockaddr*>(&address), &nLength);
    timeval timeout{0, 200000};
    setsockopt(nReceiver, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::atomic<bool> bStop{false};
    std::atomic<u64> nReceived{0};
    std::thread receiver([&] {
        char aBuffer[2048];
        while (!bStop)
        {
            const ssize_t n = recv(nReceiver, aBuffer, sizeof(aBuffer), 0);
            if (n > 0)
                nReceived += static_cast<u64>(n);
        }
    });
    char aDatagram[1400] = {};
    const Clock::time_point start = Clock::now();
    while (Seconds(start) < 1.0)
        for (int i = 0; i < 64; ++i)
            sendto(nSender, aDatagram, sizeof(aDatagram), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    const double fElapsed = Seconds(start);
    bStop = true;
    receiver.join();
    close(nSender);
    close(nReceiver);
    return static_cast<double>(nReceived.load()) / fElapsed;
}

/*
==================
RunClients

The child: every client joins, asks for the big file, and all wait; exit 0
when every client has the whole file with the right hash.
==================
*/
int RunClients(u16 nPort, u32 nClients, const Sha1Hash& big, int nReadyPipe)
{
    std::vector<std::unique_ptr<CStoreClient>> clients;
    for (u32 i = 0; i < nClients; ++i)
    {
        clients.push_back(std::make_unique<CStoreClient>());
        clients.back()->SetKeepData(false);
        if (!clients.back()->Connect(nPort))
            return 2;
        clients.back()->SendJoin("Fetcher" + std::to_string(i));
    }
    auto WaitAll = [&](auto pred, double fLimit) {
        const Clock::time_point start = Clock::now();
        while (Seconds(start) < fLimit)
        {
            bool bAll = true;
            for (auto& pClient : clients)
            {
                pClient->Poll();
                bAll = bAll && pred(*pClient);
            }
            if (bAll)
                return true;
            usleep(1000);
        }
        return false;
    };
    if (!WaitAll([](CStoreClient& c) { return c.HasJoined(); }, 30))
        return 3;
    // Tell the parent the load begins now.
    const char cReady = 1;
    if (write(nReadyPipe, &cReady, 1) != 1)
        return 4;
    for (auto& pClient : clients)
        pClient->RequestFiles(pClient->PrepareReceive(), {big});
    if (!WaitAll([](CStoreClient& c) { return c.IsSetComplete(); }, 1800))
        return 5;
    for (auto& pClient : clients)
    {
        const SReceivedFile* pFile = pClient->FindFile("big.bin");
        if (!pFile || pFile->hash != big)
            return 6;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    u32 nBigMiB = 256;
    u32 nSmall = 2000;
    u32 nClients = 10;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string strOption = argv[i];
        const u32 nValue = static_cast<u32>(std::strtoul(argv[i + 1], nullptr, 10));
        if (strOption == "--big-mib")
            nBigMiB = nValue;
        else if (strOption == "--small")
            nSmall = nValue;
        else if (strOption == "--clients")
            nClients = nValue;
    }

    // Start-up.
    const std::string strEmpty = MakeFolder();
    const SStartUp empty = MeasureStartUp(strEmpty);
    const std::string strFull = MakeFolder();
    FillStore(strFull, nSmall, nBigMiB);
    const SStartUp full = MeasureStartUp(strFull);
    std::printf("start-up, empty store:                 ready in %.3f s, peak RSS %.1f MiB\n", empty.fReadySeconds, empty.nPeakKiB / 1024.0);
    std::printf("start-up, %u small + one %u MiB file: ready in %.3f s, peak RSS %.1f MiB (+%.1f MiB)\n", nSmall, nBigMiB,
                full.fReadySeconds, full.nPeakKiB / 1024.0, (full.nPeakKiB - empty.nPeakKiB) / 1024.0);
    fs::remove_all(strEmpty);
    std::fflush(stdout);

    // Downloads: the clients live in a child forked before the server exists.
    // The big file may be beyond the 255 names of the join list: its hash
    // is taken here.
    Sha1Hash big{};
    {
        CSHA1 sha1;
        sha1.Reset();
        std::ifstream file(strFull + "/store/big.bin", std::ios::binary);
        std::vector<char> block(1048576);
        while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0)
            sha1.Update(reinterpret_cast<const unsigned char*>(block.data()), static_cast<unsigned int>(file.gcount()));
        sha1.Final();
        sha1.GetHash(big.data());
    }
    const int nPort = FuzzServer::FreeUdpPort(INADDR_ANY);
    int aPipe[2];
    if (pipe(aPipe) != 0)
        return 1;
    const pid_t nChild = fork();
    if (nChild == 0)
    {
        close(aPipe[0]);
        // Give the parent's server time to open its socket.
        usleep(500000);
        _exit(RunClients(static_cast<u16>(nPort), nClients, big, aPipe[1]));
    }
    close(aPipe[1]);

    if (chdir(strFull.c_str()) != 0)
        return 1;
    std::ofstream("server.cfg") << "port " << nPort << "\n";
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    CPluginManager manager;
    g_pPluginManager = &manager;
    g_pServerFunctions = manager.GetFunctionTable();
    CreateServer();

    long nIdleKiB = -1;
    long nPeakKiB = 0;
    double fLongestFrame = 0.0;
    double fLongestGap = 0.0;
    Clock::time_point loadStart;
    bool bLoading = false;
    Clock::time_point lastFrame = Clock::now();
    int nStatus = -1;
    for (u64 nFrame = 0;; ++nFrame)
    {
        const Clock::time_point frameStart = Clock::now();
        if (bLoading)
            fLongestGap = std::max(fLongestGap, std::chrono::duration<double>(frameStart - lastFrame).count());
        lastFrame = frameStart;
        g_pServer->Process();
        if (bLoading)
            fLongestFrame = std::max(fLongestFrame, Seconds(frameStart));
        if (!bLoading)
        {
            pollfd ready{aPipe[0], POLLIN, 0};
            if (poll(&ready, 1, 0) > 0)
            {
                char c = 0;
                if (read(aPipe[0], &c, 1) == 1)
                {
                    nIdleKiB = StatusKiB(0, "VmRSS:");
                    loadStart = Clock::now();
                    bLoading = true;
                }
            }
        }
        if (bLoading && nFrame % 20 == 0)
            nPeakKiB = std::max(nPeakKiB, StatusKiB(0, "VmRSS:"));
        int nWait = 0;
        if (waitpid(nChild, &nWait, WNOHANG) == nChild)
        {
            nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : 100;
            break;
        }
        usleep(5000);
    }
    const double fTotal = bLoading ? Seconds(loadStart) : 0.0;
    const double fBytes = static_cast<double>(nClients) * nBigMiB * 1048576.0;
    const double fLoopback = LoopbackLimit();
    std::fprintf(stderr, "downloads, %u clients x %u MiB: %s (%d) in %.1f s (%.1f MiB/s together)\n", nClients, nBigMiB,
                 nStatus == 0 ? "complete" : "FAILED", nStatus, fTotal, fBytes / fTotal / 1048576.0);
    std::fprintf(stderr, "  server RSS above idle: %.1f MiB (idle %.1f MiB)\n", (nPeakKiB - nIdleKiB) / 1024.0, nIdleKiB / 1024.0);
    std::fprintf(stderr, "  longest frame %.2f ms, longest gap between frames %.2f ms\n", fLongestFrame * 1000.0, fLongestGap * 1000.0);
    std::fprintf(stderr, "  raw UDP over loopback: %.0f MiB/s\n", fLoopback / 1048576.0);
    DestroyServer();
    g_pPluginManager = nullptr;
    fs::remove_all(strFull);
    return nStatus == 0 ? 0 : 1;
}
