// The join handshake and the join and leave sequences, through real clients.
#include "PlayerRoadFixture.h"

// Drives a running server through real client connections and checks the bytes, the message order,
// the log and the plugin's lines. A test makes its clients, runs the server with RunUntil until an
// expected message or state appears, and only then compares what the clients recorded. Clearing a
// client's record first limits later Ids and Count checks to what came after. Slots are filled
// from 0 in the order the clients join, so the literal IDs in the tests depend on the order in
// which the clients are created.
TEST_F(PlayerRoadTest, JoinRequestsAreRefusedWithTheirCodesInOrder)
{
    // Must join before the table runs: the ab_cd row collides with this player, and the log check
    // for ID 0 expects it in the first slot.
    JoinedClient("Ab Cd"); // the name joins as Ab_Cd
    WritePluginConfig("refuse_login Blocked\n");

    std::vector<u8> longName;
    PutU32(longName, JOIN_MAGIC);
    PutU32(longName, CURRENT_CLIENT_VERSION);
    longName.push_back(24); // no name bytes follow: the length alone refuses

    struct Row
    {
        const char* szWhat;
        std::vector<u8> request;
        int nCode; // 0: accepted
    };
    // The rows share one server, so players accepted early stay in the pool. Versions 66010 to
    // 66019 pass although the log calls 66010 current. The two "Both" rows break two rules at
    // once: 66009 with a wrong magic must give 2, not 1, which pins the version check ahead of the
    // magic check.
    const Row rows[] = {
        {"66009 is older", JoinRequest("Old", 66009), 2},
        {"66010 joins", JoinRequest("V10", 66010), 0},
        {"66019 joins", JoinRequest("V19", 66019), 0},
        {"66020 is newer", JoinRequest("New", 66020), 3},
        {"version before magic (older)", JoinRequest("Both", 66009, 0x12345678), 2},
        {"version before magic (newer)", JoinRequest("Both", 66020, 0x12345678), 3},
        {"wrong magic", JoinRequest("Magic", 66010, 0x12345678), 1},
        {"length byte 24", longName, 4},
        {"one character", JoinRequest("A"), 4},
        {"name in use in other case", JoinRequest("ab_cd"), 5},
        {"plugin refuses the login", JoinRequest("Blocked"), 7},
    };
    for (const Row& row : rows)
    {
        // A refusal ends the connection, so a row can't reuse the client of the row before it.
        CPlayerClient& client = NewClient();
        bool bAccepted = Join(client, row.request);
        if (row.nCode == 0)
        {
            EXPECT_TRUE(bAccepted) << row.szWhat;
            continue;
        }
        ASSERT_FALSE(bAccepted) << row.szWhat;
        const SMessage* pRefused = client.Find(ID_JOIN_REFUSED);
        // Stops the test here when the message is missing or has the wrong size, since the next
        // line reads its first byte.
        ASSERT_TRUE(pRefused && pRefused->payload.size() == 1) << row.szWhat;
        EXPECT_EQ(pRefused->payload[0], row.nCode) << row.szWhat;
        // The refusal closes the connection with the library's notice.
        EXPECT_TRUE(RunUntil([&] { return client.IsClosed(); })) << row.szWhat;
        EXPECT_EQ(client.Count(ID_DISCONNECTION_NOTIFICATION), 1u) << row.szWhat;
    }

    EXPECT_TRUE(LogHas("version is 66009 (current 66010), using older version."));
    EXPECT_TRUE(LogHas("version is 66020 (current 66010), using newer version."));
    EXPECT_TRUE(LogHas("wrong magic code."));
    EXPECT_TRUE(LogHas("nickname too long."));
    EXPECT_TRUE(LogHas("invalid nickname."));
    EXPECT_TRUE(LogHas("name already in use."));
    EXPECT_TRUE(LogHas("user 'Blocked' login failed."));
    EXPECT_TRUE(LogHas("[playertest] login Blocked pw 127.0.0.1"));
    EXPECT_TRUE(LogHas("Player 'Ab_Cd' ID 0 connected."));
    // Ab_Cd, V10 and V19 remain; the refused requests must leave no player behind.
    EXPECT_EQ(g_pServer->GetPlayerPool()->GetCount(), 3);
}

// A repeated join request costs the player its slot, but unlike the refusals above the client gets
// neither a refusal code nor a disconnection notice. The plugin sees reason 2, the same as for a
// kick.
TEST_F(PlayerRoadTest, SecondJoinRequestDeletesThePlayerSilently)
{
    CPlayerClient& client = JoinedClient("Twice");
    u8 nId = IdOf(client);
    client.Clear();
    client.Send(ID_JOIN_REQUEST, JoinRequest("Twice"));
    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetPlayer(nId) == nullptr; }));
    // The zero counts below mean something only after more frames have run, as a late message
    // could otherwise be missed.
    Settle();
    EXPECT_EQ(client.Count(ID_JOIN_REFUSED), 0u);
    EXPECT_EQ(client.Count(ID_DISCONNECTION_NOTIFICATION), 0u);
    EXPECT_EQ(g_pServer->GetConnectionState(nId), 0);
    EXPECT_TRUE(LogHas("Kicking player ID " + std::to_string(nId) + ", tried to send join packet when already joined."));
    EXPECT_TRUE(LogHas("[playertest] disconnect " + std::to_string(nId) + " 2"));
}

TEST_F(PlayerRoadTest, NewPlayerReceivesTheWorldInOrderThenTheOthersHearOfIt)
{
    CPlayerClient& first = JoinedClient("First");
    // Read now because the Clear below drops the accept message; the key is needed later to
    // recognise this player in what the second client receives.
    const u32 nFirstKey = GetU32(first.Find(ID_JOIN_ACCEPTED)->payload, 0);
    // The connect line is the last message of the sequence, so once it has arrived the whole list
    // can be compared.
    ASSERT_TRUE(RunUntil([&] { return first.Find(ID_CLIENT_MESSAGE) != nullptr; }));
    EXPECT_EQ(first.Ids(), (std::vector<u32>{ID_JOIN_ACCEPTED, ID_PLAYER_OPTIONS, ID_SERVER_OPTIONS, ID_SERVER_TIME,
                                             ID_SEVEN_VALUE_SETTINGS, ID_CLIENT_MESSAGE}));
    first.Clear();

    CPlayerClient& second = JoinedClient("Second");
    ASSERT_TRUE(RunUntil([&] { return second.Find(ID_CLIENT_MESSAGE) && first.Find(ID_CLIENT_MESSAGE); }));
    EXPECT_EQ(second.Ids(), (std::vector<u32>{ID_JOIN_ACCEPTED, ID_PLAYER_OPTIONS, ID_SERVER_OPTIONS, ID_SERVER_TIME,
                                              ID_SEVEN_VALUE_SETTINGS, ID_PLAYER_JOIN, ID_CLIENT_MESSAGE}));
    EXPECT_EQ(first.Ids(), (std::vector<u32>{ID_PLAYER_JOIN, ID_CLIENT_MESSAGE}));

    // 174: key, the four bounds, server name, player name, no store files.
    const std::vector<u8>& info = second.Find(ID_JOIN_ACCEPTED)->payload;
    const std::vector<u8> bounds = {0x44, 0xC1, 0xC0, 0x00, 0xC5, 0x12, 0xE0, 0x00, 0x44, 0xF3, 0xC0, 0x00, 0xC4, 0xF3, 0xC0, 0x00};
    EXPECT_TRUE(std::equal(bounds.begin(), bounds.end(), info.begin() + 4));
    std::string strRest(info.begin() + 20, info.end());
    // Strings carry a length byte in front: 11 for the server name, 6 for Second. With the final
    // zero that makes 1 + 11 + 1 + 6 + 1 = 20 bytes. The explicit size keeps that zero, which
    // would otherwise end the string early.
    EXPECT_EQ(strRest, std::string("\x0BZelk Server\x06Second\x00", 20));

    // 193: 0x1063 and secondary flags 0; 170 with the defaults.
    EXPECT_EQ(second.Find(ID_PLAYER_OPTIONS)->payload, (std::vector<u8>{0x10, 0x63, 0x00}));
    EXPECT_EQ(second.Find(ID_SERVER_OPTIONS)->payload,
              (std::vector<u8>{0x00, 0x46, 0x1C, 0x40, 0x00, 0x40, 0xC0, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x3C, 0x03,
                               0x12, 0x6F, 0x00, 0x00, 0x26, 0x20}));
    EXPECT_EQ(second.Find(ID_SERVER_TIME)->payload, (std::vector<u8>{0x00, 0x00, 0x00, 0x0C, 0x01}));

    // 152 about the first to the second, and about the second to the first:
    // key, colour 0xFFFFFFFF, option flags, name.
    std::vector<u8> join = second.Find(ID_PLAYER_JOIN)->payload;
    EXPECT_EQ(GetU32(join, 0), nFirstKey);
    // 4 colour bytes, 2 flag bytes, a length byte of 5 and 5 letters make 12. The literal is split
    // before First because F is a hex digit and would be read as part of the \x05 escape.
    EXPECT_EQ(std::string(join.begin() + 4, join.end()), std::string("\xFF\xFF\xFF\xFF\x10\x63\x05" "First", 12));
    std::vector<u8> joinOfSecond = first.Find(ID_PLAYER_JOIN)->payload;
    // The others must be told the same key that the second player got in its own accept message.
    EXPECT_EQ(GetU32(joinOfSecond, 0), GetU32(info, 0));
    EXPECT_EQ(GetStr32At4(first.Find(ID_CLIENT_MESSAGE)->payload), "*> Second connected. <*");
    EXPECT_EQ(GetU32(first.Find(ID_CLIENT_MESSAGE)->payload, 0), 0xB0B0B0FFu);
}

TEST_F(PlayerRoadTest, OptionBit256DefaultSendsTheOptionFlagsTwice)
{
    g_pServer->SetPlayerOption256Default(1);
    CPlayerClient& client = JoinedClient("Opt");
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLIENT_MESSAGE) != nullptr; }));
    EXPECT_EQ(client.Ids(), (std::vector<u32>{ID_JOIN_ACCEPTED, ID_PLAYER_OPTIONS, ID_PLAYER_OPTIONS, ID_SERVER_OPTIONS,
                                              ID_SERVER_TIME, ID_SEVEN_VALUE_SETTINGS, ID_CLIENT_MESSAGE}));
    // Index 1 picks the second of the two messages. The bit turns 0x1063 into 0x1063 + 0x100 =
    // 0x1163, so only the first byte changes.
    EXPECT_EQ(client.Find(ID_PLAYER_OPTIONS, 1)->payload, (std::vector<u8>{0x11, 0x63, 0x00}));
}

// A key holds the slot in its low byte and a count of the slot's uses above it: slot 5 gives 0x105
// at first and 0x205 when used again. A key from an earlier player therefore doesn't match the
// slot's next one.
TEST_F(PlayerRoadTest, KeysRiseWithTheSlotGeneration)
{
    for (int i = 0; i < 5; ++i)
        JoinedClient("Filler" + std::to_string(i));
    CPlayerClient& fifth = JoinedClient("Slot5");
    ASSERT_EQ(IdOf(fifth), 5);
    EXPECT_EQ(GetU32(fifth.Find(ID_JOIN_ACCEPTED)->payload, 0), 0x105u);

    fifth.Send(ID_QUIT, {1});
    // Slot 5 has to be empty before the next join, or the newcomer would land in another slot.
    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetPlayer(5) == nullptr && fifth.IsClosed(); }));
    CPlayerClient& again = JoinedClient("Slot5Again");
    ASSERT_EQ(IdOf(again), 5);
    EXPECT_EQ(GetU32(again.Find(ID_JOIN_ACCEPTED)->payload, 0), 0x205u);
}

TEST_F(PlayerRoadTest, LeaveSequenceCarriesItsReason)
{
    CPlayerClient& watcher = JoinedClient("Watcher");
    CPlayerClient& quitter = JoinedClient("Quitter");
    CPlayerClient& lost = JoinedClient("Lost");
    CPlayerClient& kicked = JoinedClient("Kicked");
    CPlayerClient& closer = JoinedClient("Closer");
    const u32 nQuitKey = GetU32(quitter.Find(ID_JOIN_ACCEPTED)->payload, 0);
    // Waits for all four join messages so that none arrives after the Clear and mixes with the
    // leave messages.
    ASSERT_TRUE(RunUntil([&] { return watcher.Count(ID_PLAYER_JOIN) == 4; }));
    watcher.Clear();

    // Quit with the client's own reason byte 1.
    quitter.Send(ID_QUIT, {1});
    ASSERT_TRUE(RunUntil([&] { return watcher.Find(ID_PLAYER_LEAVE) && quitter.IsClosed(); }));
    std::vector<u8> leave = watcher.Find(ID_PLAYER_LEAVE)->payload;
    // Four bytes of key and one of reason: the others know the leaver by its key, not by its slot.
    EXPECT_EQ(leave.size(), 5u);
    EXPECT_EQ(GetU32(leave, 0), nQuitKey);
    EXPECT_EQ(leave[4], 1);
    EXPECT_TRUE(LogHas("Disconnecting player 'Quitter' at ID 1, sent quit packet with reason 1."));
    EXPECT_TRUE(LogHas("Player 'Quitter' ID 1 disconnected."));
    EXPECT_TRUE(LogHas("[playertest] disconnect 1 1"));

    // A lost connection, as the network layer reports it.
    g_pNetwork->CallHandler(ID_INTERNAL_DISCONNECTED, IdOf(lost), ID_CONNECTION_LOST, nullptr, 0);
    EXPECT_TRUE(LogHas("Player 'Lost' ID 2 disconnected (timeout)."));
    EXPECT_TRUE(LogHas("[playertest] disconnect 2 0"));

    // A kick: the notice to the player, reason 2 to the others.
    g_pServer->KickPlayer(IdOf(kicked), false);
    ASSERT_TRUE(RunUntil([&] { return kicked.IsClosed() && watcher.Count(ID_PLAYER_LEAVE) == 3; }));
    ASSERT_TRUE(kicked.Find(ID_KICK_NOTICE));
    EXPECT_EQ(kicked.Find(ID_KICK_NOTICE)->payload, std::vector<u8>{0});
    // Index 2 is the third leave message, after those of Quitter and Lost.
    EXPECT_EQ(watcher.Find(ID_PLAYER_LEAVE, 2)->payload[4], 2);
    EXPECT_TRUE(LogHas("Player 'Kicked' ID 3 disconnected (kicked)."));

    // The client closing its connection counts as a quit (reason 1).
    closer.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return watcher.Count(ID_PLAYER_LEAVE) == 4; }));
    EXPECT_TRUE(LogHas("[playertest] disconnect 4 1"));

    bool bSawLine = false;
    // The line can stand anywhere among the watcher's messages, so the whole record is searched.
    for (const SMessage& m : watcher.m_Messages)
        if (m.nId == ID_CLIENT_MESSAGE && GetStr32At4(m.payload) == "*> Kicked disconnected (kicked). <*")
            bSawLine = true;
    EXPECT_TRUE(bSawLine);
    EXPECT_EQ(g_pServer->GetPlayerPool()->GetCount(), 1);
}

// The client connects but sends no join request, so its slot stays in state 1 until a sweep finds
// the deadline passed.
TEST_F(PlayerRoadTest, SilentConnectionIsDroppedAfter2500Ms)
{
    CPlayerClient& client = NewClient();
    Settle(20);
    EXPECT_EQ(g_pServer->GetConnectionState(0), 1);
    m_Server.AdvanceTime(2500);
    Settle(5);
    EXPECT_EQ(g_pServer->GetConnectionState(0), 1); // not yet past the deadline
    // Sweeps are more than 100 ms apart, so 101 makes the next one due. The clock then stands 2601
    // ms after the connection, past the 2500 ms limit.
    m_Server.AdvanceTime(101);
    Settle(5);
    EXPECT_EQ(g_pServer->GetConnectionState(0), 0);
    EXPECT_TRUE(LogHas("Disconnecting client at ID 0 - hasn't told us who he is."));
    EXPECT_EQ(client.Count(ID_DISCONNECTION_NOTIFICATION), 0u);
}
