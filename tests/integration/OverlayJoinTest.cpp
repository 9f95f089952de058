// What a joining client is told of the world's overlays, and in which order:
// the hidden map objects after the world settings, the markers of its
// worlds, the key binds and the radio streams after the other players; the
// screen images and texts never at join.
#include "OverlayFixture.h"

#include <algorithm>
#include <set>

namespace
{
// The ids of the join sequence whose order is checked.
const std::set<u32> JOIN_IDS = {ID_JOIN_ACCEPTED, ID_PLAYER_OPTIONS, ID_SERVER_OPTIONS, ID_SERVER_TIME,
                                ID_SEVEN_VALUE_SETTINGS, ID_MAP_OBJECT_VISIBILITY, ID_PLAYER_JOIN, ID_MARKER_CREATE,
                                ID_KEY_BINDS, ID_RADIO_STREAM, ID_SCREEN_IMAGE_SHOW, ID_SCREEN_TEXT_SHOW};

CWire MarkerCreate(u32 nIndex, f32 x, f32 y, f32 z, u32 nScale, u32 nColour, u32 nSprite)
{
    CWire w;
    w.U8(nIndex).F32(z).F32(y).F32(x).U8(nScale).U32(nColour).U8(nSprite);
    return w;
}
} // namespace

TEST_F(OverlayTest, JoiningClientReceivesEveryTableInTheJoinOrder)
{
    CPlayerClient& first = JoinedClient("Alpha");

    // 23 hidden keys, given in the reverse of their order: model i at z 23 - i.
    for (i32 i = 0; i < 23; ++i)
        EXPECT_EQ(F()->HideMapObject(i, 0, 0, 23 - i), 1);
    // Markers of the joiner's world (1), of world 0 and of another world.
    EXPECT_EQ(F()->CreateMarker(3, 1, 10.0f, 20.0f, 30.0f, 300, 0x11223344, 260), 3);
    EXPECT_EQ(F()->CreateMarker(1, 5, 0.0f, 0.0f, 0.0f, 1, 1, 1), 1);
    EXPECT_EQ(F()->CreateMarker(7, 0, -1.5f, 2.5f, 0.0f, 2, 0xFFFFFFFF, 3), 7);
    // Two binds, one with only its third key.
    EXPECT_EQ(F()->RegisterKeyBind(4, 1, 10, 20, 30), 1);
    EXPECT_EQ(F()->RegisterKeyBind(2, 0, 0, 0, 300), 1);
    // Two stations, the higher id first.
    EXPECT_EQ(F()->AddRadioStream(15, "Fifteen", "http://radio/15", 1), 1);
    EXPECT_EQ(F()->AddRadioStream(12, "Twelve", "http://radio/12", 0), 1);
    // An image and a text shown to everybody before the join.
    EXPECT_EQ(F()->CreateScreenImage(-1, "logo.png", 1, 2, 3, 4, 0.5f, 255), 0);
    F()->ShowScreenImageForAll(0);
    EXPECT_EQ(F()->CreateScreenText(-1, "hello", 1, 2, 3), 0);
    F()->ShowScreenTextForAll(0);
    Flush(first);
    ASSERT_EQ(first.Count(ID_SCREEN_IMAGE_SHOW), 1u);

    CPlayerClient& joiner = JoinedClient("Beta");
    ASSERT_TRUE(RunUntil([&] { return joiner.Count(ID_RADIO_STREAM) == 2; }));
    Flush(joiner);

    std::vector<u32> ids;
    for (u32 nId : joiner.Ids())
        if (JOIN_IDS.count(nId))
            ids.push_back(nId);
    // The option flags come twice here: the flush adds one at the end.
    const std::vector<u32> expected = {ID_JOIN_ACCEPTED, ID_PLAYER_OPTIONS, ID_SERVER_OPTIONS, ID_SERVER_TIME,
                                       ID_SEVEN_VALUE_SETTINGS, ID_MAP_OBJECT_VISIBILITY, ID_MAP_OBJECT_VISIBILITY,
                                       ID_MAP_OBJECT_VISIBILITY, ID_PLAYER_JOIN, ID_MARKER_CREATE, ID_MARKER_CREATE,
                                       ID_KEY_BINDS, ID_RADIO_STREAM, ID_RADIO_STREAM, ID_PLAYER_OPTIONS};
    EXPECT_EQ(ids, expected);

    // The weapon data (222) and handling rules (220), when there are any,
    // lie between the other players and the markers.
    const std::vector<u32> all = joiner.Ids();
    const auto lastJoin = std::find(all.rbegin(), all.rend(), ID_PLAYER_JOIN).base();
    const auto firstMarker = std::find(all.begin(), all.end(), ID_MARKER_CREATE);
    for (auto it = all.begin(); it != all.end(); ++it)
    {
        if (*it == ID_WEAPON_DATA || *it == ID_HANDLING_RULES)
        {
            EXPECT_TRUE(it >= lastJoin && it < firstMarker);
        }
    }

    // 219: hide, counts 10, 10, 3, keys ascending (z first on the wire).
    const auto hidden = Payloads(joiner, ID_MAP_OBJECT_VISIBILITY);
    ASSERT_EQ(hidden.size(), 3u);
    u32 z = 1;
    for (size_t m = 0; m < hidden.size(); ++m)
    {
        const u32 nCount = m < 2 ? 10 : 3;
        CWire w;
        w.U8(0).U8(nCount);
        for (u32 k = 0; k < nCount; ++k, ++z)
            w.U16(z).U16(0).U16(0).U16(23 - z);
        EXPECT_EQ(hidden[m], w.v) << "message " << m;
    }

    // 223 of the worlds the joiner sees, in index order; scale and sprite as
    // their low 8 bits, the colour whole.
    const auto markers = Payloads(joiner, ID_MARKER_CREATE);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0], MarkerCreate(3, 10.0f, 20.0f, 30.0f, 44, 0x11223344, 4).v);
    EXPECT_EQ(markers[1], MarkerCreate(7, -1.5f, 2.5f, 0.0f, 2, 0xFFFFFFFF, 3).v);

    // 221: the binds in use in id order, key codes as their low 8 bits.
    CWire binds;
    binds.U8(2).U8(2).U8(0).U8(0).U8(0).U8(44).U8(4).U8(1).U8(10).U8(20).U8(30);
    EXPECT_EQ(joiner.Find(ID_KEY_BINDS)->payload, binds.v);

    // 225 in ascending station ids; the listed bit closes each.
    const auto stations = Payloads(joiner, ID_RADIO_STREAM);
    CWire twelve;
    twelve.U8(12).U8(15).Text("http://radio/12").U8(6).Text("Twelve").U8(0x00);
    CWire fifteen;
    fifteen.U8(15).U8(15).Text("http://radio/15").U8(7).Text("Fifteen").U8(0x80);
    EXPECT_EQ(stations[0], twelve.v);
    EXPECT_EQ(stations[1], fifteen.v);

    EXPECT_EQ(joiner.Count(ID_SCREEN_IMAGE_SHOW), 0u);
    EXPECT_EQ(joiner.Count(ID_SCREEN_TEXT_SHOW), 0u);
}

TEST_F(OverlayTest, JoiningClientWithEmptyTablesGetsNoOverlayMessages)
{
    CPlayerClient& joiner = JoinedClient("Alpha");
    Flush(joiner);
    for (u32 nId : {ID_MAP_OBJECT_VISIBILITY, ID_MARKER_CREATE, ID_KEY_BINDS, ID_RADIO_STREAM})
        EXPECT_EQ(joiner.Count(nId), 0u) << nId;
}
