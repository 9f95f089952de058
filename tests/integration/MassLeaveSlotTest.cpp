// A full server whose players all quit at once and are gone before the server
// handles their quits: every connection it then closes still has the other
// players' leave messages outstanding, which nobody will acknowledge. Their
// slots must still be free for newcomers at once, not after the library's
// dead-connection timeout.
#include "PlayerRoadFixture.h"

namespace
{
constexpr u32 kPlayers = 100;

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

    for (u32 i = 0; i < kPlayers; ++i)
        JoinedClient("Leaver" + std::to_string(i));
    ASSERT_EQ(g_pServer->GetPlayerPool()->GetCount(), static_cast<i32>(kPlayers));

    // Every quit reaches the server's library before the server handles any
    // (no frame runs meanwhile): each is sent with a receipt, which the
    // client's library hands over once the server's has acknowledged it. Then
    // every client goes without a word.
    for (auto& pClient : m_Clients)
        pClient->Send(ID_QUIT, {1}, true);
    for (auto& pClient : m_Clients)
    {
        bool bDelivered = false;
        for (int i = 0; i < 5000 && !bDelivered; ++i)
        {
            pClient->Poll();
            bDelivered = pClient->Find(ID_SND_RECEIPT_ACKED) != nullptr;
            if (!bDelivered)
                usleep(2000);
        }
        ASSERT_TRUE(bDelivered);
    }
    m_Clients.clear();

    // The server closes each connection with the notice, which nobody will
    // acknowledge. The library carries out queued closes before it reads the
    // datagrams of a cycle, so every close is under way before a newcomer's
    // first datagram is read.
    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetCount() == 0; }));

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
