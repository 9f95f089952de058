// Renaming a joined player: a long name is cut to the 23 characters of the
// name buffer before it is validated; the others hear the new name (154).
#include "PlayerRoadFixture.h"

TEST_F(PlayerRoadTest, SetNameCutsToTwentyThreeCharactersAndTellsEverybody)
{
    CPlayerClient& first = JoinedClient("First");
    CPlayerClient& other = JoinedClient("Other");
    CPlayer* pPlayer = PlayerOf(first);
    ASSERT_NE(pPlayer, nullptr);
    other.Clear();

    const std::string strLong(30, 'n');
    ASSERT_TRUE(pPlayer->SetName(strLong.c_str()));
    EXPECT_EQ(std::string(pPlayer->GetName()), strLong.substr(0, 23));
    EXPECT_TRUE(RunUntil([&] { return other.Find(ID_PLAYER_NAME) != nullptr; }));

    // Too short, or taken by another player in other case: refused, unchanged.
    EXPECT_FALSE(pPlayer->SetName("x"));
    EXPECT_FALSE(pPlayer->SetName("OTHER"));
    EXPECT_EQ(std::string(pPlayer->GetName()), strLong.substr(0, 23));
}
