#include "refcounter.h"

#include <cstdio>
#include <cstdlib>

// Unlocking without a lock is a programming error: the check stays active in
// released builds, so it does not rely on assert().
bool IRefCounter::Unlock()
{
    if (!(m_nLockCounter > 0))
    {
        std::fprintf(stderr, "Assertion failed: m_nLockCounter > 0 (%s:%d)\n", __FILE__, __LINE__);
        std::fflush(stderr);
        std::abort();
    }
    --m_nLockCounter;
    if (m_nLockCounter == 0 && m_bDeletePending && !m_bDeleted)
    {
        m_bDeleted = 1;
        delete this;
        return true;
    }
    return false;
}

bool IRefCounter::RequestDelete()
{
    m_bDeletePending = 1;
    if (m_nLockCounter == 0 && !m_bDeleted)
    {
        m_bDeleted = 1;
        delete this;
        return true;
    }
    return false;
}
