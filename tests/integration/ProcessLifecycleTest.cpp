// The real zelk-server binary: banner and start lines, orderly shutdown on
// each quit signal, and the exit when its port is taken.
#include "support/ProcessRunner.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int START_TIMEOUT_MS = 20000;
constexpr int EXIT_TIMEOUT_MS = 20000;

const std::string BANNER = "\n Zelk Server\n ----------------------------\n v0.4\n\n";
// The custom weapon loader's line of an empty store, written before the network starts.
const std::string NO_WEAPONS = "[WEAPONS] No custom weapons to load.\n";

class QuitSignal : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(QuitSignal, GivesOrderlyShutdownAndExitZero)
{
    TempDir dir;
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\nmaxplayers 12\n");
    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(runner.WaitForOutput("Max players", START_TIMEOUT_MS)) << runner.Stdout();

    ASSERT_TRUE(runner.Signal(GetParam()));
    ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
    EXPECT_EQ(runner.ExitCode(), 0);

    const std::string strExpected = BANNER + NO_WEAPONS + "** Started Zelk 0.4 Server **\n Port: " + std::to_string(nPort) +
                                    "\n Max players: 12\n\n** Shutting down server **\n";
    EXPECT_EQ(runner.Stdout(), strExpected);
    EXPECT_EQ(runner.Stderr(), "");
    // The start and shutdown lines are for the console only.
    EXPECT_EQ(dir.ReadFile("server_log.txt"), BANNER + NO_WEAPONS);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param)
                             {
                             case SIGINT: return std::string("Interrupt");
                             case SIGTERM: return std::string("Terminate");
                             case SIGHUP: return std::string("HangUp");
                             default: return std::string("Quit");
                             }
                         });

TEST(ProcessStart, TakenPortLogsTheLineAndExitsOne)
{
    // Hold the port with a plain UDP socket on every address.
    const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(nSocket, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t nLength = sizeof(address);
    ASSERT_EQ(bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength), 0);
    const int nPort = ntohs(address.sin_port);

    TempDir dir;
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n");
    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
    close(nSocket);
    EXPECT_EQ(runner.ExitCode(), 1);

    const std::string strLine = "Unable to start server on host:  port: " + std::to_string(nPort) + ". Port in use?\n";
    // The network library may print a bind error of its own before it.
    EXPECT_EQ(runner.Stdout().rfind(BANNER, 0), 0u);
    EXPECT_NE(runner.Stdout().find(strLine), std::string::npos) << runner.Stdout();
    EXPECT_EQ(dir.ReadFile("server_log.txt"), BANNER + NO_WEAPONS + strLine);
}

TEST(ProcessStart, PortOutsideSixteenBitsIsRefused)
{
    TempDir dir;
    dir.WriteFile("server.cfg", "port 70000\n");
    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
    EXPECT_EQ(runner.ExitCode(), 1);
    EXPECT_NE(runner.Stdout().find("Unable to start server on host:  port: 70000. Port in use?\n"), std::string::npos);
}

TEST(ProcessStart, UnwritableLogFileLeavesConsoleOutput)
{
    TempDir dir;
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\n");
    // A folder of that name cannot be opened for append, even by root.
    ASSERT_EQ(mkdir(dir.File("server_log.txt").c_str(), 0755), 0);
    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(runner.WaitForOutput("Max players", START_TIMEOUT_MS)) << runner.Stdout();
    ASSERT_TRUE(runner.Signal(SIGINT));
    ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
    EXPECT_EQ(runner.ExitCode(), 0);
    EXPECT_EQ(runner.Stdout().rfind("Failed to open server_log.txt in append mode.\n" + BANNER, 0), 0u) << runner.Stdout();
}
