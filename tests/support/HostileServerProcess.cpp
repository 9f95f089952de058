#include "support/HostileServerProcess.h"

#include "support/PeerClose.h"
#include "support/ProcessRunner.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "MessageIdentifiers.h"
#include "PacketPriority.h"
#include "RakNetTypes.h"
#include "RakPeerInterface.h"

namespace
{
volatile sig_atomic_t g_bStopBarePeer = 0;

// SIGTERM of the child: leave the receive loop.
void OnBarePeerTerm(int)
{
    g_bStopBarePeer = 1;
}

// The child: the peer started as the server starts its own (100 connections,
// occasional ping, the empty join password), receiving every 5 ms like its frame.
[[noreturn]] void RunBarePeer(u16 nPort)
{
    signal(SIGTERM, OnBarePeerTerm);
    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor socketDescriptor(nPort, nullptr);
    if (pPeer->Startup(100, &socketDescriptor, 1) != RakNet::RAKNET_STARTED)
        _exit(3);
    pPeer->SetMaximumIncomingConnections(100);
    pPeer->SetOccasionalPing(true);
    pPeer->SetIncomingPassword("", 1);
    // Kept from the connection messages, for the notices at the end.
    std::vector<RakNet::SystemAddress> connections;
    while (!g_bStopBarePeer)
    {
        for (RakNet::Packet* pPacket = pPeer->Receive(); pPacket; pPacket = pPeer->Receive())
        {
            const u8 nFirst = pPacket->length > 0 ? pPacket->data[0] : 0;
            if (nFirst == ID_NEW_INCOMING_CONNECTION)
                connections.push_back(pPacket->systemAddress);
            else if (nFirst == ID_DISCONNECTION_NOTIFICATION || nFirst == ID_CONNECTION_LOST)
                connections.erase(std::remove(connections.begin(), connections.end(), pPacket->systemAddress), connections.end());
            // Echo user messages so that tests can check large messages both ways.
            if (pPacket->length > 0 && pPacket->data[0] >= ID_USER_PACKET_ENUM)
                pPeer->Send(reinterpret_cast<const char*>(pPacket->data), static_cast<int>(pPacket->length), HIGH_PRIORITY,
                            RELIABLE_ORDERED, 0, pPacket->systemAddress, false);
            pPeer->DeallocatePacket(pPacket);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CloseNotifiedAndShutdown(pPeer, connections, 100);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    _exit(0);
}

#if defined(__SANITIZE_ADDRESS__)
#define ZELK_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_ADDRESS_SANITIZED 1
#endif
#endif

// The sanitizers that reserve their shadow memory up front: address, thread
// and memory (gcc names only the first two).
#if defined(ZELK_ADDRESS_SANITIZED) || defined(__SANITIZE_THREAD__)
#define ZELK_SHADOW_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZELK_SHADOW_SANITIZED 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define ZELK_THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZELK_THREAD_SANITIZED 1
#endif
#endif

#ifdef ZELK_THREAD_SANITIZED
// The bare peer runs in a forked copy of the test process, which has threads
// by then; ThreadSanitizer would end that child at its first thread.
extern "C" const char* __tsan_default_options()
{
    return "die_after_fork=0";
}
#endif

// The limit that turns a runaway allocation into an abort. A sanitized
// process reserves terabytes of shadow address space at start, so there the
// limit cannot hold and is left off; the sanitizer's own allocator checks
// stand in for it.
void LimitAddressSpace()
{
#ifndef ZELK_SHADOW_SANITIZED
    const rlimit limit{CHostileServerProcess::kAddressSpaceLimit, CHostileServerProcess::kAddressSpaceLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
}
} // namespace

/*
==================
CHostileServerProcess::~CHostileServerProcess
==================
*/
CHostileServerProcess::~CHostileServerProcess()
{
    Stop();
}

/*
==================
CHostileServerProcess::StartServer
==================
*/
bool CHostileServerProcess::StartServer(u16 nPort)
{
    if (m_nPid > 0)
        return false;
    m_pFolder = std::make_unique<TempDir>();
    m_pFolder->WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n");
    std::vector<std::string> environment;
#ifdef ZELK_ADDRESS_SANITIZED
    // Freed memory waits in the sanitizer's quarantine (256 MB by default)
    // before it can be used again, which would make every memory figure of
    // these tests meaningless; a small one still catches a use right after
    // a free. Leak detection stays on.
    const char* szOptions = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (szOptions ? std::string(szOptions) + ":" : "") + "quarantine_size_mb=4");
#endif
    const pid_t nPid = StartCapturedProcess(m_pFolder->Path(), ZELK_SERVER_BINARY, &LimitAddressSpace, environment);
    if (nPid < 0)
        return false;
    m_nPid = nPid;
    m_nStatus = -1;
    return true;
}

/*
==================
CHostileServerProcess::StartBarePeer
==================
*/
bool CHostileServerProcess::StartBarePeer(u16 nPort)
{
    if (m_nPid > 0)
        return false;
    const pid_t nPid = fork();
    if (nPid < 0)
        return false;
    if (nPid == 0)
    {
        LimitAddressSpace();
        RunBarePeer(nPort);
    }
    m_nPid = nPid;
    m_nStatus = -1;
    return true;
}

/*
==================
CHostileServerProcess::WaitForOutput
==================
*/
bool CHostileServerProcess::WaitForOutput(const std::string& strText, int nTimeoutMs) const
{
    if (!m_pFolder)
        return false;
    return WaitForCapturedOutput(m_pFolder->Path(), strText, nTimeoutMs);
}

/*
==================
CHostileServerProcess::Output
==================
*/
std::string CHostileServerProcess::Output() const
{
    if (!m_pFolder)
        return "";
    return ReadWholeFile(m_pFolder->File("stdout.txt")) + ReadWholeFile(m_pFolder->File("stderr.txt"));
}

/*
==================
CHostileServerProcess::IsRunning
==================
*/
bool CHostileServerProcess::IsRunning()
{
    if (m_nPid <= 0)
        return false;
    int nStatus = 0;
    if (waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid)
    {
        m_nStatus = nStatus;
        m_nPid = -1;
        return false;
    }
    return true;
}

/*
==================
CHostileServerProcess::ReadStatusKiB
==================
*/
u64 CHostileServerProcess::ReadStatusKiB(const char* szField) const
{
    if (m_nPid <= 0)
        return 0;
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "/proc/%d/status", static_cast<int>(m_nPid));
    FILE* pFile = std::fopen(szPath, "r");
    if (!pFile)
        return 0;
    char szLine[256];
    u64 nValue = 0;
    const size_t nFieldLength = std::strlen(szField);
    while (std::fgets(szLine, sizeof(szLine), pFile))
    {
        if (std::strncmp(szLine, szField, nFieldLength) == 0 && szLine[nFieldLength] == ':')
        {
            nValue = std::strtoull(szLine + nFieldLength + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(pFile);
    return nValue;
}

u64 CHostileServerProcess::GetPeakMemoryKiB() const
{
    return ReadStatusKiB("VmHWM");
}

u64 CHostileServerProcess::GetMemoryKiB() const
{
    return ReadStatusKiB("VmRSS");
}

/*
==================
CHostileServerProcess::Stop
==================
*/
int CHostileServerProcess::Stop()
{
    if (m_nPid > 0)
    {
        kill(m_nPid, SIGTERM);
        int nStatus = 0;
        // A child that ignores SIGTERM for 20 s is killed.
        for (int nTry = 0; nTry < 2000; ++nTry)
        {
            if (waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid)
            {
                m_nStatus = nStatus;
                m_nPid = -1;
                return m_nStatus;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(m_nPid, SIGKILL);
        waitpid(m_nPid, &nStatus, 0);
        m_nStatus = nStatus;
        m_nPid = -1;
    }
    return m_nStatus;
}
