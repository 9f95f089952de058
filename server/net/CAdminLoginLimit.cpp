#include "net/CAdminLoginLimit.h"

namespace
{
// A count still matters while its last wrong attempt is under 60 s old; an
// older one starts again from 0. Unsigned differences hold across the wrap.
bool IsCurrent(const SLoginFailures& failures, u32 nNow)
{
    return failures.nWrong > 0 && nNow - failures.nLastWrongTick < CAdminLoginLimit::HOLD_MS;
}

bool IsAtLimit(const SLoginFailures& failures, u32 nNow)
{
    return IsCurrent(failures, nNow) && failures.nWrong >= CAdminLoginLimit::MAX_WRONG;
}

// True when this attempt reached the limit. Attempts held back are never
// counted, so the hold runs from the third wrong attempt and is not lengthened.
bool Count(SLoginFailures& failures, u32 nNow)
{
    if (!IsCurrent(failures, nNow))
        failures.nWrong = 0;
    ++failures.nWrong;
    failures.nLastWrongTick = nNow;
    return failures.nWrong == CAdminLoginLimit::MAX_WRONG;
}
} // namespace

/*
==================
CAdminLoginLimit::IsHeldBack
==================
*/
bool CAdminLoginLimit::IsHeldBack(const SLoginFailures& player, u32 nAddress, u32 nNow) const
{
    if (IsAtLimit(player, nNow))
        return true;
    const SAddressRecord* pRecord = Find(nAddress);
    return pRecord && IsAtLimit(pRecord->failures, nNow);
}

/*
==================
CAdminLoginLimit::CountWrong
==================
*/
bool CAdminLoginLimit::CountWrong(SLoginFailures& player, u32 nAddress, u32 nNow)
{
    const bool bPlayerAtLimit = Count(player, nNow);
    const bool bAddressAtLimit = Count(FindOrReplace(nAddress, nNow).failures, nNow);
    return bPlayerAtLimit || bAddressAtLimit;
}

/*
==================
CAdminLoginLimit::Find
==================
*/
const CAdminLoginLimit::SAddressRecord* CAdminLoginLimit::Find(u32 nAddress) const
{
    for (u32 i = 0; i < m_nRecords; ++i)
        if (m_Records[i].nAddress == nAddress)
            return &m_Records[i];
    return nullptr;
}

/*
==================
CAdminLoginLimit::FindOrReplace

A full table gives up the record that waited longest: an expired one if
there is any, since its age is above the hold.
==================
*/
CAdminLoginLimit::SAddressRecord& CAdminLoginLimit::FindOrReplace(u32 nAddress, u32 nNow)
{
    if (const SAddressRecord* pFound = Find(nAddress))
        return m_Records[static_cast<size_t>(pFound - m_Records.data())];
    SAddressRecord* pRecord = nullptr;
    if (m_nRecords < ADDRESS_RECORDS)
    {
        pRecord = &m_Records[m_nRecords++];
    }
    else
    {
        pRecord = &m_Records[0];
        for (SAddressRecord& record : m_Records)
            if (nNow - record.failures.nLastWrongTick > nNow - pRecord->failures.nLastWrongTick)
                pRecord = &record;
    }
    *pRecord = SAddressRecord{};
    pRecord->nAddress = nAddress;
    return *pRecord;
}
