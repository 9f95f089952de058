// PlayerClass: a spawn template (team, skin, colour, spawn point, angle and
// three weapons with their ammunition). A packed record: plugins and the
// class messages rely on its layout.
#pragma once

#include "core/Vector.h"

#pragma pack(push, 1)
// Three floats at any byte offset. A CVector cannot live inside the packed
// record: its members would be read and written at a misaligned address.
// This one has the alignment of a byte, and converts to and from CVector by
// value, so the record keeps its layout and every access stays aligned.
struct PackedVector
{
    f32 x;
    f32 y;
    f32 z;

    PackedVector& operator=(const CVector& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
    operator CVector() const { return CVector(x, y, z); }
};

struct PlayerClass
{
    u8 nTeam;
    u8 nSkin;
    u32 nColour;
    PackedVector vPosition;
    f32 fAngle;
    u8 nWeapons[3];
    u16 nAmmo[3];
};
#pragma pack(pop)

static_assert(alignof(PackedVector) == 1 && sizeof(PackedVector) == 12, "PackedVector is three packed floats");
static_assert(sizeof(PlayerClass) == 31, "PlayerClass is a packed record");
