// Class selection, spawning, death and the server's chat lines, through real
// clients and the playertest plugin.
#include "PlayerRoadFixture.h"

#include <cstring>

namespace
{
// Every field not named here is zero, so the class carries one weapon in its first slot. The skin
// number doubles as the team, and x = 10 is what the spawn test reads back later.
PlayerClass MakeClass(u8 nSkin, u8 nWeapon, u16 nAmmo)
{
    PlayerClass cls = {};
    cls.nSkin = nSkin;
    cls.nTeam = nSkin;
    cls.nColour = 0x00FF00;
    cls.vPosition = CVector(10.0f, 20.0f, 30.0f);
    cls.nWeapons[0] = nWeapon;
    cls.nAmmo[0] = nAmmo;
    return cls;
}

// Every chat line (202) a client received, in order.
std::vector<std::string> ChatLines(const CPlayerClient& client)
{
    std::vector<std::string> lines;
    // The payload starts with a u32 colour, so GetStr32At4 finds the text's length at offset 4 and
    // its characters from offset 8.
    for (const SMessage& m : client.m_Messages)
        if (m.nId == ID_CLIENT_MESSAGE)
            lines.push_back(GetStr32At4(m.payload));
    return lines;
}
} // namespace

TEST_F(PlayerRoadTest, ClassRequestAddsTheDefaultClassAndCycles)
{
    CPlayerClient& client = JoinedClient("Cycler");
    CPlayer* pPlayer = PlayerOf(client);
    const u8 nId = IdOf(client);
    // The join's own chat line has to arrive before the Clear. If it came later it would turn up
    // in the exact list of ids compared below.
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLIENT_MESSAGE) != nullptr; }));
    client.Clear();

    // No class yet: the default class is added and applied.
    client.Send(ID_CLASS_REQUEST, {1});
    // The ack is the last message expected, so once it is here the whole list can be compared in
    // arrival order.
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
    EXPECT_EQ(g_pServer->GetPlayerClassCount(), 1);
    EXPECT_EQ(pPlayer->GetClassIndex(), 0);
    EXPECT_EQ(client.Ids(), (std::vector<u32>{ID_SET_CAMERA_VIEW, ID_SET_POSITION, ID_PLAYER_SKIN, ID_PLAYER_TEAM,
                                              ID_PLAYER_COLOUR, ID_SET_WEAPON, ID_CLASS_SELECT_ACK}));
    const std::vector<u8>& weapon = client.Find(ID_SET_WEAPON)->payload;
    // The first four bytes are skipped. What follows is weapon 17, the ammunition as two bytes
    // with the high one first (0, 100 is 100) and a closing 1.
    EXPECT_EQ(std::vector<u8>(weapon.begin() + 4, weapon.end()), (std::vector<u8>{17, 0, 100, 1}));
    EXPECT_EQ(client.Find(ID_PLAYER_COLOUR)->payload, (std::vector<u8>{nId, 0x00, 0xAA, 0x55, 0x00}));
    EXPECT_TRUE(LogHas("[playertest] requestclass 0 0"));

    // Three classes: -1 from 0 wraps to 2, +1 from 2 to 0, another byte keeps it.
    g_pServer->AddPlayerClass(MakeClass(1, 22, 50));
    g_pServer->AddPlayerClass(MakeClass(2, 22, 50));
    struct Step
    {
        u8 nByte;
        u8 nIndex;
    };
    // From index 0 the bytes give 2, 0, 0, 2, 1: 255 steps back, 1 steps forward and 2 stays. The
    // walk ends on class 1, which is the class the spawn below uses.
    for (Step step : {Step{255, 2}, Step{1, 0}, Step{2, 0}, Step{255, 2}, Step{255, 1}})
    {
        // Without this the ack of the step before would satisfy the wait at once, and the index
        // would be read before the server had handled the new byte.
        client.Clear();
        client.Send(ID_CLASS_REQUEST, {step.nByte});
        ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
        EXPECT_EQ(pPlayer->GetClassIndex(), step.nIndex) << int(step.nByte);
    }
    // Classes 1 and 2 both carry weapon 22 with 50: in class selection the
    // ammunition adds up, three visits give 150.
    EXPECT_EQ(pPlayer->GetAmmoAtSlot(5), 150);
    EXPECT_TRUE(LogHas("[playertest] requestclass 0 2"));

    // Spawning replaces the weapons by the class's own.
    client.Clear();
    // Spawning takes two exchanges: the request brings the grant and the ack, and only the
    // client's own ID_PLAYER_SPAWNED makes the player count as spawned.
    client.Send(ID_SPAWN_REQUEST, {});
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
    EXPECT_EQ(client.Ids(), (std::vector<u32>{ID_SPAWN, ID_CLASS_SELECT_ACK}));
    client.Send(ID_PLAYER_SPAWNED, {});
    ASSERT_TRUE(RunUntil([&] { return pPlayer->IsSpawned(); }));
    // Class 1 gives 50 rounds of weapon 22. The 150 gathered during selection are replaced, not
    // added to.
    EXPECT_EQ(pPlayer->GetAmmoAtSlot(5), 50);
    EXPECT_EQ(pPlayer->GetWeaponAtSlot(3), 0); // the default class's weapon 17 is gone
    EXPECT_FALSE(pPlayer->IsCameraHeld());
    EXPECT_EQ(pPlayer->GetPositionPtr()->x, 10.0f);
    EXPECT_TRUE(LogHas("[playertest] spawn 0"));
}

TEST_F(PlayerRoadTest, SpawnNeedsTheServersGrant)
{
    CPlayerClient& client = JoinedClient("Spawner");
    CPlayer* pPlayer = PlayerOf(client);

    // 167 without a grant is ignored.
    client.Send(ID_PLAYER_SPAWNED, {});
    // Nothing can be awaited when the expected result is silence, so a fixed 60 frames give a
    // wrong reaction time to show.
    Settle();
    EXPECT_FALSE(pPlayer->IsSpawned());
    // The bracketed prefix stands directly before the word, so a requestspawn line would not match
    // this search.
    EXPECT_FALSE(LogHas("[playertest] spawn"));

    // A plugin refuses: only 177, no 181, and 167 is still ignored.
    WritePluginConfig("refuse_spawn\n");
    client.Clear();
    client.Send(ID_SPAWN_REQUEST, {});
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
    client.Send(ID_PLAYER_SPAWNED, {});
    Settle();
    EXPECT_EQ(client.Count(ID_SPAWN), 0u);
    EXPECT_FALSE(pPlayer->IsSpawned());
    EXPECT_TRUE(LogHas("[playertest] requestspawn 0"));

    // Allowed: 181 then 177; 167 spawns once; a second request only gets 177.
    WritePluginConfig("");
    client.Clear();
    client.Send(ID_SPAWN_REQUEST, {});
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
    EXPECT_EQ(client.Ids(), (std::vector<u32>{ID_SPAWN, ID_CLASS_SELECT_ACK}));
    client.Send(ID_PLAYER_SPAWNED, {});
    // The second report is sent on purpose. The wait below ends with the first one, so the Settle
    // after it gives the second time to be handled before the log is counted.
    client.Send(ID_PLAYER_SPAWNED, {});
    ASSERT_TRUE(RunUntil([&] { return pPlayer->IsSpawned(); }));
    Settle();
    client.Clear();
    client.Send(ID_SPAWN_REQUEST, {});
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
    EXPECT_EQ(client.Count(ID_SPAWN), 0u);
    std::string strLog = m_Server.Log();
    size_t nSpawns = 0;
    // Searching on from at + 1 counts every occurrence in the one log text taken above. It covers
    // the whole test, so the ignored reports at the start would show up here too.
    for (size_t at = strLog.find("[playertest] spawn 0"); at != std::string::npos; at = strLog.find("[playertest] spawn 0", at + 1))
        ++nSpawns;
    EXPECT_EQ(nSpawns, 1u);
}

TEST_F(PlayerRoadTest, DeathWithAndWithoutKiller)
{
    CPlayerClient& alpha = JoinedClient("Alpha");
    CPlayerClient& beta = JoinedClient("Beta");
    CPlayer* pAlpha = PlayerOf(alpha);
    CPlayer* pBeta = PlayerOf(beta);
    const u8 nAlpha = IdOf(alpha);
    const u8 nBeta = IdOf(beta);
    // Two different colours let the expected lines prove which name received which colour tag.
    pAlpha->SetColour(0xFF00FF, false);
    pBeta->SetColour(0x00FF00, false);
    for (CPlayerClient* pClient : {&alpha, &beta})
    {
        // Both messages go out without waiting for the grant. Send uses reliable ordered delivery,
        // so the server handles the request before the report.
        pClient->Send(ID_SPAWN_REQUEST, {});
        pClient->Send(ID_PLAYER_SPAWNED, {});
    }
    ASSERT_TRUE(RunUntil([&] { return pAlpha->IsSpawned() && pBeta->IsSpawned(); }));
    alpha.Clear();
    beta.Clear();

    // Beta killed by Alpha with a sniper rifle to the head.
    beta.Send(ID_DEATH, {28, nAlpha, 6});
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_DEATH) && beta.Find(ID_PLAYER_DEATH); }));
    // This refers into alpha's message list, so it must not be used after another RunUntil or
    // Clear, which may move or drop the entry.
    const std::vector<u8>& death = alpha.Find(ID_PLAYER_DEATH)->payload;
    EXPECT_EQ(GetU32(death, 0), pBeta->GetKey());
    EXPECT_EQ(std::vector<u8>(death.begin() + 4, death.end()), (std::vector<u8>{28, nAlpha, 6}));
    EXPECT_EQ(ChatLines(alpha), std::vector<std::string>{"*> [#FF00FF]Alpha[$FF] killed [#00FF00]Beta[$FF] with a sniper rifle to head. <*"});
    EXPECT_EQ(GetU32(alpha.Find(ID_CLIENT_MESSAGE)->payload, 0), 0xB0B0B0FFu);
    EXPECT_FALSE(pBeta->IsSpawned());
    EXPECT_EQ(pBeta->GetState(), 8);
    // The log line puts the victim first: player 1 killed by player 0, then the reason and the
    // body part.
    EXPECT_TRUE(LogHas("[playertest] death 1 0 28 6"));

    // A repeated report from the dead player changes nothing.
    beta.Send(ID_DEATH, {28, nAlpha, 6});
    Settle();
    EXPECT_EQ(alpha.Count(ID_PLAYER_DEATH), 1u);

    // Alpha dies without a killer (255): the cause's line, killer 255.
    alpha.Clear();
    alpha.Send(ID_DEATH, {70, 255, 0});
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_DEATH) != nullptr && alpha.Find(ID_CLIENT_MESSAGE); }));
    EXPECT_EQ(ChatLines(alpha), std::vector<std::string>{"*> [#FF00FF]Alpha[$FF] committed suicide. <*"});
    // The victim's key fills bytes 0 to 3 and the reason byte 4, which leaves the killer at byte
    // 5.
    EXPECT_EQ(alpha.Find(ID_PLAYER_DEATH)->payload[5], 255);
    EXPECT_TRUE(LogHas("[playertest] death 0 255 70 0"));

    // The car lines pick by body part; death lines can be switched off.
    struct Row
    {
        u8 nReason, nKiller, nBody;
        const char* szLine;
    };
    g_pServer->SetDeathMessages(1);
    // Killer 77 names nobody here, and with reason 39 that gives the falling line instead of a car
    // line. Beta has not respawned since its death and is still named as a killer. Reason 12
    // without a killer gets the general line.
    const Row rows[] = {
        {39, nBeta, 3, "*> [#00FF00]Beta[$FF] killed [#FF00FF]Alpha[$FF] with a car. <*"},
        {39, 255, 7, "*> [#FF00FF]Alpha[$FF] died in a car crash. <*"},
        {39, 77, 3, "*> [#FF00FF]Alpha[$FF] fell to death. <*"},
        {12, 255, 0, "*> [#FF00FF]Alpha[$FF] died for some reason. <*"},
    };
    for (const Row& row : rows)
    {
        // A dead player's report is ignored, so alpha has to spawn again before each row.
        alpha.Send(ID_SPAWN_REQUEST, {});
        alpha.Send(ID_PLAYER_SPAWNED, {});
        ASSERT_TRUE(RunUntil([&] { return pAlpha->IsSpawned(); }));
        alpha.Clear();
        alpha.Send(ID_DEATH, {row.nReason, row.nKiller, row.nBody});
        ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_CLIENT_MESSAGE) != nullptr; }));
        EXPECT_EQ(ChatLines(alpha), std::vector<std::string>{row.szLine});
    }
}

TEST_F(PlayerRoadTest, MessageEntriesDeliverToOneOrEveryPlayer)
{
    CPlayerClient& one = JoinedClient("One");
    CPlayerClient& two = JoinedClient("Two");
    const u8 nTwo = IdOf(two);
    // The first client sees a line for both joins. Waiting for the two keeps a late one out of the
    // counts below.
    ASSERT_TRUE(RunUntil([&] { return one.Count(ID_CLIENT_MESSAGE) == 2; }));
    one.Clear();
    two.Clear();

    ServerFunctionTable* pTable = g_pServerFunctions;
    // Both -1 and 255 address everybody, while 99 and 300 name no player and return 0. The second
    // client therefore gets two chat lines and the first only one.
    EXPECT_EQ(pTable->SendClientMessage(nTwo, 0x11223344, "to %s", "two"), 1);
    EXPECT_EQ(pTable->SendGameMessage(255, 7, "all %d", 5), 1);
    EXPECT_EQ(pTable->SendClientMessage(-1, 0xFF, ""), 1);
    EXPECT_EQ(pTable->SendClientMessage(99, 0xFF, "nobody"), 0);
    EXPECT_EQ(pTable->SendGameMessage(300, 1, "nobody"), 0);
    ASSERT_TRUE(RunUntil([&] { return one.Count(ID_CLIENT_MESSAGE) == 1 && two.Count(ID_CLIENT_MESSAGE) == 2; }));
    // Extra frames let a stray message from the two failed calls arrive before the exact list is
    // compared.
    Settle(20);

    EXPECT_EQ(one.Ids(), (std::vector<u32>{ID_GAME_MESSAGE, ID_CLIENT_MESSAGE}));
    EXPECT_EQ(two.Find(ID_CLIENT_MESSAGE)->payload, (std::vector<u8>{0x11, 0x22, 0x33, 0x44, 0, 0, 0, 6, 't', 'o', ' ', 't', 'w', 'o'}));
    EXPECT_EQ(one.Find(ID_GAME_MESSAGE)->payload, (std::vector<u8>{0, 0, 0, 7, 0, 0, 0, 5, 'a', 'l', 'l', ' ', '5'}));
    // An empty text is still sent, as the colour followed by a length of 0.
    EXPECT_EQ(one.Find(ID_CLIENT_MESSAGE)->payload, (std::vector<u8>{0, 0, 0, 0xFF, 0, 0, 0, 0}));
}

TEST_F(PlayerRoadTest, JoinLinesOffStillLogTheConnect)
{
    // This must come before the client joins, since the line it turns off belongs to the join.
    g_pServer->SetJoinMessages(0);
    CPlayerClient& client = JoinedClient("Quiet");
    Settle();
    EXPECT_EQ(client.Count(ID_CLIENT_MESSAGE), 0u);
    EXPECT_TRUE(LogHas("Player 'Quiet' ID 0 connected."));
}
