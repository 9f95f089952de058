// CVector arithmetic and CQuaternion conversions, rotation, product and
// interpolation.
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr f32 EPSILON = 1e-5f;
const f32 HALF_SQRT2 = std::sqrt(0.5f);

void ExpectVector(const CVector& v, f32 x, f32 y, f32 z)
{
    EXPECT_NEAR(v.x, x, EPSILON);
    EXPECT_NEAR(v.y, y, EPSILON);
    EXPECT_NEAR(v.z, z, EPSILON);
}

void ExpectQuaternion(const CQuaternion& q, f32 x, f32 y, f32 z, f32 w)
{
    EXPECT_NEAR(q.x, x, EPSILON);
    EXPECT_NEAR(q.y, y, EPSILON);
    EXPECT_NEAR(q.z, z, EPSILON);
    EXPECT_NEAR(q.w, w, EPSILON);
}
} // namespace

TEST(Vector, DivisionByZeroOfEitherSignGivesZeroVector)
{
    const CVector v(1.0f, 2.0f, 3.0f);
    ExpectVector(v / 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectVector(v / -0.0f, 0.0f, 0.0f, 0.0f);
    ExpectVector(CVector(2.0f, 4.0f, 6.0f) / 2.0f, 1.0f, 2.0f, 3.0f);
    CVector w = v;
    w /= 0.0f;
    ExpectVector(w, 0.0f, 0.0f, 0.0f);
    // A NaN divisor is not zero.
    EXPECT_TRUE(std::isnan((v / NAN).x));
    // The operand of the copying forms stays.
    ExpectVector(v, 1.0f, 2.0f, 3.0f);
}

TEST(Vector, ArithmeticAndCrossProduct)
{
    ExpectVector(CVector(1, 2, 3) + CVector(4, 5, 6), 5, 7, 9);
    ExpectVector(CVector(1, 2, 3) - 1.0f, 0, 1, 2);
    ExpectVector(-CVector(1, -2, 3) * 2.0f, -2, 4, -6);
    ExpectVector(CVector(1, 0, 0).Cross(CVector(0, 1, 0)), 0, 0, 1);
    CVector a(1, 0, 0);
    a.CrossProduct(CVector(0, 1, 0));
    ExpectVector(a, 0, 0, 1);
    // In place uses the values from before the operation throughout.
    CVector b(1, 2, 3);
    b.CrossProduct(CVector(4, 5, 6));
    ExpectVector(b, -3, 6, -3);
    EXPECT_FLOAT_EQ(CVector(2, 3, 6).GetLength(), 7.0f);
}

TEST(Quaternion, EulerRoundTripAndAxes)
{
    for (const CVector& vAngles : {CVector(0.5f, 0, 0), CVector(0, 0.5f, 0), CVector(0, 0, 0.5f), CVector(0.3f, -0.2f, 0.4f)})
    {
        CQuaternion q;
        q.FromEuler(vAngles);
        const CVector vBack = q.ToEulerCopy();
        ExpectVector(vBack, vAngles.x, vAngles.y, vAngles.z);
    }
    // The first angle alone turns about the y axis, the second about x.
    ExpectQuaternion(CQuaternion(0.5f, 0.0f, 0.0f), 0, std::sin(0.25f), 0, std::cos(0.25f));
    ExpectQuaternion(CQuaternion(0.0f, 0.5f, 0.0f), std::sin(0.25f), 0, 0, std::cos(0.25f));
}

TEST(Quaternion, RotationAndInverse)
{
    const CQuaternion identity;
    ExpectVector(identity.RotateCopy(CVector(1, 2, 3)), 1, 2, 3);

    const CQuaternion q(0.0f, 0.0f, HALF_SQRT2, HALF_SQRT2);
    ExpectVector(q.RotateCopy(CVector(1, 0, 0)), 0, 1, 0);
    CVector v(1, 0, 0);
    q.Rotate(v);
    q.InverseRotate(v);
    ExpectVector(v, 1, 0, 0);
    ExpectQuaternion(q, 0, 0, HALF_SQRT2, HALF_SQRT2);
}

TEST(Quaternion, ProductAppliesArgumentAfterThis)
{
    CQuaternion q(0.0f, 0.0f, 2.0f * HALF_SQRT2, 2.0f * HALF_SQRT2);
    CQuaternion identity;
    identity.Multiply(q);
    ExpectQuaternion(identity, 0, 0, HALF_SQRT2, HALF_SQRT2);

    // 90 degrees about x, then 90 degrees about z: (0, 1, 0) goes to (0, 0, 1)
    // and then stays there; (1, 0, 0) stays, then goes to (0, 1, 0).
    CQuaternion qAboutX(HALF_SQRT2, 0.0f, 0.0f, HALF_SQRT2);
    const CQuaternion qAboutZ(0.0f, 0.0f, HALF_SQRT2, HALF_SQRT2);
    qAboutX.Multiply(qAboutZ);
    ExpectVector(qAboutX.RotateCopy(CVector(0, 1, 0)), 0, 0, 1);
    ExpectVector(qAboutX.RotateCopy(CVector(1, 0, 0)), 0, 1, 0);
}

TEST(Quaternion, SlerpShorterArcAndLinearBranch)
{
    CQuaternion q;
    q.Slerp(CQuaternion(), CQuaternion(0, 0, 1, 0), 0.5f);
    ExpectQuaternion(q, 0, 0, HALF_SQRT2, HALF_SQRT2);

    // b = -a: the first is negated, which makes both equal, so every t gives b.
    const CQuaternion a(0.0f, 0.0f, HALF_SQRT2, HALF_SQRT2);
    const CQuaternion b(0.0f, 0.0f, -HALF_SQRT2, -HALF_SQRT2);
    for (f32 t : {0.0f, 0.3f, 1.0f})
    {
        q.Slerp(a, b, t);
        ExpectQuaternion(q, b.x, b.y, b.z, b.w);
    }

    // Negative dot product: the first quaternion is negated, so the path runs
    // from -identity to b. Negating the second instead would land on the
    // opposite sign.
    const CQuaternion bFar(0.0f, 0.0f, HALF_SQRT2, -HALF_SQRT2);
    q.Slerp(CQuaternion(), bFar, 0.5f);
    const f32 s = std::sin(static_cast<f32>(M_PI) / 8.0f), c = std::cos(static_cast<f32>(M_PI) / 8.0f);
    ExpectQuaternion(q, 0, 0, s, -c);

    // d = 0.999 blends linearly, d = 0.99 follows the arc. Extrapolating to
    // t = 10 makes the two formulas far apart, so each case shows its branch.
    for (f32 d : {0.999f, 0.99f})
    {
        const f32 fOmega = std::acos(d);
        const CQuaternion qA;
        const CQuaternion qB(0.0f, 0.0f, std::sin(fOmega), d);
        const f32 t = 10.0f;
        f32 s0 = 1.0f - t, s1 = t;
        if (d < 0.995f)
        {
            s0 = std::sin((1.0f - t) * fOmega) / std::sin(fOmega);
            s1 = std::sin(t * fOmega) / std::sin(fOmega);
        }
        CQuaternion qExpected(0.0f, 0.0f, qB.z * s1, qA.w * s0 + qB.w * s1);
        qExpected.Normalize();
        q.Slerp(qA, qB, t);
        ExpectQuaternion(q, qExpected.x, qExpected.y, qExpected.z, qExpected.w);
    }
}

TEST(Quaternion, NormalizeLeavesZeroQuaternion)
{
    CQuaternion q(0, 0, 0, 0);
    q.Normalize();
    ExpectQuaternion(q, 0, 0, 0, 0);
}
