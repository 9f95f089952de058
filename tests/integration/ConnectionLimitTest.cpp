// Lowering the connection limit keeps the players already joined: their
// messages are still served and their leaving still runs its sequence.
#include "PlayerRoadFixture.h"

TEST_F(PlayerRoadTest, PlayersAboveALoweredLimitStayServedAndStillLeave)
{
    JoinedClient("First");
    CPlayerClient& second = JoinedClient("Second");
    const u8 nSecond = IdOf(second);
    ASSERT_EQ(nSecond, 1);

    g_pServer->SetMaxPlayers(1);
    EXPECT_EQ(g_pServer->GetConnectionState(nSecond), CServer::CONNECTION_JOINED);

    // A class request from the slot above the limit is answered, not kicked.
    second.Clear();
    second.Send(ID_CLASS_REQUEST, {1});
    EXPECT_TRUE(RunUntil([&] { return second.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
    EXPECT_FALSE(second.IsClosed());

    // Its disconnection still deletes the player and frees the slot.
    second.Disconnect();
    EXPECT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetPlayer(nSecond) == nullptr; }));
    EXPECT_EQ(g_pServer->GetConnectionState(nSecond), CServer::CONNECTION_NONE);
    EXPECT_TRUE(LogHas("[playertest] disconnect 1 1"));
}
