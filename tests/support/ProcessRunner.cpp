/*
 * Launches a program with its output redirected into files and lets the parent follow it by
 * polling those files and waitpid. The free functions hold no state of their own, while
 * ProcessRunner adds the folder, the pid and the exit code of one child at a time. A positive pid
 * means a child not yet reaped, so it stays positive after the child has ended until WaitForExit
 * collects it. Start has to come first, since it sets the folder that the output functions read
 * from.
 */
#include "support/ProcessRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(10);
} // namespace

/*
==================
StartCapturedProcess
==================
*/
pid_t StartCapturedProcess(const std::string& strFolder, const std::string& strBinary, void (*pfnBeforeExec)(),
                           const std::vector<std::string>& extraEnvironment)
{
    // Both paths are built before the fork because string building allocates, which the child may
    // not do.
    const std::string strOut = strFolder + "/stdout.txt";
    const std::string strErr = strFolder + "/stderr.txt";
    // The child's environment is built here: after the fork only
    // async-signal-safe calls are allowed.
    std::vector<std::string> environment;
    for (char** ppEntry = environ; ppEntry && *ppEntry; ++ppEntry)
    {
        const std::string strEntry = *ppEntry;
        bool bReplaced = false;
        for (const std::string& strExtra : extraEnvironment)
        {
            const size_t nEquals = strExtra.find('=');
            // The comparison includes the '=', so an extra "PORT=1" replaces "PORT=2" but leaves
            // "PORTAL=3" alone. An extra without '=' replaces nothing and is merely appended.
            if (nEquals != std::string::npos && strEntry.compare(0, nEquals + 1, strExtra, 0, nEquals + 1) == 0)
                bReplaced = true;
        }
        if (!bReplaced)
            environment.push_back(strEntry);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    // Pointers are taken only once the list is final, as further growth could move the strings
    // they point into.
    std::vector<char*> environmentPointers;
    for (std::string& strEntry : environment)
        environmentPointers.push_back(strEntry.data());
    environmentPointers.push_back(nullptr);
    char* apArguments[] = {const_cast<char*>(strBinary.c_str()), nullptr};

    const pid_t nPid = fork();
    // The parent leaves here with the child's pid, or with -1 when the fork failed.
    if (nPid != 0)
        return nPid;
    // Child: only async-signal-safe calls until exec.
    const int nOut = open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nErr = open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The files are opened before chdir, so a relative folder still resolves against the parent's
    // directory. A relative strBinary, however, is looked up from the new folder.
    if (nOut < 0 || nErr < 0 || chdir(strFolder.c_str()) != 0)
        _exit(127);
    dup2(nOut, STDOUT_FILENO);
    dup2(nErr, STDERR_FILENO);
    close(nOut);
    close(nErr);
    if (pfnBeforeExec)
        pfnBeforeExec();
    // execve returns only on failure, which the parent sees as exit status 127 and not as a failed
    // start. _exit keeps the child from running the parent's exit handlers or flushing its copied
    // stdio buffers.
    execve(strBinary.c_str(), apArguments, environmentPointers.data());
    _exit(127);
}

/*
==================
WaitForCapturedOutput

The file is read again every poll: the process appends to it as it runs.
==================
*/
bool WaitForCapturedOutput(const std::string& strFolder, const std::string& strText, int nTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        // The file is checked before the deadline, so a timeout of 0 still reads it once.
        if (ReadWholeFile(strFolder + "/stdout.txt").find(strText) != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

/*
==================
ReadWholeFile
==================
*/
std::string ReadWholeFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

/*
==================
ProcessRunner::~ProcessRunner

A process still running at the end of a test is killed, never left behind.
==================
*/
ProcessRunner::~ProcessRunner()
{
    if (m_nPid > 0)
    {
        kill(m_nPid, SIGKILL);
        int nStatus = 0;
        // Reaping after the kill leaves no zombie behind; SIGKILL cannot be ignored, so this wait
        // ends.
        waitpid(m_nPid, &nStatus, 0);
    }
}

/*
==================
ProcessRunner::Start
==================
*/
bool ProcessRunner::Start(const std::string& strFolder, const std::string& strBinary, void (*pfnBeforeExec)())
{
    // A second start would overwrite the pid of a child that nobody has reaped yet.
    if (m_nPid > 0)
        return false;
    m_strFolder = strFolder;
    const pid_t nPid = StartCapturedProcess(strFolder, strBinary, pfnBeforeExec);
    if (nPid < 0)
        return false;
    m_nPid = nPid;
    m_nExitCode = -1;
    return true;
}

/*
==================
ProcessRunner::Signal
==================
*/
bool ProcessRunner::Signal(int nSignal)
{
    // The pid check matters: kill with -1 would signal every process this user may signal.
    return m_nPid > 0 && kill(m_nPid, nSignal) == 0;
}

/*
==================
ProcessRunner::WaitForExit
==================
*/
bool ProcessRunner::WaitForExit(int nTimeoutMs)
{
    // With no child left, the answer comes from the stored code: true again after an exit already
    // collected, false if nothing ever started.
    if (m_nPid <= 0)
        return m_nExitCode != -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        int nStatus = 0;
        const pid_t nResult = waitpid(m_nPid, &nStatus, WNOHANG);
        if (nResult == m_nPid)
        {
            // An exit with status 3 gives 3, and an end by SIGKILL (9) gives 128 + 9 = 137.
            if (WIFEXITED(nStatus))
                m_nExitCode = WEXITSTATUS(nStatus);
            else if (WIFSIGNALED(nStatus))
                m_nExitCode = 128 + WTERMSIG(nStatus);
            // Once reaped, the pid may be reused by the system, so it must not be signalled or
            // waited for again.
            m_nPid = -1;
            return true;
        }
        if (nResult < 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

/*
==================
ProcessRunner::WaitForOutput
==================
*/
bool ProcessRunner::WaitForOutput(const std::string& strText, int nTimeoutMs) const
{
    return WaitForCapturedOutput(m_strFolder, strText, nTimeoutMs);
}

std::string ProcessRunner::Stdout() const { return ReadWholeFile(m_strFolder + "/stdout.txt"); }
std::string ProcessRunner::Stderr() const { return ReadWholeFile(m_strFolder + "/stderr.txt"); }
