// The administrator log-in limit on its own: the player's and the address's
// counts, their expiry across the tick wrap, and the fixed-size address table.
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

TEST(AdminLoginLimit, TheAddressTableHasAFixedSizeAndGivesUpTheOldestRecord)
{
    CAdminLoginLimit limit;
    ReachLimit(limit, 1, 1000);
    // As many other addresses as the table has room for beside it, each later.
    for (u32 i = 0; i + 1 < CAdminLoginLimit::ADDRESS_RECORDS; ++i)
        CountOnce(limit, 100 + i, 2000 + i);
    EXPECT_TRUE(limit.IsHeldBack(SLoginFailures{}, 1, 3000));
    // One more replaces the oldest: address 1, whose hold is then forgotten.
    CountOnce(limit, 99, 3000);
    EXPECT_FALSE(limit.IsHeldBack(SLoginFailures{}, 1, 3000));

    // A record whose count has expired goes before any current one: every
    // other address keeps its first wrong password, so two more reach the limit.
    CAdminLoginLimit aged;
    for (u32 i = 0; i < CAdminLoginLimit::ADDRESS_RECORDS; ++i)
        CountOnce(aged, 100 + i, i == 5 ? 0 : HOLD + i);
    ReachLimit(aged, 1, HOLD + 1000);
    for (u32 i = 0; i < CAdminLoginLimit::ADDRESS_RECORDS; ++i)
    {
        if (i == 5)
            continue;
        CountOnce(aged, 100 + i, HOLD + 1000);
        CountOnce(aged, 100 + i, HOLD + 1000);
        EXPECT_TRUE(aged.IsHeldBack(SLoginFailures{}, 100 + i, HOLD + 1000)) << i;
    }
    EXPECT_TRUE(aged.IsHeldBack(SLoginFailures{}, 1, HOLD + 1000));
}
