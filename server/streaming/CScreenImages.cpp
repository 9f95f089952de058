/*
 * Keeps the server's screen images in one static table and turns changes to them into network
 * messages. The public methods come in two kinds: the Set methods look the image up, store the new
 * value and broadcast it, while the Send methods pass their arguments to one player without
 * touching the table. Both kinds share the same message builders, which differ only in the
 * audience they are given. Create does not show anything, so a caller follows it with ShowForAll
 * or SendShow, usually passing the entry obtained from Get.
 */
#include "streaming/CScreenImages.h"

#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/OverlayMessages.h"
#include "streaming/OverlayTable.h"

namespace
{
// Indexed directly by image id. Static storage starts zeroed, so every entry begins unused with a
// null file name.
ScreenImage g_Images[CScreenImages::MAX_IMAGES] = {};

using OverlayTable::Audience;
using OverlayTable::EVERY_PLAYER;

// Positions and centres travel as their low 16 bits.
u16 Low16(u32 nValue)
{
    // Keeps the two's complement bits, so -10, stored as 0xFFFFFFF6, goes out as 0xFFF6, which is
    // -10 again when read as a signed 16-bit value. Larger values wrap: 70000 goes out as 4464.
    return static_cast<u16>(nValue & 0xFFFF);
}

ScreenImage* FindUsed(i32 nId)
{
    return OverlayTable::FindUsed(g_Images, nId);
}

// 226: id, the terminated file name, position, centre, rotation, alpha.
// Only for an image that is in use.
void ShowTo(const Audience& to, i32 nId, const ScreenImage* pImage)
{
    // The image comes from the caller and is not checked against the table entry of nId; its own
    // bUsed decides. The id test keeps the 8-bit cast below from turning 256 into image 0.
    if (!CScreenImages::IsId(nId) || !pImage || !pImage->bUsed)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SCREEN_IMAGE_SHOW);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    OverlayMessages::WriteTerminatedText(writer, pImage->pFileName.get());
    writer.WriteU16(Low16(pImage->nX));
    writer.WriteU16(Low16(pImage->nY));
    writer.WriteU16(Low16(pImage->nCentreX));
    writer.WriteU16(Low16(pImage->nCentreY));
    writer.WriteF32(pImage->fRotation);
    writer.WriteU8(pImage->nAlpha);
    to.Send(bs, ID_SCREEN_IMAGE_SHOW);
}

// 228 and 229: id and two 16-bit values.
void PairTo(const Audience& to, u32 nMessageId, i32 nId, u32 x, u32 y)
{
    // Only the id's range is tested, not whether the image is in use, so a one-player sender can
    // send a pair for an empty id.
    if (!CScreenImages::IsId(nId))
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, nMessageId);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteU16(Low16(x));
    writer.WriteU16(Low16(y));
    to.Send(bs, nMessageId);
}

void RotationTo(const Audience& to, i32 nId, f32 fRotation)
{
    if (!CScreenImages::IsId(nId))
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SCREEN_IMAGE_ROTATION);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteF32(fRotation);
    to.Send(bs, ID_SCREEN_IMAGE_ROTATION);
}

void AlphaTo(const Audience& to, i32 nId, u8 nAlpha)
{
    if (!CScreenImages::IsId(nId))
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SCREEN_IMAGE_ALPHA);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteU8(nAlpha);
    to.Send(bs, ID_SCREEN_IMAGE_ALPHA);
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
    // From here nId is the id actually taken, which matters when the caller passed -1; it is also
    // the value returned.
    nId = OverlayTable::TakeId(g_Images, nId);
    if (nId == -1)
        return -1;

    // Must run before the entry is overwritten, because it hides the old image and frees its name.
    // On a free id it finds nothing and sends nothing.
    Destroy(nId);
    ScreenImage& image = g_Images[nId];
    image.pFileName = OverlayTable::CopyText(szFileName);
    image.nX = static_cast<u32>(x);
    image.nY = static_cast<u32>(y);
    image.nCentreX = static_cast<u32>(nCentreX);
    image.nCentreY = static_cast<u32>(nCentreY);
    image.fRotation = fRotation;
    image.nAlpha = nAlpha;
    // Set last, once the name and values are in place; from now on lookups find the image and
    // ShowTo accepts it.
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
    // An unused id ends here, so destroying an image twice sends a single hide.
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
    // The pointer refers to the table slot itself, not a copy: after Destroy it reads as unused,
    // and after another Create at that id it shows the new image.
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
    ShowTo(EVERY_PLAYER, nId, pImage);
}

void CScreenImages::HideForAll(i32 nId)
{
    OverlayTable::SendHide<MAX_IMAGES>(EVERY_PLAYER, ID_SCREEN_IMAGE_HIDE, nId);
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
    // The table keeps the full 32 bits although the message carries 16, so Get can return a larger
    // value than clients received.
    PairTo(EVERY_PLAYER, ID_SCREEN_IMAGE_POSITION, nId, pImage->nX, pImage->nY);
}

void CScreenImages::SetCentre(i32 nId, i32 x, i32 y)
{
    ScreenImage* pImage = FindUsed(nId);
    if (!pImage)
        return;
    pImage->nCentreX = static_cast<u32>(x);
    pImage->nCentreY = static_cast<u32>(y);
    PairTo(EVERY_PLAYER, ID_SCREEN_IMAGE_CENTRE, nId, pImage->nCentreX, pImage->nCentreY);
}

void CScreenImages::SetRotation(i32 nId, f32 fRotation)
{
    ScreenImage* pImage = FindUsed(nId);
    if (!pImage)
        return;
    pImage->fRotation = fRotation;
    RotationTo(EVERY_PLAYER, nId, fRotation);
}

void CScreenImages::SetAlpha(i32 nId, u8 nAlpha)
{
    ScreenImage* pImage = FindUsed(nId);
    if (!pImage)
        return;
    pImage->nAlpha = nAlpha;
    AlphaTo(EVERY_PLAYER, nId, nAlpha);
}

/*
==================
CScreenImages::SendShow / SendHide / SendPosition / SendCentre / SendRotation / SendAlpha
==================
*/
void CScreenImages::SendShow(i32 nId, const ScreenImage* pImage, CPlayer* pPlayer)
{
    ShowTo(OverlayTable::OnePlayer(pPlayer), nId, pImage);
}

void CScreenImages::SendHide(i32 nId, CPlayer* pPlayer)
{
    OverlayTable::SendHide<MAX_IMAGES>(OverlayTable::OnePlayer(pPlayer), ID_SCREEN_IMAGE_HIDE, nId);
}

void CScreenImages::SendPosition(i32 nId, i32 x, i32 y, CPlayer* pPlayer)
{
    // The stored position stays as it was, so a later show built from the table entry sends this
    // player the old position again.
    PairTo(OverlayTable::OnePlayer(pPlayer), ID_SCREEN_IMAGE_POSITION, nId, static_cast<u32>(x), static_cast<u32>(y));
}

void CScreenImages::SendCentre(i32 nId, i32 x, i32 y, CPlayer* pPlayer)
{
    PairTo(OverlayTable::OnePlayer(pPlayer), ID_SCREEN_IMAGE_CENTRE, nId, static_cast<u32>(x), static_cast<u32>(y));
}

void CScreenImages::SendRotation(i32 nId, f32 fRotation, CPlayer* pPlayer)
{
    RotationTo(OverlayTable::OnePlayer(pPlayer), nId, fRotation);
}

void CScreenImages::SendAlpha(i32 nId, u8 nAlpha, CPlayer* pPlayer)
{
    AlphaTo(OverlayTable::OnePlayer(pPlayer), nId, nAlpha);
}
