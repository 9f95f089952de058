#include "support/FreeUdpPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace
{
// Ports a process holds at a time; another block is claimed when they run out.
constexpr int PORT_BLOCK_SIZE = 32;
// Below this are the privileged ports and most fixed services.
constexpr int PORT_RANGE_FLOOR = 10000;
constexpr int PORT_RANGE_CEILING = 65536;
// The lock files, shared by every process of every user's suite.
constexpr const char* PORT_LOCK_FOLDER = "/tmp/zelk-test-ports";

struct SPortRange
{
    int nFirst;
    int nEnd; // one past the last
};

std::mutex g_PortLock;
// The block belongs to the process that claimed it: a forked child claims
// one of its own rather than sharing its parent's.
pid_t g_nBlockOwner = -1;
int g_nBlockIndex = -1;
int g_nNextInBlock = PORT_BLOCK_SIZE;
int g_nBlocksTried = 0;

/*
==================
NonEphemeralRange

The widest stretch of ports above the floor that the system never hands out
for a socket bound to port 0.
==================
*/
SPortRange NonEphemeralRange()
{
    int nLow = 32768;
    int nHigh = 60999;
    if (FILE* pFile = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r"))
    {
        if (std::fscanf(pFile, "%d %d", &nLow, &nHigh) != 2)
        {
            nLow = 32768;
            nHigh = 60999;
        }
        std::fclose(pFile);
    }
    const SPortRange below = {PORT_RANGE_FLOOR, nLow < PORT_RANGE_FLOOR ? PORT_RANGE_FLOOR : nLow};
    const SPortRange above = {nHigh + 1 > PORT_RANGE_FLOOR ? nHigh + 1 : PORT_RANGE_FLOOR, PORT_RANGE_CEILING};
    return (below.nEnd - below.nFirst >= above.nEnd - above.nFirst) ? below : above;
}

/*
==================
IsUdpPortFree

Bound on every address without address reuse, so a socket on any local
address holding the port makes the bind fail.
==================
*/
bool IsUdpPortFree(int nPort)
{
    const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    const bool bFree = bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(nSocket);
    return bFree;
}

/*
==================
ClaimNextBlock

Each process starts at a block of its own (from its pid) and walks on to the
first block whose lock file nobody holds. The lock lasts until the process
ends, however it ends; a forked child shares its parent's locks but claims
blocks of its own.
==================
*/
bool ClaimNextBlock(const SPortRange& range)
{
    const int nBlocks = (range.nEnd - range.nFirst) / PORT_BLOCK_SIZE;
    if (nBlocks <= 0)
        return false;
    // Earlier blocks stay locked: ports handed out from them may not be bound yet.
    if (g_nBlockOwner != getpid())
        g_nBlocksTried = 0;
    mkdir(PORT_LOCK_FOLDER, 01777);
    chmod(PORT_LOCK_FOLDER, 01777);
    const int nStart = static_cast<int>((static_cast<unsigned>(getpid()) * 2654435761u) % static_cast<unsigned>(nBlocks));
    while (g_nBlocksTried < nBlocks)
    {
        const int nBlock = (nStart + g_nBlocksTried++) % nBlocks;
        const std::string strLock = std::string(PORT_LOCK_FOLDER) + "/" + std::to_string(range.nFirst + nBlock * PORT_BLOCK_SIZE);
        int nFile = open(strLock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (nFile < 0)
            nFile = open(strLock.c_str(), O_RDONLY | O_CLOEXEC);
        if (nFile < 0)
            continue;
        if (flock(nFile, LOCK_EX | LOCK_NB) == 0)
        {
            // The descriptor stays open for as long as the lock is to last.
            g_nBlockOwner = getpid();
            g_nBlockIndex = nBlock;
            g_nNextInBlock = 0;
            return true;
        }
        close(nFile);
    }
    return false;
}
} // namespace

/*
==================
FindFreeUdpPort

Every port is handed out once per process; one that something else holds
right now is skipped.
==================
*/
int FindFreeUdpPort()
{
    std::lock_guard<std::mutex> lock(g_PortLock);
    const SPortRange range = NonEphemeralRange();
    for (;;)
    {
        if ((g_nNextInBlock >= PORT_BLOCK_SIZE || g_nBlockOwner != getpid()) && !ClaimNextBlock(range))
            return 0;
        const int nPort = range.nFirst + g_nBlockIndex * PORT_BLOCK_SIZE + g_nNextInBlock++;
        if (IsUdpPortFree(nPort))
            return nPort;
    }
}
