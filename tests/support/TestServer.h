// TestServer: a whole server inside the test process. It works in a fresh
// TempDir (its own server.cfg with a free UDP port, log and ban list), runs
// on a controllable millisecond clock, is constructed the way the process
// entry constructs it, runs single frames on demand and is destroyed in order.
#pragma once

#include "support/TempDir.h"

#include "shared/Types.h"

#include <string>

class CServer;

class TestServer
{
public:
    TestServer();
    ~TestServer();

    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Writes server.cfg (the port line, then the extra lines, in which
    // "{port}" stands for the chosen port), changes into
    // the folder, replaces the tick source and constructs the server.
    void Start(const std::string& strExtraConfig = "");
    // Destroys the server, closes the log, restores the folder and the clock.
    void Stop();

    // One CServer::Process frame.
    void RunFrame();
    // Moves the fake clock on.
    void AdvanceTime(u32 nMilliseconds);
    static u32 Now();

    CServer* Server() const;
    int Port() const { return m_nPort; }
    TempDir& Dir() { return m_Dir; }
    // server_log.txt as written so far (the log stream is flushed first).
    std::string Log() const;

private:
    TempDir m_Dir;
    int m_nPort = 0;
    std::string m_strPreviousFolder;
    bool m_bStarted = false;
};
