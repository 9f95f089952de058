// Clients that break the library's connection handshake must not hold the
// server's connection slots: one that answers the server's acceptance (16)
// with an acceptance of its own instead of ID_NEW_INCOMING_CONNECTION (19),
// and one that never answers it. On a server of three slots, three of them
// leave room for an honest client within the join deadline's time.
#include "PlayerRoadFixture.h"

#include "GetTime.h"
#include "RakNetSocket2.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Sockets of stalling clients whose acceptance from the server was hidden from
// their library.
std::mutex g_HiddenLock;
std::set<RakNet::RakNetSocket2*> g_HiddenAcceptance;

/*
==================
HideAcceptance

Runs on the client library's receive thread. Walks the messages of a data
datagram (flags byte and 24-bit datagram number, then per message its
reliability and split bits, bit length, reliable number, sequencing and
ordering fields, split fields and data) and renames the server's acceptance,
so the library never answers it with 19 and the test decides what to send.
==================
*/
bool HideAcceptance(RakNet::RNS2RecvStruct* pRecv)
{
    u8* pData = reinterpret_cast<u8*>(pRecv->data);
    const size_t nLength = pRecv->bytesRead > 0 ? static_cast<size_t>(pRecv->bytesRead) : 0;
    // A data datagram: valid, neither acknowledgement nor negative acknowledgement.
    if (nLength < 4 || (pData[0] & 0xE0) != 0x80)
        return true;
    size_t nAt = 4;
    while (nAt + 3 <= nLength)
    {
        const u8 nReliability = pData[nAt] >> 5;
        const bool bSplit = (pData[nAt] & 0x10) != 0;
        const size_t nBytes = ((static_cast<size_t>(pData[nAt + 1]) << 8 | pData[nAt + 2]) + 7) / 8;
        nAt += 3;
        if (nReliability == RELIABLE || nReliability == RELIABLE_SEQUENCED || nReliability == RELIABLE_ORDERED)
            nAt += 3;
        if (nReliability == UNRELIABLE_SEQUENCED || nReliability == RELIABLE_SEQUENCED)
            nAt += 3;
        if (nReliability == UNRELIABLE_SEQUENCED || nReliability == RELIABLE_SEQUENCED || nReliability == RELIABLE_ORDERED)
            nAt += 4;
        if (bSplit)
            nAt += 10;
        if (nBytes == 0 || nAt + nBytes > nLength)
            break;
        if (!bSplit && pData[nAt] == ID_CONNECTION_REQUEST_ACCEPTED)
        {
            pData[nAt] = 0xFF;
            std::lock_guard<std::mutex> lock(g_HiddenLock);
            g_HiddenAcceptance.insert(pRecv->socket);
        }
        nAt += nBytes;
    }
    return true;
}

// How a stalling client ends the handshake.
enum class EStall
{
    AnswerWithAcceptance,
    NeverAnswer,
};

// A RakNet client whose library never sees the server's acceptance: it stays
// in its own request, keeps acknowledging the server's datagrams, and can send
// an acceptance of its own through its reliability layer.
class CStallingClient
{
public:
    CStallingClient() : m_pPeer(RakNet::RakPeerInterface::GetInstance()) {}
    ~CStallingClient()
    {
        m_pPeer->Shutdown(0);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
    }

    // Connects and waits until the server has accepted (and the hook hid it).
    bool StartHandshake(u16 nPort, u32 nTimeoutMs)
    {
        m_Server = RakNet::SystemAddress("127.0.0.1", nPort);
        m_pPeer->SetIncomingDatagramEventHandler(&HideAcceptance);
        RakNet::SocketDescriptor socket(0, "127.0.0.1");
        if (m_pPeer->Startup(1, &socket, 1) != RakNet::RAKNET_STARTED)
            return false;
        DataStructures::List<RakNet::RakNetSocket2*> sockets;
        m_pPeer->GetSockets(sockets);
        if (sockets.Size() != 1)
            return false;
        RakNet::RakNetSocket2* pSocket = sockets[0];
        if (m_pPeer->Connect("127.0.0.1", nPort, "", 1) != RakNet::CONNECTION_ATTEMPT_STARTED)
            return false;
        const Clock::time_point tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
        while (Clock::now() < tEnd)
        {
            for (RakNet::Packet* p = m_pPeer->Receive(); p; p = m_pPeer->Receive())
                m_pPeer->DeallocatePacket(p);
            {
                std::lock_guard<std::mutex> lock(g_HiddenLock);
                if (g_HiddenAcceptance.count(pSocket))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // An acceptance laid out as the library lays out its own.
    void SendAcceptance()
    {
        RakNet::BitStream stream;
        stream.Write(static_cast<RakNet::MessageID>(ID_CONNECTION_REQUEST_ACCEPTED));
        stream.Write(m_Server);
        stream.Write(static_cast<RakNet::SystemIndex>(0));
        for (unsigned int i = 0; i < MAXIMUM_NUMBER_OF_INTERNAL_IDS; ++i)
            stream.Write(RakNet::UNASSIGNED_SYSTEM_ADDRESS);
        stream.Write(RakNet::GetTime());
        stream.Write(RakNet::GetTime());
        m_pPeer->Send(&stream, IMMEDIATE_PRIORITY, RELIABLE_ORDERED, 0, m_Server, false);
    }

    void Poll()
    {
        for (RakNet::Packet* p = m_pPeer->Receive(); p; p = m_pPeer->Receive())
            m_pPeer->DeallocatePacket(p);
    }

private:
    RakNet::RakPeerInterface* m_pPeer;
    RakNet::SystemAddress m_Server;
};

class HandshakeSlotTest : public PluginRoadTest, public ::testing::WithParamInterface<EStall>
{
protected:
    void SetUp() override { LoadTestPlugin("playertest"); }
    void TearDown() override
    {
        m_Stalling.clear();
        PluginRoadTest::TearDown();
    }

    // Runs frames and reads every client until the condition holds or the
    // real-time bound has passed. The server's clock follows real time, as the
    // library's does, so that its join sweep runs as in a real server.
    template <typename Pred>
    bool RunForUpTo(u32 nTimeoutMs, Pred pred)
    {
        Clock::time_point tLast = Clock::now();
        const Clock::time_point tEnd = tLast + std::chrono::milliseconds(nTimeoutMs);
        while (Clock::now() < tEnd)
        {
            const Clock::time_point tNow = Clock::now();
            const auto nElapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(tNow - tLast).count();
            if (nElapsedMs > 0)
            {
                m_Server.AdvanceTime(static_cast<u32>(nElapsedMs));
                tLast += std::chrono::milliseconds(nElapsedMs);
            }
            m_Server.RunFrame();
            for (auto& pClient : m_Stalling)
                pClient->Poll();
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::vector<std::unique_ptr<CStallingClient>> m_Stalling;
};

TEST_P(HandshakeSlotTest, StalledHandshakesDoNotKeepAnHonestClientOut)
{
    ASSERT_FALSE(HasFatalFailure());
    m_Server.Start("maxplayers 3\n");
    const u16 nPort = static_cast<u16>(m_Server.Port());
    for (int i = 0; i < 3; ++i)
    {
        m_Stalling.push_back(std::make_unique<CStallingClient>());
        ASSERT_TRUE(m_Stalling.back()->StartHandshake(nPort, 10000));
        if (GetParam() == EStall::AnswerWithAcceptance)
            m_Stalling.back()->SendAcceptance();
    }

    // The honest client retries while it is refused for want of a slot. Each
    // stalled handshake ends within the join deadline (2.5 s); the bound is
    // three times that, well short of the library's 10 s of old.
    RakNet::RakPeerInterface* pHonest = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor socket(0, "127.0.0.1");
    ASSERT_EQ(pHonest->Startup(1, &socket, 1), RakNet::RAKNET_STARTED);
    bool bConnected = false;
    bool bAttempting = false;
    bool bJoined = false;
    const RakNet::SystemAddress server("127.0.0.1", nPort);
    const bool bDone = RunForUpTo(3 * CServer::JOIN_TIMEOUT_MS, [&] {
            if (!bAttempting && !bConnected)
                bAttempting = pHonest->Connect("127.0.0.1", nPort, "", 1) == RakNet::CONNECTION_ATTEMPT_STARTED;
            for (RakNet::Packet* p = pHonest->Receive(); p; p = pHonest->Receive())
            {
                if (p->length > 0 && p->data[0] == ID_CONNECTION_REQUEST_ACCEPTED)
                {
                    bConnected = true;
                    RakNet::BitStream stream;
                    CNetwork::EncodeMessageId(&stream, ID_JOIN_REQUEST);
                    const std::vector<u8> request = JoinRequest("Honest");
                    stream.Write(reinterpret_cast<const char*>(request.data()), static_cast<unsigned int>(request.size()));
                    pHonest->Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
                }
                else if (p->length > 0 && p->data[0] == ID_JOIN_ACCEPTED)
                    bJoined = true;
                else if (p->length > 0 && (p->data[0] == ID_NO_FREE_INCOMING_CONNECTIONS || p->data[0] == ID_CONNECTION_ATTEMPT_FAILED))
                    bAttempting = false;
                pHonest->DeallocatePacket(p);
            }
            return bJoined;
        });
    pHonest->Shutdown(0);
    RakNet::RakPeerInterface::DestroyInstance(pHonest);
    EXPECT_TRUE(bDone) << (bConnected ? "connected but not joined" : "never connected");
    EXPECT_EQ(g_pServer->GetPlayerPool()->GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stalls, HandshakeSlotTest, ::testing::Values(EStall::AnswerWithAcceptance, EStall::NeverAnswer),
                         [](const ::testing::TestParamInfo<EStall>& info) {
                             return info.param == EStall::AnswerWithAcceptance ? std::string("AnswerWithAcceptance")
                                                                               : std::string("NeverAnswer");
                         });
} // namespace
