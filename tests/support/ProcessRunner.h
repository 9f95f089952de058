// ProcessRunner: runs the real zelk-server binary in a folder with its
// standard output and error captured to files there ("stdout.txt",
// "stderr.txt"), sends it signals and waits for its exit.
#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

// Forks the binary with the folder as its working directory, no arguments and
// its standard output and error captured to "stdout.txt" and "stderr.txt"
// there. pfnBeforeExec, when given, runs in the child right before the exec
// and may make only async-signal-safe calls. The child gets this process's
// environment, with each "NAME=value" of extraEnvironment in place of the
// variable of that name. The child's pid, or -1.
pid_t StartCapturedProcess(const std::string& strFolder, const std::string& strBinary, void (*pfnBeforeExec)() = nullptr,
                           const std::vector<std::string>& extraEnvironment = {});

// Waits until the folder's captured standard output contains the text.
bool WaitForCapturedOutput(const std::string& strFolder, const std::string& strText, int nTimeoutMs);

// The whole file, or empty when it cannot be read.
std::string ReadWholeFile(const std::string& strPath);

class ProcessRunner
{
public:
    ProcessRunner() = default;
    ~ProcessRunner();

    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // Starts the binary (ZELK_SERVER_BINARY by default) with the folder as
    // its working directory and no arguments; pfnBeforeExec as for
    // StartCapturedProcess (a resource limit, say).
    bool Start(const std::string& strFolder, const std::string& strBinary = ZELK_SERVER_BINARY,
               void (*pfnBeforeExec)() = nullptr);

    bool Signal(int nSignal);

    // Waits for the exit; false on timeout. ExitCode is then valid: the exit
    // status, or 128 + the signal for a process ended by a signal.
    bool WaitForExit(int nTimeoutMs);
    int ExitCode() const { return m_nExitCode; }
    bool IsRunning() const { return m_nPid > 0; }

    // Waits until the captured standard output contains the text.
    bool WaitForOutput(const std::string& strText, int nTimeoutMs) const;

    std::string Stdout() const;
    std::string Stderr() const;

private:
    std::string m_strFolder;
    pid_t m_nPid = -1;
    int m_nExitCode = -1;
};
