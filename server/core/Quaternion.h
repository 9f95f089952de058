// CQuaternion: a rotation as four single-precision floats (x, y, z, w), the
// identity being (0, 0, 0, 1). The rotation operations expect a unit
// quaternion and do not normalise it themselves.
#pragma once

#include "core/Vector.h"

class CQuaternion
{
public:
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    f32 w = 1.0f;

    CQuaternion() = default;
    CQuaternion(f32 fX, f32 fY, f32 fZ, f32 fW) : x(fX), y(fY), z(fZ), w(fW) {}
    CQuaternion(f32 fAngleX, f32 fAngleY, f32 fAngleZ) { FromEuler(fAngleX, fAngleY, fAngleZ); }

    void Set(f32 fX, f32 fY, f32 fZ, f32 fW) { x = fX; y = fY; z = fZ; w = fW; }

    void FromEuler(const CVector& vAngles) { FromEuler(vAngles.x, vAngles.y, vAngles.z); }
    void FromEuler(f32 fAngleX, f32 fAngleY, f32 fAngleZ);
    void ToEuler(CVector& vOut) const;
    CVector ToEulerCopy() const;

    void Scale(f32 s);
    void Conjugate();

    void Rotate(CVector& v) const;
    CVector RotateCopy(const CVector& v) const;
    void InverseRotate(CVector& v) const;
    CVector InverseRotateCopy(const CVector& v) const;

    static f32 Dot(const CQuaternion& a, const CQuaternion& b);
    void Normalize();
    void Multiply(const CQuaternion& q);
    void Slerp(const CQuaternion& a, const CQuaternion& b, f32 t);
};
