// Screen images and texts byte for byte: for everybody the table changes and
// every player is told, for one player only that player is told; ids outside
// a table's range do nothing anywhere, and long names and texts are cut so
// that their length byte cannot wrap.
#include "OverlayFixture.h"

namespace
{
CWire ImageShow(u32 nId, const std::string& strName, u32 x, u32 y, u32 cx, u32 cy, f32 fRotation, u32 nAlpha)
{
    CWire w;
    w.U8(nId).U8(static_cast<u32>(strName.size()) + 1).Text(strName).U8(0);
    w.U16(x).U16(y).U16(cx).U16(cy).F32(fRotation).U8(nAlpha);
    return w;
}
CWire TextShow(u32 nId, const std::string& strText, u32 x, u32 y, u32 nColour)
{
    CWire w;
    w.U8(nId).U8(static_cast<u32>(strText.size()) + 1).Text(strText).U8(0).U32(x).U32(y).U32(nColour);
    return w;
}
} // namespace

TEST_F(OverlayTest, ScreenImagesForEverybodyAndForOnePlayer)
{
    CPlayerClient& a = JoinedClient("Alpha");
    CPlayerClient& b = JoinedClient("Beta");
    const i32 nA = IdOf(a);
    Flush(a);
    Flush(b);
    a.Clear();
    b.Clear();

    // Creating sends nothing; -1 takes the lowest free id.
    EXPECT_EQ(F()->CreateScreenImage(-1, "zero.png", 1, 2, 3, 4, 0.0f, 255), 0);
    EXPECT_EQ(F()->CreateScreenImage(1, "one.png", 1, 2, 3, 4, 0.0f, 255), 1);
    EXPECT_EQ(F()->CreateScreenImage(-1, "img.png", 70000, -1, 5, 6, 1.5f, 0x1FF), 2);
    for (i32 nBad : {-2, 128})
        EXPECT_EQ(F()->CreateScreenImage(nBad, "x", 0, 0, 0, 0, 0.0f, 0), -1);
    Flush(a);
    EXPECT_EQ(a.Count(ID_SCREEN_IMAGE_SHOW) + a.Count(ID_SCREEN_IMAGE_HIDE), 0u);

    // Shown to everybody: x 70000 goes as 4464, -1 as 0xFFFF, alpha as 8 bits.
    F()->ShowScreenImageForAll(2);
    // Moved for one player only: the stored position stays for the next show.
    F()->MoveScreenImageForPlayer(2, nA, 9, 8);
    F()->ShowScreenImageForAll(2);
    // Changes for everybody are stored and sent; an unused id sends nothing.
    F()->SetScreenImageCentreForAll(2, 11, 12);
    F()->RotateScreenImageForAll(2, -2.0f);
    F()->SetScreenImageAlphaForAll(2, 300);
    F()->MoveScreenImageForAll(2, 21, 22);
    F()->MoveScreenImageForAll(5, 1, 1);
    F()->ShowScreenImageForAll(5);
    F()->ShowScreenImageForPlayer(5, nA);
    F()->ShowScreenImageForPlayer(2, nA);
    Flush(a);
    Flush(b);

    const CWire first = ImageShow(2, "img.png", 4464, 0xFFFF, 5, 6, 1.5f, 0xFF);
    const CWire changed = ImageShow(2, "img.png", 21, 22, 11, 12, -2.0f, 44);
    const std::vector<std::vector<u8>> showsOfA = {first.v, first.v, changed.v};
    EXPECT_EQ(Payloads(a, ID_SCREEN_IMAGE_SHOW), showsOfA);
    const std::vector<std::vector<u8>> showsOfB = {first.v, first.v};
    EXPECT_EQ(Payloads(b, ID_SCREEN_IMAGE_SHOW), showsOfB);
    EXPECT_EQ(Payloads(a, ID_SCREEN_IMAGE_POSITION), (std::vector<std::vector<u8>>{CWire().U8(2).U16(9).U16(8).v, CWire().U8(2).U16(21).U16(22).v}));
    EXPECT_EQ(Payloads(b, ID_SCREEN_IMAGE_POSITION), (std::vector<std::vector<u8>>{CWire().U8(2).U16(21).U16(22).v}));
    EXPECT_EQ(b.Find(ID_SCREEN_IMAGE_CENTRE)->payload, CWire().U8(2).U16(11).U16(12).v);
    EXPECT_EQ(b.Find(ID_SCREEN_IMAGE_ROTATION)->payload, CWire().U8(2).F32(-2.0f).v);
    EXPECT_EQ(b.Find(ID_SCREEN_IMAGE_ALPHA)->payload, CWire().U8(2).U8(44).v);

    // The one-player senders do not consult the table, but keep to 0..127;
    // a player id that names nobody sends nothing.
    a.Clear();
    b.Clear();
    F()->HideScreenImageForPlayer(100, nA);
    F()->SetScreenImageCentreForPlayer(99, nA, 1, 2);
    F()->RotateScreenImageForPlayer(98, nA, 0.25f);
    F()->SetScreenImageAlphaForPlayer(97, nA, 7);
    for (i32 nBad : {-1, 128, 256 + 2})
    {
        F()->HideScreenImageForPlayer(nBad, nA);
        F()->MoveScreenImageForPlayer(nBad, nA, 1, 1);
        F()->SetScreenImageCentreForPlayer(nBad, nA, 1, 1);
        F()->RotateScreenImageForPlayer(nBad, nA, 1.0f);
        F()->SetScreenImageAlphaForPlayer(nBad, nA, 1);
        F()->HideScreenImageForAll(nBad);
        F()->DestroyScreenImage(nBad);
    }
    F()->HideScreenImageForPlayer(2, 99);
    F()->HideScreenImageForPlayer(2, -1);
    // Hiding a free id for everybody still sends.
    F()->HideScreenImageForAll(50);
    Flush(a);
    Flush(b);
    EXPECT_EQ(Payloads(a, ID_SCREEN_IMAGE_HIDE), (std::vector<std::vector<u8>>{{100}, {50}}));
    EXPECT_EQ(a.Find(ID_SCREEN_IMAGE_CENTRE)->payload, CWire().U8(99).U16(1).U16(2).v);
    EXPECT_EQ(a.Find(ID_SCREEN_IMAGE_ROTATION)->payload, CWire().U8(98).F32(0.25f).v);
    EXPECT_EQ(a.Find(ID_SCREEN_IMAGE_ALPHA)->payload, CWire().U8(97).U8(7).v);
    EXPECT_EQ(a.Count(ID_SCREEN_IMAGE_POSITION), 0u);
    EXPECT_EQ(Payloads(b, ID_SCREEN_IMAGE_HIDE), (std::vector<std::vector<u8>>{{50}}));

    // Creating over a used id hides the old image for everybody first and
    // shows nothing; destroying hides it; a name of 300 goes as its first 254.
    a.Clear();
    b.Clear();
    const std::string strLong(300, 'n');
    EXPECT_EQ(F()->CreateScreenImage(2, strLong.c_str(), 1, 2, 3, 4, 0.0f, 9), 2);
    F()->ShowScreenImageForPlayer(2, nA);
    F()->DestroyScreenImage(2);
    F()->DestroyScreenImage(2);
    F()->ShowScreenImageForAll(2);
    Flush(a);
    Flush(b);
    EXPECT_EQ(Payloads(b, ID_SCREEN_IMAGE_HIDE), (std::vector<std::vector<u8>>{{2}, {2}}));
    EXPECT_EQ(b.Count(ID_SCREEN_IMAGE_SHOW), 0u);
    std::vector<u32> order;
    for (const SMessage& m : a.m_Messages)
        if (m.nId == ID_SCREEN_IMAGE_HIDE || m.nId == ID_SCREEN_IMAGE_SHOW)
            order.push_back(m.nId);
    EXPECT_EQ(order, (std::vector<u32>{ID_SCREEN_IMAGE_HIDE, ID_SCREEN_IMAGE_SHOW, ID_SCREEN_IMAGE_HIDE}));
    EXPECT_EQ(a.Find(ID_SCREEN_IMAGE_SHOW)->payload, ImageShow(2, strLong.substr(0, 254), 1, 2, 3, 4, 0.0f, 9).v);

    // With all 128 used, -1 finds none.
    for (i32 i = 0; i < 128; ++i)
        F()->CreateScreenImage(i, "f", 0, 0, 0, 0, 0.0f, 0);
    EXPECT_EQ(F()->CreateScreenImage(-1, "f", 0, 0, 0, 0, 0.0f, 0), -1);
}

TEST_F(OverlayTest, ScreenTextsForEverybodyAndForOnePlayer)
{
    CPlayerClient& a = JoinedClient("Alpha");
    CPlayerClient& b = JoinedClient("Beta");
    const i32 nA = IdOf(a);
    Flush(a);
    Flush(b);
    a.Clear();
    b.Clear();

    EXPECT_EQ(F()->CreateScreenText(-1, "hello", -5, 70000, 0xAABBCCDD), 0);
    EXPECT_EQ(F()->CreateScreenText(255, "last", 1, 2, 3), 255);
    for (i32 nBad : {-2, 256})
        EXPECT_EQ(F()->CreateScreenText(nBad, "x", 0, 0, 0), -1);
    // Positions go as full 32-bit values; 5 characters have length byte 6.
    F()->ShowScreenTextForAll(0);
    F()->MoveScreenTextForPlayer(0, nA, 7, 8);
    F()->SetScreenTextColourForPlayer(0, nA, 0x01020304);
    F()->MoveScreenTextForAll(0, 9, 10);
    F()->SetScreenTextColourForAll(0, 0x0A0B0C0D);
    F()->ShowScreenTextForPlayer(0, nA);
    F()->ShowScreenTextForAll(3);
    F()->MoveScreenTextForAll(3, 1, 1);
    Flush(a);
    Flush(b);
    EXPECT_EQ(Payloads(a, ID_SCREEN_TEXT_SHOW),
              (std::vector<std::vector<u8>>{TextShow(0, "hello", 0xFFFFFFFB, 70000, 0xAABBCCDD).v, TextShow(0, "hello", 9, 10, 0x0A0B0C0D).v}));
    EXPECT_EQ(Payloads(b, ID_SCREEN_TEXT_SHOW), (std::vector<std::vector<u8>>{TextShow(0, "hello", 0xFFFFFFFB, 70000, 0xAABBCCDD).v}));
    EXPECT_EQ(Payloads(a, ID_SCREEN_TEXT_POSITION), (std::vector<std::vector<u8>>{CWire().U8(0).U32(7).U32(8).v, CWire().U8(0).U32(9).U32(10).v}));
    EXPECT_EQ(Payloads(b, ID_SCREEN_TEXT_COLOUR), (std::vector<std::vector<u8>>{CWire().U8(0).U32(0x0A0B0C0D).v}));

    // Ids outside 0..255 do nothing, one player or all; a hide of a free id
    // still goes out; a text of 300 characters goes as its first 254.
    a.Clear();
    b.Clear();
    for (i32 nBad : {-1, 256, 256 + 7})
    {
        F()->HideScreenTextForPlayer(nBad, nA);
        F()->MoveScreenTextForPlayer(nBad, nA, 1, 1);
        F()->SetScreenTextColourForPlayer(nBad, nA, 1);
        F()->HideScreenTextForAll(nBad);
        F()->DestroyScreenText(nBad);
    }
    F()->HideScreenTextForPlayer(0, 300);
    F()->HideScreenTextForAll(77);
    const std::string strLong(300, 't');
    EXPECT_EQ(F()->CreateScreenText(0, strLong.c_str(), 1, 2, 3), 0);
    F()->ShowScreenTextForPlayer(0, nA);
    F()->DestroyScreenText(0);
    Flush(a);
    Flush(b);
    EXPECT_EQ(Payloads(a, ID_SCREEN_TEXT_HIDE), (std::vector<std::vector<u8>>{{77}, {0}, {0}}));
    EXPECT_EQ(Payloads(b, ID_SCREEN_TEXT_HIDE), (std::vector<std::vector<u8>>{{77}, {0}, {0}}));
    EXPECT_EQ(a.Count(ID_SCREEN_TEXT_POSITION) + a.Count(ID_SCREEN_TEXT_COLOUR), 0u);
    EXPECT_EQ(a.Find(ID_SCREEN_TEXT_SHOW)->payload, TextShow(0, strLong.substr(0, 254), 1, 2, 3).v);

    for (i32 i = 0; i < 256; ++i)
        F()->CreateScreenText(i, "t", 0, 0, 0);
    EXPECT_EQ(F()->CreateScreenText(-1, "t", 0, 0, 0), -1);
}
