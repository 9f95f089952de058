// The client's own messages through real clients on loopback and the recorder
// plugin: chat and private messages byte for byte, their cuts and refusals,
// client data limits, administrator log-in, kick and ban, the scoreboard,
// the action relays, sniper shots and projectiles.
#include "SyncFixture.h"

#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"
#include "net/ClientHandlers.h"
#include "support/TextCount.h"

#include <cmath>
#include <limits>

namespace
{
std::vector<u8> Str16(const std::string& strText, u32 nLengthField)
{
    std::vector<u8> out{static_cast<u8>(nLengthField >> 8), static_cast<u8>(nLengthField)};
    out.insert(out.end(), strText.begin(), strText.end());
    return out;
}
std::vector<u8> Str16(const std::string& strText)
{
    return Str16(strText, static_cast<u32>(strText.size()));
}
std::vector<u8> Str32(const std::string& strText)
{
    std::vector<u8> out;
    PutU32(out, static_cast<u32>(strText.size()));
    out.insert(out.end(), strText.begin(), strText.end());
    return out;
}
// 204 and 205 as the server must build them: key, option bit, str16 text.
std::vector<u8> ChatPayload(u32 nKey, bool bOption, const std::string& strText)
{
    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    writer.WriteU32(nKey);
    writer.WriteBit(bOption);
    writer.WriteStr16(strText.data(), static_cast<u32>(strText.size()));
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
void PutF32(std::vector<u8>& out, f32 f)
{
    u32 n;
    std::memcpy(&n, &f, 4);
    PutU32(out, n);
}
// A vec3 as the client writes it: z, y, x.
void PutVec3(std::vector<u8>& out, f32 x, f32 y, f32 z)
{
    PutF32(out, z);
    PutF32(out, y);
    PutF32(out, x);
}
std::vector<u8> SniperShot(u8 nWeapon, f32 x, f32 y, f32 z)
{
    std::vector<u8> out{nWeapon};
    PutVec3(out, x, y, z);
    PutVec3(out, 1.0f, 0.0f, 0.0f);
    return out;
}
std::vector<u8> ProjectileLaunch(u8 nWeapon, f32 x, f32 y, f32 z)
{
    std::vector<u8> out{nWeapon};
    PutVec3(out, x, y, z);
    PutVec3(out, 0.0f, 1.0f, 0.0f);
    PutF32(out, 1.0f); // w, z, y, x
    PutF32(out, 0.0f);
    PutF32(out, 0.0f);
    PutF32(out, 0.0f);
    return out;
}
std::vector<u8> Detonation(u16 nProjectileId, f32 x, f32 y, f32 z, u16 nVehicleId = 0)
{
    std::vector<u8> out{static_cast<u8>(nProjectileId >> 8), static_cast<u8>(nProjectileId)};
    PutVec3(out, x, y, z);
    out.push_back(static_cast<u8>(nVehicleId >> 8));
    out.push_back(static_cast<u8>(nVehicleId));
    return out;
}
// The 202 chat lines a client received, join and leave lines left out.
std::vector<const SMessage*> ReplyLines(const CPlayerClient& client)
{
    std::vector<const SMessage*> lines;
    for (const SMessage& m : client.m_Messages)
        if (m.nId == ID_CLIENT_MESSAGE && GetStr32At4(m.payload).find("connected") == std::string::npos)
            lines.push_back(&m);
    return lines;
}
u16 GetU16(const std::vector<u8>& p, size_t nAt)
{
    return static_cast<u16>((p[nAt] << 8) | p[nAt + 1]);
}
} // namespace

class ClientMessagesTest : public SyncTest
{
protected:
    // Two spawned players standing together, each streamed in for the other.
    void SpawnPair(CPlayerClient*& pFirst, CPlayerClient*& pSecond)
    {
        pFirst = &SpawnedClient("First");
        pSecond = &SpawnedClient("Second");
        ReportAt(*pFirst, 10.0f, 10.0f, 5.0f);
        ReportAt(*pSecond, 12.0f, 10.0f, 5.0f);
        RunStreamerRound();
        ASSERT_TRUE(g_pServer->GetStreamer()->IsPlayerStreamedFor(PlayerOf(*pSecond), PlayerOf(*pFirst)));
        ASSERT_TRUE(g_pServer->GetStreamer()->IsPlayerStreamedFor(PlayerOf(*pFirst), PlayerOf(*pSecond)));
        pFirst->Clear();
        pSecond->Clear();
    }
    ServerFunctionTable* Functions() { return m_pManager->GetFunctionTable(); }

    // Sends one administrator log-in and waits for its answer: true when it
    // logged in.
    bool AdminAttempt(CPlayerClient& client, const std::string& strPassword)
    {
        const size_t nBefore = ReplyLines(client).size();
        client.Send(ID_ADMIN_LOGIN, Str32(strPassword));
        EXPECT_TRUE(RunUntil([&] { return ReplyLines(client).size() > nBefore; }));
        return ReplyLines(client).size() > nBefore &&
               GetStr32At4(ReplyLines(client)[nBefore]->payload) == "*> Logged in as an admin. <*";
    }
    size_t LogCount(const std::string& strText) const { return CountOf(m_Server.Log(), strText); }
};

TEST_F(ClientMessagesTest, ChatGoesToEverybodyByteForByteWithTheOptionBit)
{
    CPlayerClient& sender = JoinedClient("Talker");
    CPlayerClient& other = JoinedClient("Listener");
    PlayerOf(sender)->SetOption(256, true);

    sender.Send(ID_CHAT, Str16("hello"));
    ASSERT_TRUE(RunUntil([&] { return sender.Find(ID_PLAYER_CHAT) && other.Find(ID_PLAYER_CHAT); }));
    const std::vector<u8> expected = ChatPayload(KeyOf(sender), true, "hello");
    EXPECT_EQ(sender.Find(ID_PLAYER_CHAT)->payload, expected);
    EXPECT_EQ(other.Find(ID_PLAYER_CHAT)->payload, expected);
    EXPECT_EQ(expected.size(), 12u); // 32 + 1 + 16 + 40 bits, filled to a byte
    EXPECT_EQ(m_pRecorder->args[24][0], IdOf(sender));
    EXPECT_STREQ(m_pRecorder->text[24], "hello");
}

TEST_F(ClientMessagesTest, ChatTextsAreCutDroppedOrStoppedAsTheyMustBe)
{
    CPlayerClient& sender = JoinedClient("Talker");
    CPlayerClient& other = JoinedClient("Listener");
    PlayerOf(sender)->SetOption(256, false);

    // A length of 600: the plugins and everybody get the first 511 bytes.
    std::string strLong;
    for (int i = 0; i < 600; ++i)
        strLong += static_cast<char>('a' + i % 26);
    sender.Send(ID_CHAT, Str16(strLong));
    ASSERT_TRUE(RunUntil([&] { return other.Find(ID_PLAYER_CHAT) != nullptr; }));
    EXPECT_EQ(std::string(m_pRecorder->text[24]), strLong.substr(0, 511));
    EXPECT_EQ(other.Find(ID_PLAYER_CHAT)->payload, ChatPayload(KeyOf(sender), false, strLong.substr(0, 511)));

    // A length field of 20 with 10 bytes behind it: nothing is read past the
    // end, nothing reaches the plugins or the players.
    const i32 nCalls = m_pRecorder->calls[24];
    sender.Send(ID_CHAT, Str16("0123456789", 20));
    // A text with a NUL inside: the relay carries what the plugins saw.
    sender.Send(ID_CHAT, Str16(std::string("abc\0def", 7)));
    ASSERT_TRUE(RunUntil([&] { return other.Count(ID_PLAYER_CHAT) == 2; }));
    EXPECT_EQ(m_pRecorder->calls[24], nCalls + 1);
    EXPECT_STREQ(m_pRecorder->text[24], "abc");
    EXPECT_EQ(other.Find(ID_PLAYER_CHAT, 1)->payload, ChatPayload(KeyOf(sender), false, "abc"));

    // A plugin's refusal stops the relay.
    m_pRecorder->results[24] = 0;
    sender.Send(ID_CHAT, Str16("refused"));
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[24] == nCalls + 2; }));
    m_pRecorder->results[24] = 1;
    Settle();
    EXPECT_EQ(other.Count(ID_PLAYER_CHAT), 2u);
    EXPECT_EQ(sender.Count(ID_PLAYER_CHAT), 2u);
}

TEST_F(ClientMessagesTest, PrivateMessageReachesTheRecipientOnlyOrReturnsTheLine)
{
    CPlayerClient& sender = JoinedClient("Sender");
    CPlayerClient& recipient = JoinedClient("Recipient");
    CPlayerClient& bystander = JoinedClient("Bystander");

    std::vector<u8> message{IdOf(recipient)};
    const std::vector<u8> text = Str16("psst");
    message.insert(message.end(), text.begin(), text.end());
    sender.Send(ID_PRIVATE_MESSAGE, message);
    ASSERT_TRUE(RunUntil([&] { return recipient.Find(ID_PLAYER_PRIVATE_MESSAGE) != nullptr; }));
    EXPECT_EQ(recipient.Find(ID_PLAYER_PRIVATE_MESSAGE)->payload,
              ChatPayload(KeyOf(sender), PlayerOf(sender)->IsOptionSet(256), "psst"));
    EXPECT_EQ(m_pRecorder->args[26][1], IdOf(recipient));

    // An empty slot and an id above 99: the fixed line to the sender alone.
    for (u8 nEmpty : {u8(77), u8(200)})
    {
        std::vector<u8> toNobody{nEmpty};
        toNobody.insert(toNobody.end(), text.begin(), text.end());
        sender.Send(ID_PRIVATE_MESSAGE, toNobody);
    }
    ASSERT_TRUE(RunUntil([&] { return ReplyLines(sender).size() == 2; }));
    const SMessage* pLine = ReplyLines(sender)[0];
    EXPECT_EQ(GetU32(pLine->payload, 0), 0xB0B0B0FFu);
    EXPECT_EQ(GetStr32At4(pLine->payload), "*> Private message recipient does not exist. <*");
    Settle();
    EXPECT_EQ(sender.Count(ID_PLAYER_PRIVATE_MESSAGE) + bystander.Count(ID_PLAYER_PRIVATE_MESSAGE), 0u);
    EXPECT_EQ(recipient.Count(ID_PLAYER_PRIVATE_MESSAGE), 1u);
    EXPECT_EQ(ReplyLines(bystander).size(), 0u);
}

// A plugin that kicks the recipient inside the event: the server must not
// send 205 through the freed player (the sanitizers catch a use after free).
TEST_F(ClientMessagesTest, RecipientKickedByAPluginGetsNoPrivateMessage)
{
    CPlayerClient& sender = JoinedClient("Sender");
    CPlayerClient& recipient = JoinedClient("Recipient");
    static i32 s_nVictim;
    s_nVictim = IdOf(recipient);
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == 26)
            pControl->functions->KickPlayer(s_nVictim);
    };
    std::vector<u8> message{IdOf(recipient)};
    const std::vector<u8> text = Str16("bye");
    message.insert(message.end(), text.begin(), text.end());
    sender.Send(ID_PRIVATE_MESSAGE, message);
    ASSERT_TRUE(RunUntil([&] { return recipient.IsClosed(); }));
    Settle();
    EXPECT_EQ(recipient.Count(ID_PLAYER_PRIVATE_MESSAGE), 0u);
    EXPECT_EQ(g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(s_nVictim)), nullptr);
    EXPECT_NE(PlayerOf(sender), nullptr);
}

TEST_F(ClientMessagesTest, CommandsClientDataFlagAndRateReachThePlugins)
{
    CPlayerClient& client = JoinedClient("Client");
    const u8 nId = IdOf(client);

    client.Send(ID_COMMAND, Str16("/help me"));
    client.Send(ID_CLIENT_FLAG_ON, {});
    client.Send(ID_CLIENT_FLAG_OFF, {});
    std::vector<u8> rate;
    const f64 fRate = 2.5;
    u64 nBits;
    std::memcpy(&nBits, &fRate, 8);
    PutU32(rate, static_cast<u32>(nBits >> 32));
    PutU32(rate, static_cast<u32>(nBits));
    client.Send(ID_CLIENT_RATE, rate);
    ASSERT_TRUE(RunUntil([&] { return Functions()->GetPlayerClientRate(nId) == 2.5; }));
    EXPECT_STREQ(m_pRecorder->text[25], "/help me");
    EXPECT_EQ(m_pRecorder->calls[6], 1);
    EXPECT_EQ(m_pRecorder->calls[7], 1);
    EXPECT_EQ(Functions()->GetPlayerClientFlag(nId), 0);

    // Client data: 15000 bytes reach the plugins, 15001 are dropped.
    const std::string strData(15000, 'd');
    client.Send(ID_CLIENT_DATA, Str16(strData + "x"));
    client.Send(ID_CLIENT_DATA, Str16(strData));
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[34] == 1; }));
    EXPECT_EQ(std::strlen(m_pRecorder->text[34]), RECORDER_TEXT_SIZE - 1u);
    Settle();
    EXPECT_EQ(m_pRecorder->calls[34], 1);
    EXPECT_EQ(client.Count(ID_PLAYER_CHAT), 0u);
}

TEST_F(ClientMessagesTest, ClientRateBeforeJoiningIsDroppedWithoutClosing)
{
    CPlayerClient& client = NewClient();
    client.Send(ID_CLIENT_RATE, std::vector<u8>(8, 0));
    Settle(100);
    EXPECT_FALSE(client.IsClosed());
}

TEST_F(ClientMessagesTest, AdministratorLogInComparesLengthAndBytes)
{
    CPlayerClient& client = JoinedClient("Would-be");
    CPlayer* pPlayer = PlayerOf(client);
    struct SCase
    {
        const char* szSetting;
        std::string strAttempt;
        bool bAccepted;
    };
    const SCase cases[] = {
        {"Secret", "Secret", true},
        {"Secret", "secret", false},
        {"Secret", std::string("Secret\0", 7), false},
        {"Secret", "Secret1", false},
        {"Secret", "Secre", false},
        {"Secret", "", false},
        {"", "", false},
        {"", "anything", false},
    };
    size_t nReplies = 0;
    for (const SCase& c : cases)
    {
        g_pServer->SetAdminPassword(c.szSetting);
        pPlayer->SetAdmin(false);
        client.Send(ID_ADMIN_LOGIN, Str32(c.strAttempt));
        ++nReplies;
        ASSERT_TRUE(RunUntil([&] { return ReplyLines(client).size() == nReplies; }));
        const SMessage* pReply = ReplyLines(client)[nReplies - 1];
        EXPECT_EQ(pPlayer->IsAdmin(), c.bAccepted) << c.szSetting << " / " << c.strAttempt;
        EXPECT_EQ(GetU32(pReply->payload, 0), c.bAccepted ? 0xFFFFFFFFu : 0xFFFFFF00u);
        EXPECT_EQ(GetStr32At4(pReply->payload),
                  c.bAccepted ? "*> Logged in as an admin. <*" : "*> Failed to log in as an admin. <*");
    }
    // The accepted log-in, and only that one, leaves a line naming who.
    EXPECT_EQ(LogCount(" accepted."), 1u);
    EXPECT_TRUE(LogHas("Admin log-in of player 'Would-be' (" + std::to_string(IdOf(client)) +
                       ") from 127.0.0.1 accepted.\n"));
}

TEST_F(ClientMessagesTest, KickAndBanComeOnlyFromAnAdministrator)
{
    CPlayerClient& admin = JoinedClient("Boss");
    CPlayerClient& target = JoinedClient("Target");
    CPlayerClient& plain = JoinedClient("Plain");

    // Not an administrator: nothing happens and nothing is logged.
    plain.Send(ID_ADMIN_KICK, {IdOf(target)});
    plain.Send(ID_ADMIN_BAN, {IdOf(target)});
    Settle();
    EXPECT_FALSE(target.IsClosed());
    EXPECT_FALSE(LogHas("kicked player"));
    EXPECT_FALSE(g_pServer->IsBanned("127.0.0.1"));

    PlayerOf(admin)->SetAdmin(true);
    admin.Send(ID_ADMIN_KICK, {IdOf(target)});
    ASSERT_TRUE(RunUntil([&] { return target.IsClosed(); }));
    ASSERT_NE(target.Find(ID_KICK_NOTICE), nullptr);
    EXPECT_EQ(target.Find(ID_KICK_NOTICE)->payload, std::vector<u8>{0});
    EXPECT_TRUE(LogHas("Admin 'Boss' (" + std::to_string(IdOf(admin)) + ") kicked player 'Target' (" +
                       std::to_string(IdOf(target)) + ")."));

    admin.Send(ID_ADMIN_BAN, {IdOf(plain)});
    ASSERT_TRUE(RunUntil([&] { return plain.IsClosed(); }));
    ASSERT_NE(plain.Find(ID_KICK_NOTICE), nullptr);
    EXPECT_EQ(plain.Find(ID_KICK_NOTICE)->payload, std::vector<u8>{1});
    EXPECT_TRUE(g_pServer->IsBanned("127.0.0.1"));
    EXPECT_EQ(m_Server.Dir().ReadFile("zelk-svr.banlist"), "127.0.0.1\n");
    EXPECT_EQ(m_pRecorder->args[5][1], 2);

    // The banned address cannot come back.
    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor socket(0, "127.0.0.1");
    ASSERT_EQ(pPeer->Startup(1, &socket, 1), RakNet::RAKNET_STARTED);
    ASSERT_EQ(pPeer->Connect("127.0.0.1", static_cast<u16>(m_Server.Port()), "", 1), RakNet::CONNECTION_ATTEMPT_STARTED);
    bool bBanned = false;
    RunUntil([&] {
        for (RakNet::Packet* p = pPeer->Receive(); p; pPeer->DeallocatePacket(p), p = pPeer->Receive())
            bBanned = bBanned || (p->length > 0 && p->data[0] == ID_CONNECTION_BANNED);
        return bBanned;
    });
    pPeer->Shutdown(0);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    EXPECT_TRUE(bBanned);
}

TEST_F(ClientMessagesTest, ScoreboardHasNineBytesAPlayerAndThirteenForAnAdministrator)
{
    CPlayerClient& first = JoinedClient("First");
    JoinedClient("Second");
    PlayerOf(first)->SetScore(-3);

    first.Send(ID_SCOREBOARD_REQUEST, {});
    ASSERT_TRUE(RunUntil([&] { return first.Find(ID_SCOREBOARD) != nullptr; }));
    const std::vector<u8>& plain = first.Find(ID_SCOREBOARD)->payload;
    ASSERT_EQ(plain.size(), 2u + 2 * 9);
    EXPECT_EQ(plain[0], 2);
    EXPECT_EQ(plain[1], 0);
    EXPECT_EQ(plain[2], IdOf(first));
    EXPECT_EQ(GetU32(plain, 3), static_cast<u32>(-3));

    PlayerOf(first)->SetAdmin(true);
    first.Send(ID_SCOREBOARD_REQUEST, {});
    ASSERT_TRUE(RunUntil([&] { return first.Count(ID_SCOREBOARD) == 2; }));
    const std::vector<u8>& admin = first.Find(ID_SCOREBOARD, 1)->payload;
    ASSERT_EQ(admin.size(), 2u + 2 * 13);
    EXPECT_EQ(admin[1], 1);
    EXPECT_EQ(GetU32(admin, 11), 0x0100007Fu); // 127.0.0.1, first octet lowest
}

TEST_F(ClientMessagesTest, ActionsGoToTheViewersOnly)
{
    CPlayerClient* pFirst = nullptr;
    CPlayerClient* pSecond = nullptr;
    SpawnPair(pFirst, pSecond);
    const u32 nKey = KeyOf(*pFirst);

    pFirst->Send(ID_ACTION, {7, 9});
    pFirst->Send(ID_ACTION_EX, {1, 2, 3, 4, 5, 6});
    pFirst->Send(ID_ACTION_TRIPLE, {1, 2, 3});
    pFirst->Send(ID_ACTION, {7}); // short: dropped
    ASSERT_TRUE(Functions()->SendPlayerAction(IdOf(*pFirst), 0x1FF, 2));
    ASSERT_TRUE(RunUntil([&] {
        return pSecond->Find(ID_PLAYER_ACTION_RELAY) && pSecond->Find(ID_PLAYER_ACTION_EX_RELAY) &&
               pSecond->Find(ID_PLAYER_ACTION_TRIPLE_RELAY) && pSecond->Find(ID_PLAYER_ACTION) && pFirst->Find(ID_PLAYER_ACTION);
    }));
    std::vector<u8> expected;
    PutU32(expected, nKey);
    auto With = [&](std::initializer_list<u8> tail) {
        std::vector<u8> v = expected;
        v.insert(v.end(), tail);
        return v;
    };
    EXPECT_EQ(pSecond->Find(ID_PLAYER_ACTION_RELAY)->payload, With({7, 9}));
    EXPECT_EQ(pSecond->Find(ID_PLAYER_ACTION_EX_RELAY)->payload, With({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(pSecond->Find(ID_PLAYER_ACTION_TRIPLE_RELAY)->payload, With({1, 2, 3}));
    EXPECT_EQ(pSecond->Find(ID_PLAYER_ACTION)->payload, With({0xFF, 2}));
    EXPECT_EQ(pFirst->Find(ID_PLAYER_ACTION)->payload, With({0xFF, 2}));
    Settle();
    EXPECT_EQ(pSecond->Count(ID_PLAYER_ACTION_RELAY), 1u);
    EXPECT_EQ(pFirst->Count(ID_PLAYER_ACTION_RELAY) + pFirst->Count(ID_PLAYER_ACTION_EX_RELAY) +
                  pFirst->Count(ID_PLAYER_ACTION_TRIPLE_RELAY),
              0u);
}

TEST_F(ClientMessagesTest, SniperShotsAreRelayedAtMostTwiceASecond)
{
    CPlayerClient* pFirst = nullptr;
    CPlayerClient* pSecond = nullptr;
    SpawnPair(pFirst, pSecond);

    pFirst->Send(ID_SNIPER_SHOT, SniperShot(28, 10.0f, 10.0f, 5.0f));
    ASSERT_TRUE(RunUntil([&] { return pSecond->Find(ID_PLAYER_SNIPER_SHOT) && pFirst->Find(ID_PLAYER_SNIPER_SHOT); }));
    m_Server.AdvanceTime(400);
    pFirst->Send(ID_SNIPER_SHOT, SniperShot(28, 10.0f, 10.0f, 5.0f));             // too soon
    pFirst->Send(ID_SNIPER_SHOT, SniperShot(22, 10.0f, 10.0f, 5.0f));             // no sniper weapon
    Settle();
    m_Server.AdvanceTime(200);
    pFirst->Send(ID_SNIPER_SHOT, SniperShot(29, std::nanf(""), 10.0f, 5.0f));     // not finite
    pFirst->Send(ID_SNIPER_SHOT, SniperShot(29, 9000.0f, 10.0f, 5.0f));           // clamped
    ASSERT_TRUE(RunUntil([&] { return pSecond->Count(ID_PLAYER_SNIPER_SHOT) == 2; }));
    Settle();
    EXPECT_EQ(pSecond->Count(ID_PLAYER_SNIPER_SHOT), 2u);
    const std::vector<u8>& shot = pSecond->Find(ID_PLAYER_SNIPER_SHOT, 1)->payload;
    ASSERT_EQ(shot.size(), 4u + 1 + 12 + 12);
    EXPECT_EQ(shot[4], 29);
    f32 fX;
    const u32 nX = GetU32(shot, 13);
    std::memcpy(&fX, &nX, 4);
    EXPECT_EQ(fX, 1550.0f);
}

TEST_F(ClientMessagesTest, ProjectilesNeedASlotTheWeaponAndToStartNearThePlayer)
{
    CPlayerClient* pFirst = nullptr;
    CPlayerClient* pSecond = nullptr;
    SpawnPair(pFirst, pSecond);
    CPlayer* pPlayer = PlayerOf(*pFirst);
    pPlayer->GiveWeapon(16, 10, true);
    pPlayer->SelectWeaponSlot(2);
    ASSERT_EQ(pPlayer->GetWeapon(), 16);

    pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(16, 10.0f, 21.0f, 5.0f)); // 11 units away
    pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(17, 10.0f, 10.0f, 5.0f)); // not held
    pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(16, 10.0f, std::nanf(""), 5.0f)); // not finite
    for (int i = 0; i < 5; ++i)                                                    // the fifth finds no slot
        pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(16, 10.0f, 12.0f, 5.0f));
    ASSERT_TRUE(RunUntil([&] { return pSecond->Count(ID_PLAYER_PROJECTILE) == 4 && pFirst->Count(ID_PLAYER_PROJECTILE) == 4; }));
    Settle();
    EXPECT_EQ(pSecond->Count(ID_PLAYER_PROJECTILE), 4u);
    const std::vector<u8>& first = pSecond->Find(ID_PLAYER_PROJECTILE)->payload;
    ASSERT_EQ(first.size(), 4u + 1 + 2 + 12 + 12 + 16);
    const u16 nFirstId = GetU16(first, 5);

    // A detonation frees its slot and explodes at the point; a NaN point is
    // dropped whole.
    pFirst->Send(ID_PROJECTILE_EXPLOSION, Detonation(nFirstId, std::nanf(""), 10.0f, 5.0f));
    pFirst->Send(ID_PROJECTILE_EXPLOSION, Detonation(nFirstId, 10.0f, 10.0f, 5.0f));
    ASSERT_TRUE(RunUntil([&] { return pSecond->Find(ID_EXPLOSION) != nullptr; }));
    EXPECT_EQ(pSecond->Find(ID_EXPLOSION)->payload[0], 2); // type 2 for weapon 16
    EXPECT_EQ(GetU32(pSecond->Find(ID_EXPLOSION)->payload, 13), KeyOf(*pFirst));
    EXPECT_EQ(pPlayer->FindProjectile(nFirstId), -1);
    pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(16, 10.0f, 12.0f, 5.0f));
    ASSERT_TRUE(RunUntil([&] { return pSecond->Count(ID_PLAYER_PROJECTILE) == 5; }));

    // One that expired a millisecond ago does nothing.
    const u16 nLastId = GetU16(pSecond->Find(ID_PLAYER_PROJECTILE, 4)->payload, 5);
    m_Server.AdvanceTime(6001);
    pFirst->Send(ID_PROJECTILE_EXPLOSION, Detonation(nLastId, 10.0f, 10.0f, 5.0f));
    Settle();
    EXPECT_EQ(pSecond->Count(ID_EXPLOSION), 1u);
}

// Rockets also come from a seat in a vehicle of model 155 (and only rockets,
// and only that model); a detonation relative to a vehicle explodes there
// for a player who has it streamed in, and frees the slot even without one.
TEST_F(ClientMessagesTest, RocketsFromAVehicleOfModel155AndDetonationsAtAVehicle)
{
    CPlayerClient* pFirst = nullptr;
    CPlayerClient* pSecond = nullptr;
    SpawnPair(pFirst, pSecond);
    CPlayer* pPlayer = PlayerOf(*pFirst);
    CVehiclePool* pVehicles = g_pServer->GetVehiclePool();
    const i32 nRocketVehicle = pVehicles->New(155, pPlayer->GetWorld(), 10.0f, 10.0f, 5.0f, 0.0f, 1, 1);
    const i32 nOtherVehicle = pVehicles->New(130, pPlayer->GetWorld(), 12.0f, 10.0f, 5.0f, 0.0f, 1, 1);
    ASSERT_NE(nRocketVehicle, 0);
    ASSERT_NE(nOtherVehicle, 0);
    SeatAsDriver(*pFirst, nRocketVehicle, 10.0f, 10.0f, 5.0f);
    SeatAsDriver(*pSecond, nOtherVehicle, 12.0f, 10.0f, 5.0f);
    RunStreamerRound();
    ASSERT_TRUE(g_pServer->GetStreamer()->IsVehicleStreamedFor(pPlayer, pVehicles->GetAt(nRocketVehicle)));
    ASSERT_TRUE(g_pServer->GetStreamer()->IsVehicleStreamedFor(PlayerOf(*pSecond), pVehicles->GetAt(nRocketVehicle)));
    pFirst->Clear();
    pSecond->Clear();

    // Weapon 16 is not held: only the seat allows it; a grenade (12) never
    // comes from a seat, nor a rocket from another model.
    pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(12, 10.0f, 12.0f, 5.0f));
    pSecond->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(16, 12.0f, 12.0f, 5.0f));
    pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(16, 10.0f, 12.0f, 5.0f));
    pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(30, 10.0f, 12.0f, 5.0f));
    ASSERT_TRUE(RunUntil([&] { return pSecond->Count(ID_PLAYER_PROJECTILE) == 2 && pFirst->Count(ID_PLAYER_PROJECTILE) == 2; }));
    Settle();
    EXPECT_EQ(pFirst->Count(ID_PLAYER_PROJECTILE), 2u);
    EXPECT_EQ(pSecond->Find(ID_PLAYER_PROJECTILE)->payload[4], 16);
    EXPECT_EQ(pSecond->Find(ID_PLAYER_PROJECTILE, 1)->payload[4], 30);
    const u16 nRocketId = GetU16(pSecond->Find(ID_PLAYER_PROJECTILE)->payload, 5);
    const u16 nSecondRocketId = GetU16(pSecond->Find(ID_PLAYER_PROJECTILE, 1)->payload, 5);

    // At a vehicle that does not exist: no explosion, the slot is free.
    pFirst->Send(ID_PROJECTILE_EXPLOSION, Detonation(nSecondRocketId, 0.0f, 0.0f, 1.0f, 1999));
    ASSERT_TRUE(RunUntil([&] { return pPlayer->FindProjectile(nSecondRocketId) == -1; }));
    // At the vehicle: relative to it, with its id, for the players that have it.
    pFirst->Send(ID_PROJECTILE_EXPLOSION, Detonation(nRocketId, 0.0f, 0.0f, 1.0f, static_cast<u16>(nRocketVehicle)));
    ASSERT_TRUE(RunUntil([&] { return pSecond->Find(ID_EXPLOSION) != nullptr; }));
    Settle();
    EXPECT_EQ(pSecond->Count(ID_EXPLOSION), 1u);
    const std::vector<u8>& explosion = pSecond->Find(ID_EXPLOSION)->payload;
    ASSERT_EQ(explosion.size(), 1u + 12 + 4 + 1 + 2);
    EXPECT_EQ(explosion[0], 2);
    EXPECT_EQ(GetU32(explosion, 1), 0u); // the offset as sent, not the world point
    EXPECT_EQ(GetU32(explosion, 9), 0x3F800000u);
    EXPECT_EQ(GetU32(explosion, 13), KeyOf(*pFirst));
    EXPECT_EQ(GetU16(explosion, 18), nRocketVehicle);
    EXPECT_EQ(pPlayer->FindProjectile(nRocketId), -1);
}

// The millisecond counter wraps every 49.7 days: the shot interval and the
// projectile lifetimes are elapsed times, so they hold across the wrap.
TEST_F(ClientMessagesTest, ShotTimersHoldAcrossTheTickWrap)
{
    CPlayerClient* pFirst = nullptr;
    CPlayerClient* pSecond = nullptr;
    SpawnPair(pFirst, pSecond);
    CPlayer* pPlayer = PlayerOf(*pFirst);
    pPlayer->GiveWeapon(16, 10, true);
    pPlayer->SelectWeaponSlot(2);

    m_Server.AdvanceTime(0xFFFFFE00u - TestServer::Now());
    pFirst->Send(ID_SNIPER_SHOT, SniperShot(28, 10.0f, 10.0f, 5.0f));
    ASSERT_TRUE(RunUntil([&] { return pSecond->Count(ID_PLAYER_SNIPER_SHOT) == 1; }));
    m_Server.AdvanceTime(256); // 0xFFFFFF00: 500 ms have not passed
    pFirst->Send(ID_SNIPER_SHOT, SniperShot(28, 10.0f, 10.0f, 5.0f));
    // Launched just before the wrap: their expiry lies after it, so the
    // slots stay taken and the detonation still finds its projectile.
    for (int i = 0; i < 5; ++i)
        pFirst->Send(ID_PROJECTILE_LAUNCH, ProjectileLaunch(16, 10.0f, 12.0f, 5.0f));
    ASSERT_TRUE(RunUntil([&] { return pSecond->Count(ID_PLAYER_PROJECTILE) == 4; }));
    Settle();
    EXPECT_EQ(pSecond->Count(ID_PLAYER_SNIPER_SHOT), 1u);
    EXPECT_EQ(pSecond->Count(ID_PLAYER_PROJECTILE), 4u);

    m_Server.AdvanceTime(600); // past the wrap
    const u16 nId = GetU16(pSecond->Find(ID_PLAYER_PROJECTILE)->payload, 5);
    pFirst->Send(ID_PROJECTILE_EXPLOSION, Detonation(nId, 10.0f, 10.0f, 5.0f));
    pFirst->Send(ID_SNIPER_SHOT, SniperShot(28, 10.0f, 10.0f, 5.0f));
    EXPECT_TRUE(RunUntil([&] { return pSecond->Find(ID_EXPLOSION) && pSecond->Count(ID_PLAYER_SNIPER_SHOT) == 2; }));
}

// Guessing the administrator password: after 3 wrong passwords further
// attempts are answered with the failure, uncompared, for 60 s from the
// third, whatever they hold; reconnecting from the same address does not
// start the count again. One log line marks the limit.
TEST_F(ClientMessagesTest, AdministratorLogInIsHeldBackAfterThreeWrongPasswords)
{
    g_pServer->SetAdminPassword("Secret");
    auto Attempt = [&](CPlayerClient& client, const std::string& strPassword) {
        return AdminAttempt(client, strPassword);
    };
    auto LimitLines = [&] { return LogCount("held back for"); };

    // Within the limit the right password still logs in.
    CPlayerClient& admin = JoinedClient("Typo");
    EXPECT_FALSE(Attempt(admin, "secret"));
    EXPECT_FALSE(Attempt(admin, "Secret "));
    EXPECT_TRUE(Attempt(admin, "Secret"));
    EXPECT_TRUE(PlayerOf(admin)->IsAdmin());
    EXPECT_EQ(LimitLines(), 0u);
    const u8 nAdmin = IdOf(admin);
    admin.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetPlayer(nAdmin) == nullptr; }));
    m_Server.AdvanceTime(CAdminLoginLimit::HOLD_MS);

    CPlayerClient& guesser = JoinedClient("Guesser");
    const u8 nGuesser = IdOf(guesser);
    EXPECT_FALSE(Attempt(guesser, "guess1"));
    EXPECT_FALSE(Attempt(guesser, "guess2"));
    EXPECT_EQ(LimitLines(), 0u);
    EXPECT_FALSE(Attempt(guesser, "guess3"));
    EXPECT_TRUE(LogHas("Admin log-in of player 'Guesser' (" + std::to_string(nGuesser) +
                       ") from 127.0.0.1 held back for 60 seconds after 3 wrong passwords."));

    // A flood is answered attempt by attempt, the right password among it
    // included, and logs nothing more.
    const size_t nBefore = ReplyLines(guesser).size();
    for (int i = 0; i < 200; ++i)
        guesser.Send(ID_ADMIN_LOGIN, Str32(i == 100 ? "Secret" : "guess" + std::to_string(i)));
    ASSERT_TRUE(RunUntil([&] { return ReplyLines(guesser).size() == nBefore + 200; }));
    for (size_t i = nBefore; i < ReplyLines(guesser).size(); ++i)
        EXPECT_EQ(GetStr32At4(ReplyLines(guesser)[i]->payload), "*> Failed to log in as an admin. <*");
    EXPECT_FALSE(PlayerOf(guesser)->IsAdmin());
    EXPECT_EQ(LimitLines(), 1u);

    // A new connection from the same address is held back as well.
    guesser.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetPlayer(nGuesser) == nullptr; }));
    CPlayerClient& again = JoinedClient("Again");
    EXPECT_FALSE(Attempt(again, "Secret"));
    m_Server.AdvanceTime(CAdminLoginLimit::HOLD_MS - 1);
    EXPECT_FALSE(Attempt(again, "Secret"));
    EXPECT_FALSE(PlayerOf(again)->IsAdmin());
    m_Server.AdvanceTime(1);
    EXPECT_TRUE(Attempt(again, "Secret"));
    EXPECT_TRUE(PlayerOf(again)->IsAdmin());
    EXPECT_EQ(LimitLines(), 1u);
}

// Guessing from many addresses: the limit's table full of held addresses (all
// but one filled in place, the last by a real client from an address of its
// own) gives up none of them. The held address is refused with the right
// password however long a newcomer floods; the newcomer is refused
// uncompared, and the log says so once. When the holds end both log in.
TEST_F(ClientMessagesTest, AdministratorLogInHoldsEveryAddressWhenTheTableIsFull)
{
    g_pServer->SetAdminPassword("Secret");
    CAdminLoginLimit& limit = g_pServer->GetAdminLoginLimit();
    const std::string strNoRoom = " addresses are held back after wrong passwords.";

    CPlayerClient& held = JoinedClient("Held", "127.0.1.1");
    for (const char* szGuess : {"guess1", "guess2", "guess3"})
        EXPECT_FALSE(AdminAttempt(held, szGuess));
    EXPECT_TRUE(LogHas("from 127.0.1.1 held back for 60 seconds"));
    for (u32 i = 0; i + 2 < CAdminLoginLimit::ADDRESS_RECORDS; ++i)
    {
        SLoginFailures player;
        for (u8 n = 0; n < CAdminLoginLimit::MAX_WRONG; ++n)
            limit.CountWrong(player, 10u | (i << 8), g_pServer->GetTicks()); // 10.x.y.0
    }
    CPlayerClient& last = JoinedClient("Last", "127.0.1.2");
    for (const char* szGuess : {"guess1", "guess2", "guess3"})
        EXPECT_FALSE(AdminAttempt(last, szGuess));
    EXPECT_TRUE(LogHas("from 127.0.1.2 held back for 60 seconds"));
    EXPECT_EQ(LogCount(strNoRoom), 0u);

    CPlayerClient& newcomer = JoinedClient("Newcomer", "127.0.1.3");
    EXPECT_FALSE(AdminAttempt(newcomer, "Secret"));
    EXPECT_TRUE(LogHas("Admin log-in of player 'Newcomer' (" + std::to_string(IdOf(newcomer)) + ") from 127.0.1.3 refused: " +
                       std::to_string(CAdminLoginLimit::ADDRESS_RECORDS) + strNoRoom + "\n"));
    const size_t nBefore = ReplyLines(newcomer).size();
    for (int i = 0; i < 100; ++i)
        newcomer.Send(ID_ADMIN_LOGIN, Str32(i == 50 ? "Secret" : "guess" + std::to_string(i)));
    ASSERT_TRUE(RunUntil([&] { return ReplyLines(newcomer).size() == nBefore + 100; }));
    for (size_t i = nBefore; i < ReplyLines(newcomer).size(); ++i)
        EXPECT_EQ(GetStr32At4(ReplyLines(newcomer)[i]->payload), "*> Failed to log in as an admin. <*");
    EXPECT_FALSE(AdminAttempt(held, "Secret"));

    m_Server.AdvanceTime(CAdminLoginLimit::HOLD_MS - 1);
    EXPECT_FALSE(AdminAttempt(held, "Secret"));
    EXPECT_FALSE(AdminAttempt(newcomer, "Secret"));
    EXPECT_FALSE(PlayerOf(held)->IsAdmin() || PlayerOf(newcomer)->IsAdmin());
    EXPECT_EQ(LogCount(strNoRoom), 1u);
    EXPECT_EQ(LogCount(" accepted."), 0u);

    m_Server.AdvanceTime(1);
    EXPECT_TRUE(AdminAttempt(newcomer, "Secret"));
    EXPECT_TRUE(AdminAttempt(held, "Secret"));
    EXPECT_EQ(LogCount(" accepted."), 2u);
    EXPECT_EQ(LogCount(strNoRoom), 1u);
}
