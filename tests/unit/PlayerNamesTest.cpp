// Name validation of joining and renamed players, the death lines' name
// tables and the fixed position clamp.
#include "core/CServer.h"
#include "core/ChatLines.h"
#include "players/CPlayerPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// Checks static helpers against fixed tables, with no server or player object built. Names go
// through a writable copy because validation edits the text in place, so each row checks both the
// verdict and the text left behind. The death line lookups are probed at their last named entry
// and just past it. The clamp cases feed one vector back through the same call and compare exact
// floats.
TEST(PlayerNames, ValidationRefusesLengthAndReplacesCharacters)
{
    struct Case
    {
        const char* szIn;
        bool bValid;
        const char* szOut;
    };
    // Lengths 2 to 23 pass, while 0, 1 and 24 are refused with the text unchanged. The sixth
    // literal is split because the compiler would otherwise read the b as a further hex digit of
    // the escape.
    const Case cases[] = {
        {"A", false, "A"},
        {"", false, ""},
        {"Ab", true, "Ab"},
        {"Ab Cd", true, "Ab_Cd"},
        {"x-.+[]^=()*!9Z", true, "x-.+[]^=()*!9Z"},
        {"a\xE9" "b/c", true, "a_b_c"},
        {"ABCDEFGHIJKLMNOPQRSTUVW", true, "ABCDEFGHIJKLMNOPQRSTUVW"}, // 23
        {"ABCDEFGHIJKLMNOPQRSTUVWX", false, "ABCDEFGHIJKLMNOPQRSTUVWX"}, // 24
    };
    for (const Case& c : cases)
    {
        char szName[64];
        std::snprintf(szName, sizeof(szName), "%s", c.szIn);
        EXPECT_EQ(CPlayerPool::ValidateName(szName), c.bValid) << c.szIn;
        EXPECT_STREQ(szName, c.szOut) << c.szIn;
    }
}

TEST(PlayerNames, DeathLineTables)
{
    EXPECT_STREQ(GetWeaponName(0), "fists");
    EXPECT_STREQ(GetWeaponName(28), "a sniper rifle");
    EXPECT_STREQ(GetWeaponName(39), "a car");
    EXPECT_STREQ(GetWeaponName(60), "helicopter blades");
    EXPECT_STREQ(GetWeaponName(69), "nothing");
    EXPECT_STREQ(GetWeaponName(70), "unknown");
    EXPECT_STREQ(GetWeaponName(0xFFFFFFFF), "unknown");
    EXPECT_STREQ(GetBodyPartName(6), "to head");
    EXPECT_STREQ(GetBodyPartName(7), "hitting his car");
    EXPECT_STREQ(GetBodyPartName(8), "unknown");
    EXPECT_STREQ(GetBodyPartName(-1), "unknown");
    for (int nReason : {14, 31, 39, 40, 41, 44, 51})
        EXPECT_FALSE(WeaponReportsBodyPart(nReason)) << nReason;
    EXPECT_TRUE(WeaponReportsBodyPart(28));
}

TEST(PlayerNames, ClampPositionUsesFixedLimits)
{
    const f32 fNaN = std::numeric_limits<f32>::quiet_NaN();
    const f32 fInf = std::numeric_limits<f32>::infinity();
    // NaN becomes 0, while finite values stop at their limit: 5000 gives 1950 and -500 gives -100.
    CVector v(fNaN, 5000.0f, -500.0f);
    CServer::ClampPosition(v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 1950.0f);
    EXPECT_EQ(v.z, -100.0f);

    // Infinity is not pulled to the nearest limit but becomes 0, like NaN.
    v = CVector(fInf, -fInf, 0.0f);
    CServer::ClampPosition(v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);

    v = CVector(1550.0f, -1950.0f, 20000.0f);
    CServer::ClampPosition(v);
    EXPECT_EQ(v.x, 1550.0f);
    EXPECT_EQ(v.y, -1950.0f);
    EXPECT_EQ(v.z, 20000.0f);

    v = CVector(-3000.0f, 0.0f, 30000.0f);
    CServer::ClampPosition(v);
    EXPECT_EQ(v.x, -2350.0f);
    EXPECT_EQ(v.z, 20000.0f);
}
