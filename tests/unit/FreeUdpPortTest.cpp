// The ports handed to servers under test: outside the ephemeral range, free
// on every address, and never the same in two live processes.
#include "support/FreeUdpPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace
{
constexpr int PORTS_PER_PROCESS = 40; // more than one block

bool BindsOnEveryAddress(int nPort)
{
    const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    const bool bBound = nSocket >= 0 && bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (nSocket >= 0)
        close(nSocket);
    return bBound;
}

TEST(FreeUdpPort, PortsAreFreeOutsideTheEphemeralRangeAndNotSharedWithAnotherProcess)
{
    int nLow = 32768, nHigh = 60999;
    if (FILE* pFile = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r"))
    {
        ASSERT_EQ(std::fscanf(pFile, "%d %d", &nLow, &nHigh), 2);
        std::fclose(pFile);
    }

    // A forked child takes its ports while the parent takes its own; the
    // child stays alive until the parent is done, so both hold their blocks.
    int aToParent[2], aToChild[2];
    ASSERT_EQ(pipe(aToParent), 0);
    ASSERT_EQ(pipe(aToChild), 0);
    const int nFirstOfParent = FindFreeUdpPort(); // the child inherits this process's block
    ASSERT_GT(nFirstOfParent, 0);
    const pid_t nChild = fork();
    ASSERT_GE(nChild, 0);
    if (nChild == 0)
    {
        int aPorts[PORTS_PER_PROCESS];
        for (int& nPort : aPorts)
            nPort = FindFreeUdpPort();
        const bool bWritten = write(aToParent[1], aPorts, sizeof(aPorts)) == static_cast<ssize_t>(sizeof(aPorts));
        char cDone = 0;
        (void)!read(aToChild[0], &cDone, 1);
        _exit(bWritten ? 0 : 1);
    }

    std::set<int> ports = {nFirstOfParent};
    for (int i = 1; i < PORTS_PER_PROCESS; ++i)
        ports.insert(FindFreeUdpPort());
    int aChildPorts[PORTS_PER_PROCESS] = {};
    ASSERT_EQ(read(aToParent[0], aChildPorts, sizeof(aChildPorts)), static_cast<ssize_t>(sizeof(aChildPorts)));
    for (int nPort : aChildPorts)
        ports.insert(nPort);
    const char cDone = 1;
    ASSERT_EQ(write(aToChild[1], &cDone, 1), 1);
    int nStatus = 0;
    ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    for (int nFd : {aToParent[0], aToParent[1], aToChild[0], aToChild[1]})
        close(nFd);

    EXPECT_EQ(ports.size(), 2u * PORTS_PER_PROCESS) << "a port was handed out twice";
    for (int nPort : ports)
    {
        EXPECT_GE(nPort, 1024);
        EXPECT_LT(nPort, 65536);
        EXPECT_TRUE(nPort < nLow || nPort > nHigh) << nPort << " is in the ephemeral range";
        EXPECT_TRUE(BindsOnEveryAddress(nPort)) << nPort;
    }
}

TEST(FreeUdpPort, APortTakenOnOneAddressIsSkipped)
{
    // Hold the next port of this process's block on loopback only: the port
    // handed out must be another one.
    const int nPort = FindFreeUdpPort();
    ASSERT_GT(nPort, 0);
    const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(nPort + 1));
    const bool bHeld = bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    const int nNext = FindFreeUdpPort();
    close(nSocket);
    if (!bHeld)
        GTEST_SKIP() << "port " << nPort + 1 << " is taken by something else already";
    EXPECT_NE(nNext, nPort + 1);
    EXPECT_GT(nNext, 0);
}
} // namespace
