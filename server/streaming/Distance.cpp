// Distances in f32 (see Distance.h).
#include "streaming/Distance.h"

#include <cmath>

// Takes no root, so a range must be squared before it is compared with the result.
f32 GetDistanceSquared(const CVector& a, const CVector& b)
{
    const f32 dx = a.x - b.x;
    const f32 dy = a.y - b.y;
    const f32 dz = a.z - b.z;
    const f32 fSum = dx * dx + dy * dy + dz * dz;
    return fSum;
}

f32 GetDistance(const CVector& a, const CVector& b)
{
    // Offsets of 3, 4 and 0 sum to 25, giving 5.
    return std::sqrt(GetDistanceSquared(a, b));
}
