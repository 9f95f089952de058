// Hidden map objects, map markers and radio streams as the clients see them
// change: only real changes are sent, markers follow the worlds a player
// sees, stations are replaced and removed.
#include "OverlayFixture.h"

namespace
{
CWire OneKey(u32 nShow, u32 nModel, u32 x, u32 y, u32 z)
{
    CWire w;
    w.U8(nShow).U8(1).U16(z).U16(y).U16(x).U16(nModel);
    return w;
}
} // namespace

TEST_F(OverlayTest, MapObjectsAreSentOnlyWhenTheSetChanges)
{
    CPlayerClient& client = JoinedClient("Alpha");
    Flush(client);

    // Hiding twice sends once; model 70000 is the key of model 4464.
    EXPECT_EQ(F()->HideMapObject(70000, 1, 2, 3), 1);
    EXPECT_EQ(F()->HideMapObject(4464, 1, 2, 3), 1);
    // Showing a key that is not hidden sends nothing.
    EXPECT_EQ(F()->ShowMapObject(9, 9, 9, 9), 1);
    Flush(client);
    auto got = Payloads(client, ID_MAP_OBJECT_VISIBILITY);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], OneKey(0, 4464, 1, 2, 3).v);
    EXPECT_EQ(g_pServer->GetStreamer()->GetHiddenMapObjectCount(), 1u);

    // Show and hide it again; then (model 1, z 2) and (model 2, z 1): the
    // show-all sends z 1 first.
    client.Clear();
    F()->ShowMapObject(4464, 1, 2, 3);
    F()->HideMapObject(1, 0, 0, 2);
    F()->HideMapObject(2, 0, 0, 1);
    EXPECT_EQ(F()->ShowAllMapObjects(), 1);
    Flush(client);
    got = Payloads(client, ID_MAP_OBJECT_VISIBILITY);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], OneKey(1, 4464, 1, 2, 3).v);
    EXPECT_EQ(got[1], OneKey(0, 1, 0, 0, 2).v);
    EXPECT_EQ(got[2], OneKey(0, 2, 0, 0, 1).v);
    CWire all;
    all.U8(1).U8(2).U16(1).U16(0).U16(0).U16(2).U16(2).U16(0).U16(0).U16(1);
    EXPECT_EQ(got[3], all.v);

    // After the show-all a joiner gets no 219, and a released key hides again.
    CPlayerClient& joiner = JoinedClient("Beta");
    Flush(joiner);
    EXPECT_EQ(joiner.Count(ID_MAP_OBJECT_VISIBILITY), 0u);
    F()->HideMapObject(1, 0, 0, 2);
    Flush(joiner);
    EXPECT_EQ(joiner.Count(ID_MAP_OBJECT_VISIBILITY), 1u);
    // An empty show-all sends nothing.
    F()->ShowMapObject(1, 0, 0, 2);
    Flush(joiner);
    joiner.Clear();
    F()->ShowAllMapObjects();
    Flush(joiner);
    EXPECT_EQ(joiner.Count(ID_MAP_OBJECT_VISIBILITY), 0u);
}

TEST_F(OverlayTest, MarkersFollowTheWorldsAPlayerSees)
{
    CPlayerClient& mover = JoinedClient("Mover");
    CPlayerClient& stayer = JoinedClient("Stayer");
    const u32 nOwn = 10000u + IdOf(mover);

    // Index -1 takes the lowest free entries.
    EXPECT_EQ(F()->CreateMarker(-1, 1, 0.0f, 0.0f, 0.0f, 1, 1, 1), 0);
    EXPECT_EQ(F()->CreateMarker(-1, 2, 0.0f, 0.0f, 0.0f, 1, 1, 1), 1);
    EXPECT_EQ(F()->CreateMarker(-1, 0, 0.0f, 0.0f, 0.0f, 1, 1, 1), 2);
    EXPECT_EQ(F()->CreateMarker(-1, static_cast<i32>(nOwn), 0.0f, 0.0f, 0.0f, 1, 1, 1), 3);
    Flush(mover);
    Flush(stayer);
    // The mover sees worlds 1, 0 and its own; the stayer only 1 and 0.
    auto Indexes = [](const CPlayerClient& c, u32 nId) {
        std::vector<u32> out;
        for (const auto& p : Payloads(c, nId))
            out.push_back(p.at(0));
        return out;
    };
    EXPECT_EQ(Indexes(mover, ID_MARKER_CREATE), (std::vector<u32>{0, 2, 3}));
    EXPECT_EQ(Indexes(stayer, ID_MARKER_CREATE), (std::vector<u32>{0, 2}));

    // World 1 to 2: the destroys of what it saw, then the creates of what
    // it sees now (world 0 and its own world go and come back).
    mover.Clear();
    PlayerOf(mover)->SetWorld(2);
    Flush(mover);
    std::vector<u32> order;
    for (const SMessage& m : mover.m_Messages)
        if (m.nId == ID_MARKER_CREATE || m.nId == ID_MARKER_DESTROY)
            order.push_back(m.nId * 1000 + m.payload.at(0));
    EXPECT_EQ(order, (std::vector<u32>{224000, 224002, 224003, 223001, 223002, 223003}));

    // A secondary world adds its markers the same way; an unchanged one
    // sends nothing.
    EXPECT_EQ(F()->CreateMarker(10, 7, 0.0f, 0.0f, 0.0f, 1, 1, 1), 10);
    mover.Clear();
    PlayerOf(mover)->SetSecondaryWorld(7);
    PlayerOf(mover)->SetSecondaryWorld(7);
    Flush(mover);
    EXPECT_EQ(Indexes(mover, ID_MARKER_DESTROY), (std::vector<u32>{1, 2, 3}));
    EXPECT_EQ(Indexes(mover, ID_MARKER_CREATE), (std::vector<u32>{1, 2, 3, 10}));

    // Replacing marker 0 (world 1) with one in world 2: its world-1 viewer
    // hears the destroy, the world-2 viewer the create.
    mover.Clear();
    stayer.Clear();
    EXPECT_EQ(F()->CreateMarker(0, 2, 1.0f, 2.0f, 3.0f, 4, 5, 6), 0);
    Flush(mover);
    Flush(stayer);
    EXPECT_EQ(Indexes(stayer, ID_MARKER_DESTROY), (std::vector<u32>{0}));
    EXPECT_EQ(stayer.Count(ID_MARKER_CREATE), 0u);
    EXPECT_EQ(mover.Count(ID_MARKER_DESTROY), 0u);
    EXPECT_EQ(Indexes(mover, ID_MARKER_CREATE), (std::vector<u32>{0}));

    // The stored values; destroying clears the entry, and bad indexes fail.
    i32 nWorld = 0, nScale = 0, nSprite = 0;
    f32 x = 0, y = 0, z = 0;
    u32 nColour = 0;
    EXPECT_EQ(F()->GetMarkerInfo(0, &nWorld, &x, &y, &z, &nScale, &nColour, &nSprite), 1);
    EXPECT_EQ(std::vector<f32>({x, y, z}), std::vector<f32>({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(std::vector<i32>({nWorld, nScale, static_cast<i32>(nColour), nSprite}), std::vector<i32>({2, 4, 5, 6}));
    EXPECT_EQ(F()->GetMarkerInfo(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    F()->DestroyMarker(0);
    EXPECT_EQ(F()->GetMarkerInfo(0, &nWorld, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    for (i32 nBad : {-2, 100})
    {
        EXPECT_EQ(F()->CreateMarker(nBad, 0, 0.0f, 0.0f, 0.0f, 1, 1, 1), -1);
        EXPECT_EQ(F()->GetMarkerInfo(nBad, &nWorld, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        F()->DestroyMarker(nBad);
    }
    for (i32 i = 0; i < 100; ++i)
        F()->CreateMarker(i, 999, 0.0f, 0.0f, 0.0f, 1, 1, 1);
    EXPECT_EQ(F()->CreateMarker(-1, 0, 0.0f, 0.0f, 0.0f, 1, 1, 1), -1);
}

TEST_F(OverlayTest, RadioStationsAreReplacedAndRemoved)
{
    CPlayerClient& client = JoinedClient("Alpha");
    Flush(client);

    // A url of 300 characters goes as its first 255, a name of 30 as 23.
    const std::string strUrl(300, 'u');
    const std::string strName = "abcdefghijklmnopqrstuvwxyz0123";
    EXPECT_EQ(F()->AddRadioStream(20, strName.c_str(), strUrl.c_str(), 7), 1);
    // Outside 11..30: nothing stored or sent.
    EXPECT_EQ(F()->AddRadioStream(10, "x", "y", 1), 1);
    EXPECT_EQ(F()->AddRadioStream(31, "x", "y", 1), 1);
    EXPECT_EQ(F()->RemoveRadioStream(31), 1);
    // Replacing sends the new definition; removing a used station sends the
    // empty form, an empty one nothing.
    EXPECT_EQ(F()->AddRadioStream(11, "Old", "http://old", 1), 1);
    EXPECT_EQ(F()->AddRadioStream(11, "New", "http://new", 0), 1);
    EXPECT_EQ(F()->RemoveRadioStream(11), 1);
    EXPECT_EQ(F()->RemoveRadioStream(11), 1);
    EXPECT_EQ(F()->RemoveRadioStream(12), 1);
    Flush(client);

    const auto got = Payloads(client, ID_RADIO_STREAM);
    ASSERT_EQ(got.size(), 4u);
    CWire twenty;
    twenty.U8(20).U8(255).Text(strUrl.substr(0, 255)).U8(23).Text(strName.substr(0, 23)).U8(0x80);
    EXPECT_EQ(got[0], twenty.v);
    CWire old;
    old.U8(11).U8(10).Text("http://old").U8(3).Text("Old").U8(0x80);
    EXPECT_EQ(got[1], old.v);
    CWire replaced;
    replaced.U8(11).U8(10).Text("http://new").U8(3).Text("New").U8(0x00);
    EXPECT_EQ(got[2], replaced.v);
    EXPECT_EQ(got[3], CWire().U8(11).U8(0).U8(0).U8(0).v);

    // The stored url stays whole.
    const RadioStream* pStream = g_pServer->GetRadioStreamList()->Get(20);
    ASSERT_NE(pStream, nullptr);
    EXPECT_EQ(std::string(pStream->pUrl.get()), strUrl);
    EXPECT_EQ(g_pServer->GetRadioStreamList()->Get(10), nullptr);
}
