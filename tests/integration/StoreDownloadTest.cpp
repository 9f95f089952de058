// The store road: the join list of every store file, downloads through the
// library's file-list transfer, the download gate of spawning, and what the
// server does with changed files, link cycles, FIFOs and large stores.
#include "StoreFixture.h"

#include "net/FileHandlers.h"
#include "shared/network/MessageIds.h"
#include "store/CServerFileList.h"
#include "shared/network/CNetwork.h"
#include "shared/network/ServerFileListCB.h"

#include "RakPeerInterface.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace
{
std::string Pattern(size_t nSize, u8 nSeed)
{
    std::string s(nSize, '\0');
    u32 x = nSeed * 2654435761u + 1;
    for (size_t i = 0; i < nSize; ++i)
    {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

// Runs server frames for a bare peer (no transfer of its own, so it
// acknowledges nothing by itself) until pred holds or nFrames have run,
// counting the file parts and noting the join answer it receives.
template <typename Pred>
void PumpBarePeer(TestServer& server, CPlayerClient& raw, u32& nParts, bool& bJoined, int nFrames, Pred pred)
{
    for (int i = 0; i < nFrames && !pred(); ++i)
    {
        server.RunFrame();
        for (RakNet::Packet* p = raw.m_pPeer->Receive(); p; raw.m_pPeer->DeallocatePacket(p), p = raw.m_pPeer->Receive())
        {
            if (p->length > 0 && p->data[0] == ID_FILE_LIST_REFERENCE_PUSH)
                ++nParts;
            if (p->length > 0 && p->data[0] == ID_JOIN_ACCEPTED)
                bJoined = true;
        }
        usleep(2000);
    }
}
} // namespace

TEST_F(StoreRoadTest, JoinListsEverySurvivingNameInHashOrderAndServesFilesInOneMegabyteParts)
{
    // In scan order (ascending bytes, folders entered in place).
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Case.txt", "upper"},
        {"big.bin", Pattern(3 * 1048576, 1)},
        {"case.txt", "lower"},
        {"copy1.txt", "same bytes"},
        {"copy2.txt", "same bytes"},
        {"empty.dat", ""},
        {"sub/deeper/leaf.txt", "leaf"},
    };
    for (const auto& file : files)
        WriteStoreFile(file.first, file.second);
    std::filesystem::create_directories(StorePath("emptyfolder"));
    m_Server.Start();

    // Of two names equal but for case, the one whose content hashes lower.
    struct SExpected
    {
        Sha1Hash hash;
        size_t nScan;
        std::string strName;
    };
    std::vector<SExpected> expected;
    for (size_t i = 0; i < files.size(); ++i)
        expected.push_back({Sha1Of(files[i].second), i, files[i].first});
    std::sort(expected.begin(), expected.end(), [](const SExpected& a, const SExpected& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.nScan < b.nScan;
    });
    std::vector<std::string> seen;
    std::vector<std::pair<Sha1Hash, std::string>> survivors;
    for (const SExpected& e : expected)
    {
        std::string strLower = e.strName;
        for (char& c : strLower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::find(seen.begin(), seen.end(), strLower) != seen.end())
            continue;
        seen.push_back(strLower);
        survivors.emplace_back(e.hash, e.strName);
    }

    CStoreClient& client = JoinedStoreClient("Downloader");
    const std::vector<SStoreListEntry> list = client.StoreList();
    ASSERT_EQ(list.size(), survivors.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].hash, survivors[i].first) << i;
        EXPECT_EQ(list[i].strName, survivors[i].second) << i;
    }
    ASSERT_TRUE(PlayerOf(client)->IsDownloadPending());

    // A spawn request in the same step as the request is refused: the push
    // cannot have completed yet.
    const u16 nSet = client.PrepareReceive();
    client.RequestFiles(nSet, {Sha1Of(files[1].second)});
    EXPECT_FALSE(RequestSpawn(client));

    ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
    const SReceivedFile* pBig = client.FindFile("big.bin");
    ASSERT_NE(pBig, nullptr);
    EXPECT_TRUE(std::string(pBig->data.begin(), pBig->data.end()) == files[1].second);
    ASSERT_EQ(pBig->parts.size(), 3u);
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pBig->parts[i].first, i * 1048576u);
        EXPECT_EQ(pBig->parts[i].second, 1048576u);
    }

    ASSERT_TRUE(RunUntilStore([&] { return !PlayerOf(client)->IsDownloadPending(); }));
    EXPECT_TRUE(RequestSpawn(client));
}

TEST_F(StoreRoadTest, IdenticalContentIsServedUnderTheNameScannedFirstAndEmptyFilesArrive)
{
    WriteStoreFile("a/second.txt", "twin");
    WriteStoreFile("a/first.txt", "twin");
    WriteStoreFile("zero", "");
    m_Server.Start();
    CStoreClient& client = JoinedStoreClient("Twins");
    const u16 nSet = client.PrepareReceive();
    client.RequestFiles(nSet, {Sha1Of("twin"), Sha1Of("twin"), Sha1Of(""), Sha1Of("unknown")});
    ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
    ASSERT_EQ(client.Files().size(), 2u);
    ASSERT_NE(client.FindFile("a/first.txt"), nullptr);
    EXPECT_EQ(std::string(client.FindFile("a/first.txt")->data.begin(), client.FindFile("a/first.txt")->data.end()), "twin");
    ASSERT_NE(client.FindFile("zero"), nullptr);
    EXPECT_TRUE(client.FindFile("zero")->data.empty());
}

TEST_F(StoreRoadTest, RequestsThatClearTheFlagAndRequestsThatAreDropped)
{
    WriteStoreFile("one.txt", "one");
    m_Server.Start();

    // Count 0: cleared at once, nothing sent.
    CStoreClient& lacksNothing = JoinedStoreClient("Complete");
    ASSERT_TRUE(PlayerOf(lacksNothing)->IsDownloadPending());
    lacksNothing.Send(ID_FILE_REQUEST, {0, 0, 0});
    EXPECT_TRUE(RequestSpawn(lacksNothing));

    // Only unknown hashes: an empty set, and the flag clears at a later step.
    CStoreClient& unknown = JoinedStoreClient("Unknown");
    const u16 nSet = unknown.PrepareReceive();
    unknown.RequestFiles(nSet, {Sha1Of("nothing like it")});
    ASSERT_TRUE(RunUntilStore([&] { return unknown.IsSetComplete() && !PlayerOf(unknown)->IsDownloadPending(); }));
    EXPECT_TRUE(unknown.Files().empty());

    // Shorter than count and set id: dropped, the flag stays.
    CStoreClient& shortRequest = JoinedStoreClient("Short");
    for (const std::vector<u8>& payload : {std::vector<u8>{}, std::vector<u8>{0}, std::vector<u8>{0, 0}})
        shortRequest.Send(ID_FILE_REQUEST, payload);
    EXPECT_FALSE(RequestSpawn(shortRequest));
    EXPECT_TRUE(PlayerOf(shortRequest)->IsDownloadPending());

    // The internal 256 taken from the wire reaches nothing.
    shortRequest.Send(ID_INTERNAL_FILES_SENT, {});
    shortRequest.Send(134, {0});
    EXPECT_FALSE(RequestSpawn(shortRequest));
}

TEST_F(StoreRoadTest, ACompletionClearsOnlyTheFlagOfThePushItFinished)
{
    WriteStoreFile("big.bin", Pattern(2 * 1048576, 2));
    m_Server.Start();
    CStoreClient& first = JoinedStoreClient("First");
    CStoreClient& second = JoinedStoreClient("Second");
    CPlayer* pSecond = PlayerOf(second);

    // Completions that match no recorded push: another set id, another
    // player's address, no record at all.
    const RakNet::SystemAddress firstAddress = g_pNetwork->GetPlayerAddress(PlayerOf(first)->GetId());
    const u16 nSet = first.PrepareReceive();
    first.RequestFiles(nSet, {Sha1Of(Pattern(2 * 1048576, 2))});
    g_pNetwork->QueueFilePushComplete(firstAddress, static_cast<u16>(nSet + 1));
    g_pNetwork->QueueFilePushComplete(pSecond->GetId());
    m_Server.RunFrame();
    m_Server.RunFrame();
    EXPECT_TRUE(pSecond->IsDownloadPending());

    ASSERT_TRUE(RunUntilStore([&] { return first.IsSetComplete() && !PlayerOf(first)->IsDownloadPending(); }));
    EXPECT_TRUE(pSecond->IsDownloadPending());
    EXPECT_FALSE(RequestSpawn(second));
}

TEST_F(StoreRoadTest, OnePushRunsPerPlayerAndOnlyAFewRequestsWait)
{
    const std::string strBig = Pattern(3 * 1048576, 3);
    WriteStoreFile("big.bin", strBig);
    WriteStoreFile("small.txt", "small");
    m_Server.Start();
    CStoreClient& client = JoinedStoreClient("Greedy");
    client.RequestFiles(client.PrepareReceive(), {Sha1Of(strBig)});
    const u32 nExtra = MAX_WAITING_FILE_REQUESTS + 3;
    for (u32 i = 0; i < nExtra; ++i)
        client.RequestFiles(client.PrepareReceive(true), {Sha1Of("small")});
    ASSERT_TRUE(RunUntilStore([&] { return client.CompleteSets() == 1 + MAX_WAITING_FILE_REQUESTS; }));
    RunUntilStore([] { return false; }, 200);
    EXPECT_EQ(client.CompleteSets(), 1 + MAX_WAITING_FILE_REQUESTS);
    // The first completion cleared the flag.
    EXPECT_FALSE(PlayerOf(client)->IsDownloadPending());
}

TEST_F(StoreRoadTest, AFileChangedAfterStartUpIsNotPushedAndTheServerKeepsServing)
{
    WriteStoreFile("shrinks.bin", Pattern(300000, 4));
    WriteStoreFile("grows.bin", Pattern(1000, 5));
    WriteStoreFile("stays.txt", "stays");
    m_Server.Start();
    ASSERT_EQ(truncate(StorePath("shrinks.bin").c_str(), 1000), 0);
    WriteStoreFile("grows.bin", Pattern(5000, 5));

    CStoreClient& client = JoinedStoreClient("Patient");
    client.RequestFiles(client.PrepareReceive(), {Sha1Of(Pattern(300000, 4)), Sha1Of(Pattern(1000, 5))});
    ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
    EXPECT_TRUE(client.Files().empty());
    EXPECT_TRUE(LogHas("[STORE] 'shrinks.bin' has changed since start-up and is not sent."));
    EXPECT_TRUE(LogHas("[STORE] 'grows.bin' has changed since start-up and is not sent."));

    client.RequestFiles(client.PrepareReceive(), {Sha1Of("stays")});
    ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
    ASSERT_NE(client.FindFile("stays.txt"), nullptr);
}

TEST_F(StoreRoadTest, AStoreOfMoreThan255FilesListsTheFirst255AndServesEveryOne)
{
    for (int i = 0; i < 300; ++i)
        WriteStoreFile("f" + std::to_string(1000 + i), "file " + std::to_string(i));
    m_Server.Start();
    EXPECT_TRUE(LogHas("[STORE] 45 store files are left out of the join list, which holds 255."));

    CStoreClient& client = JoinedStoreClient("Hoarder");
    const std::vector<SStoreListEntry> list = client.StoreList();
    ASSERT_EQ(list.size(), 255u);
    // The first 255 of the catalogue's order (hash order); a file left out
    // is still served by its hash.
    std::vector<Sha1Hash> hashes;
    for (int i = 0; i < 300; ++i)
        hashes.push_back(Sha1Of("file " + std::to_string(i)));
    std::sort(hashes.begin(), hashes.end());
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].hash, hashes[i]);
    client.RequestFiles(client.PrepareReceive(), {hashes.back()});
    ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
    EXPECT_EQ(client.Files().size(), 1u);
}

TEST_F(StoreRoadTest, FileReceivingMessagesFromAClientReachNothing)
{
    WriteStoreFile("one.txt", "one");
    m_Server.Start();
    CStoreClient& client = JoinedStoreClient("Sender");
    // The library's own receive-side ids, short and malformed.
    for (u8 nId : {u8(ID_FILE_LIST_TRANSFER_HEADER), u8(ID_FILE_LIST_TRANSFER_FILE), u8(ID_FILE_LIST_REFERENCE_PUSH), u8(ID_DOWNLOAD_PROGRESS)})
    {
        const char aMessage[2] = {static_cast<char>(nId), 0};
        client.Peer()->Send(aMessage, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
        client.Peer()->Send(aMessage, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    }
    client.Send(ID_FILE_REQUEST, {0, 0, 0});
    EXPECT_TRUE(RequestSpawn(client));
}

TEST_F(StoreRoadTest, AcknowledgementsThatAnswerNoPartDoNotRunThePushAhead)
{
    WriteStoreFile("big.bin", Pattern(6 * 1048576, 6));
    m_Server.Start();
    // A bare peer: no transfer of its own, so it acknowledges nothing by itself.
    CPlayerClient raw;
    ASSERT_TRUE(raw.Connect(static_cast<u16>(m_Server.Port())));
    u32 nParts = 0;
    bool bJoined = false;
    auto Pump = [&](int nFrames, auto pred) { PumpBarePeer(m_Server, raw, nParts, bJoined, nFrames, pred); };
    raw.Send(ID_JOIN_REQUEST, JoinRequest("Bare"));
    Pump(1500, [&] { return bJoined; });
    ASSERT_TRUE(bJoined);

    const Sha1Hash hash = Sha1Of(Pattern(6 * 1048576, 6));
    std::vector<u8> request = {1, 0, 0};
    request.insert(request.end(), hash.begin(), hash.end());
    raw.Send(ID_FILE_REQUEST, request);
    Pump(3000, [&] { return nParts >= 1; });
    ASSERT_EQ(nParts, 1u);

    // Ten acknowledgements for one part: one is taken, the rest stop at the
    // server, so one more part comes. No frame runs until the
    // server's library holds all ten, so that they are handled in one receive
    // step: spread over frames, a later one would answer the part that the
    // first released, as an honest client's would. Each goes with a receipt,
    // which the bare peer's library hands over once the server's has it.
    const char aAck[3] = {static_cast<char>(ID_FILE_LIST_REFERENCE_PUSH_ACK), 0, 0};
    for (int i = 0; i < 10; ++i)
        raw.m_pPeer->Send(aAck, 3, HIGH_PRIORITY, RELIABLE_ORDERED_WITH_ACK_RECEIPT, 1, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    u32 nReceipts = 0;
    for (int i = 0; i < 5000 && nReceipts < 10; ++i)
    {
        for (RakNet::Packet* p = raw.m_pPeer->Receive(); p; raw.m_pPeer->DeallocatePacket(p), p = raw.m_pPeer->Receive())
        {
            if (p->length > 0 && p->data[0] == ID_SND_RECEIPT_ACKED)
                ++nReceipts;
            if (p->length > 0 && p->data[0] == ID_FILE_LIST_REFERENCE_PUSH)
                ++nParts;
        }
        if (nReceipts < 10)
            usleep(1000);
    }
    ASSERT_EQ(nReceipts, 10u);
    Pump(3000, [&] { return nParts >= 2; });
    Pump(300, [] { return false; });
    // The gate itself is exact (see the unit test); here the read thread may
    // push the next part while the spare ones are still being handled, and
    // such a part takes one of them, as it would take an honest client's. The
    // file has six parts: without the gate all six come at once.
    EXPECT_GE(nParts, 2u);
    EXPECT_LT(nParts, 6u);
}

TEST_F(StoreRoadTest, AnUnansweredLastPartIsForgottenWhenItsRecipientLeaves)
{
    WriteStoreFile("small.bin", "one part");
    WriteStoreFile("big.bin", Pattern(6 * 1048576, 7));
    m_Server.Start();
    // A bare peer that leaves without answering its last part and comes back
    // from the same address.
    CPlayerClient raw;
    ASSERT_TRUE(raw.Connect(static_cast<u16>(m_Server.Port())));
    u32 nParts = 0;
    bool bJoined = false;
    auto Pump = [&](int nFrames, auto pred) { PumpBarePeer(m_Server, raw, nParts, bJoined, nFrames, pred); };
    auto Request = [&](const std::string& strContents) {
        const Sha1Hash hash = Sha1Of(strContents);
        std::vector<u8> request = {1, 0, 0};
        request.insert(request.end(), hash.begin(), hash.end());
        raw.Send(ID_FILE_REQUEST, request);
    };
    raw.Send(ID_JOIN_REQUEST, JoinRequest("Leaver"));
    Pump(1500, [&] { return bJoined; });
    ASSERT_TRUE(bJoined);
    Request("one part");
    Pump(3000, [&] { return nParts >= 1; });
    ASSERT_EQ(nParts, 1u);

    raw.Disconnect();
    Pump(3000, [&] { return g_pServer->GetPlayerPool()->GetPlayer(0) == nullptr; });
    ASSERT_EQ(g_pServer->GetPlayerPool()->GetPlayer(0), nullptr);
    // Back from the same address: the peer is stopped, its threads with it,
    // and started again on its port, so that nothing here reads the list of
    // connections its update thread was still closing.
    const u16 nLocalPort = raw.m_pPeer->GetMyBoundAddress().GetPort();
    raw.m_pPeer->Shutdown(0);
    RakNet::SocketDescriptor socket(nLocalPort, "127.0.0.1");
    ASSERT_EQ(raw.m_pPeer->Startup(1, &socket, 1), RakNet::RAKNET_STARTED);
    bool bStarted = false;
    Pump(3000, [&] {
        bStarted = bStarted || raw.m_pPeer->Connect("127.0.0.1", static_cast<u16>(m_Server.Port()), "", 1) ==
                                   RakNet::CONNECTION_ATTEMPT_STARTED;
        return bStarted && g_pServer->GetConnectionState(0) == 1;
    });
    ASSERT_EQ(g_pServer->GetConnectionState(0), 1);
    bJoined = false;
    nParts = 0;
    raw.Send(ID_JOIN_REQUEST, JoinRequest("Again"));
    Pump(1500, [&] { return bJoined; });
    ASSERT_TRUE(bJoined);
    // Nothing sent to this address is unanswered any more.
    EXPECT_FALSE(g_ServerFileListCB.TakeAcknowledgement(g_pNetwork->GetPlayerAddress(0)));
    Request(Pattern(6 * 1048576, 7));
    Pump(3000, [&] { return nParts >= 1; });
    ASSERT_EQ(nParts, 1u);

    // Two acknowledgements for one part: the newcomer inherits no count, so
    // one more part comes.
    const char aAck[3] = {static_cast<char>(ID_FILE_LIST_REFERENCE_PUSH_ACK), 0, 0};
    for (int i = 0; i < 2; ++i)
        raw.m_pPeer->Send(aAck, 3, HIGH_PRIORITY, RELIABLE_ORDERED, 1, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    Pump(3000, [&] { return nParts >= 2; });
    Pump(300, [] { return false; });
    // The gate itself is exact (see the unit test); here the read thread may
    // push the next part while the spare ones are still being handled, and
    // such a part takes one of them, as it would take an honest client's. The
    // file has six parts: without the gate all six come at once.
    EXPECT_GE(nParts, 2u);
    EXPECT_LT(nParts, 6u);
}

TEST_F(StoreRoadTest, AStoreWithALinkCycleAndAFifoStarts)
{
    WriteStoreFile("inner/file.txt", "inner");
    ASSERT_EQ(symlink(StorePath("").c_str(), StorePath("loop").c_str()), 0);
    ASSERT_EQ(symlink("..", StorePath("inner/up").c_str()), 0);
    ASSERT_EQ(mkfifo(StorePath("pipe").c_str(), 0600), 0);
    m_Server.Start();
    CStoreClient& client = JoinedStoreClient("Looper");
    const std::vector<SStoreListEntry> list = client.StoreList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].strName, "inner/file.txt");
}

// A link to the store's parent would offer server.cfg with its passwords, the
// ban list, the log and the plugins; links to the folders that hold the store
// are loops through it and are skipped with a log line, at any depth. A link
// to a folder elsewhere is still followed and served.
TEST_F(StoreRoadTest, LinksToTheFoldersHoldingTheStoreAreSkippedAndOthersFollowed)
{
    TempDir outside;
    outside.WriteFile("content.txt", "outside content");
    ASSERT_EQ(symlink(m_Server.Dir().Path().c_str(), outside.File("back").c_str()), 0);
    WriteStoreFile("own.txt", "own");
    ASSERT_EQ(symlink("..", StorePath("up").c_str()), 0);
    ASSERT_EQ(symlink("../..", StorePath("top").c_str()), 0);
    ASSERT_EQ(symlink(outside.Path().c_str(), StorePath("ext").c_str()), 0);
    m_Server.Start("adminpass NotForClients\n");

    CStoreClient& client = JoinedStoreClient("Climber");
    std::vector<std::string> names;
    for (const SStoreListEntry& entry : client.StoreList())
        names.push_back(entry.strName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ext/content.txt", "own.txt"}));

    const u16 nSet = client.PrepareReceive();
    client.RequestFiles(nSet, {Sha1Of("outside content"), Sha1Of(m_Server.Dir().ReadFile("server.cfg"))});
    ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
    ASSERT_EQ(client.Files().size(), 1u);
    EXPECT_EQ(client.Files()[0].strName, "ext/content.txt");

    for (const char* szName : {"up", "top", "ext/back"})
        EXPECT_NE(m_Server.Log().find(std::string("[STORE] Folder '") + szName +
                                      "' skipped: it leads back to the store or to a folder holding it."),
                  std::string::npos)
            << szName;
}
