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
CAdminLoginLimit::HasRoomFor
==================
*/
bool CAdminLoginLimit::HasRoomFor(u32 nAddress, u32 nNow) const
{
    return Find(nAddress) || FindSpare(nNow);
}

/*
==================
CAdminLoginLimit::CountWrong

A newcomer takes a spare record; the held ones keep theirs whatever the
number of addresses, so guessing from many addresses gains no attempts.
==================
*/
bool CAdminLoginLimit::CountWrong(SLoginFailures& player, u32 nAddress, u32 nNow)
{
    const bool bPlayerAtLimit = Count(player, nNow);
    const SAddressRecord* pRecord = Find(nAddress);
    const bool bNewcomer = !pRecord;
    if (bNewcomer)
        pRecord = FindSpare(nNow);
    if (!pRecord)
        return bPlayerAtLimit;
    const u32 nIndex = static_cast<u32>(pRecord - m_Records.data());
    SAddressRecord& record = m_Records[nIndex];
    if (bNewcomer)
    {
        if (nIndex == m_nRecords)
            ++m_nRecords;
        record = SAddressRecord{};
        record.nAddress = nAddress;
    }
    const bool bAddressAtLimit = Count(record.failures, nNow);
    return bPlayerAtLimit || bAddressAtLimit;
}

/*
==================
CAdminLoginLimit::TakeNoRoomNotice
==================
*/
bool CAdminLoginLimit::TakeNoRoomNotice(u32 nNow)
{
    if (m_bNoRoomNoticed && nNow - m_nLastNoRoomNotice < NO_ROOM_NOTICE_MS)
        return false;
    m_bNoRoomNoticed = true;
    m_nLastNoRoomNotice = nNow;
    return true;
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
CAdminLoginLimit::FindSpare

An expired record is older than any current one, so it goes first; a
current one below the limit only when none has expired.
==================
*/
const CAdminLoginLimit::SAddressRecord* CAdminLoginLimit::FindSpare(u32 nNow) const
{
    if (m_nRecords < ADDRESS_RECORDS)
        return &m_Records[m_nRecords];
    const SAddressRecord* pSpare = nullptr;
    for (const SAddressRecord& record : m_Records)
    {
        if (IsAtLimit(record.failures, nNow))
            continue;
        if (!pSpare || nNow - record.failures.nLastWrongTick > nNow - pSpare->failures.nLastWrongTick)
            pSpare = &record;
    }
    return pSpare;
}
