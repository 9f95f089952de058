// CStreamer over real players of an in-process server (no clients needed:
// messages to a slot without a connection go nowhere): flags and their id
// ranges, the node pool, viewer-loop order, rounds and removal.
#include "core/CServer.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "streaming/CStreamer.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
class StreamerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pManager = std::make_unique<CPluginManager>();
        g_pPluginManager = m_pManager.get();
        g_pServerFunctions = m_pManager->GetFunctionTable();
        m_Server.Start();
        m_pStreamer = g_pServer->GetStreamer();
    }
    void TearDown() override
    {
        m_Server.Stop();
        g_pPluginManager = nullptr;
        g_pServerFunctions = nullptr;
    }

    // A spawned player at a point.
    CPlayer* AddPlayer(u32 nId, f32 x, f32 y)
    {
        std::string strName = "P" + std::to_string(nId);
        std::vector<char> name(strName.begin(), strName.end());
        name.push_back('\0');
        char szUID[] = "uid";
        EXPECT_TRUE(g_pServer->GetPlayerPool()->New(nId, name.data(), szUID));
        CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(nId);
        pPlayer->MarkSpawned();
        pPlayer->StorePosition(x, y, 10.0f);
        return pPlayer;
    }

    std::vector<u8> ViewersOf(CPlayer* pTarget)
    {
        std::vector<u8> ids;
        m_pStreamer->ForEachPlayerViewer(pTarget, [](CPlayer* pViewer, CPlayer*, void* pContext) {
            static_cast<std::vector<u8>*>(pContext)->push_back(pViewer->GetId());
            return true;
        }, &ids);
        return ids;
    }

    std::unique_ptr<CPluginManager> m_pManager;
    TestServer m_Server;
    CStreamer* m_pStreamer = nullptr;
};
} // namespace

TEST_F(StreamerTest, FlagsIgnoreIdsOutsideTheirRanges)
{
    m_pStreamer->MarkVehicleStreamed(0, 1001);
    m_pStreamer->MarkVehicleStreamed(100, 5);
    m_pStreamer->MarkPickupStreamed(0, 2000);
    m_pStreamer->MarkObjectStreamed(0, 3000);
    EXPECT_FALSE(m_pStreamer->IsVehicleStreamedFor(0, 1001));
    EXPECT_FALSE(m_pStreamer->IsVehicleStreamedFor(100, 5));
    EXPECT_FALSE(m_pStreamer->IsPickupStreamedFor(0, 2000));
    EXPECT_FALSE(m_pStreamer->IsObjectStreamedFor(0, 3000));
    EXPECT_EQ(m_pStreamer->GetAllocatedNodeCount(), 0u);

    m_pStreamer->MarkObjectStreamed(3, 2999);
    EXPECT_TRUE(m_pStreamer->IsObjectStreamedFor(3, 2999));
    m_pStreamer->ClearObjectStreamed(3, 2999);
    EXPECT_FALSE(m_pStreamer->IsObjectStreamedFor(3, 2999));
}

TEST_F(StreamerTest, ViewerLoopIsNewestFirstAndARestreamKeepsOneNode)
{
    CPlayer* pTarget = AddPlayer(0, 0.0f, 0.0f);
    CPlayer* pA = AddPlayer(1, 1000.0f, 0.0f);
    CPlayer* pB = AddPlayer(2, 1000.0f, 0.0f);
    CPlayer* pC = AddPlayer(3, 1000.0f, 0.0f);
    m_pStreamer->MarkPlayerStreamed(pA, pTarget);
    m_pStreamer->MarkPlayerStreamed(pB, pTarget);
    m_pStreamer->MarkPlayerStreamed(pC, pTarget);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{3, 2, 1}));

    // Out and in again before a prune: the stale node serves again.
    m_pStreamer->ClearPlayerStreamed(pB, pTarget);
    m_pStreamer->MarkPlayerStreamed(pB, pTarget);
    EXPECT_EQ(m_pStreamer->GetViewerCount(0), 3u);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{3, 2, 1}));

    // Out, then a loop prunes the stale node.
    m_pStreamer->ClearPlayerStreamed(pA, pTarget);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{3, 2}));
    EXPECT_EQ(m_pStreamer->GetViewerCount(0), 2u);

    // A player never streams itself; the removal of a viewer empties its row.
    g_pServer->GetPlayerPool()->Delete(3, 0);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{2}));
}

// The viewer loop walks a target's list again only after something may have
// made a node stale; a slot that empties, and a new player in it, are seen
// at once by the next loop.
TEST_F(StreamerTest, ViewerLoopSeesLeavesAndNewPlayersInTheSameSlot)
{
    CPlayer* pTarget = AddPlayer(0, 0.0f, 0.0f);
    CPlayer* pA = AddPlayer(1, 1000.0f, 0.0f);
    CPlayer* pB = AddPlayer(2, 1000.0f, 0.0f);
    m_pStreamer->MarkPlayerStreamed(pA, pTarget);
    m_pStreamer->MarkPlayerStreamed(pB, pTarget);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{2, 1}));
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{2, 1}));

    // The viewer in slot 1 leaves; a new player takes the slot without
    // seeing the target, then streams it in.
    g_pServer->GetPlayerPool()->Delete(1, 0);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{2}));
    CPlayer* pNew = AddPlayer(1, 1000.0f, 0.0f);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{2}));
    m_pStreamer->MarkPlayerStreamed(pNew, pTarget);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{1, 2}));
    EXPECT_EQ(m_pStreamer->GetViewerCount(0), 2u);

    // A viewer that leaves without a prune in between: the new occupant of
    // its slot is not reached through the old node.
    g_pServer->GetPlayerPool()->Delete(2, 0);
    AddPlayer(2, 1000.0f, 0.0f);
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{1}));
    EXPECT_EQ(m_pStreamer->GetViewerCount(0), 1u);
}

// A viewer streamed in by a callback of the loop joins the front of the
// list, which the loop has passed: the next loop reaches it first. A loop run
// inside a callback sees the list as it is then and leaves the outer loop's
// order alone.
TEST_F(StreamerTest, ViewerLoopFollowsChangesMadeInsideIt)
{
    CPlayer* pTarget = AddPlayer(0, 0.0f, 0.0f);
    CPlayer* pA = AddPlayer(1, 1000.0f, 0.0f);
    CPlayer* pB = AddPlayer(2, 1000.0f, 0.0f);
    AddPlayer(3, 1000.0f, 0.0f);
    m_pStreamer->MarkPlayerStreamed(pA, pTarget);
    m_pStreamer->MarkPlayerStreamed(pB, pTarget);

    struct SState
    {
        std::function<std::vector<u8>(CPlayer*)> viewersOf;
        std::vector<u8> outer, inner;
    } state{[this](CPlayer* p) { return ViewersOf(p); }, {}, {}};
    m_pStreamer->ForEachPlayerViewer(pTarget, [](CPlayer* pViewer, CPlayer* pTargetPlayer, void* pContext) {
        SState& st = *static_cast<SState*>(pContext);
        st.outer.push_back(pViewer->GetId());
        if (st.outer.size() == 1)
        {
            g_pServer->GetStreamer()->MarkPlayerStreamed(g_pServer->GetPlayerPool()->GetPlayer(3), pTargetPlayer);
            st.inner = st.viewersOf(pTargetPlayer);
        }
        return true;
    }, &state);
    EXPECT_EQ(state.outer, (std::vector<u8>{2, 1}));
    EXPECT_EQ(state.inner, (std::vector<u8>{3, 2, 1}));
    EXPECT_EQ(ViewersOf(pTarget), (std::vector<u8>{3, 2, 1}));
}

TEST_F(StreamerTest, NodePoolGrowsByBlocksOf500)
{
    CPlayer* pPlayer = AddPlayer(0, 0.0f, 0.0f);
    (void)pPlayer;
    for (u32 i = 0; i < 500; ++i)
        m_pStreamer->MarkObjectStreamed(0, i);
    EXPECT_EQ(m_pStreamer->GetAllocatedNodeCount(), 500u);
    m_pStreamer->MarkObjectStreamed(0, 500);
    EXPECT_EQ(m_pStreamer->GetAllocatedNodeCount(), 1000u);

    // Without an object pool every node is stale: a prune frees them all
    // and the next marks reuse them.
    m_pStreamer->PruneObjectList(pPlayer);
    EXPECT_FALSE(m_pStreamer->IsObjectStreamedFor(0, 1));
    for (u32 i = 0; i < 900; ++i)
        m_pStreamer->MarkPickupStreamed(0, i);
    EXPECT_EQ(m_pStreamer->GetAllocatedNodeCount(), 1000u);
}

TEST_F(StreamerTest, UpdatesStreamBothWaysAndRemovalDropsEverything)
{
    CPlayer* pA = AddPlayer(0, 0.0f, 0.0f);
    CPlayer* pB = AddPlayer(1, 300.0f, 0.0f);
    CPlayer* pFar = AddPlayer(2, 1000.0f, 0.0f);
    CPlayer* pOther = AddPlayer(3, 10.0f, 0.0f);
    pOther->SetWorld(2);

    m_pStreamer->UpdatePlayer(pA);
    EXPECT_TRUE(m_pStreamer->IsPlayerStreamedFor(pA, pB));
    EXPECT_TRUE(m_pStreamer->IsPlayerStreamedFor(pB, pA));
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pA, pFar));
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pA, pOther));
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pA, pA));

    // A player that is not spawned is found by nobody and finds nobody.
    pFar->ClearSpawned();
    pFar->StorePosition(5.0f, 0.0f, 10.0f);
    m_pStreamer->UpdatePlayer(pA);
    m_pStreamer->UpdatePlayer(pFar);
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pA, pFar));
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pFar, pA));

    // ...unless it spectates a player: then it sees what that player sees.
    pFar->SetSpectateTargetId(0);
    m_pStreamer->UpdatePlayer(pFar);
    EXPECT_TRUE(m_pStreamer->IsPlayerStreamedFor(pFar, pA));
    EXPECT_TRUE(m_pStreamer->IsPlayerStreamedFor(pFar, pB));
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pA, pFar));

    m_pStreamer->RemovePlayer(pA);
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pA, pB));
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pB, pA));
    EXPECT_FALSE(m_pStreamer->IsPlayerStreamedFor(pFar, pA));
    EXPECT_EQ(m_pStreamer->GetViewerCount(0), 0u);
}

TEST_F(StreamerTest, RoundsUpdateOnePlayerPerFrameAtMostOncePerSecond)
{
    AddPlayer(5, 0.0f, 0.0f);
    AddPlayer(99, 0.0f, 0.0f);
    m_Server.AdvanceTime(1000);
    m_Server.RunFrame(); // round starts: player 5
    EXPECT_EQ(m_pStreamer->GetPlayerCursor(), 6);
    m_Server.RunFrame(); // player 99 ends the round
    EXPECT_EQ(m_pStreamer->GetPlayerCursor(), 0);
    m_Server.AdvanceTime(999);
    m_Server.RunFrame(); // too early for the next round
    EXPECT_EQ(m_pStreamer->GetPlayerCursor(), 0);
    m_Server.AdvanceTime(1);
    m_Server.RunFrame();
    EXPECT_EQ(m_pStreamer->GetPlayerCursor(), 6);

    // Near the wrap of the tick the interval is still measured as elapsed time.
    m_Server.RunFrame();
    m_Server.AdvanceTime(0xFFFFFFFFu - TestServer::Now() - 200);
    m_Server.RunFrame();
    EXPECT_EQ(m_pStreamer->GetPlayerCursor(), 6);
    m_Server.RunFrame();
    m_Server.AdvanceTime(1000); // wraps past 0
    m_Server.RunFrame();
    EXPECT_EQ(m_pStreamer->GetPlayerCursor(), 6);
}

TEST_F(StreamerTest, EntityViewerLoopsGoInAscendingPlayerId)
{
    struct SFakeVehicle
    {
        u16 nId;
        u16 GetId() const { return nId; }
    } vehicle{7};
    for (u32 nId : {40u, 3u, 12u})
    {
        AddPlayer(nId, 0.0f, 0.0f);
        m_pStreamer->MarkVehicleStreamed(nId, 7);
    }
    std::vector<u8> ids;
    m_pStreamer->ForEachVehicleViewer<SFakeVehicle>(&vehicle, [](CPlayer* pPlayer, SFakeVehicle*, void* pContext) {
        static_cast<std::vector<u8>*>(pContext)->push_back(pPlayer->GetId());
        return true;
    }, &ids);
    EXPECT_EQ(ids, (std::vector<u8>{3, 12, 40}));
}
