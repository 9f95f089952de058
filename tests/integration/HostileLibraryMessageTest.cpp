// Messages of a joined client that the network library takes for its own and
// drops: the real zelk-server binary must free each one, so that a flood of
// large ones leaves its memory where it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shared/network/MessageIds.h"
#include "support/HostileClient.h"
#include "support/HostileServerProcess.h"
#include "support/TempDir.h"

#include "MessageIdentifiers.h"

namespace
{
constexpr int kStartTimeoutMs = 20000;
constexpr u32 kConnectTimeoutMs = 10000;
constexpr u32 kReplyTimeoutMs = 5000;
// Long enough for 50 MB through the library on a slow machine.
constexpr u32 kFloodTimeoutMs = 120000;
constexpr int kMessages = 200;
constexpr size_t kMessageBytes = 256 * 1024;
// 200 such messages kept would be 50 MB.
constexpr u64 kMaxGrowthKiB = 16 * 1024;

struct FloodCase
{
    const char* szName;
    u8 nFirstByte;
};

class HostileLibraryMessageTest : public ::testing::TestWithParam<FloodCase>
{
};

// An ID_CONNECTION_ATTEMPT_FAILED (17) from the wire, of any length, and an
// ID_NEW_INCOMING_CONNECTION (19) long enough to be read as one, from a
// system that is already connected.
TEST_P(HostileLibraryMessageTest, DroppedLibraryMessagesAreFreed)
{
    const FloodCase& flood = GetParam();
    const u16 nPort = static_cast<u16>(FindFreeUdpPort());
    ASSERT_NE(nPort, 0);
    CHostileServerProcess server;
    ASSERT_TRUE(server.StartServer(nPort));
    ASSERT_TRUE(server.WaitForOutput("Max players", kStartTimeoutMs)) << server.Output();
    CHostileClient client;
    ASSERT_TRUE(client.Connect(nPort, CHostileClient::JoinPasswordBytes(""), kConnectTimeoutMs));
    ASSERT_TRUE(client.Join("Flooder", kReplyTimeoutMs));
    ASSERT_TRUE(client.RequestAndAwait(ID_CLASS_REQUEST, {0}, ID_CLASS_SELECT_ACK, kReplyTimeoutMs));
    const u64 nBeforeKiB = server.GetMemoryKiB();
    ASSERT_NE(nBeforeKiB, 0u);

    std::vector<u8> message(kMessageBytes, 0x5A);
    message[0] = flood.nFirstByte;
    for (int i = 0; i < kMessages; ++i)
        client.SendMessage(message);
    // Everything goes on one ordered channel: the answer to this request comes
    // only after the server has taken in every message before it.
    ASSERT_TRUE(client.RequestAndAwait(ID_CLASS_REQUEST, {0}, ID_CLASS_SELECT_ACK, kFloodTimeoutMs));
    const u64 nAfterKiB = server.GetMemoryKiB();
    std::printf("[%s] server memory before %llu KiB, after %d messages of %zu bytes %llu KiB\n", flood.szName,
                static_cast<unsigned long long>(nBeforeKiB), kMessages, kMessageBytes,
                static_cast<unsigned long long>(nAfterKiB));
    EXPECT_LE(nAfterKiB, nBeforeKiB + kMaxGrowthKiB);
    EXPECT_TRUE(client.IsConnected());

    const int nStatus = server.Stop();
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "wait status " << nStatus << "\n" << server.Output();
}

INSTANTIATE_TEST_SUITE_P(Floods, HostileLibraryMessageTest,
                         ::testing::Values(FloodCase{"ConnectionAttemptFailed", ID_CONNECTION_ATTEMPT_FAILED},
                                           FloodCase{"NewIncomingConnection", ID_NEW_INCOMING_CONNECTION}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.szName); });
} // namespace
