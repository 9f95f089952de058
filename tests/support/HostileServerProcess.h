// A server process for robustness tests, run under a 2 GB address-space limit so
// that a fault that would commit gigabytes aborts it instead. Until the real
// server binary runs on its own it is a bare RakNet server peer in a forked child
// (the library as the server starts it, echoing user messages back to their
// sender); the parent reads its memory figures and stops it with SIGTERM.
#pragma once

#include "shared/Types.h"

#include <sys/types.h>

class CHostileServerProcess
{
public:
    // The address-space limit of the child.
    static constexpr u64 kAddressSpaceLimit = 2ull * 1024 * 1024 * 1024;

    CHostileServerProcess() = default;
    ~CHostileServerProcess();

    CHostileServerProcess(const CHostileServerProcess&) = delete;
    CHostileServerProcess& operator=(const CHostileServerProcess&) = delete;

    // A UDP port on loopback that nothing holds at the moment.
    static u16 FindFreePort();

    // Forks the bare server peer on nPort with the empty join password.
    bool StartBarePeer(u16 nPort);
    // True while the child runs.
    bool IsRunning();
    // Peak and current resident memory of the child in KiB (VmHWM, VmRSS), 0 when unknown.
    u64 GetPeakMemoryKiB() const;
    u64 GetMemoryKiB() const;
    // SIGTERM and wait; returns the exit status as waitpid gives it, or -1.
    int Stop();

    pid_t GetPid() const { return m_nPid; }
    // The wait status of a child that has ended, -1 while it runs.
    int GetExitStatus() const { return m_nStatus; }

private:
    u64 ReadStatusKiB(const char* szField) const;

    pid_t m_nPid = -1;
    int m_nStatus = -1;
};
