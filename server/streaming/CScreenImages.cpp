#include "streaming/CScreenImages.h"

#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/OverlayMessages.h"

#include <cstring>

namespace
{
ScreenImage g_Images[CScreenImages::MAX_IMAGES] = {};

// Positions and centres travel as their low 16 bits.
u16 Low16(u32 nValue)
{
    return static_cast<u16>(nValue & 0xFFFF);
}

ScreenImage* FindUsed(i32 nId)
{
    return CScreenImages::IsId(nId) && g_Images[nId].bUsed ? &g_Images[nId] : nullptr;
}

// 226: id, the terminated file name, position, centre, rotation, alpha.
void BuildShow(RakNet::BitStream& bs, i32 nId, const ScreenImage& image)
{
    PlayerMessages::Begin(bs, ID_SCREEN_IMAGE_SHOW);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    OverlayMessages::WriteTerminatedText(writer, image.pFileName.get());
    writer.WriteU16(Low16(image.nX));
    writer.WriteU16(Low16(image.nY));
    writer.WriteU16(Low16(image.nCentreX));
    writer.WriteU16(Low16(image.nCentreY));
    writer.WriteF32(image.fRotation);
    writer.WriteU8(image.nAlpha);
}

void BuildHide(RakNet::BitStream& bs, i32 nId)
{
    PlayerMessages::Begin(bs, ID_SCREEN_IMAGE_HIDE);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
}

// 228 and 229: id and two 16-bit values.
void BuildPair(RakNet::BitStream& bs, u32 nMessageId, i32 nId, u32 x, u32 y)
{
    PlayerMessages::Begin(bs, nMessageId);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteU16(Low16(x));
    writer.WriteU16(Low16(y));
}

void BuildRotation(RakNet::BitStream& bs, i32 nId, f32 fRotation)
{
    PlayerMessages::Begin(bs, ID_SCREEN_IMAGE_ROTATION);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteF32(fRotation);
}

void BuildAlpha(RakNet::BitStream& bs, i32 nId, u8 nAlpha)
{
    PlayerMessages::Begin(bs, ID_SCREEN_IMAGE_ALPHA);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteU8(nAlpha);
}

} // namespace

/*
==================
CScreenImages::Create

Nothing is sent for the new image; only a replaced one is hidden for
everybody first. A missing file name is refused before anything changes,
since every used image needs one.
==================
*/
i32 CScreenImages::Create(i32 nId, const char* szFileName, i32 x, i32 y, i32 nCentreX, i32 nCentreY, f32 fRotation, u8 nAlpha)
{
    if (!szFileName)
        return -1;
    if (nId == -1)
    {
        for (i32 i = 0; i < MAX_IMAGES && nId == -1; ++i)
        {
            if (!g_Images[i].bUsed)
                nId = i;
        }
        if (nId == -1)
            return -1;
    }
    else if (!IsId(nId))
        return -1;

    Destroy(nId);
    ScreenImage& image = g_Images[nId];
    const size_t nLength = std::strlen(szFileName);
    image.pFileName = std::make_unique<char[]>(nLength + 1);
    std::memcpy(image.pFileName.get(), szFileName, nLength + 1);
    image.nX = static_cast<u32>(x);
    image.nY = static_cast<u32>(y);
    image.nCentreX = static_cast<u32>(nCentreX);
    image.nCentreY = static_cast<u32>(nCentreY);
    image.fRotation = fRotation;
    image.nAlpha = nAlpha;
    image.bUsed = 1;
    return nId;
}

/*
==================
CScreenImages::Destroy
==================
*/
void CScreenImages::Destroy(i32 nId)
{
    ScreenImage* pImage = FindUsed(nId);
    if (!pImage)
        return;
    HideForAll(nId);
    pImage->bUsed = 0;
    pImage->pFileName.reset();
}

/*
==================
CScreenImages::Get
==================
*/
const ScreenImage* CScreenImages::Get(i32 nId)
{
    return FindUsed(nId);
}

/*
==================
CScreenImages::ShowForAll / HideForAll

A hide goes out whether or not the id holds an image; a show only for one
that does.
==================
*/
void CScreenImages::ShowForAll(i32 nId, const ScreenImage* pImage)
{
    if (!IsId(nId) || !pImage || !pImage->bUsed)
        return;
    RakNet::BitStream bs;
    BuildShow(bs, nId, *pImage);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_IMAGE_SHOW);
}

void CScreenImages::HideForAll(i32 nId)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildHide(bs, nId);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_IMAGE_HIDE);
}

/*
==================
CScreenImages::SetPosition / SetCentre / SetRotation / SetAlpha

Stored whole, then sent to everybody; an unused id changes and sends
nothing.
==================
*/
void CScreenImages::SetPosition(i32 nId, i32 x, i32 y)
{
    ScreenImage* pImage = FindUsed(nId);
    if (!pImage)
        return;
    pImage->nX = static_cast<u32>(x);
    pImage->nY = static_cast<u32>(y);
    RakNet::BitStream bs;
    BuildPair(bs, ID_SCREEN_IMAGE_POSITION, nId, pImage->nX, pImage->nY);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_IMAGE_POSITION);
}

void CScreenImages::SetCentre(i32 nId, i32 x, i32 y)
{
    ScreenImage* pImage = FindUsed(nId);
    if (!pImage)
        return;
    pImage->nCentreX = static_cast<u32>(x);
    pImage->nCentreY = static_cast<u32>(y);
    RakNet::BitStream bs;
    BuildPair(bs, ID_SCREEN_IMAGE_CENTRE, nId, pImage->nCentreX, pImage->nCentreY);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_IMAGE_CENTRE);
}

void CScreenImages::SetRotation(i32 nId, f32 fRotation)
{
    ScreenImage* pImage = FindUsed(nId);
    if (!pImage)
        return;
    pImage->fRotation = fRotation;
    RakNet::BitStream bs;
    BuildRotation(bs, nId, fRotation);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_IMAGE_ROTATION);
}

void CScreenImages::SetAlpha(i32 nId, u8 nAlpha)
{
    ScreenImage* pImage = FindUsed(nId);
    if (!pImage)
        return;
    pImage->nAlpha = nAlpha;
    RakNet::BitStream bs;
    BuildAlpha(bs, nId, nAlpha);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_IMAGE_ALPHA);
}

/*
==================
CScreenImages::SendShow / SendHide / SendPosition / SendCentre / SendRotation / SendAlpha
==================
*/
void CScreenImages::SendShow(i32 nId, const ScreenImage* pImage, CPlayer* pPlayer)
{
    if (!IsId(nId) || !pImage || !pImage->bUsed)
        return;
    RakNet::BitStream bs;
    BuildShow(bs, nId, *pImage);
    OverlayMessages::SendToOne(bs, ID_SCREEN_IMAGE_SHOW, pPlayer);
}

void CScreenImages::SendHide(i32 nId, CPlayer* pPlayer)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildHide(bs, nId);
    OverlayMessages::SendToOne(bs, ID_SCREEN_IMAGE_HIDE, pPlayer);
}

void CScreenImages::SendPosition(i32 nId, i32 x, i32 y, CPlayer* pPlayer)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildPair(bs, ID_SCREEN_IMAGE_POSITION, nId, static_cast<u32>(x), static_cast<u32>(y));
    OverlayMessages::SendToOne(bs, ID_SCREEN_IMAGE_POSITION, pPlayer);
}

void CScreenImages::SendCentre(i32 nId, i32 x, i32 y, CPlayer* pPlayer)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildPair(bs, ID_SCREEN_IMAGE_CENTRE, nId, static_cast<u32>(x), static_cast<u32>(y));
    OverlayMessages::SendToOne(bs, ID_SCREEN_IMAGE_CENTRE, pPlayer);
}

void CScreenImages::SendRotation(i32 nId, f32 fRotation, CPlayer* pPlayer)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildRotation(bs, nId, fRotation);
    OverlayMessages::SendToOne(bs, ID_SCREEN_IMAGE_ROTATION, pPlayer);
}

void CScreenImages::SendAlpha(i32 nId, u8 nAlpha, CPlayer* pPlayer)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildAlpha(bs, nId, nAlpha);
    OverlayMessages::SendToOne(bs, ID_SCREEN_IMAGE_ALPHA, pPlayer);
}
