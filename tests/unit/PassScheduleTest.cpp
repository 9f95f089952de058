// CPassSchedule against a plain model that keeps each entry's earliest asked
// deadline on an unwrapped 64-bit clock: every pass must gather exactly the
// entries due by then, newest first, over frames that share a tick, gaps
// longer than the wheel, deadlines a few wheel turns ahead or already reached,
// the wrap of the 32-bit tick, entries destroyed while waiting and ones asked
// for mid-pass.
#include "entities/CPassSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct SEntry
{
    CPassScheduleNode<SEntry> node;
    // The model: due at the next pass, or by an unwrapped deadline.
    bool bSoon = false;
    bool bTimed = false;
    u64 nDueAt = 0;
};

bool NewerFirst(const SEntry* a, const SEntry* b)
{
    return a->node.nRank > b->node.nRank;
}

// One random run of passes from an unwrapped start tick.
void RunModel(u32 nSeed, u64 nStart)
{
    constexpr u32 ENTRIES = 40;
    std::mt19937 rng(nSeed);
    CPassSchedule<SEntry> schedule;
    std::vector<std::unique_ptr<SEntry>> entries;
    auto attach = [&](std::unique_ptr<SEntry>& slot) {
        slot = std::make_unique<SEntry>();
        schedule.Attach(slot.get(), slot->node);
    };
    entries.resize(ENTRIES);
    for (auto& slot : entries)
        attach(slot);

    u64 nNow = nStart;
    for (u32 nStep = 0; nStep < 2000; ++nStep)
    {
        // Requests between passes: soon, or a deadline up to five turns on.
        for (u32 k = rng() % 6; k > 0; --k)
        {
            SEntry& e = *entries[rng() % ENTRIES];
            if (rng() % 4 == 0)
            {
                schedule.VisitSoon(e.node);
                e.bSoon = true;
                continue;
            }
            // Now and then one already reached: on this pass's tick or behind.
            const u64 nDeadline = rng() % 8 == 0 ? nNow - rng() % 3000 : nNow + 1 + rng() % (rng() % 2 ? 400 : 5000);
            schedule.VisitAt(e.node, static_cast<u32>(nDeadline), static_cast<u32>(nNow));
            if (!e.bTimed || nDeadline < e.nDueAt)
                e.nDueAt = nDeadline;
            e.bTimed = true;
        }
        // An entity destroyed while waiting, its place taken by a new one.
        if (rng() % 10 == 0)
        {
            auto& slot = entries[rng() % ENTRIES];
            schedule.Cancel(slot->node);
            attach(slot);
        }

        const u32 nKind = rng() % 10;
        nNow += nKind < 3 ? 0 : nKind < 8 ? 1 + rng() % 50 : rng() % 3000;

        std::vector<SEntry*> expected;
        for (auto& slot : entries)
        {
            if (slot->bSoon || (slot->bTimed && slot->nDueAt <= nNow))
                expected.push_back(slot.get());
        }
        std::sort(expected.begin(), expected.end(), NewerFirst);

        std::vector<SEntry*> gathered;
        if (schedule.BeginPass(static_cast<u32>(nNow)))
        {
            while (SEntry* pEntry = schedule.TakeDue())
            {
                schedule.SetCursor(pEntry->node);
                gathered.push_back(pEntry);
                pEntry->bSoon = false;
                pEntry->bTimed = false;
                if (rng() % 5 != 0)
                    continue;
                SEntry& other = *entries[rng() % ENTRIES];
                if (rng() % 3 == 0)
                {
                    // A deadline reached mid-pass: the next pass, unless the
                    // entity is still due in this one.
                    schedule.VisitAt(other.node, static_cast<u32>(nNow - rng() % 100), static_cast<u32>(nNow));
                    const bool bDueNow = std::find(expected.begin(), expected.end(), &other) != expected.end() &&
                                         std::find(gathered.begin(), gathered.end(), &other) == gathered.end();
                    other.bSoon = other.bSoon || !bDueNow;
                    continue;
                }
                // Asked for mid-pass: in this pass when the walk has not got
                // there yet, else in the next one.
                schedule.VisitSoon(other.node);
                if (other.node.nRank < pEntry->node.nRank)
                {
                    if (std::find(expected.begin(), expected.end(), &other) == expected.end())
                    {
                        expected.push_back(&other);
                        std::sort(expected.begin(), expected.end(), NewerFirst);
                    }
                    other.bTimed = false;
                }
                else
                {
                    other.bSoon = true;
                }
            }
            schedule.EndPass();
        }
        ASSERT_EQ(gathered, expected) << "seed " << nSeed << ", step " << nStep << ", tick " << static_cast<u32>(nNow);
    }
    for (auto& slot : entries)
        schedule.Cancel(slot->node);
}
} // namespace

TEST(PassScheduleTest, EveryPassGathersWhatIsDueNewestFirstAcrossGapsAndTheTickWrap)
{
    for (u32 nSeed = 1; nSeed <= 60; ++nSeed)
    {
        // Every other run starts a few seconds before the 32-bit tick wraps.
        const u64 nStart = nSeed % 2 ? (1ull << 32) - 1000 - nSeed * 50 : 1000000;
        RunModel(nSeed, nStart);
        if (HasFatalFailure())
            return;
    }
}

// A rule further ahead than half a wrap of the tick is asked for on the way:
// one visit at the furthest deadline the schedule reads, none before, and the
// rule's own tick after that.
TEST(PassScheduleTest, ADeadlineBeyondHalfAWrapIsVisitedOnTheWay)
{
    CPassSchedule<SEntry> schedule;
    SEntry entry;
    schedule.Attach(&entry, entry.node);
    const u32 nStart = 0xFFFFFF00u;
    const u64 nRule = 3000000000ull;
    schedule.VisitAt(entry.node, PassDeadline(nStart, nRule), nStart);
    auto Visits = [&](u32 nNow) {
        std::vector<SEntry*> gathered;
        if (schedule.BeginPass(nNow))
        {
            while (SEntry* pEntry = schedule.TakeDue())
                gathered.push_back(pEntry);
            schedule.EndPass();
        }
        return gathered.size();
    };
    EXPECT_EQ(Visits(nStart + 1), 0u);
    EXPECT_EQ(Visits(nStart + PASS_MAX_AHEAD_MS - 1), 0u);
    EXPECT_EQ(Visits(nStart + PASS_MAX_AHEAD_MS), 1u);
    const u32 nNow = nStart + PASS_MAX_AHEAD_MS;
    schedule.VisitAt(entry.node, PassDeadline(nNow, nRule - PASS_MAX_AHEAD_MS), nNow);
    EXPECT_EQ(Visits(static_cast<u32>(nStart + nRule - 1)), 0u);
    EXPECT_EQ(Visits(static_cast<u32>(nStart + nRule)), 1u);
}
