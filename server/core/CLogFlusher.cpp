#include "core/CLogFlusher.h"

#include <chrono>

/*
==================
CLogFlusher::~CLogFlusher

A running thread left at destruction would end the process.
==================
*/
CLogFlusher::~CLogFlusher()
{
    Stop();
}

/*
==================
CLogFlusher::Start
==================
*/
void CLogFlusher::Start(FILE* pFile)
{
    if (!pFile || m_Thread.joinable())
        return;
    m_bStopping = false;
    m_Thread = std::thread(&CLogFlusher::Run, this, pFile);
}

/*
==================
CLogFlusher::Stop

The thread is woken at once rather than at its next second.
==================
*/
void CLogFlusher::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bStopping = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

/*
==================
CLogFlusher::Run
==================
*/
void CLogFlusher::Run(FILE* pFile)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Wake.wait_for(lock, std::chrono::milliseconds(INTERVAL_MS), [this] { return m_bStopping; }))
        std::fflush(pFile);
}
