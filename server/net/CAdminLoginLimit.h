// CAdminLoginLimit: how many wrong administrator passwords a player and an
// address may try. After 3 wrong ones, each within 60 s of the one before,
// further attempts are refused without comparing until 60 s have passed
// since the third. The player's count lives with the player; the address's
// count lives here, so that reconnecting does not reset it, in a table of
// fixed size (one record per address, never one per attempt).
#pragma once

#include "shared/Types.h"

#include <array>

// Wrong attempts so far and the tick of the last one.
struct SLoginFailures
{
    u32 nLastWrongTick = 0;
    u8 nWrong = 0;
};

class CAdminLoginLimit
{
public:
    static constexpr u8 MAX_WRONG = 3;
    static constexpr u32 HOLD_MS = 60000;
    static constexpr u32 ADDRESS_RECORDS = 256;

    // Whether the player's or the address's count holds attempts back now.
    bool IsHeldBack(const SLoginFailures& player, u32 nAddress, u32 nNow) const;
    // Counts one wrong password for the player and the address; true when it
    // brought either of them to the limit.
    bool CountWrong(SLoginFailures& player, u32 nAddress, u32 nNow);

private:
    struct SAddressRecord
    {
        u32 nAddress = 0;
        SLoginFailures failures;
    };

    const SAddressRecord* Find(u32 nAddress) const;
    // The address's record, made when missing: in a free place, else in place
    // of the record whose last wrong attempt is the oldest.
    SAddressRecord& FindOrReplace(u32 nAddress, u32 nNow);

    std::array<SAddressRecord, ADDRESS_RECORDS> m_Records{};
    u32 m_nRecords = 0;
};
