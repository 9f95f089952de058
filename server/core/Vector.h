// CVector: a point or direction in the game world, three single-precision
// floats. Division by zero gives the zero vector instead of infinities.
#pragma once

#include "shared/Types.h"

#include <cmath>

class CVector
{
public:
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;

    CVector() = default;
    CVector(f32 fX, f32 fY, f32 fZ) : x(fX), y(fY), z(fZ) {}
    explicit CVector(f32 fScalar) : x(fScalar), y(fScalar), z(fScalar) {}

    CVector operator-() const { return CVector(-x, -y, -z); }

    CVector& operator+=(const CVector& v) { x += v.x; y += v.y; z += v.z; return *this; }
    CVector& operator-=(const CVector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    CVector& operator+=(f32 s) { x += s; y += s; z += s; return *this; }
    CVector& operator-=(f32 s) { x -= s; y -= s; z -= s; return *this; }
    CVector& operator*=(f32 s) { x *= s; y *= s; z *= s; return *this; }

    // A zero divisor of either sign gives (0, 0, 0); a NaN divisor is not zero.
    CVector& operator/=(f32 s)
    {
        if (s == 0.0f)
        {
            x = y = z = 0.0f;
            return *this;
        }
        x /= s; y /= s; z /= s;
        return *this;
    }

    CVector operator+(const CVector& v) const { return CVector(*this) += v; }
    CVector operator-(const CVector& v) const { return CVector(*this) -= v; }
    CVector operator+(f32 s) const { return CVector(*this) += s; }
    CVector operator-(f32 s) const { return CVector(*this) -= s; }
    CVector operator*(f32 s) const { return CVector(*this) *= s; }
    CVector operator/(f32 s) const { return CVector(*this) /= s; }

    // In place: this becomes this x v, from the values before the operation.
    void CrossProduct(const CVector& v) { *this = Cross(v); }

    // this x v as a new vector.
    CVector Cross(const CVector& v) const
    {
        return CVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }

    f32 GetLengthSquared() const { return x * x + y * y + z * z; }
    f32 GetLength() const { return std::sqrt(GetLengthSquared()); }
};
