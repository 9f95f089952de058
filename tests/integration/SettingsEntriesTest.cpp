// The server settings entries and the remaining world entries: what each
// stores, reads back and sends; and a player limit raised at run time that
// admits players, lowered again without losing any.
#include "OverlayFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// Lists the components so that one EXPECT_EQ compares all three and prints them when they differ.
std::vector<f32> Parts(const CVector& v)
{
    return {v.x, v.y, v.z};
}

// The world settings messages that a settings entry may send.
const u32 SETTINGS_MESSAGES[] = {ID_SERVER_OPTIONS, ID_SERVER_TIME, ID_SEVEN_VALUE_SETTINGS, ID_SERVER_NAME};
} // namespace

// All cases run in order against one server and one client, and their state carries over: 14 reads
// the name that 13 stored, and each time case expects the values left by those before it. Moving
// or removing a case can therefore change what a later one must expect.
TEST_F(OverlayTest, SettingsEntriesStoreReadAndSend)
{
    CPlayerClient& client = JoinedClient("Alpha");
    Flush(client);
    char szBuffer[128];

    struct Case
    {
        const char* szWhat;
        std::function<void()> act; // calls the entries and checks what they read
        u32 nMessage;              // the one settings message it sends, or 0
        std::vector<u8> payload;   // that message's payload, when given
    };
    const std::string strLong(100, 'n');
    const std::string str63(63, 'n');
    const Case cases[] = {
        {"13 keeps 63 characters and sends them",
         [&] {
             // 100 characters go in and 63 are kept. The message carries a length byte of 63 and
             // then the characters, with no terminator.
             EXPECT_EQ(F()->SetServerName(strLong.c_str()), 1);
             EXPECT_EQ(F()->GetServerName(szBuffer, sizeof(szBuffer)), 1);
             EXPECT_EQ(std::string(szBuffer), str63);
         },
         ID_SERVER_NAME, CWire().U8(63).Text(str63).v},
        {"14 leaves a null buffer and a size not above 0 alone",
         [&] {
             std::strcpy(szBuffer, "keep");
             EXPECT_EQ(F()->GetServerName(nullptr, 10), 1);
             EXPECT_EQ(F()->GetServerName(szBuffer, 0), 1);
             // 0x80000000 is negative when taken as a signed 32-bit number, so it counts as a size
             // not above 0 and not as a huge buffer.
             EXPECT_EQ(F()->GetServerName(szBuffer, 0x80000000u), 1);
             EXPECT_EQ(std::string(szBuffer), "keep");
             // A size of 4 leaves room for three characters of the stored name and the terminator.
             EXPECT_EQ(F()->GetServerName(szBuffer, 4), 1);
             EXPECT_EQ(std::string(szBuffer), "nnn");
         },
         0, {}},
        {"15 clamps to 1..100 and sets the network's limit",
         [&] {
             // Covers zero, a negative number, a value above the range and one inside it. The last
             // row leaves the limit at 42 for the cases that follow.
             const struct
             {
                 i32 nIn, nOut;
             } limits[] = {{0, 1}, {-3, 1}, {500, 100}, {42, 42}};
             for (const auto& l : limits)
             {
                 EXPECT_EQ(F()->SetMaxPlayers(l.nIn), 1);
                 EXPECT_EQ(F()->GetMaxPlayers(), l.nOut);
                 // The network layer holds a limit of its own, which has to follow the clamped
                 // value and not the one passed in.
                 EXPECT_EQ(g_pNetwork->GetMaxPlayers(), static_cast<u32>(l.nOut));
             }
         },
         0, {}},
        {"17 and 18: the join password, 63 characters",
         [&] {
             EXPECT_EQ(F()->SetServerPassword(strLong.c_str()), 1);
             EXPECT_EQ(F()->GetServerPassword(szBuffer, sizeof(szBuffer)), 1);
             EXPECT_EQ(std::string(szBuffer), str63);
             // An empty string is a valid value: it is stored, and it reads back as an empty
             // string.
             EXPECT_EQ(F()->SetServerPassword(""), 1);
             EXPECT_EQ(F()->GetServerPassword(szBuffer, sizeof(szBuffer)), 1);
             EXPECT_EQ(std::string(szBuffer), "");
         },
         0, {}},
        {"19 and 20: the game mode, sent to nobody",
         [&] {
             EXPECT_EQ(F()->SetGameModeText("Race"), 1);
             EXPECT_EQ(F()->GetGameModeText(szBuffer, sizeof(szBuffer)), 1);
             EXPECT_EQ(std::string(szBuffer), "Race");
         },
         0, {}},
        {"21 and 22: the world bounds, null outputs skipped",
         [&] {
             EXPECT_EQ(F()->SetWorldBounds(1.0f, -2.0f, 3.0f, -4.0f), 1);
             f32 f[4] = {};
             EXPECT_EQ(F()->GetWorldBounds(&f[0], &f[1], &f[2], &f[3]), 1);
             EXPECT_EQ(std::vector<f32>(f, f + 4), std::vector<f32>({1.0f, -2.0f, 3.0f, -4.0f}));
             // Each output may be null, even all of them at once, and the entry still reports 1.
             EXPECT_EQ(F()->GetWorldBounds(nullptr, nullptr, nullptr, nullptr), 1);
         },
         0, {}},
        {"23 and 24: the seven values, sent last first",
         [&] {
             // The seven values all differ, so a swapped pair would show both in the getter's
             // outputs and in the message, which carries them as 7, 6, 5, -4.0, 3.5, 2, 1.
             EXPECT_EQ(F()->SetSevenValueSettings(1, 2, 3.5f, -4.0f, 5, 6, 7), 1);
             u32 a = 0, b = 0, e = 0, f = 0, g = 0;
             f32 c = 0, d = 0;
             EXPECT_EQ(F()->GetSevenValueSettings(&a, &b, &c, &d, &e, &f, &g), 1);
             EXPECT_EQ(std::vector<u32>({a, b, e, f, g}), std::vector<u32>({1, 2, 5, 6, 7}));
             EXPECT_EQ(c, 3.5f);
             EXPECT_EQ(d, -4.0f);
             EXPECT_EQ(F()->GetSevenValueSettings(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
         },
         ID_SEVEN_VALUE_SETTINGS, CWire().U32(7).U32(6).U32(5).F32(-4.0f).F32(3.5f).U32(2).U32(1).v},
        {"25 keeps the whole rate, 171 its low 16 bits",
         [&] {
             // The getter returns the full 70000, while the message carries 70000 - 65536 = 4464.
             // After it come minute 0, hour 12 and time byte 1, the values still in force. The
             // next three cases each replace one of these, and every message repeats the whole
             // state, so the last one reads 4464, 59, 30, 200.
             EXPECT_EQ(F()->SetTimeRate(70000), 1);
             EXPECT_EQ(F()->GetTimeRate(), 70000u);
         },
         ID_SERVER_TIME, CWire().U16(4464).U8(0).U8(12).U8(1).v},
        {"27: the hour, unchecked", [&] { EXPECT_EQ(F()->SetHour(30), 1); EXPECT_EQ(F()->GetHour(), 30); },
         ID_SERVER_TIME, CWire().U16(4464).U8(0).U8(30).U8(1).v},
        {"29: the minute", [&] { EXPECT_EQ(F()->SetMinute(59), 1); EXPECT_EQ(F()->GetMinute(), 59); },
         ID_SERVER_TIME, CWire().U16(4464).U8(59).U8(30).U8(1).v},
        {"31: the time byte", [&] { EXPECT_EQ(F()->SetTimeByteSetting(200), 1); EXPECT_EQ(F()->GetTimeByteSetting(), 200); },
         ID_SERVER_TIME, CWire().U16(4464).U8(59).U8(30).U8(200).v},
        {"71 to 74: the chat-line switches",
         [&] {
             // Both switches start on. A non-zero value such as 5 is reduced to 1 when read back.
             EXPECT_EQ(F()->GetJoinMessages(), 1);
             EXPECT_EQ(F()->GetDeathMessages(), 1);
             EXPECT_EQ(F()->SetJoinMessages(0), 1);
             EXPECT_EQ(F()->SetDeathMessages(0), 1);
             EXPECT_EQ(F()->GetJoinMessages(), 0);
             EXPECT_EQ(F()->GetDeathMessages(), 0);
             EXPECT_EQ(F()->SetJoinMessages(5), 1);
             EXPECT_EQ(F()->GetJoinMessages(), 1);
         },
         0, {}},
        {"122 and 123: class selection on and off",
         [&] {
             // Class selection also starts on, and 9 reads back as 1, which leaves it on for the
             // rest of the test.
             EXPECT_EQ(F()->GetUseClasses(), 1);
             EXPECT_EQ(F()->SetUseClasses(0), 1);
             EXPECT_EQ(F()->GetUseClasses(), 0);
             EXPECT_EQ(F()->SetUseClasses(9), 1);
             EXPECT_EQ(F()->GetUseClasses(), 1);
         },
         0, {}},
        {"126 to 128: the spawn screen, clamped",
         [&] {
             // A NaN component becomes 0 while the other two pass unchanged.
             EXPECT_EQ(F()->SetSpawnPlayerPosition(std::numeric_limits<f32>::quiet_NaN(), 5.0f, 6.0f), 1);
             EXPECT_EQ(Parts(g_pServer->GetSpawnPlayerPosition()), (std::vector<f32>{0.0f, 5.0f, 6.0f}));
             // The bounds differ by axis: x 5000 is cut to 1550 and y -5000 to -1950, while z 1 is
             // inside its range. The look-at below shows the lower bound of z, where -500 becomes
             // -100.
             EXPECT_EQ(F()->SetSpawnCameraPosition(5000.0f, -5000.0f, 1.0f), 1);
             EXPECT_EQ(Parts(g_pServer->GetSpawnCameraPosition()), (std::vector<f32>{1550.0f, -1950.0f, 1.0f}));
             EXPECT_EQ(F()->SetSpawnCameraLookAt(1.0f, 2.0f, -500.0f), 1);
             EXPECT_EQ(Parts(g_pServer->GetSpawnCameraLookAt()), (std::vector<f32>{1.0f, 2.0f, -100.0f}));
         },
         0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        // Drops what earlier cases sent, so the counts below belong to this case alone.
        client.Clear();
        c.act();
        // Must come before the counting: a message still on its way would be missed here and
        // counted for the next case.
        Flush(client);
        // All four messages are counted each time, so a case also fails when its entry sends a
        // settings message that it should not.
        for (u32 nId : SETTINGS_MESSAGES)
            EXPECT_EQ(client.Count(nId), nId == c.nMessage ? 1u : 0u) << nId;
        // A missing message has already failed the count above; testing Find again only keeps the
        // next line from dereferencing null.
        if (c.nMessage && !c.payload.empty() && client.Find(c.nMessage))
        {
            EXPECT_EQ(client.Find(c.nMessage)->payload, c.payload);
        }
    }
}

TEST_F(OverlayTest, PlayerOptionDefaultAndClassEntries)
{
    // 76 reads the inverse of the stored default: 1 on a fresh server.
    EXPECT_EQ(F()->GetPlayerOptionFlag256OffByDefault(), 1);
    CPlayerClient& before = JoinedClient("Before");
    // Joined under the fresh default, so the bit is clear. This client is kept to show below that
    // a changed default does not reach players who are already there.
    EXPECT_FALSE(PlayerOf(before)->IsOptionSet(256));

    // With 75 at 0, players created afterwards start with bit 256 set; the
    // joined ones keep theirs.
    EXPECT_EQ(F()->SetPlayerOptionFlag256OffByDefault(0), 1);
    EXPECT_EQ(F()->GetPlayerOptionFlag256OffByDefault(), 0);
    CPlayerClient& after = JoinedClient("After");
    // The entry's value is the inverse of the bit: 0 makes new players start with 256 set, 1
    // leaves it clear.
    EXPECT_TRUE(PlayerOf(after)->IsOptionSet(256));
    EXPECT_FALSE(PlayerOf(before)->IsOptionSet(256));
    // Any non-zero value counts as on, so 7 reads back as 1.
    EXPECT_EQ(F()->SetPlayerOptionFlag256OffByDefault(7), 1);
    EXPECT_EQ(F()->GetPlayerOptionFlag256OffByDefault(), 1);

    // 124: the class a player last chose; 0 for an id that names nobody.
    F()->AddPlayerClass(1, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0);
    F()->AddPlayerClass(2, 0, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0);
    // Asks for class 1 because 0 is also the answer for an unknown id, so a lost request could not
    // pass as a success. The acknowledgement is awaited before the class is read.
    after.Send(ID_CLASS_REQUEST, {1});
    ASSERT_TRUE(RunUntil([&] { return after.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
    EXPECT_EQ(F()->GetPlayerClass(IdOf(after)), 1);
    EXPECT_EQ(F()->GetPlayerClass(99), 0);
    EXPECT_EQ(F()->GetPlayerClass(-1), 0);
}

// A server whose player limit starts at 1.
class PlayerLimitTest : public OverlayTest
{
protected:
    // Replaces the setup of OverlayTest without calling it, because the limit has to be in the
    // config when the server starts. The plugin is loaded and its exports are fetched before that
    // start.
    void SetUp() override
    {
        LoadTestPlugin("recorder");
        // A fatal failure inside LoadTestPlugin leaves only that function, so it is checked here
        // before the plugin's exports are used.
        if (HasFatalFailure())
            return;
        u32 nCount = 0;
        // The recorder is the first plugin loaded, hence index 0. Its exports arrive as a const
        // void pointer, so both casts are needed to reach a RecorderControl that can be written
        // to.
        m_pRecorder = static_cast<RecorderControl*>(const_cast<void*>(m_pManager->GetPluginExports(0, &nCount)));
        m_Server.Start("maxplayers 1\n");
    }

    // A connection attempt answered by the library: true when accepted,
    // false when refused for want of a free incoming slot. The client must
    // not be among the polled ones yet, whose polling drops the answer.
    bool TryConnect(CPlayerClient& client)
    {
        // Port 0 lets the system choose a free port, so several clients can run on one machine.
        RakNet::SocketDescriptor socket(0, "127.0.0.1");
        EXPECT_EQ(client.m_pPeer->Startup(1, &socket, 1), RakNet::RAKNET_STARTED);
        const int nAnswer = ConnectAndWaitForAnswer(client.m_pPeer, static_cast<u16>(m_Server.Port()));
        // Any other answer, such as none in time, fails the test here. Without this check it would
        // return false and look like a proper refusal.
        EXPECT_TRUE(nAnswer == ID_CONNECTION_REQUEST_ACCEPTED || nAnswer == ID_NO_FREE_INCOMING_CONNECTIONS) << nAnswer;
        // The answer is consumed in this function, so the client's own flag has to be set by hand.
        client.m_bConnected = nAnswer == ID_CONNECTION_REQUEST_ACCEPTED;
        return client.m_bConnected;
    }
};

TEST_F(PlayerLimitTest, RaisedLimitAdmitsPlayersAndLoweredLimitKeepsThem)
{
    // Takes the only slot, which the refusal below depends on.
    CPlayerClient& first = JoinedClient("First");
    ASSERT_NE(PlayerOf(first), nullptr);

    // At the limit of 1 a second client is refused.
    CPlayerClient refused;
    EXPECT_FALSE(TryConnect(refused));

    // Raised to 3, a second client connects and joins.
    EXPECT_EQ(F()->SetMaxPlayers(3), 1);
    // Held outside m_Clients until the answer has been read, as TryConnect requires.
    auto pSecond = std::make_unique<CPlayerClient>();
    ASSERT_TRUE(TryConnect(*pSecond));
    // Ownership moves to the list, which leaves pSecond empty, so the client is reached through
    // the list from here on. The object itself stays where it is.
    m_Clients.push_back(std::move(pSecond));
    CPlayerClient& second = *m_Clients.back();
    // An accepted connection is not yet a player; only the join request puts one into the pool.
    second.Send(ID_JOIN_REQUEST, JoinRequest("Second"));
    ASSERT_TRUE(RunUntil([&] { return second.Find(ID_JOIN_ACCEPTED) != nullptr; }));
    EXPECT_EQ(g_pServer->GetPlayerPool()->GetCount(), 2);

    // Lowered back to 1, both stay and are served.
    EXPECT_EQ(F()->SetMaxPlayers(1), 1);
    // The limit reads 1 while the pool still holds two, so the player count may exceed the limit
    // after it is lowered.
    EXPECT_EQ(F()->GetMaxPlayers(), 1);
    // An answered request shows that the second player is still served and not merely still
    // listed.
    second.Send(ID_CLASS_REQUEST, {0});
    ASSERT_TRUE(RunUntil([&] { return second.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
    EXPECT_EQ(g_pServer->GetPlayerPool()->GetCount(), 2);
    EXPECT_FALSE(second.IsClosed());
    EXPECT_FALSE(first.IsClosed());
}
