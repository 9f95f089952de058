#include "platform/Signals.h"

#include "core/QuitFlag.h"

#include <csignal>

namespace
{
/*
==================
ConsoleCtrlHandler

Runs on whatever thread the signal lands on: it only stores the atomic flag,
which is async-signal-safe because the atomic is lock-free.
==================
*/
void ConsoleCtrlHandler(int nSignal)
{
    (void)nSignal;
    g_bQuit.store(true);
}
} // namespace

namespace Platform
{
/*
==================
InstallQuitSignalHandlers
==================
*/
bool InstallQuitSignalHandlers()
{
    static_assert(std::atomic<bool>::is_always_lock_free, "the quit flag is set from a signal handler");

    struct sigaction action{};
    action.sa_handler = &ConsoleCtrlHandler;
    sigemptyset(&action.sa_mask);
    // Restart interrupted system calls: the main loop sees the flag itself.
    action.sa_flags = SA_RESTART;

    bool bOk = true;
    for (int nSignal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM})
        bOk = (sigaction(nSignal, &action, nullptr) == 0) && bOk;

    // A write past the file-size limit would end the process; ignored, the
    // write fails with EFBIG and the caller's error path runs instead.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    bOk = (sigaction(SIGXFSZ, &ignore, nullptr) == 0) && bOk;
    return bOk;
}
} // namespace Platform
