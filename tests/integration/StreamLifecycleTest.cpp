// Who sees whom across a player's life: spawn streams it in for the players
// near it, death and leaving stream it out for every viewer, and setters
// reach the viewers before the player itself.
#include "SyncFixture.h"

TEST_F(SyncTest, DeathStreamsOutSpawnStreamsInAndLeavingDropsTheViewers)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    CPlayer* pAlpha = PlayerOf(alpha);
    CPlayer* pBeta = PlayerOf(beta);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_STREAM_IN) && beta.Find(ID_PLAYER_STREAM_IN); }));
    ServerFunctionTable* pFunctions = g_pServerFunctions;
    EXPECT_EQ(pFunctions->IsPlayerStreamedForPlayer(IdOf(alpha), IdOf(beta)), 1);
    EXPECT_EQ(pFunctions->IsPlayerStreamedForPlayer(IdOf(alpha), 77), 0);

    // A skin change goes to the viewer, then to the player.
    alpha.Clear();
    beta.Clear();
    pAlpha->SetSkin(42, true);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_SKIN) && beta.Find(ID_PLAYER_SKIN); }));
    EXPECT_EQ(beta.Find(ID_PLAYER_SKIN)->payload, (std::vector<u8>{IdOf(alpha), 42}));

    // Death: out of the grid and out for every viewer (157 about Alpha).
    beta.Clear();
    alpha.Send(ID_DEATH, {0, 255, 0});
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_STREAM_OUT) != nullptr; }));
    EXPECT_EQ(GetU32(beta.Find(ID_PLAYER_STREAM_OUT)->payload, 0), KeyOf(alpha));
    EXPECT_FALSE(pAlpha->IsInGrid());
    EXPECT_FALSE(pStreamer->IsPlayerStreamedFor(pBeta, pAlpha));
    EXPECT_FALSE(pStreamer->IsPlayerStreamedFor(pAlpha, pBeta));
    EXPECT_EQ(pFunctions->IsPlayerStreamedForPlayer(IdOf(alpha), IdOf(beta)), 0);

    // A report while dead changes nothing and reaches nobody.
    beta.Clear();
    SendOnFoot(alpha, OnFootAt(1.0f, 1.0f, 1.0f));
    Settle();
    EXPECT_EQ(beta.Count(ID_PLAYER_ONFOOT_SYNC), 0u);

    // Spawning again streams both ways at once, without waiting for a round.
    alpha.Clear();
    beta.Clear();
    alpha.Send(ID_SPAWN_REQUEST, {});
    alpha.Send(ID_PLAYER_SPAWNED, {});
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_STREAM_IN) && beta.Find(ID_PLAYER_STREAM_IN); }));
    EXPECT_TRUE(pAlpha->IsInGrid());

    // Leaving: Beta is told 157 before 153.
    beta.Clear();
    alpha.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_LEAVE) != nullptr; }));
    const std::vector<u32> ids = beta.Ids();
    const auto out = std::find(ids.begin(), ids.end(), ID_PLAYER_STREAM_OUT);
    const auto leave = std::find(ids.begin(), ids.end(), ID_PLAYER_LEAVE);
    EXPECT_TRUE(out < leave);
    // Alpha's node in Beta's viewer list is stale now; the next prune drops it.
    pStreamer->PrunePlayerViewers(pBeta);
    EXPECT_EQ(pStreamer->GetViewerCount(IdOf(beta)), 0u);
}
