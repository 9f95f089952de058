#include "streaming/CMarkers.h"

#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/OverlayMessages.h"

namespace
{
CMarker g_Markers[CMarkers::MAX_MARKERS] = {};

bool IsIndex(i32 nIndex)
{
    return nIndex >= 0 && nIndex < CMarkers::MAX_MARKERS;
}

// Calls fn for every live player that sees the world, in the list's order.
template <typename Fn>
void ForEachPlayerSeeing(u32 nWorld, Fn&& fn)
{
    OverlayMessages::ForEachLivePlayer([&](CPlayer* pPlayer) {
        if (pPlayer->CanSeeWorld(nWorld))
            fn(pPlayer);
    });
}
} // namespace

/*
==================
CMarkers::Create

Replacing a marker is a destroy and a create, so its viewers always get 224
before the new 223. The position is stored as given, not clamped.
==================
*/
i32 CMarkers::Create(i32 nIndex, u32 nWorld, f32 x, f32 y, f32 z, u32 nScale, u32 nColour, u32 nSprite)
{
    if (nIndex == -1)
    {
        for (i32 i = 0; i < MAX_MARKERS && nIndex == -1; ++i)
        {
            if (!g_Markers[i].bUsed)
                nIndex = i;
        }
        if (nIndex == -1)
            return -1;
    }
    else if (!IsIndex(nIndex))
        return -1;

    Destroy(nIndex);
    CMarker& marker = g_Markers[nIndex];
    marker.bUsed = 1;
    marker.nWorld = nWorld;
    marker.vecPosition = CVector(x, y, z);
    marker.nScale = nScale;
    marker.nColour = nColour;
    marker.nSprite = nSprite;
    StreamCreate(nIndex, marker);
    return nIndex;
}

/*
==================
CMarkers::Destroy

The other fields keep their values.
==================
*/
void CMarkers::Destroy(i32 nIndex)
{
    if (!IsIndex(nIndex) || !g_Markers[nIndex].bUsed)
        return;
    StreamDestroy(nIndex, g_Markers[nIndex]);
    g_Markers[nIndex].bUsed = 0;
}

/*
==================
CMarkers::Get
==================
*/
const CMarker* CMarkers::Get(i32 nIndex)
{
    if (!IsIndex(nIndex) || !g_Markers[nIndex].bUsed)
        return nullptr;
    return &g_Markers[nIndex];
}

/*
==================
CMarkers::StreamCreate / StreamDestroy
==================
*/
void CMarkers::StreamCreate(i32 nIndex, const CMarker& marker)
{
    ForEachPlayerSeeing(marker.nWorld, [&](CPlayer* pPlayer) { SendCreate(nIndex, marker, pPlayer); });
}

void CMarkers::StreamDestroy(i32 nIndex, const CMarker& marker)
{
    ForEachPlayerSeeing(marker.nWorld, [&](CPlayer* pPlayer) { SendDestroy(nIndex, pPlayer); });
}

/*
==================
CMarkers::SendAllCreatesTo / SendAllDestroysTo

Around a world change: the destroys for what the old worlds showed, then the
creates for what the new ones show (markers of world 0 and of the player's
own world go and come back).
==================
*/
void CMarkers::SendAllCreatesTo(CPlayer* pPlayer)
{
    for (i32 i = 0; i < MAX_MARKERS; ++i)
    {
        if (g_Markers[i].bUsed && pPlayer->CanSeeWorld(g_Markers[i].nWorld))
            SendCreate(i, g_Markers[i], pPlayer);
    }
}

void CMarkers::SendAllDestroysTo(CPlayer* pPlayer)
{
    for (i32 i = 0; i < MAX_MARKERS; ++i)
    {
        if (g_Markers[i].bUsed && pPlayer->CanSeeWorld(g_Markers[i].nWorld))
            SendDestroy(i, pPlayer);
    }
}

/*
==================
CMarkers::SendCreate

223: index, position block, scale and sprite as their low 8 bits, the whole
colour.
==================
*/
void CMarkers::SendCreate(i32 nIndex, const CMarker& marker, CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_MARKER_CREATE);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nIndex));
    PlayerMessages::WriteVector(writer, marker.vecPosition);
    writer.WriteU8(static_cast<u8>(marker.nScale & 0xFF));
    writer.WriteU32(marker.nColour);
    writer.WriteU8(static_cast<u8>(marker.nSprite & 0xFF));
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_MARKER_CREATE);
}

/*
==================
CMarkers::SendDestroy
==================
*/
void CMarkers::SendDestroy(i32 nIndex, CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_MARKER_DESTROY);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nIndex));
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_MARKER_DESTROY);
}
