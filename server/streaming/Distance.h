// 3-D distances between points of three f32, every step rounded to f32 (the
// streamer, pickup collection, projectile relays and the proximity claim).
#pragma once

#include "shared/Types.h"

#include "core/Vector.h"

f32 GetDistanceSquared(const CVector& a, const CVector& b);
f32 GetDistance(const CVector& a, const CVector& b);
