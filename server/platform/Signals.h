// The console-signal handler: SIGINT, SIGQUIT, SIGHUP and SIGTERM (the
// interrupt, break, console close, log-off and shutdown of a console) set the
// quit flag, and nothing else. SIGXFSZ is ignored, so that a write beyond
// the file-size limit fails like any other write instead of ending the server.
#pragma once

namespace Platform
{
// Installs the handler for the four signals and ignores SIGXFSZ; false when
// sigaction fails.
bool InstallQuitSignalHandlers();
} // namespace Platform
