// The administrator log-in limit on its own: the player's and the address's
// counts, their expiry across the tick wrap, and the fixed-size address table
// that never gives up a hold.
#include "net/CAdminLoginLimit.h"

#include <gtest/gtest.h>

namespace
{
constexpr u32 HOLD = CAdminLoginLimit::HOLD_MS;

// One wrong password of a fresh player from the address at nNow.
void CountOnce(CAdminLoginLimit& limit, u32 nAddress, u32 nNow)
{
    SLoginFailures player;
    limit.CountWrong(player, nAddress, nNow);
}

// Three wrong passwords of a fresh player from the address at nNow.
void ReachLimit(CAdminLoginLimit& limit, u32 nAddress, u32 nNow)
{
    SLoginFailures player;
    EXPECT_FALSE(limit.CountWrong(player, nAddress, nNow));
    EXPECT_FALSE(limit.CountWrong(player, nAddress, nNow));
    EXPECT_TRUE(limit.CountWrong(player, nAddress, nNow));
}
} // namespace

TEST(AdminLoginLimit, PlayerAndAddressEachHoldBackAndCountsExpireAcrossTheWrap)
{
    const u32 nStart = 0xFFFFFFFFu - 10; // the hold runs across the wrap of the tick
    CAdminLoginLimit limit;
    SLoginFailures player;
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(limit.CountWrong(player, 1, nStart));
    EXPECT_FALSE(limit.IsHeldBack(player, 1, nStart));
    EXPECT_TRUE(limit.CountWrong(player, 1, nStart));
    // The player is held back from any address, the address for any player.
    EXPECT_TRUE(limit.IsHeldBack(player, 2, nStart + HOLD - 1));
    EXPECT_TRUE(limit.IsHeldBack(SLoginFailures{}, 1, nStart + HOLD - 1));
    EXPECT_FALSE(limit.IsHeldBack(SLoginFailures{}, 2, nStart));
    EXPECT_FALSE(limit.IsHeldBack(player, 1, nStart + HOLD));

    // Wrong passwords 60 s apart never add up.
    CAdminLoginLimit slow;
    SLoginFailures patient;
    for (u32 i = 0; i < 10; ++i)
        EXPECT_FALSE(slow.CountWrong(patient, 7, i * HOLD));
    EXPECT_FALSE(slow.IsHeldBack(patient, 7, 9 * HOLD));
}

// Guessing from many addresses: with every record of the fixed table held,
// no hold is ever given up for a newcomer, however many come and however
// often; the newcomers have no room until the first hold ends. One address
// fewer than the table holds never finds it full.
TEST(AdminLoginLimit, AHeldRecordIsNeverGivenUpWhateverTheNumberOfAddresses)
{
    constexpr u32 RECORDS = CAdminLoginLimit::ADDRESS_RECORDS;
    const u32 nStart = 0xFFFFFFFFu - 5000; // the holds run across the wrap
    CAdminLoginLimit limit;
    ReachLimit(limit, 1, nStart);
    for (u32 i = 0; i + 2 < RECORDS; ++i)
        ReachLimit(limit, 100 + i, nStart + 10 + i);
    // A newcomer while one record is left: the table holds all of them.
    EXPECT_TRUE(limit.HasRoomFor(99, nStart + 2000));
    ReachLimit(limit, 99, nStart + 2000);

    // Every record held: newcomers find no room and leave every hold alone.
    for (u32 i = 0; i < 4 * RECORDS; ++i)
    {
        const u32 nNewcomer = 100000 + i;
        EXPECT_FALSE(limit.HasRoomFor(nNewcomer, nStart + 3000 + i)) << i;
        SLoginFailures player;
        limit.CountWrong(player, nNewcomer, nStart + 3000 + i);
    }
    EXPECT_TRUE(limit.HasRoomFor(99, nStart + HOLD - 1)) << "a held address keeps its own record";
    EXPECT_TRUE(limit.IsHeldBack(SLoginFailures{}, 1, nStart + HOLD - 1));
    EXPECT_FALSE(limit.HasRoomFor(7, nStart + HOLD - 1));
    for (u32 i = 0; i + 2 < RECORDS; ++i)
        EXPECT_TRUE(limit.IsHeldBack(SLoginFailures{}, 100 + i, nStart + HOLD - 1)) << i;

    // The first hold ends: its record is the one given up, the others stay.
    EXPECT_FALSE(limit.IsHeldBack(SLoginFailures{}, 1, nStart + HOLD));
    EXPECT_TRUE(limit.HasRoomFor(7, nStart + HOLD));
    ReachLimit(limit, 7, nStart + HOLD);
    EXPECT_TRUE(limit.IsHeldBack(SLoginFailures{}, 7, nStart + HOLD));
    EXPECT_TRUE(limit.IsHeldBack(SLoginFailures{}, 100, nStart + HOLD));
    EXPECT_FALSE(limit.HasRoomFor(8, nStart + HOLD));
}

// Of the records not held, the one that waited longest is given up: an
// expired one before any current one, so an address partway to the limit
// keeps its count while an expired record is to be had.
TEST(AdminLoginLimit, ANewcomerTakesTheRecordThatWaitedLongestOfThoseNotHeld)
{
    CAdminLoginLimit aged;
    for (u32 i = 0; i < CAdminLoginLimit::ADDRESS_RECORDS; ++i)
        CountOnce(aged, 100 + i, i == 5 ? 0 : HOLD + i);
    ReachLimit(aged, 1, HOLD + 5000);
    for (u32 i = 0; i < CAdminLoginLimit::ADDRESS_RECORDS; ++i)
    {
        if (i == 5)
            continue;
        CountOnce(aged, 100 + i, HOLD + 5000);
        CountOnce(aged, 100 + i, HOLD + 5000);
        EXPECT_TRUE(aged.IsHeldBack(SLoginFailures{}, 100 + i, HOLD + 5000)) << i;
    }
    EXPECT_TRUE(aged.IsHeldBack(SLoginFailures{}, 1, HOLD + 5000));

    // With none expired, the oldest current count below the limit goes: the
    // others each reach the limit with one more, address 109 starts again.
    CAdminLoginLimit current;
    for (u32 i = 0; i < CAdminLoginLimit::ADDRESS_RECORDS; ++i)
    {
        const u32 nTick = i == 9 ? 1000 : 1001 + i;
        CountOnce(current, 100 + i, nTick);
        CountOnce(current, 100 + i, nTick);
    }
    CountOnce(current, 1, 3000);
    for (u32 i = 0; i < CAdminLoginLimit::ADDRESS_RECORDS; ++i)
    {
        if (i == 9)
            continue;
        CountOnce(current, 100 + i, 3000);
        EXPECT_TRUE(current.IsHeldBack(SLoginFailures{}, 100 + i, 3000)) << i;
    }
    CountOnce(current, 109, 3000);
    EXPECT_FALSE(current.IsHeldBack(SLoginFailures{}, 109, 3000));
}

// The log line of a refusal for want of room: the first at once, then at
// most once per minute, across the wrap of the tick.
TEST(AdminLoginLimit, NoRoomNoticeComesAtMostOnceAMinute)
{
    CAdminLoginLimit limit;
    const u32 nStart = 0xFFFFFFFFu - 100;
    EXPECT_TRUE(limit.TakeNoRoomNotice(nStart));
    EXPECT_FALSE(limit.TakeNoRoomNotice(nStart));
    EXPECT_FALSE(limit.TakeNoRoomNotice(nStart + CAdminLoginLimit::NO_ROOM_NOTICE_MS - 1));
    EXPECT_TRUE(limit.TakeNoRoomNotice(nStart + CAdminLoginLimit::NO_ROOM_NOTICE_MS));
    EXPECT_FALSE(limit.TakeNoRoomNotice(nStart + CAdminLoginLimit::NO_ROOM_NOTICE_MS + 1));
}
