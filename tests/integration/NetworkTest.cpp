// The network wrapper through real RakNet clients on loopback: a CNetwork is
// started inside the test with handlers of its own, no server object.
#include "net/QueryResponder.h"
#include "net/QuerySnapshot.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"

#include "support/TestClient.h"
#include "support/UdpSocket.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using EConnect = CTestClient::EConnectResult;
using EState = CTestClient::EDisconnectState;

// One recorded handler call. nHandler is the number compiled into the handler that ran, nRawId the
// id the network handed over, so one handler can be reached under several raw ids.
struct SEvent
{
    u32 nHandler;
    u32 nPlayer;
    u32 nRawId;
    // Copied out of the handler's buffer, so a test can compare the bytes after the handler has
    // returned.
    std::vector<u8> payload;
};
// Global because the handlers are plain functions with no context argument. A push may move the
// elements: a pointer from PumpUntil holds only until the next event is recorded.
std::vector<SEvent> g_Events;

// The arguments don't say which registration made the call, so each one gets its own instance,
// with its number as the template argument.
template <u32 HANDLER>
void RecordEvent(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    g_Events.push_back({HANDLER, nPlayerIndex, nRawId, std::vector<u8>(pPayload, pPayload + nLength)});
}

class NetworkTest : public ::testing::Test
{
protected:
    // Starts no network: each test calls Start with the password it needs, and may do so more than
    // once. Events are cleared per test, not per Start.
    void SetUp() override { g_Events.clear(); }

    void Start(const char* szPassword, u32 nMaxPlayers = 8)
    {
        m_pNetwork = std::make_unique<CNetwork>();
        // Port 0 lets the system pick a free one, which is why the port is read back before a
        // client can connect.
        ASSERT_TRUE(m_pNetwork->StartServer(nMaxPlayers, 0, szPassword, "127.0.0.1"));
        m_nPort = m_pNetwork->GetBoundPort();
        ASSERT_NE(m_nPort, 0);
        // The template numbers are the labels the tests search for: a change here must be made in
        // the PumpUntil calls and the loops over g_Events too.
        m_pNetwork->RegisterHandler(ID_INTERNAL_DISCONNECTED, &RecordEvent<145>);
        m_pNetwork->RegisterHandler(ID_INTERNAL_CONNECTED, &RecordEvent<146>);
        m_pNetwork->RegisterHandler(ID_INTERNAL_FILES_SENT, &RecordEvent<256>);
        m_pNetwork->RegisterHandler(ID_CHAT, &RecordEvent<162>);
    }

    // Runs receive steps until an event of that handler (and raw id) came.
    const SEvent* PumpUntil(u32 nHandler, u32 nRawId = 0, u32 nTimeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        for (;;)
        {
            m_pNetwork->Process();
            // The search starts at the oldest event, so one recorded before this call also counts.
            // A test that expects a second event of the same handler must tell it apart by raw id.
            for (const SEvent& event : g_Events)
            {
                // A raw id of 0 matches every event of the handler.
                if (event.nHandler == nHandler && (nRawId == 0 || event.nRawId == nRawId))
                    return &event;
            }
            // Checked after the scan, so there is at least one receive step, and events from the
            // last step still count.
            if (std::chrono::steady_clock::now() >= deadline)
                return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Connects a client with the empty password and returns its player index.
    u32 ConnectClient(CTestClient& client)
    {
        // Connection events of earlier clients lie below this index. With two clients in and
        // nothing else recorded, the search for the third starts at 2 and cannot return an old
        // slot.
        const u32 nBefore = static_cast<u32>(g_Events.size());
        EXPECT_EQ(client.Connect(m_nPort, "", 1), EConnect::Accepted);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_pNetwork->Process();
            for (u32 i = nBefore; i < g_Events.size(); ++i)
            {
                if (g_Events[i].nHandler == 146)
                    return g_Events[i].nPlayer;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // ASSERT_* cannot be used in a function that returns a value, so the failure is noted here
        // and an index that fits no slot goes back.
        ADD_FAILURE() << "no connection event";
        return 0xFFFFFFFF;
    }

    std::unique_ptr<CNetwork> m_pNetwork;
    u16 m_nPort = 0;
};

TEST_F(NetworkTest, PasswordIsCharactersPlusNul)
{
    struct SCase
    {
        const char* szServer;
        const char* pClient;
        // Counts the bytes sent, not the letters: "abc" with 4 includes the literal's closing NUL,
        // with 3 it leaves it out.
        u32 nClientLength;
        EConnect eResult;
    };
    const SCase cases[] = {
        {"", "", 1, EConnect::Accepted},       // the single NUL
        {"", nullptr, 0, EConnect::Refused},   // no bytes at all
        {"abc", "abc", 4, EConnect::Accepted}, // three letters and the NUL
        {"abc", "abc", 3, EConnect::Refused},
        {"abc", "abd", 4, EConnect::Refused},
        {"abc", "", 1, EConnect::Refused},
    };
    for (const SCase& c : cases)
    {
        // Each case has a network of its own, and no Process call is needed: the library answers
        // the connection request on its own threads.
        Start(c.szServer);
        CTestClient client;
        EXPECT_EQ(client.Connect(m_nPort, c.pClient, c.nClientLength), c.eResult) << "'" << c.szServer << "' " << c.nClientLength;
        m_pNetwork.reset();
    }

    // An empty text set after the start keeps accepting the single NUL.
    Start("secret");
    // Starting with another password makes the check count: had the change not taken hold, the
    // single NUL would be refused, as in the last case above.
    m_pNetwork->SetPassword("");
    CTestClient nul;
    EXPECT_EQ(nul.Connect(m_nPort, "", 1), EConnect::Accepted);
    CTestClient none;
    EXPECT_EQ(none.Connect(m_nPort, nullptr, 0), EConnect::Refused);
}

TEST_F(NetworkTest, InternalIdsFromTheWireReachNoHandler)
{
    Start("");
    CTestClient client;
    const u32 nPlayer = ConnectClient(client);
    // ConnectClient has already recorded this event, so the call finds it in the list; it adds the
    // check of the raw id.
    ASSERT_TRUE(PumpUntil(146, ID_NEW_INCOMING_CONNECTION));

    const u8 aPayload[] = {1, 2, 3};
    client.Send(ID_INTERNAL_DISCONNECTED, aPayload, 3);
    client.Send(ID_INTERNAL_CONNECTED, aPayload, 3);
    client.Send(ID_INTERNAL_FILES_SENT, aPayload, 3); // two bytes: 134 0
    // An internal id need not come first: here it stands behind five other bytes and must be
    // stopped there as well.
    const u8 aStamped[] = {27, 0, 0, 0, 1, ID_INTERNAL_CONNECTED};
    client.SendRaw(aStamped, sizeof(aStamped));
    // Reliable and ordered: once the chat line is in, the others were handled.
    const u8 aChat[] = {0xCC};
    client.Send(ID_CHAT, aChat, 1);
    const SEvent* pChat = PumpUntil(162);
    ASSERT_TRUE(pChat);
    EXPECT_EQ(pChat->nPlayer, nPlayer);
    EXPECT_EQ(pChat->payload, std::vector<u8>{0xCC});

    // The one genuine connection event is expected to stay alone, with the library's raw id; a
    // forged one would raise the count or show another id.
    u32 nConnected = 0;
    for (const SEvent& event : g_Events)
    {
        EXPECT_NE(event.nHandler, 145u);
        EXPECT_NE(event.nHandler, 256u);
        if (event.nHandler == 146)
        {
            EXPECT_EQ(event.nRawId, static_cast<u32>(ID_NEW_INCOMING_CONNECTION));
            ++nConnected;
        }
    }
    EXPECT_EQ(nConnected, 1u);
}

TEST_F(NetworkTest, DisconnectionNoticeAndLostConnectionReach145WithRawIds)
{
    Start("");
    // A short timeout so that a client that vanishes is found lost soon. Set
    // while nobody is connected, and ordered before the library's update
    // thread takes the first connection by a send to nobody: the thread takes
    // every queued send under the queue's lock.
    m_pNetwork->GetPeer()->SetTimeoutTime(500, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    const u8 nNothing = 0xFF;
    m_pNetwork->SendBytes(&nNothing, 1, HIGH_PRIORITY, RELIABLE, 0);

    CTestClient leaving;
    const u32 nLeaving = ConnectClient(leaving);
    leaving.Disconnect();
    const SEvent* pNotice = PumpUntil(145, ID_DISCONNECTION_NOTIFICATION);
    ASSERT_TRUE(pNotice);
    EXPECT_EQ(pNotice->nPlayer, nLeaving);

    CTestClient vanishing;
    const u32 nVanishing = ConnectClient(vanishing);
    vanishing.Vanish();
    const SEvent* pLost = PumpUntil(145, ID_CONNECTION_LOST, 10000);
    ASSERT_TRUE(pLost);
    EXPECT_EQ(pLost->nPlayer, nVanishing);
}

TEST_F(NetworkTest, SendToOneAllAndAllButOne)
{
    Start("");
    CTestClient clients[3];
    u32 anPlayer[3];
    for (u32 i = 0; i < 3; ++i)
        anPlayer[i] = ConnectClient(clients[i]);

    RakNet::BitStream everyone;
    m_pNetwork->WriteMessageId(&everyone, ID_CLIENT_MESSAGE);
    everyone.Write(static_cast<u8>(1));
    // Index -1 addresses every connection.
    m_pNetwork->SendToPlayer(-1, &everyone, HIGH_PRIORITY, RELIABLE_ORDERED, 0);

    RakNet::BitStream others;
    m_pNetwork->WriteMessageId(&others, ID_GAME_MESSAGE);
    others.Write(static_cast<u8>(2));
    m_pNetwork->SendToAllExcept(static_cast<i32>(anPlayer[1]), &others, HIGH_PRIORITY, RELIABLE_ORDERED, 0);

    RakNet::BitStream one;
    m_pNetwork->WriteMessageId(&one, ID_SERVER_NAME);
    one.Write(static_cast<u8>(3));
    m_pNetwork->SendToPlayer(static_cast<i32>(anPlayer[2]), &one, HIGH_PRIORITY, RELIABLE_ORDERED, 0);

    // Sent last, in the same order: once it is in, everything before it is.
    RakNet::BitStream marker;
    m_pNetwork->WriteMessageId(&marker, ID_SERVER_TIME);
    m_pNetwork->SendToAll(&marker, HIGH_PRIORITY, RELIABLE_ORDERED, 0);

    for (u32 i = 0; i < 3; ++i)
    {
        std::vector<u8> payload;
        ASSERT_TRUE(clients[i].WaitForMessage(ID_SERVER_TIME, payload)) << i;
        // No waiting: the marker came later on the same ordered channel, so the message must
        // already be here. For the same reason a false HasMessage below means never sent to this
        // client, not still on its way.
        ASSERT_TRUE(clients[i].WaitForMessage(ID_CLIENT_MESSAGE, payload, 0)) << i;
        EXPECT_EQ(payload, std::vector<u8>{1});
        EXPECT_EQ(clients[i].HasMessage(ID_GAME_MESSAGE), i != 1) << i;
        EXPECT_EQ(clients[i].HasMessage(ID_SERVER_NAME), i == 2) << i;
    }

    // SendBytes goes to every connection as it stands.
    const u8 aRaw[] = {ID_SCOREBOARD, 9, 8};
    m_pNetwork->SendBytes(aRaw, sizeof(aRaw), HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    for (CTestClient& client : clients)
    {
        std::vector<u8> payload;
        ASSERT_TRUE(client.WaitForMessage(ID_SCOREBOARD, payload));
        EXPECT_EQ(payload, (std::vector<u8>{9, 8}));
    }

    // The connection's address: 127.0.0.1 with the first octet lowest.
    EXPECT_EQ(m_pNetwork->GetPlayerIP(anPlayer[0]), 0x0100007Fu);
    EXPECT_GE(m_pNetwork->GetPlayerPing(anPlayer[0]), 0);
    // Slot 7 is within the maximum of 8 but has no connection, which gives -1 instead of a ping.
    EXPECT_EQ(m_pNetwork->GetPlayerPing(7), -1);
    EXPECT_EQ(m_pNetwork->GetMaxPlayers(), 8u);
    m_pNetwork->SetMaxPlayers(5);
    EXPECT_EQ(m_pNetwork->GetMaxPlayers(), 5u);
}

// The library measures each connection's ping on its own thread; the server
// reads what it publishes per slot: 65535 until the first answer, then the
// round trip in milliseconds, and -1 once the slot is free.
TEST_F(NetworkTest, PingIsTheLastRoundTripOfTheSlot)
{
    Start("");
    CTestClient client;
    const u32 nPlayer = ConnectClient(client);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    i32 nPing = m_pNetwork->GetPlayerPing(nPlayer);
    while (nPing == 65535 && std::chrono::steady_clock::now() < deadline)
    {
        m_pNetwork->Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        nPing = m_pNetwork->GetPlayerPing(nPlayer);
    }
    EXPECT_GE(nPing, 0);
    EXPECT_LT(nPing, 65535);

    client.Disconnect();
    ASSERT_TRUE(PumpUntil(145, ID_DISCONNECTION_NOTIFICATION));
    EXPECT_EQ(m_pNetwork->GetPlayerPing(nPlayer), -1);
}

// A connection the library accepted whose connection message no receive step
// has taken yet is told of the shutdown too, like every known one.
TEST_F(NetworkTest, ShutdownNotifiesConnectionsNotYetTakenIn)
{
    Start("");
    CTestClient known;
    ConnectClient(known);
    CTestClient late;
    ASSERT_EQ(late.Connect(m_nPort, "", 1), EConnect::Accepted);
    m_pNetwork.reset();
    EXPECT_EQ(known.WaitForDisconnect(), EState::Notified);
    EXPECT_EQ(late.WaitForDisconnect(), EState::Notified);
}

TEST_F(NetworkTest, SilentKickDropsWithoutNotice)
{
    Start("");
    CTestClient notified;
    CTestClient silent;
    // Without a notice the client learns of the kick only by its own timeout; one second keeps
    // that well inside the ten-second wait below.
    silent.SetTimeout(1000);
    const u32 nNotified = ConnectClient(notified);
    const u32 nSilent = ConnectClient(silent);

    m_pNetwork->KickPlayer(nNotified, false);
    EXPECT_EQ(notified.WaitForDisconnect(5000), EState::Notified);

    m_pNetwork->KickPlayer(nSilent, true);
    EXPECT_EQ(silent.WaitForDisconnect(10000), EState::Lost);
}

TEST_F(NetworkTest, BannedAddressIsRefused)
{
    Start("");
    m_pNetwork->BanIP("127.0.0.1");
    EXPECT_TRUE(m_pNetwork->IsIPBanned("127.0.0.1"));
    CTestClient banned;
    EXPECT_EQ(banned.Connect(m_nPort, "", 1), EConnect::Banned);
    // The ban goes by ip alone and every client here comes from loopback, so it must be lifted
    // before the next one can get in.
    m_pNetwork->UnbanIP("127.0.0.1");
    EXPECT_FALSE(m_pNetwork->IsIPBanned("127.0.0.1"));
    CTestClient welcome;
    EXPECT_EQ(welcome.Connect(m_nPort, "", 1), EConnect::Accepted);
}

// Queries through the real hook: answered from the snapshot, to the real
// source; anything else still reaches the library.
TEST_F(NetworkTest, QueryHookAnswersQueriesAndPassesTheRest)
{
    QuerySnapshot snapshot;
    std::strcpy(snapshot.szVersion, "0.4");
    snapshot.nMaxPlayers = 8;
    std::strcpy(snapshot.szServerName, "Zelk Server");
    std::strcpy(snapshot.szGameMode, "Default");
    std::strcpy(snapshot.szMapName, "Default");
    // Published before the start, so that the hook has its data from the first datagram on.
    PublishQuerySnapshot(snapshot);
    ResetQueryBudget();
    Start("");

    CUdpSocket asker;
    // The request's own address and port fields are not where the reply goes.
    const u8 aInfo[] = {'Z', 'E', 'L', 'K', 1, 2, 3, 4, 0xFF, 0xFF, 'i'};
    ASSERT_TRUE(asker.SendTo(m_nPort, aInfo, sizeof(aInfo)));
    std::vector<u8> reply;
    ASSERT_TRUE(asker.Receive(reply, 3000));
    EXPECT_EQ(reply.size(), 65u);
    // The head of the reply is the request's, with 'ZK04' in place of 'ZELK': bytes 4 to 10 come
    // back unchanged, even the port 0xFFFF, though the datagram itself went to the asker's real
    // port.
    EXPECT_EQ(std::vector<u8>(reply.begin(), reply.begin() + 11), (std::vector<u8>{'Z', 'K', '0', '4', 1, 2, 3, 4, 0xFF, 0xFF, 'i'}));

    const u8 aUnknown[] = {'Z', 'E', 'L', 'K', 1, 2, 3, 4, 0, 0, 'q'};
    // Ten bytes, one short of the query letter at index 10.
    const u8 aShort[] = {'Z', 'E', 'L', 'K', 1, 2, 3, 4, 0, 0};
    asker.SendTo(m_nPort, aUnknown, sizeof(aUnknown));
    asker.SendTo(m_nPort, aShort, sizeof(aShort));
    EXPECT_FALSE(asker.Receive(reply, 200));

    // The library still serves connections.
    CTestClient client;
    EXPECT_EQ(client.Connect(m_nPort, "", 1), EConnect::Accepted);
}

// Resident memory of this process in KiB.
long ResidentKiB()
{
    FILE* pFile = std::fopen("/proc/self/status", "r");
    // The -1 for a missing file or line is caught by the flood test's check that the first reading
    // is above 0.
    if (!pFile)
        return -1;
    char szLine[256];
    long nKiB = -1;
    while (std::fgets(szLine, sizeof(szLine), pFile))
    {
        // The blank in the format matches any run of blanks and tabs. Other lines fail at the
        // literal text and leave nKiB untouched.
        if (std::sscanf(szLine, "VmRSS: %ld", &nKiB) == 1)
            break;
    }
    std::fclose(pFile);
    return nKiB;
}

TEST_F(NetworkTest, QueryFloodLeavesMemoryFlat)
{
    ResetQueryBudget();
    Start("");
    CUdpSocket asker;
    const u8 aPing[] = {'Z', 'E', 'L', 'K', 1, 2, 3, 4, 0, 0, 'p', 9, 9, 9, 9};

    // A first round brings the library's pools to their working size.
    for (u32 i = 0; i < 5000; ++i)
        asker.SendTo(m_nPort, aPing, sizeof(aPing));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    asker.Drain();
    // Measured after the warm-up, so that one-time growth doesn't count against the flood.
    const long nBefore = ResidentKiB();
    ASSERT_GT(nBefore, 0);

    for (u32 i = 0; i < 100000; ++i)
    {
        asker.SendTo(m_nPort, aPing, sizeof(aPing));
        // True for i = 0, 256, up to 99840: 391 pauses in all, in which the asker's waiting
        // replies are emptied too.
        if (i % 256 == 0)
        {
            asker.Drain();
            // Let the receive thread keep up, so that the datagrams reach the hook.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    asker.Drain();
    m_pNetwork->Process();
    // The limit of 16 * 1024 KiB leaves room for noise, yet is only about a tenth of what one kept
    // record per query would add.
    const long nAfter = ResidentKiB();
    // A record kept per query would be about 1.5 KiB each, 150 MB in all.
    EXPECT_LT(nAfter - nBefore, 16 * 1024) << nBefore << " KiB -> " << nAfter << " KiB";
}
} // namespace
