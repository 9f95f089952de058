// ProcessRunner: runs the real zelk-server binary in a folder with its
// standard output and error captured to files there ("stdout.txt",
// "stderr.txt"), sends it signals and waits for its exit.
#pragma once

#include <string>
#include <sys/types.h>

class ProcessRunner
{
public:
    ProcessRunner() = default;
    ~ProcessRunner();

    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // Starts the binary (ZELK_SERVER_BINARY by default) with the folder as
    // its working directory and no arguments.
    bool Start(const std::string& strFolder, const std::string& strBinary = ZELK_SERVER_BINARY);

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
    std::string ReadCapture(const char* szName) const;

    std::string m_strFolder;
    pid_t m_nPid = -1;
    int m_nExitCode = -1;
};
