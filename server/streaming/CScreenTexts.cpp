#include "streaming/CScreenTexts.h"

#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/OverlayMessages.h"

#include <cstring>

namespace
{
ScreenText g_Texts[CScreenTexts::MAX_TEXTS] = {};

ScreenText* FindUsed(i32 nId)
{
    return CScreenTexts::IsId(nId) && g_Texts[nId].bUsed ? &g_Texts[nId] : nullptr;
}

// 232: id, the terminated text, position and colour as full 32-bit values.
void BuildShow(RakNet::BitStream& bs, i32 nId, const ScreenText& text)
{
    PlayerMessages::Begin(bs, ID_SCREEN_TEXT_SHOW);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    OverlayMessages::WriteTerminatedText(writer, text.pText.get());
    writer.WriteU32(text.nX);
    writer.WriteU32(text.nY);
    writer.WriteU32(text.nColour);
}

void BuildHide(RakNet::BitStream& bs, i32 nId)
{
    PlayerMessages::Begin(bs, ID_SCREEN_TEXT_HIDE);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
}

void BuildPosition(RakNet::BitStream& bs, i32 nId, u32 x, u32 y)
{
    PlayerMessages::Begin(bs, ID_SCREEN_TEXT_POSITION);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteU32(x);
    writer.WriteU32(y);
}

void BuildColour(RakNet::BitStream& bs, i32 nId, u32 nColour)
{
    PlayerMessages::Begin(bs, ID_SCREEN_TEXT_COLOUR);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    writer.WriteU32(nColour);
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
    if (nId == -1)
    {
        for (i32 i = 0; i < MAX_TEXTS && nId == -1; ++i)
        {
            if (!g_Texts[i].bUsed)
                nId = i;
        }
        if (nId == -1)
            return -1;
    }
    else if (!IsId(nId))
        return -1;

    Destroy(nId);
    ScreenText& text = g_Texts[nId];
    const size_t nLength = std::strlen(szText);
    text.pText = std::make_unique<char[]>(nLength + 1);
    std::memcpy(text.pText.get(), szText, nLength + 1);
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
    if (!IsId(nId) || !pText || !pText->bUsed)
        return;
    RakNet::BitStream bs;
    BuildShow(bs, nId, *pText);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_TEXT_SHOW);
}

void CScreenTexts::HideForAll(i32 nId)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildHide(bs, nId);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_TEXT_HIDE);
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
    RakNet::BitStream bs;
    BuildPosition(bs, nId, pText->nX, pText->nY);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_TEXT_POSITION);
}

void CScreenTexts::SetColour(i32 nId, u32 nColour)
{
    ScreenText* pText = FindUsed(nId);
    if (!pText)
        return;
    pText->nColour = nColour;
    RakNet::BitStream bs;
    BuildColour(bs, nId, nColour);
    OverlayMessages::SendToEveryPlayer(bs, ID_SCREEN_TEXT_COLOUR);
}

/*
==================
CScreenTexts::SendShow / SendHide / SendPosition / SendColour
==================
*/
void CScreenTexts::SendShow(i32 nId, const ScreenText* pText, CPlayer* pPlayer)
{
    if (!IsId(nId) || !pText || !pText->bUsed)
        return;
    RakNet::BitStream bs;
    BuildShow(bs, nId, *pText);
    OverlayMessages::SendToOne(bs, ID_SCREEN_TEXT_SHOW, pPlayer);
}

void CScreenTexts::SendHide(i32 nId, CPlayer* pPlayer)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildHide(bs, nId);
    OverlayMessages::SendToOne(bs, ID_SCREEN_TEXT_HIDE, pPlayer);
}

void CScreenTexts::SendPosition(i32 nId, i32 x, i32 y, CPlayer* pPlayer)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildPosition(bs, nId, static_cast<u32>(x), static_cast<u32>(y));
    OverlayMessages::SendToOne(bs, ID_SCREEN_TEXT_POSITION, pPlayer);
}

void CScreenTexts::SendColour(i32 nId, u32 nColour, CPlayer* pPlayer)
{
    if (!IsId(nId))
        return;
    RakNet::BitStream bs;
    BuildColour(bs, nId, nColour);
    OverlayMessages::SendToOne(bs, ID_SCREEN_TEXT_COLOUR, pPlayer);
}
