// "zelk-svr.banlist": bans append, unbans rewrite without the address, the
// file is loaded into the network's ban list at start-up.
#include "support/TestServer.h"

#include "core/CServer.h"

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
