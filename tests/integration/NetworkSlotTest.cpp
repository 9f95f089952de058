// The network wrapper's own record of its connection slots, through real
// RakNet clients on loopback: it follows the library's connection messages
// (and this side's kicks), never a client's message, and the query hook lets
// go of the sockets before the shutdown closes them.
#include "net/QueryResponder.h"
#include "net/QuerySnapshot.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"

#include "support/RakNetConnect.h"
#include "support/TestClient.h"
#include "support/UdpSocket.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using EConnect = CTestClient::EConnectResult;

struct SSlotEvent
{
    u32 nHandler;
    u32 nPlayer;
    u32 nRawId;
};
std::vector<SSlotEvent> g_SlotEvents;

template <u32 HANDLER>
void RecordSlotEvent(u32 nPlayerIndex, u32 nRawId, const u8*, u32)
{
    g_SlotEvents.push_back({HANDLER, nPlayerIndex, nRawId});
}

constexpr u32 kLoopback = 0x0100007Fu;

class NetworkSlots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SlotEvents.clear();
        m_pNetwork = std::make_unique<CNetwork>();
        ASSERT_TRUE(m_pNetwork->StartServer(8, 0, "", "127.0.0.1"));
        m_nPort = m_pNetwork->GetBoundPort();
        ASSERT_NE(m_nPort, 0);
        m_pNetwork->RegisterHandler(ID_INTERNAL_DISCONNECTED, &RecordSlotEvent<145>);
        m_pNetwork->RegisterHandler(ID_INTERNAL_CONNECTED, &RecordSlotEvent<146>);
        m_pNetwork->RegisterHandler(ID_CHAT, &RecordSlotEvent<162>);
    }

    // Receive steps until an event of that handler and raw id has come since
    // event nFrom; null when none came in time.
    const SSlotEvent* PumpUntil(u32 nHandler, u32 nRawId, size_t nFrom = 0, u32 nTimeoutMs = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        for (;;)
        {
            m_pNetwork->Process();
            for (size_t i = nFrom; i < g_SlotEvents.size(); ++i)
            {
                if (g_SlotEvents[i].nHandler == nHandler && g_SlotEvents[i].nRawId == nRawId)
                    return &g_SlotEvents[i];
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Connects a client and returns the slot its connection message named.
    u32 Connect(CTestClient& client)
    {
        const size_t nFrom = g_SlotEvents.size();
        EXPECT_EQ(client.Connect(m_nPort, "", 1), EConnect::Accepted);
        const SSlotEvent* pEvent = PumpUntil(146, ID_NEW_INCOMING_CONNECTION, nFrom);
        EXPECT_TRUE(pEvent);
        return pEvent ? pEvent->nPlayer : 0xFFFFFFFFu;
    }

    // A message to the slot reaches that client.
    void ExpectReaches(u32 nSlot, CTestClient& client)
    {
        RakNet::BitStream bs;
        m_pNetwork->WriteMessageId(&bs, ID_SERVER_NAME);
        bs.Write(static_cast<u8>(nSlot));
        m_pNetwork->SendToPlayer(static_cast<i32>(nSlot), &bs, HIGH_PRIORITY, RELIABLE_ORDERED, 0);
        std::vector<u8> payload;
        ASSERT_TRUE(client.WaitForMessage(ID_SERVER_NAME, payload)) << nSlot;
        EXPECT_EQ(payload, std::vector<u8>{static_cast<u8>(nSlot)});
    }

    std::unique_ptr<CNetwork> m_pNetwork;
    u16 m_nPort = 0;
};

// A kicked connection is gone for sends, address and ping at once; its
// closing message still names its slot, and a newcomer's messages name the
// slot the library gave it.
TEST_F(NetworkSlots, KickedSlotsCloseAtOnceAndTheirClosingMessageNamesThem)
{
    CTestClient first;
    const u32 nFirst = Connect(first);
    ASSERT_LT(nFirst, CNetwork::CONNECTION_SLOTS);
    EXPECT_TRUE(m_pNetwork->IsConnected(nFirst));
    EXPECT_EQ(m_pNetwork->GetPlayerIP(nFirst), kLoopback);
    ExpectReaches(nFirst, first);

    size_t nFrom = g_SlotEvents.size();
    m_pNetwork->KickPlayer(nFirst, true);
    EXPECT_FALSE(m_pNetwork->IsConnected(nFirst));
    EXPECT_EQ(m_pNetwork->GetPlayerAddress(nFirst), RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    EXPECT_EQ(m_pNetwork->GetPlayerIP(nFirst), 0u);
    EXPECT_EQ(m_pNetwork->GetPlayerPing(nFirst), -1);
    const SSlotEvent* pLost = PumpUntil(145, ID_CONNECTION_LOST, nFrom);
    ASSERT_TRUE(pLost);
    EXPECT_EQ(pLost->nPlayer, nFirst);

    CTestClient second;
    const u32 nSecond = Connect(second);
    ASSERT_LT(nSecond, CNetwork::CONNECTION_SLOTS);
    EXPECT_TRUE(m_pNetwork->IsConnected(nSecond));
    ExpectReaches(nSecond, second);
    nFrom = g_SlotEvents.size();
    const u8 aChat[] = {1};
    second.Send(ID_CHAT, aChat, 1);
    const SSlotEvent* pChat = PumpUntil(162, ID_CHAT, nFrom);
    ASSERT_TRUE(pChat);
    EXPECT_EQ(pChat->nPlayer, nSecond);

    // Kicked with the notice: closed at once here, its closing message later.
    nFrom = g_SlotEvents.size();
    m_pNetwork->KickPlayer(nSecond, false);
    EXPECT_FALSE(m_pNetwork->IsConnected(nSecond));
    const SSlotEvent* pNotice = PumpUntil(145, ID_DISCONNECTION_NOTIFICATION, nFrom);
    ASSERT_TRUE(pNotice);
    EXPECT_EQ(pNotice->nPlayer, nSecond);
    EXPECT_FALSE(m_pNetwork->IsConnected(nSecond));
}

// A raw peer on a fixed local port (0: any), connected to the server; the
// library's own answer decides. Null when it could not start or connect.
RakNet::RakPeerInterface* ConnectFrom(u16 nLocalPort, u16 nServerPort)
{
    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor descriptor(nLocalPort, "127.0.0.1");
    if (pPeer->Startup(1, &descriptor, 1) != RakNet::RAKNET_STARTED)
    {
        RakNet::RakPeerInterface::DestroyInstance(pPeer);
        return nullptr;
    }
    if (ConnectAndWaitForAnswer(pPeer, nServerPort) == ID_CONNECTION_REQUEST_ACCEPTED)
        return pPeer;
    pPeer->Shutdown(0);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    return nullptr;
}

// A client kicked with the notice that has gone without a word, and a new one
// from its very address (ip and port): the newcomer takes its own slot at
// once, messages to that slot reach it, its messages name it, and no closing
// message of the old connection ever names a slot, the newcomer's included.
TEST_F(NetworkSlots, ANewcomerOnTheAddressOfAKickedConnectionReplacesIt)
{
    RakNet::RakPeerInterface* pOld = ConnectFrom(0, m_nPort);
    ASSERT_TRUE(pOld);
    const u16 nLocalPort = pOld->GetMyBoundAddress().GetPort();
    size_t nFrom = g_SlotEvents.size();
    const SSlotEvent* pOldEvent = PumpUntil(146, ID_NEW_INCOMING_CONNECTION, nFrom);
    ASSERT_TRUE(pOldEvent);
    const u32 nOld = pOldEvent->nPlayer;
    pOld->Shutdown(0);
    RakNet::RakPeerInterface::DestroyInstance(pOld);

    // The notice is never acknowledged: the library holds the old connection
    // as closing until the newcomer comes.
    m_pNetwork->KickPlayer(nOld, false);
    nFrom = g_SlotEvents.size();
    RakNet::RakPeerInterface* pNew = ConnectFrom(nLocalPort, m_nPort);
    ASSERT_TRUE(pNew);
    const SSlotEvent* pNewEvent = PumpUntil(146, ID_NEW_INCOMING_CONNECTION, nFrom);
    ASSERT_TRUE(pNewEvent);
    const u32 nNew = pNewEvent->nPlayer;
    EXPECT_TRUE(m_pNetwork->IsConnected(nNew));
    if (nNew != nOld)
    {
        EXPECT_FALSE(m_pNetwork->IsConnected(nOld));
    }

    RakNet::BitStream chat;
    CNetwork::EncodeMessageId(&chat, ID_CHAT);
    chat.Write(static_cast<u8>(1));
    pNew->Send(&chat, HIGH_PRIORITY, RELIABLE_ORDERED, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    const SSlotEvent* pChat = PumpUntil(162, ID_CHAT, nFrom);
    ASSERT_TRUE(pChat);
    EXPECT_EQ(pChat->nPlayer, nNew);

    RakNet::BitStream name;
    m_pNetwork->WriteMessageId(&name, ID_SERVER_NAME);
    name.Write(static_cast<u8>(nNew));
    m_pNetwork->SendToPlayer(static_cast<i32>(nNew), &name, HIGH_PRIORITY, RELIABLE_ORDERED, 0);
    bool bReached = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!bReached && std::chrono::steady_clock::now() < deadline)
    {
        m_pNetwork->Process();
        for (RakNet::Packet* pPacket = pNew->Receive(); pPacket; pPacket = pNew->Receive())
        {
            u32 nId = 0;
            const u8* pPayload = nullptr;
            u32 nLength = 0;
            if (CNetwork::DecodeMessageId(pPacket, nId, pPayload, nLength) && nId == ID_SERVER_NAME && nLength == 1)
                bReached = pPayload[0] == static_cast<u8>(nNew);
            pNew->DeallocatePacket(pPacket);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(bReached);

    // The newcomer leaves with its notice: the only closing message that
    // comes names its slot.
    pNew->CloseConnection(RakNet::SystemAddress("127.0.0.1", m_nPort), true);
    const SSlotEvent* pClosed = PumpUntil(145, ID_DISCONNECTION_NOTIFICATION, nFrom);
    ASSERT_TRUE(pClosed);
    EXPECT_EQ(pClosed->nPlayer, nNew);
    for (size_t i = nFrom; i < g_SlotEvents.size(); ++i)
    {
        if (g_SlotEvents[i].nHandler == 145)
        {
            EXPECT_EQ(&g_SlotEvents[i], pClosed) << "a closing message for slot " << g_SlotEvents[i].nPlayer;
        }
    }
    pNew->Shutdown(0);
    RakNet::RakPeerInterface::DestroyInstance(pNew);
}

// A client's message that decodes to a connection message (behind a time
// stamp) reaches the handlers as the message index maps it, but leaves its
// connection as it is.
TEST_F(NetworkSlots, ConnectionIdsFromAClientLeaveItsSlotOpen)
{
    CTestClient client;
    const u32 nSlot = Connect(client);
    ASSERT_LT(nSlot, CNetwork::CONNECTION_SLOTS);
    for (u8 nId : {ID_CONNECTION_LOST, ID_DISCONNECTION_NOTIFICATION, ID_NEW_INCOMING_CONNECTION})
    {
        const u8 aStamped[] = {ID_TIMESTAMP, 0, 0, 0, 1, nId};
        client.SendRaw(aStamped, sizeof(aStamped));
    }
    // Reliable and ordered: once the chat line is in, the others were handled.
    const size_t nFrom = g_SlotEvents.size();
    const u8 aChat[] = {1};
    client.Send(ID_CHAT, aChat, 1);
    const SSlotEvent* pChat = PumpUntil(162, ID_CHAT, nFrom);
    ASSERT_TRUE(pChat);
    EXPECT_EQ(pChat->nPlayer, nSlot);

    EXPECT_TRUE(m_pNetwork->IsConnected(nSlot));
    EXPECT_EQ(m_pNetwork->GetPlayerIP(nSlot), kLoopback);
    ExpectReaches(nSlot, client);
}

// The shutdown tells every open connection, one kicked just before
// included in the wait, and the clients see the library's notice.
TEST_F(NetworkSlots, ShutdownNotifiesEveryOpenConnection)
{
    CTestClient clients[3];
    clients[2].SetTimeout(1000);
    u32 anSlot[3];
    for (u32 i = 0; i < 3; ++i)
        anSlot[i] = Connect(clients[i]);
    m_pNetwork->KickPlayer(anSlot[2], true);
    m_pNetwork.reset();
    EXPECT_EQ(clients[0].WaitForDisconnect(5000), CTestClient::EDisconnectState::Notified);
    EXPECT_EQ(clients[1].WaitForDisconnect(5000), CTestClient::EDisconnectState::Notified);
    EXPECT_EQ(clients[2].WaitForDisconnect(10000), CTestClient::EDisconnectState::Lost);
}

// Queries keep coming while the network stops: the hook lets go of the
// sockets first (the sanitized builds find a reply on a closed socket), and a
// network started again answers them.
TEST_F(NetworkSlots, QueriesDuringTheShutdownAreLeftAlone)
{
    QuerySnapshot snapshot;
    std::strcpy(snapshot.szVersion, "0.4");
    PublishQuerySnapshot(snapshot);
    ResetQueryBudget();

    std::atomic<bool> bStop{false};
    std::atomic<u16> nPort{m_nPort};
    std::thread asker([&] {
        CUdpSocket socket;
        const u8 aPing[] = {'Z', 'E', 'L', 'K', 1, 2, 3, 4, 0, 0, 'p', 9, 9, 9, 9};
        while (!bStop.load())
        {
            socket.SendTo(nPort.load(), aPing, sizeof(aPing));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_pNetwork.reset();
    bStop.store(true);
    asker.join();

    SetUp();
    ResetQueryBudget();
    CUdpSocket socket;
    const u8 aPing[] = {'Z', 'E', 'L', 'K', 1, 2, 3, 4, 0, 0, 'p', 5, 6, 7, 8};
    ASSERT_TRUE(socket.SendTo(m_nPort, aPing, sizeof(aPing)));
    std::vector<u8> reply;
    ASSERT_TRUE(socket.Receive(reply, 3000));
    EXPECT_EQ(reply.size(), sizeof(aPing));
}
} // namespace
