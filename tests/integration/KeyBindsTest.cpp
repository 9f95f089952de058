// Key binds: the plugins' changes reach every client once per frame, a
// removal of all at once; the clients' reports of bound keys become the
// plugins' OnKeyBindDown and OnKeyBindUp.
#include "OverlayFixture.h"

namespace
{
constexpr i32 SLOT_KEY_DOWN = 30;
constexpr i32 SLOT_KEY_UP = 31;
} // namespace

TEST_F(OverlayTest, BindChangesGoOutOncePerFrame)
{
    CPlayerClient& client = JoinedClient("Alpha");
    Flush(client);
    client.Clear();

    // Two binds (one set twice: its last values count) in one frame give
    // one message; bind 50 fails and changes nothing.
    EXPECT_EQ(F()->RegisterKeyBind(7, 1, 1, 2, 3), 1);
    EXPECT_EQ(F()->RegisterKeyBind(3, 0, 0, 0, 300), 1);
    EXPECT_EQ(F()->RegisterKeyBind(7, 5, 4, 5, 6), 1);
    EXPECT_EQ(F()->RegisterKeyBind(50, 1, 1, 1, 1), 0);
    EXPECT_EQ(F()->RegisterKeyBind(-1, 1, 1, 1, 1), 0);
    Flush(client);
    const auto got = Payloads(client, ID_KEY_BINDS);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], CWire().U8(2).U8(3).U8(0).U8(0).U8(0).U8(44).U8(7).U8(1).U8(4).U8(5).U8(6).v);

    // What the table reads back; a key of 300 is kept whole.
    i32 nRelease = -1, nKey1 = -1, nKey2 = -1, nKey3 = -1;
    EXPECT_EQ(F()->GetKeyBindData(3, &nRelease, &nKey1, &nKey2, &nKey3), 1);
    EXPECT_EQ(std::vector<i32>({nRelease, nKey1, nKey2, nKey3}), std::vector<i32>({0, 0, 0, 300}));
    EXPECT_EQ(F()->GetKeyBindData(7, &nRelease, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(nRelease, 1);
    EXPECT_EQ(F()->GetKeyBindData(8, &nRelease, &nKey1, &nKey2, &nKey3), 1);
    EXPECT_EQ(std::vector<i32>({nRelease, nKey1, nKey2, nKey3}), std::vector<i32>({0, 0, 0, 0}));
    nRelease = nKey1 = nKey2 = nKey3 = -1;
    EXPECT_EQ(F()->GetKeyBindData(50, &nRelease, &nKey1, &nKey2, &nKey3), 0);
    EXPECT_EQ(std::vector<i32>({nRelease, nKey1, nKey2, nKey3}), std::vector<i32>({0, 0, 0, 0}));
    EXPECT_EQ(F()->GetKeyBindUnusedSlot(), 0);

    // A removal travels as a change with zero keys.
    client.Clear();
    EXPECT_EQ(F()->RemoveKeyBind(3), 1);
    EXPECT_EQ(F()->RemoveKeyBind(50), 0);
    Flush(client);
    ASSERT_EQ(client.Count(ID_KEY_BINDS), 1u);
    EXPECT_EQ(client.Find(ID_KEY_BINDS)->payload, CWire().U8(1).U8(3).U8(0).U8(0).U8(0).U8(0).v);

    // Removing all sends 255 at once, and nothing follows at the frame's end
    // for a bind changed earlier in the same frame.
    client.Clear();
    F()->RegisterKeyBind(9, 1, 1, 1, 1);
    F()->RemoveAllKeyBinds();
    Flush(client);
    ASSERT_EQ(client.Count(ID_KEY_BINDS), 1u);
    EXPECT_EQ(client.Find(ID_KEY_BINDS)->payload, CWire().U8(255).v);

    // With all 50 in use there is no free slot.
    for (i32 i = 0; i < 50; ++i)
        F()->RegisterKeyBind(i, 0, 1, 0, 0);
    EXPECT_EQ(F()->GetKeyBindUnusedSlot(), -1);
}

TEST_F(OverlayTest, KeyReportsOfBoundKeysReachThePlugins)
{
    CPlayerClient& client = JoinedClient("Alpha");
    const i32 nId = IdOf(client);
    F()->RegisterKeyBind(4, 1, 65, 0, 0);  // reports releases
    F()->RegisterKeyBind(5, 0, 66, 0, 0);  // presses only
    F()->RegisterKeyBind(6, 1, 0, 0, 67); // only its third key: in use

    struct Report
    {
        const char* szWhat;
        std::vector<u8> payload;
        i32 nSlot; // 0: no event
        i32 nBind;
    } reports[] = {
        {"press", {4, 1}, SLOT_KEY_DOWN, 4},
        {"release", {4, 0}, SLOT_KEY_UP, 4},
        {"down 2 is a release", {4, 2}, SLOT_KEY_UP, 4},
        {"press of a press-only bind", {5, 1}, SLOT_KEY_DOWN, 5},
        {"release of a press-only bind", {5, 0}, 0, 0},
        {"bind with only its third key", {6, 1}, SLOT_KEY_DOWN, 6},
        {"unused bind", {7, 1}, 0, 0},
        {"bind above 49", {200, 1}, 0, 0},
        {"short report", {4}, 0, 0},
        {"empty report", {}, 0, 0},
    };
    for (const Report& r : reports)
    {
        SCOPED_TRACE(r.szWhat);
        const i32 nDown = m_pRecorder->calls[SLOT_KEY_DOWN];
        const i32 nUp = m_pRecorder->calls[SLOT_KEY_UP];
        client.Send(ID_KEY_BIND, r.payload);
        // The report is behind a class request on the same channel: once its
        // answer is back, the report has been handled.
        const size_t nAcks = client.Count(ID_CLASS_SELECT_ACK);
        client.Send(ID_CLASS_REQUEST, {0});
        ASSERT_TRUE(RunUntil([&] { return client.Count(ID_CLASS_SELECT_ACK) > nAcks; }));
        EXPECT_EQ(m_pRecorder->calls[SLOT_KEY_DOWN] - nDown, r.nSlot == SLOT_KEY_DOWN ? 1 : 0);
        EXPECT_EQ(m_pRecorder->calls[SLOT_KEY_UP] - nUp, r.nSlot == SLOT_KEY_UP ? 1 : 0);
        if (r.nSlot != 0)
        {
            EXPECT_EQ(m_pRecorder->args[r.nSlot][0], nId);
            EXPECT_EQ(m_pRecorder->args[r.nSlot][1], r.nBind);
        }
    }
    EXPECT_FALSE(client.IsClosed());
}
