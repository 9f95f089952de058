// The server-query replies byte for byte and the reply budget, through
// QueryRespond on a real UDP socket pair (no server object, no library).
#include "net/QueryResponder.h"
#include "net/QuerySnapshot.h"
#include "platform/Clock.h"

#include "support/UdpSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Feeds hand-built datagrams straight into QueryRespond and reads the replies from real loopback
// sockets. The fixture publishes a known snapshot, resets the reply budget and replaces the clock
// with g_nFakeTick, so a budget window passes just when a test adds to that counter. The counter
// is not reset between tests, which therefore rely on differences in time and not on its value. A
// return of 1 means that the datagram was taken as a query, not that a reply went out, so the
// tests look at the asking socket as well.
u32 g_nFakeTick = 5000;
u32 FakeTick()
{
    return g_nFakeTick;
}

class QueryResponderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetTickSource(&FakeTick);
        // The budget is shared by the process: without the reset, replies counted by an earlier
        // test at the same fake tick would reduce what this one may receive.
        ResetQueryBudget();
        QuerySnapshot snapshot;
        std::strcpy(snapshot.szVersion, "0.4");
        snapshot.nPlayers = 0;
        snapshot.nMaxPlayers = 32;
        std::strcpy(snapshot.szServerName, "Zelk Server");
        std::strcpy(snapshot.szGameMode, "Default");
        std::strcpy(snapshot.szMapName, "Default");
        PublishQuerySnapshot(snapshot);
        ASSERT_TRUE(m_Server.IsOpen() && m_Asker.IsOpen());
    }
    // Takes FakeTick out again, so that other tests of the process do not run on a clock that
    // stands still.
    void TearDown() override { Platform::SetTickSource(nullptr); }

    // Builds four magic bytes, seven bytes that the reply repeats (the opcode is the last of them)
    // and nExtra filler bytes. Request('p', 4) is 15 bytes long and ends in A0 A1 A2 A3.
    static std::vector<u8> Request(char nOpcode, u32 nExtra = 0)
    {
        std::vector<u8> request = {'Z', 'E', 'L', 'K', 10, 20, 30, 40, 0x39, 0x05, static_cast<u8>(nOpcode)};
        for (u32 i = 0; i < nExtra; ++i)
            request.push_back(static_cast<u8>(0xA0 + i));
        return request;
    }

    // Hands the datagram to the responder as if it had come from the asker.
    int Respond(const std::vector<u8>& datagram, u32 nAddress = htonl(INADDR_LOOPBACK))
    {
        // nAddress is in network byte order, as its default shows. The reply goes to that address
        // at the asker's port, so m_Asker hears nothing if the address leads elsewhere.
        return QueryRespond(m_Server.GetSocket(), nAddress, m_Asker.GetPort(), datagram.data(), static_cast<u32>(datagram.size()));
    }

    // A test that expects silence waits out the whole timeout, so it passes a short one.
    bool Answered(std::vector<u8>& reply, u32 nTimeoutMs = 1000) { return m_Asker.Receive(reply, nTimeoutMs); }

    CUdpSocket m_Server;
    CUdpSocket m_Asker;
};

TEST_F(QueryResponderTest, InformationReply)
{
    std::vector<u8> reply;
    ASSERT_EQ(Respond(Request('i')), 1);
    ASSERT_TRUE(Answered(reply));
    // 11 header bytes, 12 for the version, 1 password flag, 2 + 2 player counts, then three texts
    // behind four-byte lengths: 4 + 11, 4 + 7 and 4 + 7 make 65.
    ASSERT_EQ(reply.size(), 65u);
    const std::vector<u8> header = {'Z', 'K', '0', '4', 10, 20, 30, 40, 0x39, 0x05, 'i'};
    EXPECT_EQ(std::vector<u8>(reply.begin(), reply.begin() + 11), header);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[11]), 3), "0.4");
    // "0.4" fills offsets 11 to 13; the rest of the twelve-byte version field must be zero.
    for (u32 i = 14; i < 23; ++i)
        EXPECT_EQ(reply[i], 0) << i;
    EXPECT_EQ(reply[23], 0);                  // no password
    EXPECT_EQ(reply[24], 0);                  // players
    EXPECT_EQ(reply[26], 32);                 // max players, little-endian
    EXPECT_EQ(reply[27], 0);
    EXPECT_EQ(std::vector<u8>(reply.begin() + 28, reply.begin() + 32), (std::vector<u8>{0x0B, 0, 0, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[32]), 11), "Zelk Server");
    EXPECT_EQ(reply[43], 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[47]), 7), "Default");
    EXPECT_EQ(reply[54], 7);

    // Extra bytes after an 'i' are ignored; an 11-character version keeps its NUL.
    QuerySnapshot snapshot;
    // Starting from the published snapshot keeps the names and the player limit; just the fields
    // set below differ.
    ReadQuerySnapshot(snapshot);
    std::memcpy(snapshot.szVersion, "ABCDEFGHIJKL", 12); // not even terminated
    snapshot.bPassworded = 1;
    snapshot.nPlayers = 0x0102;
    PublishQuerySnapshot(snapshot);
    ASSERT_EQ(Respond(Request('i', 3)), 1);
    ASSERT_TRUE(Answered(reply));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[11]), 11), "ABCDEFGHIJK");
    EXPECT_EQ(reply[22], 0);
    EXPECT_EQ(reply[23], 1);
    // 0x0102 goes out low byte first: 02, then 01.
    EXPECT_EQ(reply[24], 0x02);
    EXPECT_EQ(reply[25], 0x01);
}

TEST_F(QueryResponderTest, PlayerNamesReply)
{
    QuerySnapshot snapshot;
    ReadQuerySnapshot(snapshot);
    snapshot.nPlayers = 2;
    std::strcpy(snapshot.szPlayerNames[0], "ab");
    // Leaves slots 1 to 4 empty: the reply must pass over them and not send names of length 0.
    std::strcpy(snapshot.szPlayerNames[5], "xyz");
    PublishQuerySnapshot(snapshot);

    std::vector<u8> reply;
    ASSERT_EQ(Respond(Request('c')), 1);
    ASSERT_TRUE(Answered(reply));
    // After the opcode come the count in two bytes, low byte first, and for each name one length
    // byte and its letters without a NUL.
    const std::vector<u8> expected = {'Z', 'K', '0', '4', 10, 20, 30, 40, 0x39, 0x05, 'c', 2, 0, 2, 'a', 'b', 3, 'x', 'y', 'z'};
    EXPECT_EQ(reply, expected);
}

TEST_F(QueryResponderTest, EchoAndRefusedDatagrams)
{
    std::vector<u8> reply;
    const std::vector<u8> ping = Request('p', 4);
    ASSERT_EQ(Respond(ping), 1);
    ASSERT_TRUE(Answered(reply));
    ASSERT_EQ(reply.size(), 15u);
    EXPECT_EQ(std::vector<u8>(reply.begin(), reply.begin() + 4), (std::vector<u8>{'Z', 'K', '0', '4'}));
    // An echo replaces just the magic; the four extra bytes come back unchanged.
    EXPECT_EQ(std::vector<u8>(reply.begin() + 4, reply.end()), std::vector<u8>(ping.begin() + 4, ping.end()));

    std::vector<u8> tenBytes = Request('i');
    tenBytes.pop_back();
    std::vector<u8> badMagic = Request('i');
    badMagic[0] = 'X';
    // 'p' needs exactly four extra bytes, opcodes are case-sensitive, and an empty datagram must
    // be refused before a byte of it is read.
    const std::vector<std::vector<u8>> refused = {Request('p', 3), Request('p', 5), tenBytes, badMagic, Request('x'), Request('I'), {}};
    for (const std::vector<u8>& datagram : refused)
        EXPECT_EQ(Respond(datagram), 0) << datagram.size();
    EXPECT_FALSE(Answered(reply, 100));
}

TEST_F(QueryResponderTest, PerSourceBudget)
{
    std::vector<u8> reply;
    for (u32 i = 0; i < QUERY_REPLIES_PER_SOURCE; ++i)
    {
        ASSERT_EQ(Respond(Request('p', 4)), 1);
        ASSERT_TRUE(Answered(reply)) << i;
    }
    // The burst beyond the budget is consumed and not answered.
    for (u32 i = 0; i < 50; ++i)
        EXPECT_EQ(Respond(Request('i')), 1);
    // The loop above emptied the socket after each query, so whatever arrived now would be a reply
    // beyond the budget.
    EXPECT_FALSE(Answered(reply, 100));

    // Another source is not held back.
    CUdpSocket other(true);
    // The temporary request lives until the end of the full expression, so its data stays valid
    // during the call; 11 is its length.
    ASSERT_EQ(QueryRespond(m_Server.GetSocket(), inet_addr("127.0.0.2"), other.GetPort(), Request('i').data(), 11), 1);
    EXPECT_TRUE(other.Receive(reply, 1000));

    // The next second answers again.
    g_nFakeTick += QUERY_BUDGET_WINDOW_MS;
    ASSERT_EQ(Respond(Request('i')), 1);
    EXPECT_TRUE(Answered(reply));
}

TEST_F(QueryResponderTest, GlobalBudget)
{
    // Many sources, a few queries each: the global budget ends it.
    CUdpSocket any(true);
    ASSERT_TRUE(any.IsOpen());
    const std::vector<u8> query = Request('p', 4);
    // Has to stay within QUERY_REPLIES_PER_SOURCE, or the source budget would end the replies
    // before the global one does.
    const u32 nPerSource = 5;
    std::vector<u8> reply;
    u32 nAnswered = 0;
    // The 20 extra sources bring at least 96 queries beyond the global budget, even if the
    // division drops a remainder.
    for (u32 nSource = 0; nSource < QUERY_REPLIES_GLOBAL / nPerSource + 20; ++nSource)
    {
        const u32 nAddress = htonl((127u << 24) | (1u << 16) | ((nSource >> 8) << 8) | ((nSource & 0xFF) + 1));
        for (u32 i = 0; i < nPerSource; ++i)
        {
            ASSERT_EQ(QueryRespond(m_Server.GetSocket(), nAddress, any.GetPort(), query.data(), 15), 1);
            // Once the budget is used up the socket is just polled; the longer wait after the
            // loops catches a late reply.
            if (any.Receive(reply, nAnswered < QUERY_REPLIES_GLOBAL ? 1000 : 0))
                ++nAnswered;
        }
    }
    EXPECT_FALSE(any.Receive(reply, 100));
    EXPECT_EQ(nAnswered, QUERY_REPLIES_GLOBAL);
}
} // namespace

namespace
{
TEST_F(QueryResponderTest, SourcesUnderTheirBudgetAreAlwaysAnswered)
{
    // Every window, a fresh set of sources each asks as often as its budget
    // allows, all together exactly the global budget: not one query may be
    // refused, whichever addresses they come from.
    CUdpSocket any(true);
    ASSERT_TRUE(any.IsOpen());
    const std::vector<u8> query = Request('p', 4);
    const u32 nSources = QUERY_REPLIES_GLOBAL / QUERY_REPLIES_PER_SOURCE;
    std::vector<u8> reply;
    for (u32 nWindow = 0; nWindow < 20; ++nWindow)
    {
        for (u32 nSource = 0; nSource < nSources; ++nSource)
        {
            // Loopback addresses, so that every reply reaches the asking socket.
            const u32 nAddress = htonl((127u << 24) | ((100u + nWindow) << 16) | (nSource << 8) | 1u);
            for (u32 i = 0; i < QUERY_REPLIES_PER_SOURCE; ++i)
            {
                ASSERT_EQ(QueryRespond(m_Server.GetSocket(), nAddress, any.GetPort(), query.data(), 15), 1);
                ASSERT_TRUE(any.Receive(reply, 1000)) << "window " << nWindow << " source " << nSource << " query " << i;
            }
        }
        g_nFakeTick += QUERY_BUDGET_WINDOW_MS;
    }
    EXPECT_FALSE(any.Receive(reply, 50));
}
} // namespace
