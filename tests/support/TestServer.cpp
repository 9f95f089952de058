/*
 * Runs a server inside the calling process, one frame at a time, against a clock that moves only
 * when told to. Start writes the configuration, enters the folder, installs the clock and creates
 * the server; Stop takes these down again. The working folder, tick source, log and g_pServer
 * belong to the whole process, so only one instance can be started at a time.
 */
#include "support/TestServer.h"

#include "core/CServer.h"
#include "core/Log.h"
#include "core/ServerMain.h"
#include "platform/Clock.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace
{
// Far from 0, so that "more than n ms since 0" holds in the first frame as it
// does on a machine that has been up for a while.
constexpr u32 FAKE_CLOCK_START = 1000000;

// Kept outside the class because the tick source is a plain function with no object to read from.
std::atomic<u32> g_nFakeTick{FAKE_CLOCK_START};

u32 FakeTickSource()
{
    return g_nFakeTick.load();
}
} // namespace

/*
==================
TestServer::TestServer
==================
*/
TestServer::TestServer() = default;

/*
==================
TestServer::~TestServer
==================
*/
TestServer::~TestServer()
{
    Stop();
}

/*
==================
TestServer::Start
==================
*/
void TestServer::Start(const std::string& strExtraConfig)
{
    if (m_bStarted)
        return;
    m_nPort = FindFreeUdpPort();
    // "{port}" in the extra lines stands for the chosen port.
    std::string strConfig = strExtraConfig;
    const std::string strPortToken = "{port}";
    // Each search starts over from the front and ends because the digits put in never contain the
    // token. With port 7000, "a {port} {port}" becomes "a 7000 {port}", then "a 7000 7000".
    for (size_t nAt = strConfig.find(strPortToken); nAt != std::string::npos; nAt = strConfig.find(strPortToken))
        strConfig.replace(nAt, strPortToken.size(), std::to_string(m_nPort));
    m_Dir.WriteFile("server.cfg", "port " + std::to_string(m_nPort) + "\n" + strConfig);

    char szFolder[PATH_MAX];
    if (!getcwd(szFolder, sizeof(szFolder)))
        throw std::runtime_error("getcwd failed");
    m_strPreviousFolder = szFolder;
    if (chdir(m_Dir.Path().c_str()) != 0)
        throw std::runtime_error("chdir failed");

    // An earlier run may have advanced the clock, so it is reset and installed before the server
    // is created and first reads the time.
    g_nFakeTick.store(FAKE_CLOCK_START);
    Platform::SetTickSource(&FakeTickSource);

    OpenLogFile();
    PrintBanner();
    CreateServer();
    m_bStarted = true;
}

/*
==================
TestServer::Stop
==================
*/
void TestServer::Stop()
{
    // Lets the destructor call Stop again after an explicit one without destroying anything twice.
    if (!m_bStarted)
        return;
    // The server goes first, while its log and clock are still in place.
    DestroyServer();
    CloseLogFile();
    Platform::SetTickSource(nullptr);
    if (chdir(m_strPreviousFolder.c_str()) != 0)
        std::perror("chdir");
    m_bStarted = false;
}

/*
==================
TestServer::RunFrame
==================
*/
void TestServer::RunFrame()
{
    if (g_pServer)
        g_pServer->Process();
}

/*
==================
TestServer::AdvanceTime
==================
*/
void TestServer::AdvanceTime(u32 nMilliseconds)
{
    g_nFakeTick.fetch_add(nMilliseconds);
}

/*
==================
TestServer::Now
==================
*/
u32 TestServer::Now()
{
    return g_nFakeTick.load();
}

/*
==================
TestServer::Server
==================
*/
CServer* TestServer::Server() const
{
    return g_pServer;
}

/*
==================
TestServer::Log
==================
*/
std::string TestServer::Log() const
{
    if (g_pLogFile)
        std::fflush(g_pLogFile);
    return m_Dir.ReadFile("server_log.txt");
}
