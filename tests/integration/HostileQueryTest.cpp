// A flood of server queries from one source against the running zelk-server
// binary: the source gets no more than its reply budget while other sources are
// still answered, and the server ends in order afterwards.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "net/QueryResponder.h"
#include "support/HostileServerProcess.h"
#include "support/TempDir.h"

namespace
{
constexpr int kStartTimeoutMs = 20000;
constexpr int kFloodQueries = 5000;

// A UDP socket bound to one loopback address (127.0.0.nHost), so that the server
// sees it as a source of its own.
class CQuerySource
{
public:
    explicit CQuerySource(u8 nHost)
    {
        m_nSocket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + nHost - 1);
        if (m_nSocket >= 0 && bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            close(m_nSocket);
            m_nSocket = -1;
        }
    }
    ~CQuerySource()
    {
        if (m_nSocket >= 0)
            close(m_nSocket);
    }
    CQuerySource(const CQuerySource&) = delete;
    CQuerySource& operator=(const CQuerySource&) = delete;

    bool IsOpen() const { return m_nSocket >= 0; }

    // One 'i' query to 127.0.0.1:nPort.
    bool SendInfoQuery(u16 nPort)
    {
        static const u8 aQuery[11] = {'Z', 'E', 'L', 'K', 127, 0, 0, 1, 0, 0, 'i'};
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(nPort);
        return sendto(m_nSocket, aQuery, sizeof(aQuery), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) ==
               static_cast<ssize_t>(sizeof(aQuery));
    }

    // Sends a query and waits nWaitMs for its reply, up to nAttempts times; true
    // when a reply came.
    bool AskUntilAnswered(u16 nPort, int nAttempts, int nWaitMs)
    {
        for (int i = 0; i < nAttempts; ++i)
        {
            if (SendInfoQuery(nPort) && CountReplies(nWaitMs) > 0)
                return true;
        }
        return false;
    }

    // Counts the information replies until none has come for nQuietMs.
    int CountReplies(int nQuietMs)
    {
        int nReplies = 0;
        pollfd entry{m_nSocket, POLLIN, 0};
        while (poll(&entry, 1, nQuietMs) > 0)
        {
            u8 aReply[2048];
            const ssize_t nLength = recv(m_nSocket, aReply, sizeof(aReply), 0);
            if (nLength > 11 && std::string(reinterpret_cast<const char*>(aReply), 4) == "ZK04" && aReply[10] == 'i')
                ++nReplies;
        }
        return nReplies;
    }

private:
    int m_nSocket = -1;
};
} // namespace

// The flood's replies are counted, not timed: a burst that takes longer than a
// budget window (a slow machine) may earn one more window's budget, never more.
// Sources share a budget when their addresses hash alike (a salted hash, 1 in
// 1024), so one of the other four sources may go unanswered by bad luck.
TEST(HostileQueryTest, FloodFromOneSourceGetsItsBudgetWhileOthersAreAnswered)
{
    const u16 nPort = static_cast<u16>(FindFreeUdpPort());
    ASSERT_NE(nPort, 0);
    CHostileServerProcess server;
    ASSERT_TRUE(server.StartServer(nPort));
    ASSERT_TRUE(server.WaitForOutput("Max players", kStartTimeoutMs)) << server.Output();

    CQuerySource flooder(1);
    ASSERT_TRUE(flooder.IsOpen());
    const auto tStart = std::chrono::steady_clock::now();
    int nSent = 0;
    for (int i = 0; i < kFloodQueries; ++i)
        nSent += flooder.SendInfoQuery(nPort) ? 1 : 0;
    const auto nBurstMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStart).count();

    // Right after the flood: four other sources ask. A query may be lost while the
    // server's socket still holds the flood, so each asks again a few times.
    int nOthersAnswered = 0;
    for (u8 nHost = 2; nHost <= 5; ++nHost)
    {
        CQuerySource other(nHost);
        ASSERT_TRUE(other.IsOpen()) << "127.0.0." << int(nHost);
        nOthersAnswered += other.AskUntilAnswered(nPort, 10, 100) ? 1 : 0;
    }
    const int nFloodAnswered = flooder.CountReplies(500);
    // The window begins with the first query handled; half a second of slack for
    // the server to work through what the socket holds after the last send.
    const int nWindows = 1 + static_cast<int>((nBurstMs + 500) / QUERY_BUDGET_WINDOW_MS);
    std::printf("[query flood] %d of %d queries sent in %lld ms, %d answered (allowed %d); %d of 4 other sources answered\n",
                nSent, kFloodQueries, static_cast<long long>(nBurstMs), nFloodAnswered,
                nWindows * static_cast<int>(QUERY_REPLIES_PER_SOURCE), nOthersAnswered);

    EXPECT_GE(nFloodAnswered, 1);
    EXPECT_LE(nFloodAnswered, nWindows * static_cast<int>(QUERY_REPLIES_PER_SOURCE));
    EXPECT_GE(nOthersAnswered, 3);

    ASSERT_TRUE(server.IsRunning()) << server.Output();
    const int nStatus = server.Stop();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "wait status " << nStatus << "\n" << server.Output();
}
