// The quaternion conversions and products. Angle convention: the first angle
// turns about the y axis, the second about x, the third about z, matching the
// game clients.
#include "core/Quaternion.h"

#include <cmath>

/*
==================
CQuaternion::FromEuler
==================
*/
void CQuaternion::FromEuler(f32 fAngleX, f32 fAngleY, f32 fAngleZ)
{
    const f32 cx = std::cos(fAngleX * 0.5f), sx = std::sin(fAngleX * 0.5f);
    const f32 cy = std::cos(fAngleY * 0.5f), sy = std::sin(fAngleY * 0.5f);
    const f32 cz = std::cos(fAngleZ * 0.5f), sz = std::sin(fAngleZ * 0.5f);
    x = cx * sy * cz + sx * cy * sz;
    y = sx * cy * cz + cx * sy * sz;
    z = cx * cy * sz - sx * sy * cz;
    w = cx * cy * cz - sx * sy * sz;
}

/*
==================
CQuaternion::ToEuler

The asin argument is not clamped: a non-unit quaternion may give NaN.
==================
*/
void CQuaternion::ToEuler(CVector& vOut) const
{
    vOut.x = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * y * y - 2.0f * z * z);
    vOut.y = std::atan2(2.0f * (w * x - y * z), 1.0f - 2.0f * x * x - 2.0f * z * z);
    vOut.z = std::asin(2.0f * (x * y + z * w));
}

/*
==================
CQuaternion::ToEulerCopy
==================
*/
CVector CQuaternion::ToEulerCopy() const
{
    CVector vOut;
    ToEuler(vOut);
    return vOut;
}

/*
==================
CQuaternion::Scale
==================
*/
void CQuaternion::Scale(f32 s)
{
    x *= s; y *= s; z *= s; w *= s;
}

/*
==================
CQuaternion::Conjugate
==================
*/
void CQuaternion::Conjugate()
{
    x = -x; y = -y; z = -z;
}

/*
==================
CQuaternion::Rotate

The rotation matrix of the quaternion applied to v; all three results come
from the old v.
==================
*/
void CQuaternion::Rotate(CVector& v) const
{
    const f32 xx = 2.0f * x * x, yy = 2.0f * y * y, zz = 2.0f * z * z;
    const f32 xy = 2.0f * x * y, xz = 2.0f * x * z, yz = 2.0f * y * z;
    const f32 wx = 2.0f * w * x, wy = 2.0f * w * y, wz = 2.0f * w * z;
    const CVector vOld = v;
    v.x = (1.0f - yy - zz) * vOld.x + (xy - wz) * vOld.y + (xz + wy) * vOld.z;
    v.y = (xy + wz) * vOld.x + (1.0f - xx - zz) * vOld.y + (yz - wx) * vOld.z;
    v.z = (xz - wy) * vOld.x + (yz + wx) * vOld.y + (1.0f - xx - yy) * vOld.z;
}

/*
==================
CQuaternion::RotateCopy
==================
*/
CVector CQuaternion::RotateCopy(const CVector& v) const
{
    CVector vOut = v;
    Rotate(vOut);
    return vOut;
}

/*
==================
CQuaternion::InverseRotate

Rotation by the conjugate; this quaternion stays as it is.
==================
*/
void CQuaternion::InverseRotate(CVector& v) const
{
    CQuaternion qInverse = *this;
    qInverse.Conjugate();
    qInverse.Rotate(v);
}

/*
==================
CQuaternion::InverseRotateCopy
==================
*/
CVector CQuaternion::InverseRotateCopy(const CVector& v) const
{
    CVector vOut = v;
    InverseRotate(vOut);
    return vOut;
}

/*
==================
CQuaternion::Dot
==================
*/
f32 CQuaternion::Dot(const CQuaternion& a, const CQuaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

/*
==================
CQuaternion::Normalize

A zero quaternion stays as it is.
==================
*/
void CQuaternion::Normalize()
{
    const f32 fLength = std::sqrt(x * x + y * y + z * z + w * w);
    if (fLength == 0.0f)
        return;
    x /= fLength; y /= fLength; z /= fLength; w /= fLength;
}

/*
==================
CQuaternion::Multiply

this = q * this (q applied after this rotation), normalised.
==================
*/
void CQuaternion::Multiply(const CQuaternion& q)
{
    const CQuaternion a = *this;
    const CQuaternion& b = q;
    x = a.w * b.x + a.x * b.w + a.z * b.y - a.y * b.z;
    y = a.y * b.w + a.w * b.y + a.x * b.z - a.z * b.x;
    z = a.w * b.z + a.z * b.w + a.y * b.x - a.x * b.y;
    w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    Normalize();
}

/*
==================
CQuaternion::Slerp

Shorter arc: when the dot product is negative the first quaternion is negated
as a whole. Nearly equal (or NaN) inputs blend linearly, where sin(omega)
would divide by almost zero. t is not clamped.
==================
*/
void CQuaternion::Slerp(const CQuaternion& a, const CQuaternion& b, f32 t)
{
    f32 d = Dot(a, b);
    CQuaternion qA = a;
    const CQuaternion qB = b;
    if (d < 0.0f)
    {
        qA.Scale(-1.0f);
        d = -d;
    }

    f32 s0, s1;
    if (1.0f - d < 0.005f || std::isnan(d))
    {
        s0 = 1.0f - t;
        s1 = t;
    }
    else
    {
        const f32 fOmega = std::acos(d);
        const f32 k = 1.0f / std::sin(fOmega);
        s0 = std::sin((1.0f - t) * fOmega) * k;
        s1 = std::sin(t * fOmega) * k;
    }

    x = qA.x * s0 + qB.x * s1;
    y = qA.y * s0 + qB.y * s1;
    z = qA.z * s0 + qB.z * s1;
    w = qA.w * s0 + qB.w * s1;
    Normalize();
}
