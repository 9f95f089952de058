// Fixture of the store road: an in-process server over a store folder that a
// test fills before start-up, the playertest plugin, and clients that
// download through the library's file-list transfer.
#pragma once

#include "PlayerRoadFixture.h"
#include "support/StoreClient.h"

#include <filesystem>
#include <fstream>

// Drives store clients and the in-process server from one loop: a wait through RunUntilStore polls
// the clients in m_StoreClients each time its condition is tested. SetUp loads the plugin but does
// not start the server, so a test writes its files and starts it before connecting clients to its
// port.
class StoreRoadTest : public PluginRoadTest
{
protected:
    void SetUp() override { LoadTestPlugin("playertest"); }
    void TearDown() override
    {
        // Destroys the clients before the base class tears down.
        m_StoreClients.clear();
        PluginRoadTest::TearDown();
    }

    std::string StorePath(const std::string& strName) { return m_Server.Dir().Path() + "/store/" + strName; }
    void WriteStoreFile(const std::string& strName, const std::string& strContents)
    {
        // A name may hold subfolders: "a/b.txt" first creates store/a, which ofstream would not
        // do.
        const std::filesystem::path path = StorePath(strName);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << strContents;
    }

    CStoreClient& NewStoreClient()
    {
        // Held by pointer, so returned references survive growth of the vector.
        m_StoreClients.push_back(std::make_unique<CStoreClient>());
        CStoreClient& client = *m_StoreClients.back();
        EXPECT_TRUE(client.Connect(static_cast<u16>(m_Server.Port())));
        return client;
    }
    template <typename Pred>
    bool RunUntilStore(Pred pred, int nFrames = 3000)
    {
        return RunUntil(
            [&] {
                // Polling precedes the predicate, so it sees messages from this pass.
                for (auto& pClient : m_StoreClients)
                    pClient->Poll();
                return pred();
            },
            nFrames);
    }
    CStoreClient& JoinedStoreClient(const std::string& strName)
    {
        CStoreClient& client = NewStoreClient();
        client.SendJoin(strName);
        EXPECT_TRUE(RunUntilStore([&] { return client.HasJoined(); }));
        return client;
    }
    static CPlayer* PlayerOf(const CStoreClient& client)
    {
        return g_pServer->GetPlayerPool()->GetPlayer(client.PlayerId());
    }
    // A spawn request answered: true when it was granted (181 before 177).
    bool RequestSpawn(CStoreClient& client)
    {
        // An acknowledgement left from an earlier request would end the wait at once.
        client.Clear();
        client.Send(ID_SPAWN_REQUEST, {});
        EXPECT_TRUE(RunUntilStore([&] { return client.Find(ID_CLASS_SELECT_ACK) != nullptr; }));
        // The grant precedes the acknowledgement, so its absence here means refusal.
        return client.Find(ID_SPAWN) != nullptr;
    }

    std::vector<std::unique_ptr<CStoreClient>> m_StoreClients;
};
