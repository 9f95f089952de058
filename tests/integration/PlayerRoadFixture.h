// Fixture of the player road: an in-process server on the fake clock with the
// playertest plugin loaded by the real loader, and real RakNet clients on
// loopback whose messages are kept in arrival order.
#pragma once

#include "core/CServer.h"
#include "net/JoinHandshake.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "support/RakNetConnect.h"
#include "support/TestServer.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SMessage
{
    u32 nId;
    std::vector<u8> payload;
};

// A RakNet client on loopback whose received messages are read straight off
// its peer, so that their order is kept. Library messages below 134 are kept
// only for the disconnection notice (21), a lost connection (22) and the
// receipt of a message sent with one (ID_SND_RECEIPT_ACKED).
class CPlayerClient
{
public:
    CPlayerClient() : m_pPeer(RakNet::RakPeerInterface::GetInstance()) {}
    ~CPlayerClient()
    {
        m_pPeer->Shutdown(0);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
    }
    CPlayerClient(const CPlayerClient&) = delete;
    CPlayerClient& operator=(const CPlayerClient&) = delete;

    // Connects with the empty join password (its single NUL byte) from a
    // loopback address of its own choosing; waits a bounded time for the
    // library's acceptance.
    bool Connect(u16 nPort, const char* szHost = "127.0.0.1")
    {
        RakNet::SocketDescriptor socket(0, szHost);
        if (m_pPeer->Startup(1, &socket, 1) != RakNet::RAKNET_STARTED)
            return false;
        m_pPeer->SetTimeoutTime(1000, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
        m_ServerAddress = RakNet::SystemAddress("127.0.0.1", nPort);
        m_bConnected = ConnectAndWaitForAnswer(m_pPeer, nPort) == ID_CONNECTION_REQUEST_ACCEPTED;
        return m_bConnected;
    }

    void Poll()
    {
        for (RakNet::Packet* p = m_pPeer->Receive(); p; m_pPeer->DeallocatePacket(p), p = m_pPeer->Receive())
        {
            if (p->length == 0)
                continue;
            u32 nId = p->data[0];
            if (nId >= 134 || nId == ID_DISCONNECTION_NOTIFICATION || nId == ID_CONNECTION_LOST || nId == ID_SND_RECEIPT_ACKED)
                m_Messages.push_back({nId, std::vector<u8>(p->data + 1, p->data + p->length)});
        }
    }

    // One message framed as the server frames it. With bReceipt the library
    // hands over ID_SND_RECEIPT_ACKED once the server's library has it (the
    // wire carries it as any reliable ordered message).
    void Send(u32 nId, const std::vector<u8>& payload, bool bReceipt = false)
    {
        RakNet::BitStream bs;
        CNetwork::EncodeMessageId(&bs, nId);
        if (!payload.empty())
            bs.Write(reinterpret_cast<const char*>(payload.data()), static_cast<unsigned int>(payload.size()));
        m_pPeer->Send(&bs, HIGH_PRIORITY, bReceipt ? RELIABLE_ORDERED_WITH_ACK_RECEIPT : RELIABLE_ORDERED, 0,
                      RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    }

    // Closes with the library's disconnection notice.
    // The server's address as connected to: the library's own list of
    // connections is its update thread's.
    void Disconnect() { m_pPeer->CloseConnection(m_ServerAddress, true); }

    const SMessage* Find(u32 nId, size_t nSkip = 0) const
    {
        for (const SMessage& m : m_Messages)
            if (m.nId == nId && nSkip-- == 0)
                return &m;
        return nullptr;
    }
    size_t Count(u32 nId) const
    {
        return static_cast<size_t>(std::count_if(m_Messages.begin(), m_Messages.end(), [nId](const SMessage& m) { return m.nId == nId; }));
    }
    std::vector<u32> Ids() const
    {
        std::vector<u32> ids;
        for (const SMessage& m : m_Messages)
            ids.push_back(m.nId);
        return ids;
    }
    void Clear() { m_Messages.clear(); }
    bool IsClosed() const { return Count(ID_DISCONNECTION_NOTIFICATION) + Count(ID_CONNECTION_LOST) > 0; }

    RakNet::RakPeerInterface* m_pPeer;
    RakNet::SystemAddress m_ServerAddress;
    bool m_bConnected = false;
    std::vector<SMessage> m_Messages;
};

// Payload builders of the client's messages.
inline void PutU32(std::vector<u8>& out, u32 n)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<u8>(n >> (8 * i)));
}
inline void PutStr8(std::vector<u8>& out, const std::string& s)
{
    out.push_back(static_cast<u8>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
inline std::vector<u8> JoinRequest(const std::string& strName, u32 nVersion = CURRENT_CLIENT_VERSION, u32 nMagic = JOIN_MAGIC)
{
    std::vector<u8> out;
    PutU32(out, nMagic);
    PutU32(out, nVersion);
    PutStr8(out, strName);
    PutStr8(out, "pw");
    PutStr8(out, "uid");
    return out;
}
inline u32 GetU32(const std::vector<u8>& p, size_t nAt)
{
    return (u32(p[nAt]) << 24) | (u32(p[nAt + 1]) << 16) | (u32(p[nAt + 2]) << 8) | u32(p[nAt + 3]);
}
// The text of a 202 or 203 payload (u32, then a str32).
inline std::string GetStr32At4(const std::vector<u8>& p)
{
    u32 nLength = GetU32(p, 4);
    return std::string(p.begin() + 8, p.begin() + 8 + nLength);
}

// What the in-process road fixtures share: a fresh plugin manager as the
// server's, one test plugin loaded by the real loader from the server's
// folder, the clients of a test and the frame loop that serves them.
class PluginRoadTest : public ::testing::Test
{
protected:
    // Copies <strName>.so from the test plugins into the server's plugins/
    // folder and loads it from the server's folder, as the server does.
    void LoadTestPlugin(const std::string& strName)
    {
        m_pManager = std::make_unique<CPluginManager>();
        g_pPluginManager = m_pManager.get();
        g_pServerFunctions = m_pManager->GetFunctionTable();

        namespace fs = std::filesystem;
        const std::string strFile = strName + ".so";
        fs::copy_file(fs::path(ZELK_TEST_PLUGIN_DIR) / strFile, fs::path(m_Server.Dir().Path()) / "plugins" / strFile,
                      fs::copy_options::overwrite_existing);
        fs::path old = fs::current_path();
        fs::current_path(m_Server.Dir().Path());
        m_pManager->LoadPlugins(strName.c_str());
        fs::current_path(old);
        ASSERT_EQ(m_pManager->GetPluginCount(), 1);
    }

    void TearDown() override
    {
        m_Clients.clear();
        m_Server.Stop();
        g_pPluginManager = nullptr;
        g_pServerFunctions = nullptr;
    }

    CPlayerClient& NewClient(const char* szHost = "127.0.0.1")
    {
        m_Clients.push_back(std::make_unique<CPlayerClient>());
        CPlayerClient& client = *m_Clients.back();
        EXPECT_TRUE(client.Connect(static_cast<u16>(m_Server.Port()), szHost)) << szHost;
        return client;
    }

    // Runs frames (and reads every client) until the condition holds; a
    // bounded wait of real time for the loopback traffic.
    template <typename Pred>
    bool RunUntil(Pred pred, int nFrames = 1500)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            m_Server.RunFrame();
            for (auto& pClient : m_Clients)
                pClient->Poll();
            if (pred())
                return true;
            usleep(2000);
        }
        return false;
    }

    bool LogHas(const std::string& strLine) const { return m_Server.Log().find(strLine) != std::string::npos; }

    std::unique_ptr<CPluginManager> m_pManager;
    TestServer m_Server;
    std::vector<std::unique_ptr<CPlayerClient>> m_Clients;
};

class PlayerRoadTest : public PluginRoadTest
{
protected:
    void SetUp() override
    {
        LoadTestPlugin("playertest");
        if (HasFatalFailure())
            return;
        m_Server.Start();
    }

    // A few frames more, for messages that must not come.
    void Settle(int nFrames = 60)
    {
        RunUntil([] { return false; }, nFrames);
    }

    // Sends the join request and waits for the answer: true when accepted.
    bool Join(CPlayerClient& client, const std::vector<u8>& request)
    {
        client.Send(ID_JOIN_REQUEST, request);
        EXPECT_TRUE(RunUntil([&] { return client.Find(ID_JOIN_ACCEPTED) || client.Find(ID_JOIN_REFUSED); }));
        return client.Find(ID_JOIN_ACCEPTED) != nullptr;
    }
    CPlayerClient& JoinedClient(const std::string& strName)
    {
        CPlayerClient& client = NewClient();
        EXPECT_TRUE(Join(client, JoinRequest(strName)));
        return client;
    }
    // The player id from the key of the client's 174.
    static u8 IdOf(const CPlayerClient& client) { return static_cast<u8>(GetU32(client.Find(ID_JOIN_ACCEPTED)->payload, 0) & 0xFF); }
    static CPlayer* PlayerOf(const CPlayerClient& client) { return g_pServer->GetPlayerPool()->GetPlayer(IdOf(client)); }

    void WritePluginConfig(const std::string& strText) { m_Server.Dir().WriteFile("playertest.cfg", strText); }
};
