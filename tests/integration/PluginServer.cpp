// Plugins in a running server: the real binary refusing to start when a
// plugin refuses OnServerInitialise, the server-wide events of a whole run,
// and the performance report on the in-process server's clock.
#include "support/ProcessRunner.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

#include "../plugins/RecorderControl.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// Two kinds of test share these helpers. The first two launch the real binary through
// ProcessRunner in a temporary folder and judge it from outside, by exit code, captured output and
// log file. The last two run a TestServer inside the test process and install a CPluginManager of
// their own in g_pPluginManager and g_pServerFunctions before the server is made. Those globals do
// not own the manager, so each test stops the server first and then clears them, before the
// unique_ptr frees it.
constexpr int START_TIMEOUT_MS = 30000;

// Copies a built test plugin into the folder's plugins/.
void AddTestPlugin(const TempDir& dir, const std::string& szName)
{
    // Succeeds when the folder is already there, so a test can add several plugins in turn.
    std::filesystem::create_directories(dir.File("plugins"));
    // This overload throws when the built plugin is missing, which fails the test here rather than
    // later as a plugin that did not load.
    std::filesystem::copy_file(std::string(ZELK_TEST_PLUGIN_DIR) + "/" + szName + ".so", dir.File("plugins/" + szName + ".so"),
                               std::filesystem::copy_options::overwrite_existing);
}

// True when every text occurs in szOut, each after the one before.
::testing::AssertionResult InOrder(const std::string& szOut, std::initializer_list<const char*> aszTexts)
{
    size_t nAt = 0;
    for (const char* szText : aszTexts)
    {
        const size_t nFound = szOut.find(szText, nAt);
        if (nFound == std::string::npos)
            return ::testing::AssertionFailure() << "'" << szText << "' missing (in order) from:\n" << szOut;
        // Steps one character past the start of the match, not past its end: a text listed twice
        // needs two occurrences, but matches may overlap, as "aa" twice does in "aaa" (at 0, then
        // at 1).
        nAt = nFound + 1;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(PluginServer, RefusedServerInitialiseEndsTheProcessWithCode1)
{
    TempDir dir;
    AddTestPlugin(dir, "refuse_server_init");
    AddTestPlugin(dir, "lifecycle");
    // The refusing plugin is named first, so lifecycle still has its turn ahead when the refusal
    // comes.
    dir.WriteFile("server.cfg", "port " + std::to_string(FindFreeUdpPort()) + "\nplugins refuse_server_init lifecycle\n");

    ProcessRunner server;
    ASSERT_TRUE(server.Start(dir.Path()));
    ASSERT_TRUE(server.WaitForExit(START_TIMEOUT_MS)) << server.Stdout();
    EXPECT_EQ(server.ExitCode(), 1);

    const std::string szOut = server.Stdout();
    EXPECT_TRUE(InOrder(szOut, {"Loaded plugin: refuse_server_init", "Loaded plugin: lifecycle", "refuse_server_init: OnServerInitialise",
                                "One or more plugins failed to initialise, quitting.\n"}));
    // The plugins after the refusing one never hear of it, and nothing is
    // shut down.
    EXPECT_EQ(szOut.find("lifecycle: OnServerInitialise"), std::string::npos) << szOut;
    // Searched without a plugin prefix, so a shutdown line from either plugin fails the test.
    EXPECT_EQ(szOut.find("OnServerShutdown"), std::string::npos) << szOut;
    EXPECT_EQ(szOut.find("** Shutting down server **"), std::string::npos) << szOut;
    EXPECT_NE(dir.ReadFile("server_log.txt").find("One or more plugins failed to initialise, quitting."), std::string::npos);
}

TEST(PluginServer, PluginHearsInitialiseFramesAndShutdown)
{
    TempDir dir;
    AddTestPlugin(dir, "lifecycle");
    dir.WriteFile("server.cfg", "port " + std::to_string(FindFreeUdpPort()) + "\nplugins lifecycle\n");

    ProcessRunner server;
    ASSERT_TRUE(server.Start(dir.Path()));
    // The signal waits for a first frame, so the initialise and frame lines are already out when
    // shutdown begins.
    ASSERT_TRUE(server.WaitForOutput("lifecycle: first OnServerFrame ok", START_TIMEOUT_MS)) << server.Stdout();
    ASSERT_TRUE(server.Signal(SIGTERM));
    ASSERT_TRUE(server.WaitForExit(START_TIMEOUT_MS)) << server.Stdout();
    EXPECT_EQ(server.ExitCode(), 0);

    // The init entry runs during construction, before the network starts;
    // shutdown reaches the plugin before the server is destroyed.
    const char* aszSequence[] = {"lifecycle: ZelkPluginInit id 0 of 1", "Loaded plugin: lifecycle", "** Started Zelk 0.4 Server **",
                                 "lifecycle: OnServerInitialise", "lifecycle: first OnServerFrame ok", "lifecycle: OnServerShutdown after",
                                 "** Shutting down server **"};
    // An initializer_list cannot be made from an array, hence the elements one by one.
    EXPECT_TRUE(InOrder(server.Stdout(), {aszSequence[0], aszSequence[1], aszSequence[2], aszSequence[3], aszSequence[4], aszSequence[5], aszSequence[6]}));
    // Lines through the log entry reach the log file too.
    EXPECT_TRUE(InOrder(dir.ReadFile("server_log.txt"), {aszSequence[0], aszSequence[3], aszSequence[4], aszSequence[5]}));
}

TEST(PluginServer, PerformanceReportEveryThirtySecondsWithTheProfilerTable)
{
    auto pManager = std::make_unique<CPluginManager>();
    g_pPluginManager = pManager.get();
    g_pServerFunctions = pManager->GetFunctionTable();

    TestServer server;
    AddTestPlugin(server.Dir(), "recorder");
    server.Start("plugins recorder\n");
    u32 nCount = 0;
    // The recorder is the sole plugin and so has id 0; its exports are read as the control block
    // whose calls, args and text are indexed by event slot.
    auto* pRecorder = static_cast<RecorderControl*>(const_cast<void*>(pManager->GetPluginExports(0, &nCount)));
    ASSERT_NE(pRecorder, nullptr);

    server.RunFrame();
    EXPECT_EQ(pRecorder->calls[3], 1) << "OnServerFrame each frame";
    EXPECT_EQ(pRecorder->calls[35], 0);

    // Exactly 30000 ms is still too early, as the limit must be exceeded; the single millisecond
    // added below makes it 30001.
    server.AdvanceTime(30000);
    server.RunFrame();
    EXPECT_EQ(pRecorder->calls[35], 0) << "not before more than 30000 ms";

    server.AdvanceTime(1);
    server.RunFrame();
    // Fatal on failure, because the arguments and text below mean something only once the event
    // has been raised.
    ASSERT_EQ(pRecorder->calls[35], 1);
    EXPECT_EQ(pRecorder->args[35][0], 8);
    // The leading semicolons pin the separator as well as the order of the entries.
    EXPECT_TRUE(InOrder(pRecorder->text[35], {"Streaming=", ";Vehicle proximity checks=", ";Processing players=", ";Processing vehicles=",
                                              ";Processing pickups=", ";Processing objects=", ";Packet processing=", ";Plugin frame event="}));
    EXPECT_EQ(std::string(pRecorder->text[35]).find("unused"), std::string::npos) << "only the first eight";
    server.AdvanceTime(30001);
    server.RunFrame();
    EXPECT_EQ(pRecorder->calls[35], 2);
    // One per RunFrame above, so neither Start nor AdvanceTime runs a frame by itself.
    EXPECT_EQ(pRecorder->calls[3], 4);

    server.Stop();
    g_pPluginManager = nullptr;
    g_pServerFunctions = nullptr;
}

TEST(PluginServer, GetServerSettingsFillsTheRecordOnceTheServerExists)
{
    auto pManager = std::make_unique<CPluginManager>();
    g_pPluginManager = pManager.get();
    g_pServerFunctions = pManager->GetFunctionTable();

    TestServer server;
    server.Start();
    ServerSettings settings;
    // A non-zero fill exposes any checked field the call leaves unwritten: flags, for one, would
    // not read 0.
    std::memset(&settings, 0x7F, sizeof(settings));
    settings.structSize = 12345; // the plugin's own value stays
    EXPECT_EQ(g_pServerFunctions->GetServerSettings(&settings), 1);
    EXPECT_EQ(settings.structSize, 12345u);
    EXPECT_STREQ(settings.serverName, "Zelk Server");
    EXPECT_EQ(settings.maxPlayers, 50);
    EXPECT_EQ(settings.port, server.Port());
    EXPECT_EQ(settings.flags, 0u);

    server.Stop();
    // The function table belongs to the manager, not the server, so it can still be called after
    // Stop; the globals are cleared only after this last use.
    EXPECT_EQ(g_pServerFunctions->GetServerSettings(&settings), 0) << "no server object";
    g_pPluginManager = nullptr;
    g_pServerFunctions = nullptr;
}
