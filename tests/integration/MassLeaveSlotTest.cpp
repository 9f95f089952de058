// A full server whose players all quit at once and are gone before the server
// handles their quits: every connection it then closes still has the other
// players' leave messages outstanding, which nobody will acknowledge. Their
// slots must still be free for newcomers at once, not after the library's
// dead-connection timeout.
#include "PlayerRoadFixture.h"

#include "RakNetStatistics.h"

namespace
{
constexpr u32 kPlayers = 100;

// The bytes of messages the client's library has taken from its send calls.
u64 PushedBytes(CPlayerClient& client)
{
    RakNet::RakNetStatistics* pStats = client.m_pPeer->GetStatistics(client.m_pPeer->GetSystemAddressFromIndex(0));
    return pStats ? pStats->runningTotal[RakNet::USER_MESSAGE_BYTES_PUSHED] : 0;
}

// True once the client's library has taken more than nPushedBefore bytes from
// its send calls (a send is only queued for the library's thread at first)
// and has nothing left to send or resend to the server.
bool HasDeliveredEverything(CPlayerClient& client, u64 nPushedBefore)
{
    RakNet::RakNetStatistics* pStats = client.m_pPeer->GetStatistics(client.m_pPeer->GetSystemAddressFromIndex(0));
    if (!pStats || pStats->runningTotal[RakNet::USER_MESSAGE_BYTES_PUSHED] <= nPushedBefore)
        return false;
    for (int i = 0; i < NUMBER_OF_PRIORITIES; ++i)
        if (pStats->messageInSendBuffer[i] != 0)
            return false;
    return pStats->messagesInResendBuffer == 0;
}

class MassLeaveTest : public PluginRoadTest
{
protected:
    void SetUp() override
    {
        LoadTestPlugin("playertest");
        if (HasFatalFailure())
            return;
        m_Server.Start("maxplayers 100\n");
    }

    CPlayerClient& JoinedClient(const std::string& strName)
    {
        CPlayerClient& client = NewClient();
        client.Send(ID_JOIN_REQUEST, JoinRequest(strName));
        EXPECT_TRUE(RunUntil([&] { return client.Find(ID_JOIN_ACCEPTED) != nullptr; }));
        return client;
    }
};
} // namespace

TEST_F(MassLeaveTest, SlotsOfPlayersWhoQuitAtOnceAreFreeForNewcomersAtOnce)
{
    const u16 nPort = static_cast<u16>(m_Server.Port());

    std::vector<RakNet::SystemAddress> addresses;
    for (u32 i = 0; i < kPlayers; ++i)
    {
        CPlayerClient& client = JoinedClient("Leaver" + std::to_string(i));
        addresses.push_back(RakNet::SystemAddress("127.0.0.1", client.m_pPeer->GetMyBoundAddress().GetPort()));
    }
    ASSERT_EQ(g_pServer->GetPlayerPool()->GetCount(), static_cast<i32>(kPlayers));

    // Every quit reaches the server's library before the server handles any
    // (no frame runs meanwhile); then every client goes without a word.
    std::vector<u64> pushedBefore;
    for (auto& pClient : m_Clients)
        pushedBefore.push_back(PushedBytes(*pClient));
    for (auto& pClient : m_Clients)
        pClient->Send(ID_QUIT, {1});
    for (size_t c = 0; c < m_Clients.size(); ++c)
    {
        CPlayerClient* pClient = m_Clients[c].get();
        bool bDelivered = false;
        for (int i = 0; i < 5000 && !bDelivered; ++i)
        {
            bDelivered = HasDeliveredEverything(*pClient, pushedBefore[c]);
            if (!bDelivered)
                usleep(2000);
        }
        ASSERT_TRUE(bDelivered);
    }
    m_Clients.clear();

    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetCount() == 0; }));
    // Each connection is closing inside the library, not yet closed.
    RakNet::RakPeerInterface* pPeer = g_pNetwork->GetPeer();
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(addresses.begin(), addresses.end(),
                           [&](const RakNet::SystemAddress& address) { return pPeer->GetConnectionState(address) != RakNet::IS_CONNECTED; });
    }));

    // Every newcomer is accepted at its first attempt and joins.
    for (u32 i = 0; i < kPlayers; ++i)
    {
        m_Clients.push_back(std::make_unique<CPlayerClient>());
        CPlayerClient& client = *m_Clients.back();
        ASSERT_TRUE(client.Connect(nPort)) << "newcomer " << i << " was not accepted at its first attempt";
        client.Send(ID_JOIN_REQUEST, JoinRequest("Newcomer" + std::to_string(i)));
        ASSERT_TRUE(RunUntil([&] { return client.Find(ID_JOIN_ACCEPTED) != nullptr; })) << "newcomer " << i;
    }
    EXPECT_EQ(g_pServer->GetPlayerPool()->GetCount(), static_cast<i32>(kPlayers));
}
