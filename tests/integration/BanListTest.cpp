// "zelk-svr.banlist": bans append, unbans rewrite without the address, the
// file is loaded into the network's ban list at start-up.
#include "support/RakNetConnect.h"
#include "support/TestServer.h"

#include "core/CServer.h"
#include "support/ProcessRunner.h"
#include "support/TempDir.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const char* const BAN_LIST = "zelk-svr.banlist";
const char* const OLD_BAN_LIST = "zelk-svr.banlist.old";

// What the library answers a RakNet client on loopback that connects to the
// port: ID_CONNECTION_BANNED, ID_CONNECTION_REQUEST_ACCEPTED, or -1.
int ConnectAnswer(int nPort)
{
    RakNet::RakPeerInterface* pPeer = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor socket(0, "127.0.0.1");
    int nAnswer = -1;
    if (pPeer->Startup(1, &socket, 1) == RakNet::RAKNET_STARTED)
        nAnswer = ConnectAndWaitForAnswer(pPeer, static_cast<u16>(nPort), 10000);
    if (nAnswer != ID_CONNECTION_BANNED && nAnswer != ID_CONNECTION_REQUEST_ACCEPTED)
        nAnswer = -1;
    pPeer->Shutdown(0);
    RakNet::RakPeerInterface::DestroyInstance(pPeer);
    return nAnswer;
}

// The file-size limit of the server process below: its ban list is larger,
// its log and captured output stay far below.
constexpr rlim_t FILE_SIZE_LIMIT = 64 * 1024;

void LimitFileSize()
{
    struct rlimit limit;
    limit.rlim_cur = FILE_SIZE_LIMIT;
    limit.rlim_max = FILE_SIZE_LIMIT;
    setrlimit(RLIMIT_FSIZE, &limit);
}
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

// A missing list cannot bring the ban back: the unban is no failure, and
// the log does not call it one.
TEST(BanList, UnbanWithoutListFileLiftsTheBanAndLogsNoFailure)
{
    TestServer server;
    server.Start();
    CServer& s = *server.Server();
    s.BanIP("1.2.3.4");
    ASSERT_TRUE(std::remove(server.Dir().File(BAN_LIST).c_str()) == 0);

    EXPECT_TRUE(s.UnbanIP("1.2.3.4"));
    EXPECT_FALSE(s.IsBanned("1.2.3.4"));
    EXPECT_EQ(server.Log().find("Failed to unban"), std::string::npos) << server.Log();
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

    EXPECT_FALSE(s.UnbanIP("1.2.3.4"));
    // The address stays banned: memory agrees with the list a restart loads.
    EXPECT_TRUE(s.IsBanned("1.2.3.4"));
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

    EXPECT_EQ(ConnectAnswer(nPort), ID_CONNECTION_BANNED);
    ASSERT_TRUE(runner.Signal(SIGTERM));
    EXPECT_TRUE(runner.WaitForExit(20000));
}

// A ban added to a hand-edited list whose last line has no line end starts a
// line of its own, so that the two addresses do not run together.
TEST(BanList, BanAfterALastLineWithoutLineEndStartsANewLine)
{
    TestServer server;
    server.Dir().WriteFile(BAN_LIST, "10.0.0.4");
    server.Start();
    CServer& s = *server.Server();
    s.BanIP("1.2.3.4");
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "10.0.0.4\n1.2.3.4\n");
    EXPECT_TRUE(s.UnbanIP("10.0.0.4"));
    EXPECT_EQ(server.Dir().ReadFile(BAN_LIST), "1.2.3.4\n");
}

// The real binary under a file-size limit smaller than its ban list: the
// unban's new list and the ban's appended line cannot be written. The server
// lives on (SIGXFSZ ignored), the unban entry answers 0 and the address
// stays banned, as the untouched list says; the ban holds in memory and the
// log says it could not be written.
TEST(BanList, RealServerWhoseListCannotBeWrittenKeepsBansAndListInStep)
{
    TempDir dir;
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\nplugins banops\n");
    std::filesystem::copy_file(std::string(ZELK_TEST_PLUGIN_DIR) + "/banops.so", dir.File("plugins/banops.so"));
    std::string strList = "127.0.0.1\n";
    for (u32 i = 0; strList.size() <= FILE_SIZE_LIMIT + 1024; ++i)
        strList += "10." + std::to_string((i >> 16) & 255) + "." + std::to_string((i >> 8) & 255) + "." +
                   std::to_string(i & 255) + "\n";
    dir.WriteFile(BAN_LIST, strList);
    dir.WriteFile("banops.cfg", "unban 127.0.0.1\nban 9.9.9.9\n");

    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path(), ZELK_SERVER_BINARY, &LimitFileSize));
    if (!runner.WaitForOutput("[banops] done", 20000))
    {
        runner.WaitForExit(1000);
        FAIL() << "exit code " << runner.ExitCode() << "\n" << runner.Stdout();
    }
    const std::string strOutput = runner.Stdout();
    EXPECT_NE(strOutput.find("[banops] unban 127.0.0.1 -> 0, banned 1"), std::string::npos) << strOutput;
    EXPECT_NE(strOutput.find("Failed to unban address 127.0.0.1 due to failure to write banlist."), std::string::npos);
    EXPECT_NE(strOutput.find("[banops] ban 9.9.9.9 -> 1, banned 1"), std::string::npos) << strOutput;
    EXPECT_NE(strOutput.find("Failed to add address 9.9.9.9 to banlist; the ban lasts until the server stops."),
              std::string::npos);
    EXPECT_TRUE(dir.ReadFile(BAN_LIST) == strList);
    EXPECT_FALSE(dir.Exists("zelk-svr.banlist.new"));
    EXPECT_EQ(ConnectAnswer(nPort), ID_CONNECTION_BANNED);

    ASSERT_TRUE(runner.Signal(SIGTERM));
    ASSERT_TRUE(runner.WaitForExit(20000));
    EXPECT_EQ(runner.ExitCode(), 0);
}

// The real binary, its list removed by hand while it runs: the unban entry
// answers 1, the address can connect again, and nothing is logged as failed.
TEST(BanList, RealServerUnbanWithoutListFileLogsNoFailure)
{
    TempDir dir;
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\nplugins banops\n");
    std::filesystem::copy_file(std::string(ZELK_TEST_PLUGIN_DIR) + "/banops.so", dir.File("plugins/banops.so"));
    dir.WriteFile("banops.cfg", "ban 127.0.0.1\nremove zelk-svr.banlist\nunban 127.0.0.1\n");

    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(runner.WaitForOutput("[banops] done", 20000)) << runner.Stdout();
    const std::string strOutput = runner.Stdout();
    EXPECT_NE(strOutput.find("[banops] ban 127.0.0.1 -> 1, banned 1"), std::string::npos) << strOutput;
    EXPECT_NE(strOutput.find("[banops] remove zelk-svr.banlist -> 0"), std::string::npos) << strOutput;
    EXPECT_NE(strOutput.find("[banops] unban 127.0.0.1 -> 1, banned 0"), std::string::npos) << strOutput;
    EXPECT_EQ(strOutput.find("Failed to unban"), std::string::npos) << strOutput;
    EXPECT_FALSE(dir.Exists(BAN_LIST));
    EXPECT_EQ(ConnectAnswer(nPort), ID_CONNECTION_REQUEST_ACCEPTED);

    ASSERT_TRUE(runner.Signal(SIGTERM));
    ASSERT_TRUE(runner.WaitForExit(20000));
    EXPECT_EQ(runner.ExitCode(), 0) << runner.Stderr();
    EXPECT_EQ(dir.ReadFile("server_log.txt").find("Failed to unban"), std::string::npos);
}
