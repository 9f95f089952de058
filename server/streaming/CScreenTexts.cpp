#include "streaming/CScreenTexts.h"

#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/OverlayMessages.h"
#include "streaming/OverlayTable.h"

namespace
{
ScreenText g_Texts[CScreenTexts::MAX_TEXTS] = {};

using OverlayTable::Audience;
using OverlayTable::EVERY_PLAYER;

ScreenText* FindUsed(i32 nId)
{
    return OverlayTable::FindUsed(g_Texts, nId);
}

// 232: id, the terminated text, position and colour as full 32-bit values.
// Only for a text that is in use.
void ShowTo(const Audience& to, i32 nId, const ScreenText* pText)
{
    if (!CScreenTexts::IsId(nId) || !pText || !pText->bUsed)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SCREEN_TEXT_SHOW);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    OverlayMessages::WriteTerminatedText(writer, pText->pText.get());
    writer.WriteU32(pText->nX);
    writer.WriteU32(pText->nY);
    writer.WriteU32(pText->nColour);
    to.Send(bs, ID_SCREEN_TEXT_SHOW);
}

void PositionTo(const Audience& to, i32 nId, u32 x, u32 y)
{
    if (!CScreenTexts::IsId(nId))
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SCREEN_TEXT_POSITION);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteU32(x);
    writer.WriteU32(y);
    to.Send(bs, ID_SCREEN_TEXT_POSITION);
}

void ColourTo(const Audience& to, i32 nId, u32 nColour)
{
    if (!CScreenTexts::IsId(nId))
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SCREEN_TEXT_COLOUR);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteU32(nColour);
    to.Send(bs, ID_SCREEN_TEXT_COLOUR);
}

} // namespace

/*
==================
CScreenTexts::Create

Nothing is sent for the new text; only a replaced one is hidden for
everybody first. A missing text is refused before anything changes.
==================
*/
i32 CScreenTexts::Create(i32 nId, const char* szText, i32 x, i32 y, u32 nColour)
{
    if (!szText)
        return -1;
    nId = OverlayTable::TakeId(g_Texts, nId);
    if (nId == -1)
        return -1;

    Destroy(nId);
    ScreenText& text = g_Texts[nId];
    text.pText = OverlayTable::CopyText(szText);
    text.nX = static_cast<u32>(x);
    text.nY = static_cast<u32>(y);
    text.nColour = nColour;
    text.bUsed = 1;
    return nId;
}

/*
==================
CScreenTexts::Destroy
==================
*/
void CScreenTexts::Destroy(i32 nId)
{
    ScreenText* pText = FindUsed(nId);
    if (!pText)
        return;
    HideForAll(nId);
    pText->bUsed = 0;
    pText->pText.reset();
}

/*
==================
CScreenTexts::Get
==================
*/
const ScreenText* CScreenTexts::Get(i32 nId)
{
    return FindUsed(nId);
}

/*
==================
CScreenTexts::ShowForAll / HideForAll

A hide goes out whether or not the id holds a text; a show only for one that
does.
==================
*/
void CScreenTexts::ShowForAll(i32 nId, const ScreenText* pText)
{
    ShowTo(EVERY_PLAYER, nId, pText);
}

void CScreenTexts::HideForAll(i32 nId)
{
    OverlayTable::SendHide<MAX_TEXTS>(EVERY_PLAYER, ID_SCREEN_TEXT_HIDE, nId);
}

/*
==================
CScreenTexts::SetPosition / SetColour

Stored, then sent to everybody; an unused id changes and sends nothing.
==================
*/
void CScreenTexts::SetPosition(i32 nId, i32 x, i32 y)
{
    ScreenText* pText = FindUsed(nId);
    if (!pText)
        return;
    pText->nX = static_cast<u32>(x);
    pText->nY = static_cast<u32>(y);
    PositionTo(EVERY_PLAYER, nId, pText->nX, pText->nY);
}

void CScreenTexts::SetColour(i32 nId, u32 nColour)
{
    ScreenText* pText = FindUsed(nId);
    if (!pText)
        return;
    pText->nColour = nColour;
    ColourTo(EVERY_PLAYER, nId, nColour);
}

/*
==================
CScreenTexts::SendShow / SendHide / SendPosition / SendColour
==================
*/
void CScreenTexts::SendShow(i32 nId, const ScreenText* pText, CPlayer* pPlayer)
{
    ShowTo(OverlayTable::OnePlayer(pPlayer), nId, pText);
}

void CScreenTexts::SendHide(i32 nId, CPlayer* pPlayer)
{
    OverlayTable::SendHide<MAX_TEXTS>(OverlayTable::OnePlayer(pPlayer), ID_SCREEN_TEXT_HIDE, nId);
}

void CScreenTexts::SendPosition(i32 nId, i32 x, i32 y, CPlayer* pPlayer)
{
    PositionTo(OverlayTable::OnePlayer(pPlayer), nId, static_cast<u32>(x), static_cast<u32>(y));
}

void CScreenTexts::SendColour(i32 nId, u32 nColour, CPlayer* pPlayer)
{
    ColourTo(OverlayTable::OnePlayer(pPlayer), nId, nColour);
}
