// CMarkers: the one server-wide table of 100 map markers (radar and map
// icons at world positions). Each marker belongs to a world; a player is told
// of the markers of the worlds it can see when it joins, when a marker is
// created or destroyed, and around a change of its world or secondary world.
// The table lives for the whole process. Main thread only.
#pragma once

#include "shared/Types.h"

#include "core/Vector.h"

class CPlayer;

struct CMarker
{
    u8 bUsed;
    u32 nWorld;
    CVector vecPosition;
    u32 nScale;
    u32 nColour;
    u32 nSprite;
};

class CMarkers
{
public:
    static constexpr i32 MAX_MARKERS = 100;

    CMarkers() = delete;

    // Index -1 takes the lowest unused entry; -1 when none is free or the
    // index is outside 0..99. An entry in use is destroyed first.
    static i32 Create(i32 nIndex, u32 nWorld, f32 x, f32 y, f32 z, u32 nScale, u32 nColour, u32 nSprite);
    static void Destroy(i32 nIndex);
    static const CMarker* Get(i32 nIndex);

    // 223 / 224 to every player that sees the marker's world.
    static void StreamCreate(i32 nIndex, const CMarker& marker);
    static void StreamDestroy(i32 nIndex, const CMarker& marker);
    // Every used marker that the player sees, in index order.
    static void SendAllCreatesTo(CPlayer* pPlayer);
    static void SendAllDestroysTo(CPlayer* pPlayer);
    static void SendCreate(i32 nIndex, const CMarker& marker, CPlayer* pPlayer);
    static void SendDestroy(i32 nIndex, CPlayer* pPlayer);
};
