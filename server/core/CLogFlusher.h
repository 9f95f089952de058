// CLogFlusher: hands the log file's buffered lines to the system once a
// second from a thread of its own, whatever the frame loop does, so that a
// frame that never ends, a kill or an abort loses at most the last second of
// the log. The C library locks a stream for each call, so the flusher's
// fflush and the main thread's writes never mix.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

class CLogFlusher
{
public:
    static constexpr int INTERVAL_MS = 1000;

    CLogFlusher() = default;
    ~CLogFlusher();
    CLogFlusher(const CLogFlusher&) = delete;
    CLogFlusher& operator=(const CLogFlusher&) = delete;

    // Flushes pFile once a second until Stop; the stream is handed over
    // here, so the thread never reads g_pLogFile. Ignored while running.
    void Start(FILE* pFile);
    // Ends and joins the thread: the stream may be closed afterwards.
    void Stop();

private:
    void Run(FILE* pFile);

    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_bStopping = false;
};
