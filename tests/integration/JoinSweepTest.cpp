// A connection that never sends its join request is dropped by the frame's
// sweep, silently, once its 2500 ms have passed on the server's clock; a
// client that closes its connection frees its slot.
#include "support/TestServer.h"

#include "core/CServer.h"
#include "shared/network/CNetwork.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
constexpr auto NETWORK_WAIT = std::chrono::seconds(10);

// A bare RakNet client on loopback: connects, then only listens.
class CSilentClient
{
public:
    CSilentClient() : m_pPeer(RakNet::RakPeerInterface::GetInstance())
    {
        RakNet::SocketDescriptor descriptor;
        m_pPeer->Startup(1, &descriptor, 1);
    }
    ~CSilentClient()
    {
        m_pPeer->Shutdown(0);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
    }

    bool Connect(int nPort)
    {
        // The server's empty join password is the single NUL byte.
        return m_pPeer->Connect("127.0.0.1", static_cast<unsigned short>(nPort), "", 1) == RakNet::CONNECTION_ATTEMPT_STARTED;
    }

    // Counts what arrived; remembers the server's address once accepted.
    void Pump()
    {
        for (RakNet::Packet* pPacket = m_pPeer->Receive(); pPacket; pPacket = m_pPeer->Receive())
        {
            switch (pPacket->data[0])
            {
            case ID_CONNECTION_REQUEST_ACCEPTED:
                m_bAccepted = true;
                m_ServerAddress = pPacket->systemAddress;
                break;
            case ID_DISCONNECTION_NOTIFICATION:
                ++m_nDisconnectionNotices;
                break;
            default:
                break;
            }
            m_pPeer->DeallocatePacket(pPacket);
        }
    }

    void Close() { m_pPeer->CloseConnection(m_ServerAddress, true); }

    bool m_bAccepted = false;
    int m_nDisconnectionNotices = 0;

private:
    RakNet::RakPeerInterface* m_pPeer;
    RakNet::SystemAddress m_ServerAddress;
};

// Runs server frames (the fake clock stands still) until the condition holds.
template <typename Condition>
bool RunUntil(TestServer& server, CSilentClient& client, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + NETWORK_WAIT;
    while (std::chrono::steady_clock::now() < deadline)
    {
        server.RunFrame();
        client.Pump();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

const char* const SWEEP_LINE = "Disconnecting client at ID 0 - hasn't told us who he is.";

// A started server with one silent client connected and waiting in slot 0;
// the client is made after the server has started.
class JoinSweep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Server.Start();
        CServer& s = *m_Server.Server();
        m_pClient = std::make_unique<CSilentClient>();
        ASSERT_TRUE(m_pClient->Connect(m_Server.Port()));
        ASSERT_TRUE(RunUntil(m_Server, *m_pClient, [&] { return m_pClient->m_bAccepted && s.GetConnectionState(0) == 1; }));
    }

    TestServer m_Server;
    std::unique_ptr<CSilentClient> m_pClient;
};
} // namespace

TEST_F(JoinSweep, SilentConnectionIsDroppedWithoutNoticeAfterItsDeadline)
{
    CServer& s = *m_Server.Server();
    EXPECT_EQ(s.GetJoinDeadline(0), TestServer::Now() + 2500);

    // Exactly at the deadline: still waiting.
    m_Server.AdvanceTime(2500);
    m_Server.RunFrame();
    EXPECT_EQ(s.GetConnectionState(0), 1);
    EXPECT_EQ(m_Server.Log().find(SWEEP_LINE), std::string::npos);

    // Past it, but within 100 ms of the last sweep: no sweep yet.
    m_Server.AdvanceTime(50);
    m_Server.RunFrame();
    EXPECT_EQ(s.GetConnectionState(0), 1);

    // The next sweep drops it.
    m_Server.AdvanceTime(51);
    m_Server.RunFrame();
    EXPECT_EQ(s.GetConnectionState(0), 0);
    EXPECT_EQ(s.GetJoinDeadline(0), 0u);
    EXPECT_NE(m_Server.Log().find(std::string(SWEEP_LINE) + "\n"), std::string::npos);

    ASSERT_TRUE(RunUntil(m_Server, *m_pClient, [&] { return !g_pNetwork->IsSlotInUse(0); }));
    // Give a notice, if one had been sent, time to arrive.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < settle)
    {
        m_pClient->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(m_pClient->m_nDisconnectionNotices, 0);
    // Logged once only.
    const std::string strLog = m_Server.Log();
    EXPECT_EQ(strLog.find(SWEEP_LINE), strLog.rfind(SWEEP_LINE));
}

TEST_F(JoinSweep, ClientThatClosesFreesItsSlot)
{
    CServer& s = *m_Server.Server();

    m_pClient->Close();
    ASSERT_TRUE(RunUntil(m_Server, *m_pClient, [&] { return s.GetConnectionState(0) == 0; }));
    EXPECT_EQ(s.GetJoinDeadline(0), 0u);
    // No sweep line: the slot was already free when its deadline passed.
    m_Server.AdvanceTime(5000);
    m_Server.RunFrame();
    EXPECT_EQ(m_Server.Log().find(SWEEP_LINE), std::string::npos);
}

// A connection the library holds in a slot the server counts as free (its
// connection event lost) is dropped once the join deadline has passed from the
// sweep that first saw it.
TEST_F(JoinSweep, ConnectionUnknownToTheServerIsDroppedAfterTheDeadline)
{
    CServer& s = *m_Server.Server();
    s.SetConnectionState(0, 0);
    s.SetJoinDeadline(0, 0);
    m_Server.AdvanceTime(101);
    m_Server.RunFrame();
    const u32 nDeadline = s.GetJoinDeadline(0);
    EXPECT_EQ(nDeadline | 1u, (TestServer::Now() + 2500) | 1u);

    m_Server.AdvanceTime(2500);
    m_Server.RunFrame();
    EXPECT_TRUE(g_pNetwork->IsConnected(0));
    m_Server.AdvanceTime(101);
    m_Server.RunFrame();
    EXPECT_NE(m_Server.Log().find(SWEEP_LINE), std::string::npos);
    ASSERT_TRUE(RunUntil(m_Server, *m_pClient, [&] { return !g_pNetwork->IsSlotInUse(0); }));
    EXPECT_EQ(s.GetJoinDeadline(0), 0u);
}

TEST(ConnectionState, OnlySlotsWithinTheLimitAndStatesUpToTwo)
{
    TestServer server;
    server.Start("maxplayers 4\n");
    CServer& s = *server.Server();
    s.SetConnectionState(3, 2);
    EXPECT_EQ(s.GetConnectionState(3), 2);
    s.SetConnectionState(3, 3);
    EXPECT_EQ(s.GetConnectionState(3), 2);
    // Every connection slot the network has keeps its state, above the limit
    // too (a raised limit reaches it); slot 100 is beyond them all.
    s.SetConnectionState(4, 1);
    EXPECT_EQ(s.GetConnectionState(4), 1);
    s.SetConnectionState(100, 1);
    EXPECT_EQ(s.GetConnectionState(100), 0);
    s.SetConnectionState(-1, 1);
    EXPECT_EQ(s.GetConnectionState(-1), 0);

    // A kick of a slot beyond every connection closes nothing and changes no
    // state; a kick within resets the slot.
    s.KickPlayer(150, false);
    EXPECT_EQ(s.GetConnectionState(3), 2);
    s.KickPlayer(3, true);
    EXPECT_EQ(s.GetConnectionState(3), 0);
}
