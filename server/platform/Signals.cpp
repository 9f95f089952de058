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
    return bOk;
}
} // namespace Platform
