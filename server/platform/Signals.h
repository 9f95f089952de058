// The console-signal handler: SIGINT, SIGQUIT, SIGHUP and SIGTERM (the
// interrupt, break, console close, log-off and shutdown of a console) set the
// quit flag, and nothing else.
#pragma once

namespace Platform
{
// Installs the handler for the four signals; false when sigaction fails.
bool InstallQuitSignalHandlers();
} // namespace Platform
