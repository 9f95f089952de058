// The process entry's steps, reachable from tests that run a whole server in
// their own process (tests/support/TestServer).
#pragma once

class CServer;

// The whole life of the process: start-up, frame loop, shutdown. Returns the
// exit code.
int ServerMain();

// Opens "server_log.txt" for append into g_pLogFile; reports a failure on the
// console and goes on without a log.
void OpenLogFile();

// Closes the log file when one is open.
void CloseLogFile();

// The three banner lines.
void PrintBanner();

// Constructs the server and only then publishes it in g_pServer.
CServer* CreateServer();

// Destroys g_pServer and clears the pointer.
void DestroyServer();

// A fatal start-up failure: every open file stream closed, exit code.
[[noreturn]] void CloseFilesAndExit(int nExitCode);
