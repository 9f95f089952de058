/*
 * Moves each mark one way by atomic exchange, from unchanged to marked to reported or straight to
 * reported, so that of several racing callers one makes each step.
 */
#include "shared/network/CStoreFileMark.h"

/*
==================
CStoreFileMark::Mark
==================
*/
void CStoreFileMark::Mark()
{
    // A second short read of the same file finds MARKED or REPORTED here, so the tally rises once
    // per file.
    u8 nExpected = UNCHANGED;
    if (m_nState.compare_exchange_strong(nExpected, MARKED, std::memory_order_acq_rel))
        m_Unreported.fetch_add(1, std::memory_order_release);
}

/*
==================
CStoreFileMark::MarkReported
==================
*/
bool CStoreFileMark::MarkReported()
{
    u8 nExpected = UNCHANGED;
    // Fails on a file already MARKED, which stays counted until TakeUnreported takes it.
    return m_nState.compare_exchange_strong(nExpected, REPORTED, std::memory_order_acq_rel);
}

/*
==================
CStoreFileMark::TakeUnreported
==================
*/
bool CStoreFileMark::TakeUnreported()
{
    u8 nExpected = MARKED;
    if (!m_nState.compare_exchange_strong(nExpected, REPORTED, std::memory_order_acq_rel))
        return false;
    m_Unreported.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}
