// Handling rule conversions, stock values and entry timeouts.
#include "entities/CHandlingRules.h"
#include "players/CPlayer.h"
#include "shared/network/MessageIds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

// The rule number alone picks the form: the rows for rules 12, 15, 16, 28, 29 and 30 are kept as
// integers, those for rules 1 to 5 as the bits of an f32. Both share one u32, so a pattern means
// nothing without its rule.
TEST(HandlingRules, StoredForms)
{
    const f64 fNaN = std::numeric_limits<f64>::quiet_NaN();
    const f64 fInf = std::numeric_limits<f64>::infinity();
    struct SCase
    {
        const char* szName;
        i32 nRule;
        f64 fValue;
        u32 nStored;
    };
    // Integers pass through a signed 64-bit value before the low 32 bits are kept: -2.7 becomes
    // -2, stored as 0xFFFFFFFE. The bottom of that range, -2^63, is in range and gives 0 because
    // its low 32 bits are zero, while 1e19 lies above 2^63 (about 9.22e18).
    const SCase cases[] = {
        {"integer truncates toward zero", 12, 4.9, 4},
        {"negative integer truncates toward zero", 29, -2.7, 0xFFFFFFFEu},
        {"minus one is the reset pattern", 12, -1.0, 0xFFFFFFFFu},
        {"integer keeps the low 32 bits", 28, 4294967296.0 + 5.0, 5},
        {"integer NaN stores 0", 15, fNaN, 0},
        {"integer infinity stores 0", 16, fInf, 0},
        {"integer minus infinity stores 0", 30, -fInf, 0},
        {"integer beyond 64 bits stores 0", 28, 1e19, 0},
        {"integer below the 64-bit range stores 0", 28, -1e19, 0},
        {"integer at the bottom of the 64-bit range", 28, -9223372036854775808.0, 0},
        {"float rounds to f32", 1, 1000.1, std::bit_cast<u32>(1000.1f)},
        {"float NaN is canonical", 2, -fNaN, HandlingRules::CANONICAL_NAN},
        {"float signalling NaN is canonical", 3, std::numeric_limits<f64>::signaling_NaN(), HandlingRules::CANONICAL_NAN},
        {"float beyond f32 becomes infinity", 4, -1e300, std::bit_cast<u32>(-std::numeric_limits<f32>::infinity())},
        {"float just above the largest f32 rounds to it", 5, 3.40282350e38, std::bit_cast<u32>(std::numeric_limits<f32>::max())},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(HandlingToStored(c.nRule, c.fValue), c.nStored);
    }
}

// The round trip is lossy: integer rules read back as unsigned, so -1.0 returns as 4294967295.0,
// and float rules return the nearest f32 widened to f64.
TEST(HandlingRules, ReadBack)
{
    EXPECT_DOUBLE_EQ(HandlingFromStored(12, HandlingToStored(12, 4.9)), 4.0);
    EXPECT_DOUBLE_EQ(HandlingFromStored(12, HandlingToStored(12, -1.0)), 4294967295.0);
    EXPECT_EQ(HandlingFromStored(1, HandlingToStored(1, 1000.1)), 1000.0999755859375);
    EXPECT_TRUE(std::isnan(HandlingFromStored(1, HandlingRules::CANONICAL_NAN)));
}

TEST(HandlingRules, StockValues)
{
    EXPECT_DOUBLE_EQ(GetDefaultHandling(130, 1), 1700.0);
    EXPECT_DOUBLE_EQ(GetDefaultHandling(130, 28), 49163.0);
    EXPECT_DOUBLE_EQ(GetDefaultHandling(160, 15), 82.0);
    // EXPECT_DOUBLE_EQ allows 4 units in the last place of a double, so a default widened from an
    // f32 would fail here.
    EXPECT_DOUBLE_EQ(GetDefaultHandling(191, 7), -0.09);
    EXPECT_DOUBLE_EQ(GetDefaultHandling(236, 28), 16810369.0);
    EXPECT_DOUBLE_EQ(GetDefaultHandling(236, 30), 0.0);
    for (i32 nModel = 130; nModel <= 236; ++nModel)
        EXPECT_EQ(GetDefaultHandling(static_cast<u32>(nModel), 5), 0.0);
    // Outside the table.
    EXPECT_EQ(GetDefaultHandling(129, 1), 0.0);
    EXPECT_EQ(GetDefaultHandling(237, 1), 0.0);
    // An unknown rule or model gives 0.0, the same as a real stock value of zero such as rule 30
    // of model 236; callers can't tell the two apart.
    EXPECT_EQ(GetDefaultHandling(130, 0), 0.0);
    EXPECT_EQ(GetDefaultHandling(130, 34), 0.0);
}

TEST(VehicleEntry, Timeouts)
{
    struct SCase
    {
        u8 nModel;
        i32 nSlot;
        bool bDriver;
        bool bInstant;
        u32 nExpected;
    };
    // Model 167 drops from 7000 to 2000 once bInstant is set; model 143 gives 6000 in slot 1 but
    // 4000 in slot 2.
    const SCase cases[] = {
        {167, 0, true, true, 2000},  {167, 0, true, false, 7000}, {167, 1, false, false, 7000},
        {130, 2, true, false, 5000}, {130, 0, true, false, 4000}, {143, 1, false, false, 6000},
        {212, 3, false, false, 6000}, {143, 2, false, false, 4000}, {130, 1, false, false, 4000},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GetVehicleEntryTimeout(c.nModel, c.nSlot, c.bDriver, c.bInstant), c.nExpected)
            << static_cast<int>(c.nModel) << " slot " << c.nSlot;
}

// The entry notice and the handling rules follow the vehicle creation in its
// ordered stream, so that a lossy link cannot deliver them first.
TEST(VehicleEntry, NoticesShareTheOrderedStreamOfTheCreation)
{
    for (u32 nId : {u32(ID_VEHICLE_CREATE), u32(ID_PLAYER_ENTER_VEHICLE), u32(ID_HANDLING_RULES)})
        EXPECT_EQ(GetServerMessageReliability(nId), EMessageReliability::ReliableOrdered) << nId;
}
