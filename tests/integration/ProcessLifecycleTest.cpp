// The real zelk-server binary: banner and start lines, orderly shutdown on
// each quit signal, the exit when its port is taken, the config mistakes it
// reports, and a log file that keeps its lines when the process is killed,
// also while a plugin holds a frame for ever.
#include "support/ProcessRunner.h"
#include "support/TempDir.h"
#include "support/TextCount.h"
#include "support/TestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

namespace
{
// Copies a built test plugin into the folder's plugins/.
void AddTestPlugin(const TempDir& dir, const std::string& strName)
{
    std::filesystem::create_directories(dir.File("plugins"));
    std::filesystem::copy_file(std::string(ZELK_TEST_PLUGIN_DIR) + "/" + strName + ".so", dir.File("plugins/" + strName + ".so"),
                               std::filesystem::copy_options::overwrite_existing);
}

// Polls a file of the folder (not the captured output) until it holds the text.
bool WaitForFileText(const TempDir& dir, const std::string& strName, const std::string& strText, int nTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (dir.ReadFile(strName).find(strText) == std::string::npos)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct StartMistake
{
    const char* szName;
    // Config lines and the expected log text; "{port}" stands for a free port.
    std::string strConfig;
    std::string strExpected;
};

void PrintTo(const StartMistake& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

std::string WithPort(std::string strText, int nPort)
{
    for (size_t nAt = strText.find("{port}"); nAt != std::string::npos; nAt = strText.find("{port}"))
        strText.replace(nAt, 6, std::to_string(nPort));
    return strText;
}

std::string PortMistake(const std::string& strValue)
{
    return "Error: 'port' in config must be 1 to 65535, not " + strValue + "\nUnable to start server on host:  port: " + strValue +
           ". Port in use?\n";
}

std::string HostMistake(const std::string& strValue)
{
    return "Error: 'bindhost' in config must be a dotted IPv4 address, not '" + strValue +
           "'\nUnable to start server on host: " + strValue + " port: {port}. Port in use?\n";
}

const std::string LONG_HOST = "127.0.0.1" + std::string(31, '0');

std::vector<StartMistake> StartMistakeCases()
{
    return {
        {"PortAboveSixteenBits", "port 99999\n", PortMistake("99999")},
        {"PortNegative", "port -5\n", PortMistake("-5")},
        {"PortZero", "port 0\n", PortMistake("0")},
        {"BindHostNotAnAddress", "port {port}\nbindhost not-an-address\n", HostMistake("not-an-address")},
        {"BindHostShortForm", "port {port}\nbindhost 127.1\n", HostMistake("127.1")},
        {"BindHostName", "port {port}\nbindhost localhost\n", HostMistake("localhost")},
        // Longer than the library's descriptor holds.
        {"BindHostTooLong", "port {port}\nbindhost " + LONG_HOST + "\n", HostMistake(LONG_HOST)},
    };
}

class StartMistakes : public ::testing::TestWithParam<StartMistake>
{
};
} // namespace

// A port no socket can take, or a bind address that is no dotted IPv4
// address (which the library would bind as 255.255.255.255, where nobody
// reaches the server), end start-up like a port in use: the reason, the
// failure line, exit code 1, and the plugins already loaded hear nothing more.
TEST_P(StartMistakes, EndStartUpWithTheirReasonAndExitOne)
{
    const StartMistake& c = GetParam();
    TempDir dir;
    AddTestPlugin(dir, "lifecycle");
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "plugins lifecycle\n" + WithPort(c.strConfig, nPort));

    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS)) << runner.Stdout();
    EXPECT_EQ(runner.ExitCode(), 1);

    const std::string strExpected = WithPort(c.strExpected, nPort);
    const std::string strLog = dir.ReadFile("server_log.txt");
    EXPECT_NE(strLog.find(strExpected), std::string::npos) << strLog;
    EXPECT_NE(runner.Stdout().find(strExpected), std::string::npos) << runner.Stdout();
    EXPECT_EQ(runner.Stdout().find("** Started Zelk 0.4 Server **"), std::string::npos) << runner.Stdout();
    EXPECT_NE(strLog.find("lifecycle: ZelkPluginInit"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("lifecycle: OnServer"), std::string::npos) << strLog;
}

INSTANTIATE_TEST_SUITE_P(Config, StartMistakes, ::testing::ValuesIn(StartMistakeCases()),
                         [](const ::testing::TestParamInfo<StartMistake>& info) { return std::string(info.param.szName); });

// Trailing blanks are kept in the value but are no part of the address: the
// server binds to it and a client reaches it there.
TEST(ProcessStart, BindHostWithTrailingBlanksIsReachable)
{
    TempDir dir;
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\nbindhost 127.0.0.1 \t \n");
    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(runner.WaitForOutput("Max players", START_TIMEOUT_MS)) << runner.Stdout();

    CTestClient client;
    const char cNoPassword = '\0';
    EXPECT_EQ(client.Connect(static_cast<u16>(nPort), &cNoPassword, 1), CTestClient::EConnectResult::Accepted);
    ASSERT_TRUE(runner.Signal(SIGINT));
    ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
    EXPECT_EQ(runner.ExitCode(), 0);
}

// A server.cfg that is there but cannot be read starts on every default, as
// a missing one does, but says so: the operator would otherwise look for the
// server on the configured port.
TEST(ProcessStart, UnreadableConfigIsReportedAndTheDefaultsKept)
{
    struct SCase
    {
        const char* szName;
        bool bFolder;
        const char* szReason;
    };
    for (const SCase& c : {SCase{"folder", true, "Is a directory"}, SCase{"no read permission", false, "Permission denied"}})
    {
        SCOPED_TRACE(c.szName);
        // Permission bits do not stop root from reading.
        if (!c.bFolder && geteuid() == 0)
            continue;
        TempDir dir;
        if (c.bFolder)
        {
            ASSERT_EQ(mkdir(dir.File("server.cfg").c_str(), 0755), 0);
        }
        else
        {
            dir.WriteFile("server.cfg", "port " + std::to_string(FindFreeUdpPort()) + "\n");
            ASSERT_EQ(chmod(dir.File("server.cfg").c_str(), 0), 0);
        }

        // Hold the default port, so that the server shows it took the
        // default without listening on a well-known port; should another
        // socket that shares it hold it already, the server may start.
        const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(nSocket, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(8192);
        (void)bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));

        ProcessRunner runner;
        ASSERT_TRUE(runner.Start(dir.Path()));
        // Either the failure line or the start lines name the port.
        ASSERT_TRUE(runner.WaitForOutput("8192", START_TIMEOUT_MS)) << runner.Stdout();
        if (runner.Stdout().find("Port in use?") == std::string::npos)
        {
            ASSERT_TRUE(runner.WaitForOutput("Max players", START_TIMEOUT_MS)) << runner.Stdout();
            ASSERT_TRUE(runner.Signal(SIGINT));
        }
        ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
        close(nSocket);

        const std::string strWarning = std::string("Warning: could not read config file 'server.cfg': ") + c.szReason + "\n\n";
        EXPECT_EQ(runner.Stdout().rfind(BANNER + strWarning, 0), 0u) << runner.Stdout();
        EXPECT_EQ(dir.ReadFile("server_log.txt").rfind(BANNER + strWarning, 0), 0u);
        const std::string strOut = runner.Stdout();
        EXPECT_TRUE(strOut.find("Unable to start server on host:  port: 8192. Port in use?\n") != std::string::npos ||
                    strOut.find(" Port: 8192\n") != std::string::npos)
            << strOut;
    }
}

namespace
{
// Runs the binary on the folder until it has started, then stops it; the log.
std::string StartAndStop(const TempDir& dir)
{
    ProcessRunner runner;
    EXPECT_TRUE(runner.Start(dir.Path()));
    EXPECT_TRUE(runner.WaitForOutput("Max players", START_TIMEOUT_MS)) << runner.Stdout();
    EXPECT_TRUE(runner.Signal(SIGINT));
    EXPECT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
    EXPECT_EQ(runner.ExitCode(), 0);
    return dir.ReadFile("server_log.txt");
}
} // namespace

// A name given twice would load one library image twice: one init run twice,
// one static state shared by two plugin ids. Names are compared as the paths
// they load, after the cut to 31 characters, and case-sensitively, as the
// file system names them.
TEST(ProcessStart, RepeatedPluginIsSkippedAndCutNamesAreReported)
{
    TempDir dir;
    AddTestPlugin(dir, "lifecycle");
    const std::string strName31 = "abcdefghijklmnopqrstuvwxyz01234";
    dir.WriteFile("server.cfg", "port " + std::to_string(FindFreeUdpPort()) + "\nplugins lifecycle Lifecycle lifecycle " + strName31 +
                                    " " + strName31 + "tail\n");
    const std::string strLog = StartAndStop(dir);

    const std::string strExpected = "lifecycle: ZelkPluginInit id 0 of 1\n"
                                    "Loaded plugin: lifecycle\n\n"
                                    "Failed to load plugin: Lifecycle\n\n"
                                    "Plugin named twice, not loading again: lifecycle\n\n"
                                    "Failed to load plugin: " + strName31 + "\n\n"
                                    "Plugin name cut to 31 characters, dropped: tail\n"
                                    "Plugin named twice, not loading again: " + strName31 + "\n\n";
    EXPECT_EQ(strLog.rfind(BANNER + strExpected, 0), 0u) << strLog;
    EXPECT_EQ(CountOf(strLog, "ZelkPluginInit"), 1u) << strLog;
    EXPECT_EQ(CountOf(strLog, "lifecycle: OnServerShutdown"), 1u) << strLog;
}

// With 20 names of 30 characters the line is longer than one read (511) and
// the value longer than the setting (255): 8 whole names fit, and the ninth,
// which the limit falls in, is dropped whole with the rest. One line names
// everything dropped, from both pieces of the line.
TEST(ProcessStart, OverlongPluginListNamesWhatIsDropped)
{
    std::string strList;
    for (int i = 0; i < 20; ++i)
    {
        const std::string strNumber = (i < 10 ? "0" : "") + std::to_string(i);
        strList += (i ? " " : "") + ("plugin" + strNumber + std::string(22, 'x'));
    }
    ASSERT_EQ(strList.size(), 619u);
    TempDir dir;
    dir.WriteFile("server.cfg", "port " + std::to_string(FindFreeUdpPort()) + "\nplugins " + strList + "\n");
    const std::string strLog = StartAndStop(dir);

    std::string strExpected = "Plugin list in config cut to 255 characters, dropped: " + strList.substr(248) + "\n\n";
    for (int i = 0; i < 8; ++i)
        strExpected += "Failed to load plugin: " + strList.substr(static_cast<size_t>(i) * 31, 30) + "\n\n";
    EXPECT_EQ(strLog.rfind(BANNER + strExpected + NO_WEAPONS, 0), 0u) << strLog;
}

namespace
{
struct CutPluginCase
{
    const char* szName;
    // Written in front of "plugins ".
    std::string strIndent;
    // The list after the fillers, which end at the setting's character 246.
    std::string strTail;
    bool bLoads;
    std::string strDropped;
};

void PrintTo(const CutPluginCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class CutPluginList : public ::testing::TestWithParam<CutPluginCase>
{
};
} // namespace

// The head of a longer name left by a limit is the name of a library that is
// there: it is loaded only when the limit falls right after it. The limits are
// the setting's 255 characters and the end of one read of 511.
TEST_P(CutPluginList, LoadsOnlyWholeNames)
{
    const CutPluginCase& c = GetParam();
    // 7 names of 30 characters and one of 28, each with its separator: 246.
    std::string strFillers;
    for (int i = 0; i < 8; ++i)
        strFillers += "filler" + std::to_string(i) + std::string(i < 7 ? 23 : 21, 'f') + " ";
    ASSERT_EQ(strFillers.size(), 246u);
    TempDir dir;
    AddTestPlugin(dir, "lifecycle");
    const std::string strList = c.strIndent.empty() ? strFillers + c.strTail : c.strTail;
    dir.WriteFile("server.cfg", "port " + std::to_string(FindFreeUdpPort()) + "\n" + c.strIndent + "plugins " + strList + "\n");
    const std::string strLog = StartAndStop(dir);

    EXPECT_EQ(CountOf(strLog, "Loaded plugin: lifecycle\n"), c.bLoads ? 1u : 0u) << strLog;
    EXPECT_EQ(CountOf(strLog, "lifecycle: ZelkPluginInit"), c.bLoads ? 1u : 0u) << strLog;
    EXPECT_EQ(CountOf(strLog, "Plugin list in config cut to 255 characters, dropped: " + c.strDropped + "\n\n"), 1u) << strLog;
    EXPECT_EQ(CountOf(strLog, "dropped:"), 1u) << strLog;
}

INSTANTIATE_TEST_SUITE_P(
    Config, CutPluginList,
    ::testing::Values(CutPluginCase{"LimitInsideAName", "", "lifecycle_more next", false, "lifecycle_more next"},
                      CutPluginCase{"LimitAfterAName", "", "lifecycle next", true, "next"},
                      // One read of 511 ends right after "lifecycle".
                      CutPluginCase{"ReadEndsInsideAName", std::string(494, ' '), "lifecycle_more", false, "lifecycle_more"},
                      CutPluginCase{"ReadEndsAfterAName", std::string(494, ' '), "lifecycle more", true, "more"}),
    [](const ::testing::TestParamInfo<CutPluginCase>& info) { return std::string(info.param.szName); });

// A value that cannot be read keeps the setting as it was, and the line after
// the warning says what that is; passwords stay out of the log.
TEST(ProcessStart, UnreadableValuesSayWhatTheyKeep)
{
    TempDir dir;
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) +
                                    "\nport abc\nmaxplayers many\nmapname\npassword hunter2\npassword\nadminpass\n");
    const std::string strLog = StartAndStop(dir);

    const auto warning = [](const char* szKey) {
        return std::string("Warning: parameters for '") + szKey + "' in config were not as expected\n\n";
    };
    const std::string strExpected = warning("port") + "Keeping 'port' at " + std::to_string(nPort) + "\n" + warning("maxplayers") +
                                    "Keeping 'maxplayers' at 50\n" + warning("mapname") + "Keeping 'mapname' as 'Palmora'\n" +
                                    warning("password") + "Keeping 'password' as set before (not shown)\n" +
                                    warning("adminpass") + "Keeping 'adminpass' empty\n";
    EXPECT_EQ(strLog.rfind(BANNER + strExpected + NO_WEAPONS, 0), 0u) << strLog;
    EXPECT_EQ(strLog.find("hunter2"), std::string::npos) << strLog;
}

// Start-up says what the store holds, and names once each file it leaves out
// for its size, its name's length or its kind; a store read in well under the
// progress interval writes no progress line.
TEST(ProcessStart, StoreTotalsAndSkippedFilesAreLogged)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("store/sub"));
    dir.WriteFile("store/a.txt", "alpha");
    dir.WriteFile("store/sub/b.txt", "beta");
    ASSERT_EQ(mkfifo(dir.File("store/pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("missing", dir.File("store/dangling").c_str()), 0);
    const std::string strLongName(128, 'n');
    dir.WriteFile("store/" + strLongName, "long");
    // The server reads "./store": the first folder whose path from there is
    // 260 characters or more is skipped.
    std::string strDeep = "./store";
    while (strDeep.size() < 260)
        strDeep += "/dddddddddddddddddddddddd";
    std::filesystem::create_directories(dir.File(strDeep));
    // 2 GiB without writing them: the file is sparse.
    {
        std::ofstream big(dir.File("store/big.bin"), std::ios::binary);
        ASSERT_TRUE(big);
    }
    std::filesystem::resize_file(dir.File("store/big.bin"), 0x80000000ull);
    dir.WriteFile("server.cfg", "port " + std::to_string(FindFreeUdpPort()) + "\n");
    const std::string strLog = StartAndStop(dir);

    const std::string strTooDeep = strDeep.substr(std::string("./store/").size());
    for (const std::string& strLine :
         {std::string("[STORE] 'big.bin' skipped: it is 2 GiB or larger.\n"),
          std::string("[STORE] 'dangling' skipped: it is no regular file (a FIFO, socket, device or dangling link).\n"),
          "[STORE] '" + strLongName + "' skipped: its name is longer than 127 characters.\n",
          std::string("[STORE] 'pipe' skipped: it is no regular file (a FIFO, socket, device or dangling link).\n"),
          "[STORE] '" + strTooDeep + "' skipped: its path is longer than 259 characters.\n"})
        EXPECT_EQ(CountOf(strLog, strLine), 1u) << strLine << strLog;
    EXPECT_EQ(CountOf(strLog, "[STORE] 2 files, 9 bytes, read in "), 1u) << strLog;
    EXPECT_EQ(CountOf(strLog, "skipped"), 5u) << strLog;
    EXPECT_EQ(strLog.find("Reading the store"), std::string::npos) << strLog;
}

// The log stream is flushed once a second by a thread of its own: a line
// logged while the server runs reaches the file within a second or so, and a
// kill keeps it.
TEST(ProcessLog, LinesReachTheFileWhileRunningAndSurviveAKill)
{
    TempDir dir;
    AddTestPlugin(dir, "lifecycle");
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\nplugins lifecycle\n");
    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    ASSERT_TRUE(WaitForFileText(dir, "server_log.txt", "lifecycle: first OnServerFrame ok", START_TIMEOUT_MS)) << runner.Stdout();

    // A connection that never asks to join is dropped, with a line, a few
    // seconds into the run.
    const std::string strSweep = "Disconnecting client at ID 0 - hasn't told us who he is.\n";
    CTestClient client;
    const char cNoPassword = '\0';
    ASSERT_EQ(client.Connect(static_cast<u16>(nPort), &cNoPassword, 1), CTestClient::EConnectResult::Accepted);
    ASSERT_TRUE(WaitForFileText(dir, "server_log.txt", strSweep, START_TIMEOUT_MS)) << runner.Stdout();

    ASSERT_TRUE(runner.Signal(SIGKILL));
    ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
    EXPECT_EQ(runner.ExitCode(), 128 + SIGKILL) << "killed while it ran";
    const std::string strLog = dir.ReadFile("server_log.txt");
    EXPECT_EQ(strLog.rfind(BANNER, 0), 0u) << strLog;
    EXPECT_NE(strLog.find(strSweep), std::string::npos) << strLog;
}

// A plugin loops for ever inside the first frame: the frame loop never comes
// back, yet the lines logged before and in that frame reach the file, and a
// kill keeps them.
TEST(ProcessLog, LinesReachTheFileWhileAFrameNeverEnds)
{
    TempDir dir;
    AddTestPlugin(dir, "hang");
    const int nPort = FindFreeUdpPort();
    dir.WriteFile("server.cfg", "port " + std::to_string(nPort) + "\nplugins hang\n");
    ProcessRunner runner;
    ASSERT_TRUE(runner.Start(dir.Path()));
    const std::string strLine = "hang: looping for ever in the first frame\n";
    EXPECT_TRUE(WaitForFileText(dir, "server_log.txt", strLine, START_TIMEOUT_MS)) << runner.Stdout();

    ASSERT_TRUE(runner.Signal(SIGKILL));
    ASSERT_TRUE(runner.WaitForExit(EXIT_TIMEOUT_MS));
    EXPECT_EQ(runner.ExitCode(), 128 + SIGKILL) << "killed inside the frame";
    const std::string strLog = dir.ReadFile("server_log.txt");
    EXPECT_EQ(strLog.rfind(BANNER, 0), 0u) << strLog;
    EXPECT_NE(strLog.find("Loaded plugin: hang"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find(strLine), std::string::npos) << strLog;
    EXPECT_EQ(runner.Stderr(), "");
}
