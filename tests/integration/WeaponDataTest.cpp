// Weapon data overrides through the plugin entries: what each entry stores,
// answers and sends (222), and the batches a joining player receives.
#include "StoreFixture.h"

#include "shared/network/MessageIds.h"
#include "store/CWeaponDataOverrides.h"

namespace
{
// One override as the tests compare it. The equality operator lets a whole list of messages be
// checked in a single EXPECT_EQ, so both content and order count.
struct SEntry
{
    u32 nWeapon, nField, nValue;
    bool operator==(const SEntry& o) const { return nWeapon == o.nWeapon && nField == o.nField && nValue == o.nValue; }
};

// Turns the client's weapon data messages into one entry list per message, in order of arrival.
// The payload is a count byte followed by six bytes per entry: weapon, field, then a four-byte
// value. Twenty entries therefore take 121 bytes.
std::vector<std::vector<SEntry>> WeaponDataMessages(const CStoreClient& client)
{
    std::vector<std::vector<SEntry>> messages;
    for (size_t i = 0; const SStoreMessage* pMessage = client.Find(ID_WEAPON_DATA, i); ++i)
    {
        const std::vector<u8>& p = pMessage->payload;
        std::vector<SEntry> entries;
        EXPECT_EQ(p.size(), 1 + 6 * size_t(p[0]));
        // The second condition keeps a payload shorter than its count claims from being read past
        // its end; the size check above has already recorded the failure and does not stop the
        // function.
        for (size_t n = 0; n < p[0] && 1 + 6 * (n + 1) <= p.size(); ++n)
            entries.push_back({p[1 + 6 * n], p[2 + 6 * n], GetU32(p, 3 + 6 * n)});
        messages.push_back(entries);
    }
    return messages;
}
} // namespace

TEST_F(StoreRoadTest, WeaponDataEntriesStoreAnswerAndTellEveryPlayer)
{
    m_Server.Start();
    CStoreClient& client = JoinedStoreClient("Armourer");
    // Drops what arrived during the join, so the list decoded at the end starts with the first set
    // below.
    client.Clear();
    ServerFunctionTable* t = g_pServerFunctions;

    struct SSet
    {
        i32 nWeapon, nField;
        double fValue;
        i32 nResult;
        double fReadBack;
    };
    // The value is stored by field: field 6 cuts 25.9 to 25, while field 2 keeps 30.5 as float
    // bits, 0x41F40000. In field 1, -1.0 becomes 0xFFFFFFFF and reads back as 4294967295. The four
    // refused rows read back 0.0, and nResult doubles as the expected modified flag.
    const SSet sets[] = {
        {22, 6, 25.9, 1, 25.0},
        {22, 2, 30.5, 1, 30.5},
        {0, 1, -1.0, 1, 4294967295.0},
        {34, 1, 5.0, 0, 0.0},
        {0, 0, 5.0, 0, 0.0},
        {0, 26, 5.0, 0, 0.0},
        {-1, 1, 5.0, 0, 0.0},
    };
    for (const SSet& s : sets)
    {
        EXPECT_EQ(t->SetWeaponDataValue(s.nWeapon, s.nField, s.fValue), s.nResult) << s.nWeapon << "/" << s.nField;
        EXPECT_EQ(t->GetWeaponDataValue(s.nWeapon, s.nField), s.fReadBack) << s.nWeapon << "/" << s.nField;
        EXPECT_EQ(t->IsWeaponDataValueModified(s.nWeapon, s.nField), s.nResult);
    }
    // Neither pair has an override here, and their answers differ: -1.0 for the first, 0.0 for the
    // second.
    EXPECT_EQ(t->GetWeaponDataValue(0, 22), -1.0);
    EXPECT_EQ(t->GetWeaponDataValue(40, 2), 0.0);

    // Nothing was set for 5/5, so this reset answers 1 but adds no message to the expected list.
    EXPECT_EQ(t->ResetWeaponDataValue(5, 5), 1);
    EXPECT_EQ(t->ResetWeaponDataValue(22, 6), 1);
    EXPECT_EQ(t->GetWeaponDataValue(22, 6), 20.0);
    EXPECT_EQ(t->IsWeaponDataValueModified(22, 6), 0);
    // The first call drops the override still held on field 2 and sends one message. The second
    // finds nothing left and sends none, whereas both calls of ResetAllWeaponData send.
    EXPECT_EQ(t->ResetWeaponData(22), 1);
    EXPECT_EQ(t->ResetWeaponData(22), 1);
    EXPECT_EQ(t->ResetAllWeaponData(), 1);
    EXPECT_EQ(t->ResetAllWeaponData(), 1);
    EXPECT_EQ(t->GetWeaponDataValue(0, 1), 0.0);

    // Seven messages: three accepted sets and four resets. A single field's reset carries the
    // field plus 0x80, a weapon's reset carries field 0, and a full reset carries weapon 0xFF.
    const std::vector<std::vector<SEntry>> expected = {
        {{22, 6, 25}},
        {{22, 2, 0x41F40000}},
        {{0, 1, 0xFFFFFFFF}},
        {{22, 6 + 0x80, 0xFFFFFFFF}},
        {{22, 0, 0xFFFFFFFF}},
        {{0xFF, 0, 0xFFFFFFFF}},
        {{0xFF, 0, 0xFFFFFFFF}},
    };
    ASSERT_TRUE(RunUntilStore([&] { return client.Count(ID_WEAPON_DATA) >= expected.size(); }));
    // The condition is never true, so this uses up its whole allowance and gives a surplus message
    // time to arrive and break the comparison.
    RunUntilStore([] { return false; }, 50);
    EXPECT_EQ(WeaponDataMessages(client), expected);
    // Changes follow one another in order, on channel 0.
    EXPECT_EQ(GetServerMessageReliability(ID_WEAPON_DATA), EMessageReliability::ReliableOrdered);
}

TEST_F(StoreRoadTest, AJoiningPlayerReceivesTheOverridesInBatchesOfTwenty)
{
    m_Server.Start();
    ServerFunctionTable* t = g_pServerFunctions;
    std::vector<SEntry> all;
    // Three weapons with 15 fields make 45 overrides, which should split into 20, 20 and 5. The
    // values differ by field and weapon, such as 32.0 for weapon 2, field 3, so a swapped entry
    // shows.
    for (i32 nWeapon = 0; nWeapon < 3; ++nWeapon)
        for (i32 nField = 1; nField <= 15; ++nField)
        {
            ASSERT_EQ(t->SetWeaponDataValue(nWeapon, nField, nField * 10.0 + nWeapon), 1);
            all.push_back({u32(nWeapon), u32(nField), CWeaponDataOverrides::ToStored(nField, nField * 10.0 + nWeapon)});
        }
    // The client joins after the sets, so what it receives comes from the join. It isn't cleared
    // first, as that could discard batches that have already arrived.
    CStoreClient& first = JoinedStoreClient("Early");
    ASSERT_TRUE(RunUntilStore([&] { return first.Count(ID_WEAPON_DATA) == 3; }));
    const std::vector<std::vector<SEntry>> batches = WeaponDataMessages(first);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0], std::vector<SEntry>(all.begin(), all.begin() + 20));
    EXPECT_EQ(batches[1], std::vector<SEntry>(all.begin() + 20, all.begin() + 40));
    EXPECT_EQ(batches[2], std::vector<SEntry>(all.begin() + 40, all.end()));

    // Exactly 20: one full message, after the other players' joins.
    t->ResetAllWeaponData();
    for (i32 nField = 1; nField <= 20; ++nField)
        t->SetWeaponDataValue(33, nField, 1.0);
    CStoreClient& second = JoinedStoreClient("Late");
    ASSERT_TRUE(RunUntilStore([&] { return second.Count(ID_WEAPON_DATA) == 1; }));
    // Leaves time for a second message, such as an empty batch sent because 20 divides evenly.
    RunUntilStore([] { return false; }, 50);
    ASSERT_EQ(WeaponDataMessages(second).size(), 1u);
    EXPECT_EQ(WeaponDataMessages(second)[0].size(), 20u);
    const std::vector<u32> ids = second.Ids();
    const auto itJoin = std::find(ids.begin(), ids.end(), u32(ID_PLAYER_JOIN));
    ASSERT_NE(itJoin, ids.end());
    // The client must hear of its join before the overrides, so the first join id has to stand
    // earlier in the arrival order than the first weapon data id.
    EXPECT_LT(itJoin - ids.begin(), std::find(ids.begin(), ids.end(), u32(ID_WEAPON_DATA)) - ids.begin());
}
