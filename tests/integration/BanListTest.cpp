// "zelk-svr.banlist": bans append, unbans rewrite without the address, the
// file is loaded into the network's ban list at start-up.
#include "support/TestServer.h"

#include "core/CServer.h"
#include "support/ProcessRunner.h"
#include "support/TempDir.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
const char* const BAN_LIST = "zelk-svr.banlist";
const char* const OLD_BAN_LIST = "zelk-svr.banlist.old";
} // namespace

TEST(BanList, BanAppendsEveryTimeAndUnbanRemovesAllCopies)
{
    TestServer server;
    server.Start();
    CServer& s = *server.Server();
    EXPECT_FALSE(server.Dir().Exists(BAN_LIST));

    s.BanIP("1.2.3.4");
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "1.2.3.4\n");
    s.BanIP("1.2.3.4");
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "1.2.3.4\n1.2.3.4\n");
    EXPECT_TRUE(s.IsBanned("1.2.3.4"));

    s.UnbanIP("1.2.3.4");
    EXPECT_FALSE(s.IsBanned("1.2.3.4"));
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "");
    EXPECT_EQ(server.Dir().ReadFile(OLD_BAN_LIST), "1.2.3.4\n1.2.3.4\n");
}

TEST(BanList, UnbanKeepsOtherAddressesAndThePreviousList)
{
    TestServer server;
    server.Dir().WriteFile(BAN_LIST, "1.2.3.4\n5.6.7.8\n");
    server.Dir().WriteFile(OLD_BAN_LIST, "stale\n");
    server.Start();
    CServer& s = *server.Server();
    EXPECT_TRUE(s.IsBanned("1.2.3.4"));
    EXPECT_TRUE(s.IsBanned("5.6.7.8"));

    s.UnbanIP("1.2.3.4");
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "5.6.7.8\n");
    EXPECT_EQ(server.Dir().ReadFile(OLD_BAN_LIST), "1.2.3.4\n5.6.7.8\n");
    EXPECT_FALSE(s.IsBanned("1.2.3.4"));
    EXPECT_TRUE(s.IsBanned("5.6.7.8"));
}

TEST(BanList, WordsOnOneLineLoadAndAreRewrittenOnePerLine)
{
    TestServer server;
    server.Dir().WriteFile(BAN_LIST, "10.0.0.1 10.0.0.2\t10.0.0.3\n\n  10.0.0.4");
    server.Start();
    CServer& s = *server.Server();
    for (const char* szAddress : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"})
        EXPECT_TRUE(s.IsBanned(szAddress)) << szAddress;

    s.UnbanIP("10.0.0.3");
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "10.0.0.1\n10.0.0.2\n10.0.0.4\n");
}

TEST(BanList, UnbanWithoutListFileLogsAndStillLiftsTheBan)
{
    TestServer server;
    server.Start();
    CServer& s = *server.Server();
    s.BanIP("1.2.3.4");
    ASSERT_TRUE(std::remove(server.Dir().File(BAN_LIST).c_str()) == 0);

    s.UnbanIP("1.2.3.4");
    EXPECT_FALSE(s.IsBanned("1.2.3.4"));
    EXPECT_NE(server.Log().find("Failed to unban address 1.2.3.4 due to failure to rename banlist.\n\n"), std::string::npos);
    EXPECT_FALSE(server.Dir().Exists(BAN_LIST));
}

TEST(BanList, MissingFileMeansNoBansAndNoMessage)
{
    TestServer server;
    server.Start();
    EXPECT_FALSE(server.Server()->IsBanned("1.2.3.4"));
    EXPECT_EQ(server.Log().find("ban"), std::string::npos);
}

TEST(BanList, OnlyDottedAddressesAreBannedOrWritten)
{
    TestServer server;
    server.Start();
    CServer& s = *server.Server();
    const char* const refused[] = {"", " ", "1.2.3.4\n5.6.7.8", "1.2.3.4 5.6.7.8", "1.2.3", "1.2.3.4.5", "1.2.3.256",
                                   "1.2.3.-1", "a.b.c.d", "0001.2.3.4", "1.2.3.4\n", "1234567890123456789012"};
    for (const char* szAddress : refused)
    {
        s.BanIP(szAddress);
        EXPECT_FALSE(s.IsBanned(szAddress)) << '"' << szAddress << '"';
    }
    EXPECT_FALSE(server.Dir().Exists(BAN_LIST));
    EXPECT_FALSE(IsBanAddress(nullptr));

    s.BanIP("255.0.*.9");
    EXPECT_TRUE(s.IsBanned("255.0.*.9"));
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "255.0.*.9\n");
    // An unban of a malformed text leaves the list alone.
    s.UnbanIP("255.0.*.9\n");
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "255.0.*.9\n");
    EXPECT_FALSE(server.Dir().Exists(OLD_BAN_LIST));
}

// The new list cannot be written (a folder stands where it would go): the
// list stays as it was, so the next start still loads every ban.
TEST(BanList, UnbanThatCannotWriteKeepsTheList)
{
    TestServer server;
    server.Dir().WriteFile(BAN_LIST, "1.2.3.4\n5.6.7.8\n");
    ASSERT_EQ(mkdir(server.Dir().File("zelk-svr.banlist.new").c_str(), 0700), 0);
    server.Start();
    CServer& s = *server.Server();

    s.UnbanIP("1.2.3.4");
    EXPECT_FALSE(s.IsBanned("1.2.3.4"));
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "1.2.3.4\n5.6.7.8\n");
    EXPECT_NE(server.Log().find("Failed to unban address 1.2.3.4 due to failure to write banlist."), std::string::npos);
    server.Stop();

    TestServer restarted;
    restarted.Dir().WriteFile(BAN_LIST, server.Dir().ReadFile(BAN_LIST));
    restarted.Start();
    EXPECT_TRUE(restarted.Server()->IsBanned("1.2.3.4"));
    EXPECT_TRUE(restarted.Server()->IsBanned("5.6.7.8"));
}

// The real binary loads the list at start: a banned address is refused by
// the library when it connects.
TEST(BanList, RealServerRefusesAnAddressBannedBeforeItStarted)
{
    TempDir dir;
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n");
    dir.WriteFile(BAN_LIST, "127.0.0.1\n");
    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(runner.WaitForOutput("Max players", 20000)) << runner.Stdout();

    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor socket(0, "127.0.0.1");
    ASSERT_EQ(pPeer->Startup(1, &socket, 1), RakNet::RAKNET_STARTED);
    ASSERT_EQ(pPeer->Connect("127.0.0.1", static_cast<unsigned short>(nPort), "", 1), RakNet::CONNECTION_ATTEMPT_STARTED);
    int nAnswer = -1;
    for (int i = 0; i < 5000 && nAnswer < 0; ++i)
    {
        for (RakNet::Packet* p = pPeer->Receive(); p; pPeer->DeallocatePacket(p), p = pPeer->Receive())
            if (p->length > 0 && (p->data[0] == ID_CONNECTION_BANNED || p->data[0] == ID_CONNECTION_REQUEST_ACCEPTED))
                nAnswer = p->data[0];
        usleep(2000);
    }
    pPeer->Shutdown(0);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    EXPECT_EQ(nAnswer, ID_CONNECTION_BANNED);
    ASSERT_TRUE(runner.Signal(SIGTERM));
    EXPECT_TRUE(runner.WaitForExit(20000));
}
