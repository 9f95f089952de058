// A server process for robustness tests, run under a 2 GB address-space limit so
// that a fault that would commit gigabytes aborts it instead of being survived by
// luck (not in a sanitized build, whose shadow memory needs far more address
// space; there the sanitizer's allocator checks stand in). Either the real zelk-server binary in a temporary folder of its own, or a
// bare RakNet server peer in a forked child (the library as the server starts it,
// echoing user messages back to their sender) for traffic that the server itself
// would not answer. The parent reads the child's memory figures and stops it with
// SIGTERM.
#pragma once

#include "shared/Types.h"

#include "support/TempDir.h"

#include <sys/types.h>

#include <memory>
#include <string>

class CHostileServerProcess
{
public:
    // The address-space limit of the child.
    static constexpr u64 kAddressSpaceLimit = 2ull * 1024 * 1024 * 1024;

    CHostileServerProcess() = default;
    ~CHostileServerProcess();

    CHostileServerProcess(const CHostileServerProcess&) = delete;
    CHostileServerProcess& operator=(const CHostileServerProcess&) = delete;

    // Runs the zelk-server binary in a fresh temporary folder whose server.cfg holds
    // `port nPort`, with its standard output and error captured there; the server
    // is ready once WaitForOutput("Max players") holds.
    bool StartServer(u16 nPort);
    // Forks the bare server peer on nPort with the empty join password.
    bool StartBarePeer(u16 nPort);

    // Waits until the server's captured standard output contains the text.
    bool WaitForOutput(const std::string& strText, int nTimeoutMs) const;
    // The server's captured standard output and error (empty for the bare peer).
    std::string Output() const;

    // True while the child runs.
    bool IsRunning();
    // Peak and current resident memory of the child in KiB (VmHWM, VmRSS), 0 when unknown.
    u64 GetPeakMemoryKiB() const;
    u64 GetMemoryKiB() const;
    // SIGTERM and wait (a child that has not ended after 20 s is killed); returns
    // the wait status as waitpid gives it, or -1 when nothing was started.
    int Stop();

    pid_t GetPid() const { return m_nPid; }
    // The wait status of a child that has ended, -1 while it runs.
    int GetExitStatus() const { return m_nStatus; }

private:
    u64 ReadStatusKiB(const char* szField) const;

    std::unique_ptr<TempDir> m_pFolder;
    pid_t m_nPid = -1;
    int m_nStatus = -1;
};
