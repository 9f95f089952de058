// The whole join sequence with every table filled: what a joining player is
// sent, in order, before the others hear of it and its connect line goes out.
#include "StoreFixture.h"

#include "shared/network/MessageIds.h"

TEST_F(StoreRoadTest, AJoiningPlayerReceivesEveryTableInTheJoinOrder)
{
    WriteStoreFile("readme.txt", "store");
    m_Server.Start();
    ServerFunctionTable* t = g_pServerFunctions;
    CStoreClient& first = JoinedStoreClient("Early");

    ASSERT_EQ(t->HideMapObject(700, 1, 2, 3), 1);
    ASSERT_EQ(t->SetWeaponDataValue(22, 6, 25.0), 1);
    ASSERT_EQ(t->SetModelHandlingRule(130, 1, 2.0), 1);
    ASSERT_EQ(t->CreateMarker(4, 0, 1.0f, 2.0f, 3.0f, 1, 0xFF0000FF, 5), 4);
    ASSERT_EQ(t->RegisterKeyBind(1, 0, 10, 0, 0), 1);
    ASSERT_EQ(t->AddRadioStream(11, "Eleven", "http://radio/11", 1), 1);
    // Every change has reached the player already there (the key binds at
    // the end of a frame).
    ASSERT_TRUE(RunUntilStore([&] { return first.Find(ID_KEY_BINDS) && first.Find(ID_RADIO_STREAM); }));
    first.Clear();

    CStoreClient& joiner = JoinedStoreClient("Late");
    ASSERT_TRUE(RunUntilStore([&] { return joiner.Find(ID_CLIENT_MESSAGE) && first.Find(ID_CLIENT_MESSAGE); }));
    EXPECT_EQ(joiner.Ids(), (std::vector<u32>{ID_JOIN_ACCEPTED, ID_PLAYER_OPTIONS, ID_SERVER_OPTIONS, ID_SERVER_TIME,
                                              ID_SEVEN_VALUE_SETTINGS, ID_MAP_OBJECT_VISIBILITY, ID_PLAYER_JOIN,
                                              ID_WEAPON_DATA, ID_HANDLING_RULES, ID_MARKER_CREATE, ID_KEY_BINDS,
                                              ID_RADIO_STREAM, ID_CLIENT_MESSAGE}));
    EXPECT_EQ(joiner.StoreList().size(), 1u);
    // The player already there hears of the new one, then its connect line.
    EXPECT_EQ(first.Ids(), (std::vector<u32>{ID_PLAYER_JOIN, ID_CLIENT_MESSAGE}));
}
