// CScreenTexts: the one server-wide table of 256 screen texts (a text at a
// screen position in a colour), run like the screen images: creating a text
// only stores it; the ForAll operations store a change and tell every live
// player, the one-player senders tell one player and leave the table alone.
// The table is not sent at join. It lives for the whole process. Main thread
// only.
#pragma once

#include "shared/Types.h"

#include <memory>

class CPlayer;

struct ScreenText
{
    u8 bUsed;
    std::unique_ptr<char[]> pText;
    u32 nX;
    u32 nY;
    u32 nColour;
};

class CScreenTexts
{
public:
    static constexpr i32 MAX_TEXTS = 256;

    CScreenTexts() = delete;

    // Id -1 takes the lowest free id. -1 for an id outside 0..255, a full
    // table or a missing text; a text at the id is destroyed first.
    static i32 Create(i32 nId, const char* szText, i32 x, i32 y, u32 nColour);
    static void Destroy(i32 nId);
    static const ScreenText* Get(i32 nId);

    static void ShowForAll(i32 nId, const ScreenText* pText);
    static void HideForAll(i32 nId);
    static void SetPosition(i32 nId, i32 x, i32 y);
    static void SetColour(i32 nId, u32 nColour);

    // One player; an id outside 0..255 sends nothing (its low 8 bits would
    // name another text).
    static void SendShow(i32 nId, const ScreenText* pText, CPlayer* pPlayer);
    static void SendHide(i32 nId, CPlayer* pPlayer);
    static void SendPosition(i32 nId, i32 x, i32 y, CPlayer* pPlayer);
    static void SendColour(i32 nId, u32 nColour, CPlayer* pPlayer);

    static bool IsId(i32 nId) { return nId >= 0 && nId < MAX_TEXTS; }
};
