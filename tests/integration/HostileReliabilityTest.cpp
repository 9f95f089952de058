// Attacks of a connected peer on the reliability layer, against the running
// zelk-server binary with an honest player joined throughout: the server must keep
// answering the honest player within generous bounds, keep its memory bounded,
// still take a new player in, and shut down in order on SIGTERM afterwards.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "shared/network/MessageIds.h"
#include "support/HostileClient.h"
#include "support/HostileServerProcess.h"
#include "support/TempDir.h"

namespace
{
constexpr int kStartTimeoutMs = 20000;
constexpr u32 kConnectTimeoutMs = 10000;
constexpr u32 kReplyTimeoutMs = 5000;
constexpr u32 kPingTimeoutMs = 2000;
// Generous: a robustness check, not a timing test.
constexpr i32 kMaxRoundTripMs = 1000;
constexpr u64 kMaxMemoryGrowthKiB = 64 * 1024;

struct RoundTrips
{
    i32 nMedian = -1;
    i32 nMax = -1;
    u32 nMissed = 0;
};

// Sorts the samples into their median and maximum; -1 samples are misses.
RoundTrips Summarise(std::vector<i32> samples)
{
    RoundTrips result;
    std::vector<i32> answered;
    for (i32 nSample : samples)
    {
        if (nSample < 0)
            ++result.nMissed;
        else
            answered.push_back(nSample);
    }
    if (!answered.empty())
    {
        std::sort(answered.begin(), answered.end());
        result.nMedian = answered[answered.size() / 2];
        result.nMax = answered.back();
    }
    return result;
}

RoundTrips MeasureRoundTrips(CHostileClient& client, int nCount)
{
    std::vector<i32> samples;
    for (int i = 0; i < nCount; ++i)
        samples.push_back(client.MeasureRoundTrip(kPingTimeoutMs));
    return Summarise(samples);
}

// The real server with two joined players: the honest one and the attacker (who
// joins so that the server's join deadline does not end the attack early).
class HostileReliabilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_nPort = static_cast<u16>(FindFreeUdpPort());
        ASSERT_NE(m_nPort, 0);
        ASSERT_TRUE(m_server.StartServer(m_nPort));
        ASSERT_TRUE(m_server.WaitForOutput("Max players", kStartTimeoutMs)) << m_server.Output();
        ASSERT_TRUE(m_honest.Connect(m_nPort, CHostileClient::JoinPasswordBytes(""), kConnectTimeoutMs));
        ASSERT_TRUE(m_honest.Join("Honest", kReplyTimeoutMs));
        ASSERT_TRUE(m_hostile.Connect(m_nPort, CHostileClient::JoinPasswordBytes(""), kConnectTimeoutMs));
        ASSERT_TRUE(m_hostile.Join("Hostile", kReplyTimeoutMs));
        m_before = MeasureRoundTrips(m_honest, 10);
        ASSERT_EQ(m_before.nMissed, 0u);
        m_nMemoryBeforeKiB = m_server.GetMemoryKiB();
        ASSERT_NE(m_nMemoryBeforeKiB, 0u);
    }

    // Runs the attack on its own thread while the honest player keeps pinging, and
    // for a second after it; then checks that the server served it, stayed small,
    // still answers and admits players, and ends in order.
    void RunAttack(const char* szName, const std::function<void()>& attack)
    {
        std::atomic<bool> bDone{false};
        std::thread attacker([&] {
            attack();
            bDone = true;
        });
        std::vector<i32> samples;
        while (!bDone)
            samples.push_back(m_honest.MeasureRoundTrip(kPingTimeoutMs));
        attacker.join();
        for (int i = 0; i < 10; ++i)
        {
            samples.push_back(m_honest.MeasureRoundTrip(kPingTimeoutMs));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const RoundTrips during = Summarise(samples);
        const u64 nPeakKiB = m_server.GetPeakMemoryKiB();
        std::printf("[%s] round trip before: median %d ms, max %d ms; during and after: median %d ms, max %d ms, %u of %zu "
                    "missed; server memory before %llu KiB, peak %llu KiB\n",
                    szName, m_before.nMedian, m_before.nMax, during.nMedian, during.nMax, during.nMissed, samples.size(),
                    static_cast<unsigned long long>(m_nMemoryBeforeKiB), static_cast<unsigned long long>(nPeakKiB));

        ASSERT_TRUE(m_server.IsRunning()) << "the server died under the attack, wait status " << m_server.GetExitStatus()
                                          << "\n" << m_server.Output();
        EXPECT_EQ(during.nMissed, 0u);
        EXPECT_LE(during.nMax, kMaxRoundTripMs);
        EXPECT_TRUE(m_honest.IsConnected());
        EXPECT_LE(nPeakKiB, m_nMemoryBeforeKiB + kMaxMemoryGrowthKiB);
        // The frame loop still serves the honest player (a class request answered
        // with its acknowledgement) and takes a new player in.
        EXPECT_TRUE(m_honest.RequestAndAwait(ID_CLASS_REQUEST, {0}, ID_CLASS_SELECT_ACK, kReplyTimeoutMs));
        CHostileClient latecomer;
        EXPECT_TRUE(latecomer.Connect(m_nPort, CHostileClient::JoinPasswordBytes(""), kConnectTimeoutMs));
        EXPECT_TRUE(latecomer.Join("Latecomer", kReplyTimeoutMs));
        EXPECT_TRUE(m_honest.IsConnected());

        // An orderly shutdown with exit code 0 shows the server survived intact.
        const int nStatus = m_server.Stop();
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "wait status " << nStatus << "\n" << m_server.Output();
    }

    u16 m_nPort = 0;
    CHostileServerProcess m_server;
    CHostileClient m_honest;
    CHostileClient m_hostile;
    RoundTrips m_before;
    u64 m_nMemoryBeforeKiB = 0;
};

// First fragments of splits that claim huge counts: the one large reliable message of
// 0x7FFFFFFF fragments (crafted reliable numbers start at 0, so one copy is new to
// the server whatever it has seen), a million fragments on many split ids, and counts
// within the bounds on more split ids than a connection may hold.
TEST_F(HostileReliabilityTest, FalseSplitCountsLeaveServerServing)
{
    RunAttack("split counts", [this] {
        const std::vector<u8> fragment(256, 0xAB);
        for (int i = 0; i < 64; ++i)
            m_hostile.SendSplitFragment(true, 7, 0x7FFFFFFF, 0, fragment.data(), static_cast<u32>(fragment.size()));
        for (u16 nId = 100; nId < 2100; ++nId)
        {
            m_hostile.SendSplitFragment(nId % 2 == 0, nId, 1000000, 0, fragment.data(), static_cast<u32>(fragment.size()));
            if (nId % 100 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // 8000 fragments of 256 bytes is a 2 MB message: allowed, but only so many at once.
        for (u16 nId = 3000; nId < 4000; ++nId)
        {
            m_hostile.SendSplitFragment(false, nId, 8000, 1, fragment.data(), static_cast<u32>(fragment.size()));
            if (nId % 100 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

struct AckAttack
{
    const char* szName;
    bool bNak;
    u32 nMin;
    u32 nMax;
    int nDatagrams;
};

class HostileAckTest : public HostileReliabilityTest, public ::testing::WithParamInterface<AckAttack>
{
};

// Datagrams of 190 ranges each: the full number space (oversized), and ranges within
// the span bound that overlap one another.
TEST_P(HostileAckTest, HugeRangesLeaveServerServing)
{
    const AckAttack& attack = GetParam();
    RunAttack(attack.szName, [this, &attack] {
        const std::vector<CHostileClient::AckRange> ranges(190, CHostileClient::AckRange{attack.nMin, attack.nMax});
        for (int i = 0; i < attack.nDatagrams; ++i)
        {
            m_hostile.SendAckRanges(attack.bNak, ranges);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Ranges, HostileAckTest,
                         ::testing::Values(AckAttack{"ack full space", false, 0, 0xFFFFFE, 20},
                                           AckAttack{"nak full space", true, 0, 0xFFFFFE, 20},
                                           AckAttack{"ack overlapping", false, 0, 60000, 200},
                                           AckAttack{"nak overlapping", true, 0, 60000, 200}),
                         [](const ::testing::TestParamInfo<AckAttack>& info) {
                             std::string szName = info.param.szName;
                             std::replace(szName.begin(), szName.end(), ' ', '_');
                             return szName;
                         });

// Two patched peers: the bare server peer echoes user messages back, which the
// server itself never does, so honest traffic through the bounds can be checked
// in both directions.
class HostileBarePeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const u16 nPort = static_cast<u16>(FindFreeUdpPort());
        ASSERT_NE(nPort, 0);
        ASSERT_TRUE(m_server.StartBarePeer(nPort));
        ASSERT_TRUE(m_honest.Connect(nPort, CHostileClient::JoinPasswordBytes(""), kConnectTimeoutMs));
        ASSERT_EQ(MeasureRoundTrips(m_honest, 10).nMissed, 0u);
    }

    CHostileServerProcess m_server;
    CHostileClient m_honest;
};

// Honest traffic between two patched peers keeps passing the bounds: a message of a
// file part's size (1 MiB and its header) and a burst of split messages at once,
// each echoed back by the server.
TEST_F(HostileBarePeerTest, LargeAndManySplitMessagesPassBothWays)
{
    std::vector<u8> part(1024 * 1024 + 300);
    for (size_t i = 0; i < part.size(); ++i)
        part[i] = static_cast<u8>(i * 7 + 1);
    part[0] = 201;
    EXPECT_TRUE(m_honest.SendAndAwaitEcho(part, 30000));

    std::vector<u8> message(3000, 0x5A);
    message[0] = 202;
    for (int i = 0; i < 300; ++i)
    {
        message[1] = static_cast<u8>(i);
        message[2] = static_cast<u8>(i >> 8);
        m_honest.SendMessage(message);
    }
    int nEchoed = 0;
    for (int nWait = 0; nWait < 3000 && nEchoed < 300; ++nWait)
    {
        nEchoed += static_cast<int>(m_honest.Drain(202).size());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(nEchoed, 300);
}
} // namespace
