// Explosions and point events reach the players of the player grid's square
// around the point that can see its world; the options block goes to
// everybody through its setters, the option bits only when they change.
#include "SyncFixture.h"

#include <cmath>
#include <limits>
#include <set>

namespace
{
// Copies the bit pattern through memcpy, since reading a float through an integer pointer is
// undefined in C++. Comparing bytes makes the payload checks exact, with no rounding tolerance.
std::vector<u8> BigEndianFloat(f32 f)
{
    u32 n;
    std::memcpy(&n, &f, sizeof(n));
    std::vector<u8> out;
    PutU32(out, n);
    return out;
}
// Builds the 20 bytes expected for an explosion: type, three floats, the responsible player's key,
// the flag and two zero bytes. The world isn't part of it.
std::vector<u8> ExplosionPayload(u8 nType, f32 x, f32 y, f32 z, u32 nKey, u8 nFlag)
{
    std::vector<u8> out{nType};
    for (f32 f : {x, y, z})
    {
        const std::vector<u8> bytes = BigEndianFloat(f);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    PutU32(out, nKey);
    out.push_back(nFlag);
    out.push_back(0);
    out.push_back(0);
    return out;
}
// Builds the 14 bytes expected for a point event. The event number goes high byte first, so 0x1234
// becomes 0x12, 0x34.
std::vector<u8> PointEventPayload(u16 nEvent, f32 x, f32 y, f32 z)
{
    std::vector<u8> out{static_cast<u8>(nEvent >> 8), static_cast<u8>(nEvent)};
    for (f32 f : {x, y, z})
    {
        const std::vector<u8> bytes = BigEndianFloat(f);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}
constexpr f32 NOT_A_NUMBER = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 INFINITE = std::numeric_limits<f32>::infinity();
} // namespace

// Shares five placed players between the helpers. PlacePlayers must run before Receivers or
// ClearAll, which follow the pointers without a null check. The tests of the options block join
// their own clients and leave the array unused.
class WorldEffectsTest : public SyncTest
{
protected:
    // Five spawned players: Near at (0, 0) and Other at (0, 0) in world 2,
    // Corner at (180, 180) (inside the point events' square, outside the
    // explosions'), Far at (400, 0), Edge at the grid's first cell.
    void PlacePlayers()
    {
        // The order here fixes the index of each player; the enum in the area test has to list
        // them in the same order.
        const char* szNames[] = {"Near", "Other", "Corner", "Far", "Edge"};
        const f32 fPositions[][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {180.0f, 180.0f}, {400.0f, 0.0f}, {-2350.0f, -1950.0f}};
        for (int i = 0; i < 5; ++i)
        {
            m_pPlayers[i] = &SpawnedClient(szNames[i]);
            ReportAt(*m_pPlayers[i], fPositions[i][0], fPositions[i][1], 10.0f);
        }
        // Near and Other stand on the same spot, so the world is what separates them in the cases
        // below.
        PlayerOf(*m_pPlayers[1])->SetWorld(2);
        Settle();
    }

    // Runs until every expected player has one message of that id, then a
    // few frames more; the set of players that received it.
    std::set<int> Receivers(u32 nId, const std::set<int>& expected)
    {
        // The result of the wait is not checked: if an expected player gets nothing, the returned
        // set lacks it and the caller's comparison fails. With an empty expected set the condition
        // holds at once.
        RunUntil([&] {
            for (int i : expected)
                if (!m_pPlayers[i]->Find(nId))
                    return false;
            return true;
        });
        // Gives a message to the wrong player time to arrive. For cases that expect nobody, this
        // is the real waiting time.
        Settle();
        std::set<int> got;
        for (int i = 0; i < 5; ++i)
        {
            // A set can't show duplicates, so a player who got the effect twice is caught here.
            EXPECT_LE(m_pPlayers[i]->Count(nId), 1u) << "player " << i;
            if (m_pPlayers[i]->Find(nId))
                got.insert(i);
        }
        return got;
    }
    // Must run before each case, because Receivers counts whatever a client still holds from the
    // one before.
    void ClearAll()
    {
        for (CPlayerClient* pClient : m_pPlayers)
            pClient->Clear();
    }

    CPlayerClient* m_pPlayers[5] = {};
};

TEST_F(WorldEffectsTest, AreaEffectsReachThePlayersOfTheSquareThatSeeTheWorld)
{
    PlacePlayers();
    // Indexes into m_pPlayers, in the order in which PlacePlayers fills it.
    enum
    {
        NEAR,
        OTHER,
        CORNER,
        FAR,
        EDGE
    };
    // A player's own world is numbered 10000 plus its id, so id 1 would give world 10001.
    const u32 nOwnWorldOfOther = 10000u + IdOf(*m_pPlayers[OTHER]);
    // Each row moves one thing: the world, the point or the kind of effect. Corner at (180, 180)
    // appears for the point event in world 1 but not for the explosion there, which shows the two
    // square sizes. Edge is expected nowhere: it stands in the grid's first cell, where a NaN or
    // infinite coordinate would land if it were turned into cell 0.
    struct Case
    {
        const char* szWhat;
        bool bExplosion;
        u32 nWorld;
        f32 x, y;
        std::set<int> expected;
    } cases[] = {
        {"explosion, world 1", true, 1, 0.0f, 0.0f, {NEAR}},
        {"explosion, world 0 is seen by all", true, 0, 0.0f, 0.0f, {NEAR, OTHER}},
        {"explosion, world 2", true, 2, 0.0f, 0.0f, {OTHER}},
        {"explosion, a player's own world", true, nOwnWorldOfOther, 0.0f, 0.0f, {OTHER}},
        {"explosion, far point", true, 1, 400.0f, 0.0f, {FAR}},
        {"explosion, no such world", true, 77, 0.0f, 0.0f, {}},
        {"explosion, not a number", true, 0, NOT_A_NUMBER, NOT_A_NUMBER, {}},
        {"explosion, infinite", true, 0, -INFINITE, -INFINITE, {}},
        {"point event, world 1, wider square", false, 1, 0.0f, 0.0f, {NEAR, CORNER}},
        {"point event, world 2", false, 2, 0.0f, 0.0f, {OTHER}},
        {"point event, not a number", false, 0, NOT_A_NUMBER, NOT_A_NUMBER, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        ClearAll();
        // The entry answers 1 even where nobody is to receive the effect, so the return value says
        // nothing about delivery.
        if (c.bExplosion)
            EXPECT_EQ(g_pServerFunctions->CreateExplosion(static_cast<i32>(c.nWorld), 6, c.x, c.y, 5.0f, -1, 0), 1);
        else
            EXPECT_EQ(g_pServerFunctions->SendPointEvent(static_cast<i32>(c.nWorld), 9, c.x, c.y, 5.0f), 1);
        EXPECT_EQ(Receivers(c.bExplosion ? ID_EXPLOSION : ID_POINT_EVENT, c.expected), c.expected);
    }

    // The payloads: the responsible player's key, or none for an id that
    // names nobody.
    CPlayerClient& nearby = *m_pPlayers[NEAR];
    // Far is named as responsible although it stands outside the explosion's square: its key must
    // still reach Near. The ids -1, 77 and 100 belong to no player here and give 0xFFFFFFFF.
    const struct
    {
        i32 nResponsible;
        u32 nKey;
    } responsible[] = {{IdOf(*m_pPlayers[FAR]), KeyOf(*m_pPlayers[FAR])}, {-1, 0xFFFFFFFF}, {77, 0xFFFFFFFF}, {100, 0xFFFFFFFF}};
    for (const auto& r : responsible)
    {
        // Find without an index returns the first message, so an explosion left from the previous
        // round would be compared instead.
        nearby.Clear();
        g_pServerFunctions->CreateExplosion(1, 7, 10.5f, -20.25f, 3.0f, r.nResponsible, 1);
        // Stops the test if nothing arrives, as the next line dereferences the found message.
        ASSERT_TRUE(RunUntil([&] { return nearby.Find(ID_EXPLOSION) != nullptr; }));
        EXPECT_EQ(nearby.Find(ID_EXPLOSION)->payload, ExplosionPayload(7, 10.5f, -20.25f, 3.0f, r.nKey, 1)) << r.nResponsible;
    }
    nearby.Clear();
    // The two bytes of 0x1234 differ, so a swapped event number would show. The coordinates are
    // exact in binary, so the expected bytes hold no rounding.
    g_pServerFunctions->SendPointEvent(1, 0x1234, 10.5f, -20.25f, 3.0f);
    ASSERT_TRUE(RunUntil([&] { return nearby.Find(ID_POINT_EVENT) != nullptr; }));
    EXPECT_EQ(nearby.Find(ID_POINT_EVENT)->payload, PointEventPayload(0x1234, 10.5f, -20.25f, 3.0f));
}

// Takes each bit through default, flipped, same value again and back to default. Each round ends
// where it began, which the next one relies on when it expects the rest of the word to be 0x2620.
TEST_F(WorldEffectsTest, OptionBitsSendTheBlockOnlyWhenTheyChange)
{
    CPlayerClient& alpha = JoinedClient("Alpha");
    CPlayerClient& beta = JoinedClient("Beta");
    // Each joiner's own 170 comes after its join answer; it must be in before
    // the counting starts.
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_SERVER_OPTIONS) && beta.Find(ID_SERVER_OPTIONS); }));
    ServerFunctionTable* pFunctions = g_pServerFunctions;
    using Setter = int32_t (*ServerFunctionTable::*)(int32_t);
    using Getter = int32_t (*ServerFunctionTable::*)(void);
    // The table's entries are function pointers, so these are pointers to data members: ->* picks
    // the entry and the parentheses after it make the call.
    const struct
    {
        u32 nMask;
        Setter pSet;
        Getter pGet;
    } bits[] = {
        {1, &ServerFunctionTable::SetServerOptionFlag1, &ServerFunctionTable::GetServerOptionFlag1},
        {2, &ServerFunctionTable::SetServerOptionFlag2, &ServerFunctionTable::GetServerOptionFlag2},
        {4, &ServerFunctionTable::SetServerOptionFlag4, &ServerFunctionTable::GetServerOptionFlag4},
        {8, &ServerFunctionTable::SetServerOptionFlag8, &ServerFunctionTable::GetServerOptionFlag8},
        {16, &ServerFunctionTable::SetServerOptionFlag16, &ServerFunctionTable::GetServerOptionFlag16},
        {32, &ServerFunctionTable::SetServerOptionFlag32, &ServerFunctionTable::GetServerOptionFlag32},
        {64, &ServerFunctionTable::SetServerOptionFlag64, &ServerFunctionTable::GetServerOptionFlag64},
        {128, &ServerFunctionTable::SetServerOptionFlag128, &ServerFunctionTable::GetServerOptionFlag128},
        {256, &ServerFunctionTable::SetServerOptionFlag256, &ServerFunctionTable::GetServerOptionFlag256},
        {512, &ServerFunctionTable::SetServerOptionFlag512, &ServerFunctionTable::GetServerOptionFlag512},
        {1024, &ServerFunctionTable::SetServerOptionFlag1024, &ServerFunctionTable::GetServerOptionFlag1024},
        {2048, &ServerFunctionTable::SetServerOptionFlag2048, &ServerFunctionTable::GetServerOptionFlag2048},
        {4096, &ServerFunctionTable::SetServerOptionFlag4096, &ServerFunctionTable::GetServerOptionFlag4096},
        {8192, &ServerFunctionTable::SetServerOptionFlag8192, &ServerFunctionTable::GetServerOptionFlag8192},
    };
    // The option word follows one byte and four floats: 1 + 4 * 4 = 17.
    auto Flags = [](const CPlayerClient& client) { return GetU32(client.Find(ID_SERVER_OPTIONS)->payload, 17); };

    for (const auto& bit : bits)
    {
        SCOPED_TRACE(bit.nMask);
        // 0x2620 is 8192 + 1024 + 512 + 32, so those four bits start set and the other ten clear.
        const bool bDefault = (0x2620u & bit.nMask) != 0;
        EXPECT_EQ((pFunctions->*bit.pGet)(), bDefault ? 1 : 0);
        // Flip it (any non-zero sets): one 170 to everybody with the new word.
        alpha.Clear();
        beta.Clear();
        // Setting with 5 must read back as 1: the getter reports the bit, not the number passed
        // in.
        EXPECT_EQ((pFunctions->*bit.pSet)(bDefault ? 0 : 5), 1);
        ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_SERVER_OPTIONS) && beta.Find(ID_SERVER_OPTIONS); }));
        // Comparing the whole word also proves that the other bits stayed put. Flipping 32 gives
        // 0x2600, flipping 1 gives 0x2621.
        EXPECT_EQ(Flags(alpha), 0x2620u ^ bit.nMask);
        EXPECT_EQ(Flags(beta), 0x2620u ^ bit.nMask);
        EXPECT_EQ((pFunctions->*bit.pGet)(), bDefault ? 0 : 1);
        // The server object is asked directly as well, so the getter and the stored word can't
        // agree on a wrong state unnoticed.
        EXPECT_EQ(g_pServer->IsOptionSet(bit.nMask), !bDefault);
        // The same value again sends nothing.
        EXPECT_EQ((pFunctions->*bit.pSet)(bDefault ? 0 : 1), 1);
        // Back to the default: one more 170.
        EXPECT_EQ((pFunctions->*bit.pSet)(bDefault ? 1 : 0), 1);
        // The flip and the return make two messages. Had the repeated set in between sent one,
        // there would be three; the settling that follows gives it time to show up in the counts.
        ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_SERVER_OPTIONS) == 2 && beta.Count(ID_SERVER_OPTIONS) == 2; }));
        Settle(20);
        EXPECT_EQ(alpha.Count(ID_SERVER_OPTIONS), 2u);
        EXPECT_EQ(beta.Count(ID_SERVER_OPTIONS), 2u);
        // Index 1 is the second message, the one sent on the way back to the default.
        EXPECT_EQ(GetU32(alpha.Find(ID_SERVER_OPTIONS, 1)->payload, 17), 0x2620u);
    }
}

// Unlike the option bits, these settings send the block even when the value stays the same, so the
// loop waits for a fresh message after each set.
TEST_F(WorldEffectsTest, WorldFloatAndByteSettingsSendTheBlockOnEverySet)
{
    CPlayerClient& alpha = JoinedClient("Alpha");
    ServerFunctionTable* pFunctions = g_pServerFunctions;
    using FloatSetter = int32_t (*ServerFunctionTable::*)(float);
    using FloatGetter = float (*ServerFunctionTable::*)(void);
    // Offsets in the 170 payload: byte, floats 4, 3, 2, 1, flags.
    const struct
    {
        FloatSetter pSet;
        FloatGetter pGet;
        f32 fDefault;
        size_t nOffset;
    } floats[] = {
        {&ServerFunctionTable::SetWorldFloatSetting1, &ServerFunctionTable::GetWorldFloatSetting1, 0.008f, 13},
        {&ServerFunctionTable::SetWorldFloatSetting2, &ServerFunctionTable::GetWorldFloatSetting2, 1.0f, 9},
        {&ServerFunctionTable::SetWorldFloatSetting3, &ServerFunctionTable::GetWorldFloatSetting3, 6.0f, 5},
        {&ServerFunctionTable::SetWorldFloatSetting4, &ServerFunctionTable::GetWorldFloatSetting4, 10000.0f, 1},
    };
    for (const auto& f : floats)
    {
        SCOPED_TRACE(f.nOffset);
        // Checked before this row's first set, so it also shows that setting the earlier floats
        // left this one alone.
        EXPECT_EQ((pFunctions->*f.pGet)(), f.fDefault);
        // The value already stored is sent too.
        for (f32 fValue : {f.fDefault, -2.5f})
        {
            alpha.Clear();
            EXPECT_EQ((pFunctions->*f.pSet)(fValue), 1);
            ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_SERVER_OPTIONS) != nullptr; }));
            const std::vector<u8>& payload = alpha.Find(ID_SERVER_OPTIONS)->payload;
            // One byte, four floats and the option word make 21. The test stops on another size,
            // because the slice below would otherwise run past the end.
            ASSERT_EQ(payload.size(), 21u);
            EXPECT_EQ(std::vector<u8>(payload.begin() + static_cast<long>(f.nOffset), payload.begin() + static_cast<long>(f.nOffset) + 4),
                      BigEndianFloat(fValue));
            EXPECT_EQ((pFunctions->*f.pGet)(), fValue);
        }
    }
    // 200 lies above 127, so a value passed through a signed byte would come back as -56.
    for (u8 nValue : {u8(0), u8(200)})
    {
        alpha.Clear();
        EXPECT_EQ(pFunctions->SetWorldByteSetting(nValue), 1);
        ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_SERVER_OPTIONS) != nullptr; }));
        EXPECT_EQ(alpha.Find(ID_SERVER_OPTIONS)->payload[0], nValue);
        EXPECT_EQ(pFunctions->GetWorldByteSetting(), nValue);
    }
}
