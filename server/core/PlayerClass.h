// PlayerClass: a spawn template (team, skin, colour, spawn point, angle and
// three weapons with their ammunition). A packed record: plugins and the
// class messages rely on its layout.
#pragma once

#include "core/Vector.h"

#pragma pack(push, 1)
struct PlayerClass
{
    u8 nTeam;
    u8 nSkin;
    u32 nColour;
    CVector vPosition;
    f32 fAngle;
    u8 nWeapons[3];
    u16 nAmmo[3];
};
#pragma pack(pop)

static_assert(sizeof(PlayerClass) == 31, "PlayerClass is a packed record");
