// The store road under hostile requests and a store that changes while the
// server runs: a request that can neither start nor wait is dropped before
// any file is checked, a changed file is logged once however often it is
// asked for, and a file that shrinks, vanishes or becomes a FIFO during its
// push still ends the push: it goes out padded, the set completes and the
// download gate opens.
#include "StoreFixture.h"

#include "net/FileHandlers.h"
#include "support/TextCount.h"
#include "shared/network/MessageIds.h"

#include "RakPeerInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string Bytes(size_t nSize, u8 nSeed)
{
    std::string s(nSize, '\0');
    u32 x = nSeed * 2654435761u + 7;
    for (char& c : s)
    {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>((x >> 24) | 1);
    }
    return s;
}

// 185 naming one hash nCopies times.
std::vector<u8> Request(u16 nSetId, const Sha1Hash& hash, u32 nCopies)
{
    std::vector<u8> out = {static_cast<u8>(nCopies), static_cast<u8>(nSetId >> 8), static_cast<u8>(nSetId & 0xFF)};
    for (u32 i = 0; i < nCopies; ++i)
        out.insert(out.end(), hash.begin(), hash.end());
    return out;
}

} // namespace

TEST_F(StoreRoadTest, ARequestThatCannotWaitIsNotCheckedAndAChangedFileIsLoggedOnce)
{
    const std::string strBig = Bytes(2 * 1048576, 1);
    WriteStoreFile("big.bin", strBig);
    WriteStoreFile("changed.txt", "as it was at start-up");
    WriteStoreFile("small.txt", "small");
    m_Server.Start();
    WriteStoreFile("changed.txt", "changed");
    const std::string strLine = "[STORE] 'changed.txt' has changed since start-up and is not sent.";

    // A bare peer acknowledges no part, so its first push stays running: four
    // requests wait behind it, and the sixth, 255 copies of the changed
    // file's hash, is dropped before any of it is looked at. The scoreboard
    // request behind it on the same channel tells when it has been handled.
    CPlayerClient& raw = NewClient();
    raw.Send(ID_JOIN_REQUEST, JoinRequest("Bare"));
    ASSERT_TRUE(RunUntil([&] { return raw.Find(ID_JOIN_ACCEPTED) != nullptr; }));
    raw.Send(ID_FILE_REQUEST, Request(1, Sha1Of(strBig), 1));
    for (u32 i = 0; i < MAX_WAITING_FILE_REQUESTS; ++i)
        raw.Send(ID_FILE_REQUEST, Request(1, Sha1Of("small"), 1));
    raw.Send(ID_FILE_REQUEST, Request(1, Sha1Of("as it was at start-up"), 255));
    raw.Send(ID_SCOREBOARD_REQUEST, {});
    ASSERT_TRUE(RunUntil([&] { return raw.Find(ID_SCOREBOARD) != nullptr; }));
    EXPECT_FALSE(LogHas("changed.txt"));

    // Served requests check the file: its line comes once, for every request
    // and every player after, and the file is never sent.
    for (const char* szName : {"First", "Second"})
    {
        CStoreClient& client = JoinedStoreClient(szName);
        for (int i = 0; i < 3; ++i)
        {
            const u16 nSet = client.PrepareReceive();
            client.Send(ID_FILE_REQUEST, Request(nSet, Sha1Of("as it was at start-up"), 255));
            ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
            EXPECT_TRUE(client.Files().empty());
        }
        // The same request with a good file beside the copies: that one once.
        const u16 nSet = client.PrepareReceive();
        std::vector<u8> request = Request(nSet, Sha1Of("as it was at start-up"), 200);
        const Sha1Hash small = Sha1Of("small");
        for (int i = 0; i < 55; ++i)
            request.insert(request.end(), small.begin(), small.end());
        request[0] = 255;
        client.Send(ID_FILE_REQUEST, request);
        ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
        ASSERT_EQ(client.Files().size(), 1u);
        EXPECT_EQ(client.Files()[0].strName, "small.txt");
        ASSERT_TRUE(RunUntilStore([&] { return !PlayerOf(client)->IsDownloadPending(); }));
    }
    EXPECT_EQ(CountOf(m_Server.Log(), strLine), 1u);
    EXPECT_EQ(CountOf(m_Server.Log(), "changed.txt"), 1u);
}

TEST_F(StoreRoadTest, AFileThatShrinksVanishesOrBecomesAFifoDuringItsPushGoesOutPaddedAndThePushEnds)
{
    // Two parts: the second is read only once the client has answered the
    // first, and the client reads nothing until the file has changed.
    const size_t nSize = 1048576 + 4096;
    struct SCase
    {
        const char* szName;
        void (*Change)(const std::string& strPath);
    };
    const SCase cases[] = {
        {"shrinks.bin", [](const std::string& strPath) { ASSERT_EQ(truncate(strPath.c_str(), 100), 0); }},
        {"vanishes.bin", [](const std::string& strPath) { ASSERT_EQ(unlink(strPath.c_str()), 0); }},
        {"fifo.bin",
         [](const std::string& strPath) {
             ASSERT_EQ(unlink(strPath.c_str()), 0);
             ASSERT_EQ(mkfifo(strPath.c_str(), 0600), 0);
         }},
    };
    u8 nSeed = 10;
    for (const SCase& c : cases)
        WriteStoreFile(c.szName, Bytes(nSize, nSeed++));
    WriteStoreFile("zz_after.txt", "after it");
    m_Server.Start();

    nSeed = 10;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const std::string strBytes = Bytes(nSize, nSeed++);
        CStoreClient& client = JoinedStoreClient(std::string("Get_") + c.szName[0]);
        ASSERT_TRUE(PlayerOf(client)->IsDownloadPending());
        // What has reached the client's socket.
        const u64 nBefore = client.DatagramBytesReceived();
        client.RequestFiles(client.PrepareReceive(), {Sha1Of(strBytes), Sha1Of("after it")});
        // Frames only: the first part goes out and reaches the client, which
        // does not answer it while it is not polled.
        ASSERT_TRUE(RunUntil([&] { return client.DatagramBytesReceived() >= nBefore + 1048576; }));
        c.Change(StorePath(c.szName));
        const bool bEnded = RunUntilStore([&] { return client.IsSetComplete() && !PlayerOf(client)->IsDownloadPending(); });
        // A reader that blocked on the FIFO is let go, so that the server can stop.
        const int nFd = open(StorePath(c.szName).c_str(), O_WRONLY | O_NONBLOCK);
        if (nFd >= 0)
            close(nFd);
        ASSERT_TRUE(bEnded);

        // The file came whole in length, what could not be read as zeros; the
        // file after it came as it is.
        const SReceivedFile* pFile = client.FindFile(c.szName);
        ASSERT_NE(pFile, nullptr);
        ASSERT_EQ(pFile->data.size(), nSize);
        EXPECT_TRUE(std::string(pFile->data.begin(), pFile->data.begin() + 1048576) == strBytes.substr(0, 1048576));
        EXPECT_EQ(std::string(pFile->data.begin() + 1048576, pFile->data.end()), std::string(4096, '\0'));
        ASSERT_NE(client.FindFile("zz_after.txt"), nullptr);
        EXPECT_EQ(std::string(client.FindFile("zz_after.txt")->data.begin(), client.FindFile("zz_after.txt")->data.end()), "after it");
        const std::string strLine =
            std::string("[STORE] '") + c.szName + "' changed on disk during a push and went out padded with zeros; it is not sent again.";
        EXPECT_EQ(CountOf(m_Server.Log(), strLine), 1u);
        EXPECT_TRUE(RequestSpawn(client));

        // Asked for again, it is left out without another line.
        client.RequestFiles(client.PrepareReceive(), {Sha1Of(strBytes)});
        ASSERT_TRUE(RunUntilStore([&] { return client.IsSetComplete(); }));
        EXPECT_TRUE(client.Files().empty());
        EXPECT_EQ(CountOf(m_Server.Log(), c.szName), 1u);
    }
}
