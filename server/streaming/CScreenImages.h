// CScreenImages: the one server-wide table of 128 screen images (an image
// file of the client at a screen position, with a centre, a rotation and an
// alpha). Creating an image only stores it; the ForAll operations store a
// change and tell every live player, the one-player senders tell one player
// and leave the table alone. The table is not sent at join. It lives for the
// whole process. Main thread only.
#pragma once

#include "shared/Types.h"

#include <memory>

class CPlayer;

struct ScreenImage
{
    u8 bUsed;
    std::unique_ptr<char[]> pFileName;
    u32 nX;
    u32 nY;
    u32 nCentreX;
    u32 nCentreY;
    f32 fRotation;
    u8 nAlpha;
};

class CScreenImages
{
public:
    static constexpr i32 MAX_IMAGES = 128;

    CScreenImages() = delete;

    // Id -1 takes the lowest free id. -1 for an id outside 0..127, a full
    // table or a missing file name; an image at the id is destroyed first.
    static i32 Create(i32 nId, const char* szFileName, i32 x, i32 y, i32 nCentreX, i32 nCentreY, f32 fRotation, u8 nAlpha);
    static void Destroy(i32 nId);
    static const ScreenImage* Get(i32 nId);

    static void ShowForAll(i32 nId, const ScreenImage* pImage);
    static void HideForAll(i32 nId);
    static void SetPosition(i32 nId, i32 x, i32 y);
    static void SetCentre(i32 nId, i32 x, i32 y);
    static void SetRotation(i32 nId, f32 fRotation);
    static void SetAlpha(i32 nId, u8 nAlpha);

    // One player; the table is not consulted beyond the id's range, and an
    // id outside 0..127 sends nothing (its low 8 bits would name another
    // image).
    static void SendShow(i32 nId, const ScreenImage* pImage, CPlayer* pPlayer);
    static void SendHide(i32 nId, CPlayer* pPlayer);
    static void SendPosition(i32 nId, i32 x, i32 y, CPlayer* pPlayer);
    static void SendCentre(i32 nId, i32 x, i32 y, CPlayer* pPlayer);
    static void SendRotation(i32 nId, f32 fRotation, CPlayer* pPlayer);
    static void SendAlpha(i32 nId, u8 nAlpha, CPlayer* pPlayer);

    static bool IsId(i32 nId) { return nId >= 0 && nId < MAX_IMAGES; }
};
