// CAdminLoginLimit: how many wrong administrator passwords a player and an
// address may try. After 3 wrong ones, each within 60 s of the one before,
// further attempts are refused without comparing until 60 s have passed
// since the third. The player's count lives with the player; the address's
// count lives here, so that reconnecting does not reset it, in a table of
// fixed size (one record per address, never one per attempt). A record is
// never given up while its hold lasts: when every record is held, an address
// without one is refused uncompared too, until the first hold ends.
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
    // Every record held takes this many addresses guessing at once, and one
    // more to be refused for want of a record.
    static constexpr u32 ADDRESS_RECORDS = 1024;
    // The refusals for want of a record are logged at most this often.
    static constexpr u32 NO_ROOM_NOTICE_MS = 60000;

    // Whether the player's or the address's count holds attempts back now.
    bool IsHeldBack(const SLoginFailures& player, u32 nAddress, u32 nNow) const;
    // Whether a wrong password of the address could be counted now: it has
    // a record, or one is free or may be given up.
    bool HasRoomFor(u32 nAddress, u32 nNow) const;
    // Counts one wrong password for the player and the address; true when it
    // brought either of them to the limit. Without room for the address
    // only the player's count moves.
    bool CountWrong(SLoginFailures& player, u32 nAddress, u32 nNow);
    // True when a refusal for want of a record is to be logged now: the
    // first one, then at most once per NO_ROOM_NOTICE_MS.
    bool TakeNoRoomNotice(u32 nNow);

private:
    struct SAddressRecord
    {
        u32 nAddress = 0;
        SLoginFailures failures;
    };

    const SAddressRecord* Find(u32 nAddress) const;
    // A free record, else the one given up for a newcomer: of those not
    // held, the one whose last wrong attempt is the oldest. Null when every
    // record is held.
    const SAddressRecord* FindSpare(u32 nNow) const;

    std::array<SAddressRecord, ADDRESS_RECORDS> m_Records{};
    u32 m_nRecords = 0;
    bool m_bNoRoomNoticed = false;
    u32 m_nLastNoRoomNotice = 0;
};
