// The per-frame passes of the vehicle, pickup and object pools visit only
// what asked for a visit; these tests follow the bookkeeping where it can go
// wrong: the order of the events of several due vehicles in one frame, one
// asked for by another's event during the pass, vehicles deleted while due
// or by the destruction of the one before them, pickups deleted with a
// re-show pending, motions started, stopped and restarted in one frame, and
// a stuck vehicle whose rule opens when its driver gets out, at no deadline,
// and a vehicle created mid-pass in the id of one deleted while due.
#include "SyncFixture.h"

#include "entities/CObject.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"
#include "entities/CVehiclePool.h"

namespace
{
constexpr i32 SLOT_FRAME = 3;
constexpr i32 SLOT_PICK_ATTEMPT = 16;
constexpr i32 SLOT_VEHICLE_RESPAWN = 21;
constexpr i32 SLOT_POOL_CHANGE = 29;
// In the event log: a frame's end, and a deletion as minus the id.
constexpr i32 FRAME_END = 0;

struct SPassLog
{
    bool bRecording = false;
    std::vector<i32> events;
    i32 nDeleteResult = -2;
};
SPassLog g_Log;

std::vector<u8> Claim(u32 nKey)
{
    std::vector<u8> out;
    PutU32(out, nKey);
    return out;
}
} // namespace

class PoolPassTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        g_Log = SPassLog();
    }

    ServerFunctionTable* F() { return g_pServerFunctions; }

    // Respawns, vehicle deletions and frame ends, in order, while recording.
    static void LogVehicleEvent(RecorderControl* pControl, int32_t nSlot)
    {
        if (!g_Log.bRecording)
            return;
        if (nSlot == SLOT_FRAME)
            g_Log.events.push_back(FRAME_END);
        else if (nSlot == SLOT_VEHICLE_RESPAWN)
            g_Log.events.push_back(pControl->args[nSlot][0]);
        else if (nSlot == SLOT_POOL_CHANGE && pControl->args[nSlot][0] == 1 && pControl->args[nSlot][2] == 1)
            g_Log.events.push_back(-pControl->args[nSlot][1]);
    }
};

// Six vehicles; 2, 4 and 6 blow up together and are due in the same frame.
// Vehicle 4's respawn event respawns 5 (newer: the walk has passed it, so
// its event comes next frame) and 3 (older: this frame, in its place), and
// deletes 2 while it is due: it gets no event of its own.
TEST_F(PoolPassTest, DueVehiclesRaiseTheirEventsNewestFirstAndOnesAskedForMidPassFollowTheWalk)
{
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        LogVehicleEvent(pControl, nSlot);
        if (nSlot == SLOT_VEHICLE_RESPAWN && pControl->args[nSlot][0] == 4)
        {
            pControl->functions->RespawnVehicle(5);
            pControl->functions->RespawnVehicle(3);
            g_Log.nDeleteResult = pControl->functions->DeleteVehicle(2);
        }
    };
    for (i32 i = 1; i <= 6; ++i)
        ASSERT_EQ(F()->CreateVehicle(130, 1, 10.0f * static_cast<f32>(i), 0.0f, 10.0f, 0.0f, 0, 0), i);
    Settle(2);
    for (i32 nId : {2, 4, 6})
        ASSERT_EQ(F()->ExplodeVehicle(nId), 1);
    m_Server.AdvanceTime(5000);
    Settle(3);
    m_Server.AdvanceTime(1);
    g_Log.bRecording = true;
    Settle(2);
    EXPECT_EQ(g_Log.events, (std::vector<i32>{6, 4, -2, 3, FRAME_END, 5, FRAME_END}));
    EXPECT_EQ(g_Log.nDeleteResult, 1);
    EXPECT_EQ(g_pServer->GetVehiclePool()->GetCount(), 5u);
}

// Vehicle 3 is deleted in its own respawn event; its destruction, at the
// walk's release, deletes vehicle 2, and the destruction of 2 deletes 1;
// neither has anything to do this frame. The walk holds each as the next of
// the list all the same, so each deletion waits and the vehicles go in list
// order, as a walk over every vehicle would have it; 4 stays.
TEST_F(PoolPassTest, NextVehicleDeletedByTheDestructionOfTheCurrentOneWaitsForTheWalk)
{
    static std::vector<i32> s_results;
    s_results.clear();
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        LogVehicleEvent(pControl, nSlot);
        if (nSlot == SLOT_VEHICLE_RESPAWN && pControl->args[nSlot][0] == 3)
            pControl->functions->DeleteVehicle(3);
        const i32 nDeleted = pControl->args[nSlot][1];
        if (nSlot == SLOT_POOL_CHANGE && pControl->args[nSlot][2] == 1 && (nDeleted == 3 || nDeleted == 2))
            s_results.push_back(pControl->functions->DeleteVehicle(nDeleted - 1));
    };
    for (i32 i = 1; i <= 4; ++i)
        ASSERT_EQ(F()->CreateVehicle(150, 1, 10.0f * static_cast<f32>(i), 0.0f, 10.0f, 0.0f, 0, 0), i);
    Settle(2);
    g_Log.bRecording = true;
    F()->RespawnVehicle(3);
    Settle(1);
    EXPECT_EQ(g_Log.events, (std::vector<i32>{3, -3, -2, -1, FRAME_END}));
    EXPECT_EQ(s_results, (std::vector<i32>{0, 0}));
    EXPECT_EQ(g_pServer->GetVehiclePool()->GetCount(), 1u);
    EXPECT_NE(g_pServer->GetVehiclePool()->GetAt(4), nullptr);
}

// Three timed pickups collected at one tick are shown again in one frame,
// newest first; the middle one is deleted while its re-show is pending and
// the pickup created in its slot is never shown by it.
TEST_F(PoolPassTest, PickupReshowsComeNewestFirstAndADeletedOneLeavesNothingBehind)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    ReportAt(alpha, 0.0f, 0.0f, 0.0f);
    for (i32 i = 0; i < 3; ++i)
    {
        ASSERT_EQ(F()->CreatePickup(1240, 0, 1, 1.0f + static_cast<f32>(i), 0.0f, 0.0f, 255, 0), i);
        F()->SetPickupAutoTimer(i, 1000);
    }
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_PICKUP_CREATE) == 3; }));
    for (i32 i = 0; i < 3; ++i)
    {
        const i32 nAttempts = m_pRecorder->calls[SLOT_PICK_ATTEMPT];
        alpha.Send(ID_PICKUP_CLAIM, Claim(g_pServer->GetPickupPool()->Get(static_cast<u32>(i))->GetKey()));
        ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[SLOT_PICK_ATTEMPT] > nAttempts; }, 200));
    }
    ASSERT_TRUE(g_pServer->GetPickupPool()->Get(1)->IsReshowPending());
    EXPECT_EQ(F()->DeletePickup(1), 1);
    ASSERT_EQ(F()->CreatePickup(1240, 0, 1, 2.0f, 0.0f, 0.0f, 255, 0), 1);
    F()->SetPickupAutoTimer(1, 1000);
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_PICKUP_CREATE) == 4; }));
    alpha.Clear();

    m_Server.AdvanceTime(1001);
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_PICKUP_ALPHA) == 2; }));
    Settle(10);
    ASSERT_EQ(alpha.Count(ID_PICKUP_ALPHA), 2u);
    EXPECT_EQ(GetU32(alpha.Find(ID_PICKUP_ALPHA, 0)->payload, 0) & CPickupPool::SLOT_MASK, 2u);
    EXPECT_EQ(GetU32(alpha.Find(ID_PICKUP_ALPHA, 1)->payload, 0) & CPickupPool::SLOT_MASK, 0u);
    EXPECT_FALSE(g_pServer->GetPickupPool()->Get(1)->IsReshowPending());
    EXPECT_EQ(F()->GetPickupAlpha(1), 255);
}

// Motions started, stopped and restarted between two frames: the restarted
// move ends on time and on its target with no getter asked (the pass alone
// moves it, so a player at the target streams it in), a rotation stopped for
// good leaves nothing running, and an object deleted in mid-move makes way
// for one at rest in its slot.
TEST_F(PoolPassTest, MotionsStartedStoppedAndRestartedInOneFrameEndOnTime)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    ReportAt(alpha, 1200.0f, 0.0f, 0.0f);
    ASSERT_EQ(F()->CreateObject(1337, 0, 0.0f, 0.0f, 0.0f, 255), 0);
    ASSERT_EQ(F()->CreateObject(1337, 0, 0.0f, 50.0f, 0.0f, 255), 1);
    ASSERT_EQ(F()->CreateObject(1337, 0, 0.0f, 100.0f, 0.0f, 255), 2);
    Settle(2);

    // Object 0: a long move, stopped, then a short one to the player.
    ASSERT_EQ(F()->MoveObjectTo(0, 1000.0f, 0.0f, 0.0f, 60000), 1);
    ASSERT_EQ(F()->SetObjectPosition(0, 0.0f, 0.0f, 0.0f), 1);
    ASSERT_EQ(F()->MoveObjectTo(0, 1200.0f, 0.0f, 0.0f, 1000), 1);
    // Object 1: a rotation started and stopped.
    ASSERT_EQ(F()->RotateObjectToEuler(1, 0.0f, 0.0f, 90.0f, 400), 1);
    ASSERT_EQ(F()->RotateObjectToEuler(1, 0.0f, 0.0f, 0.0f, 0), 1);
    // Object 2: deleted in mid-move, its slot taken by an object at rest.
    ASSERT_EQ(F()->MoveObjectTo(2, 500.0f, 100.0f, 0.0f, 700), 1);
    ASSERT_EQ(F()->DeleteObject(2), 1);
    ASSERT_EQ(F()->CreateObject(1338, 0, 0.0f, 100.0f, 0.0f, 255), 2);

    CObjectPool* pPool = g_pServer->GetObjectPool();
    EXPECT_FALSE(pPool->Get(1)->IsRotating());
    m_Server.AdvanceTime(999);
    Settle(3);
    EXPECT_TRUE(pPool->Get(0)->IsMoving());
    m_Server.AdvanceTime(1);
    Settle(3);
    EXPECT_FALSE(pPool->Get(0)->IsMoving());
    EXPECT_FALSE(pPool->Get(2)->IsMoving());

    // Streamed in at a round during the move's last steps or after its end.
    RunStreamerRound();
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_CREATE) != nullptr; }));
    const auto* pCreate = alpha.Find(ID_OBJECT_CREATE);
    EXPECT_EQ((pCreate->payload[0] << 8) | pCreate->payload[1], 0);
    f32 x = 0.0f;
    F()->GetObjectPosition(0, &x, nullptr, nullptr);
    EXPECT_EQ(x, 1200.0f);
    f32 y = 0.0f;
    F()->GetObjectPosition(2, &x, &y, nullptr);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 100.0f);
}

// A stuck vehicle is respawned by the pass only while no occupant syncs it:
// past its 8000 ms with a driver it waits, and the frame after the driver
// gets out (a change of sync type at no deadline of its own) it goes back.
TEST_F(PoolPassTest, StuckVehiclePastItsTimeRespawnsInTheFirstPassAfterItsDriverLeaves)
{
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) { LogVehicleEvent(pControl, nSlot); };
    CPlayerClient& alpha = SpawnedClient("Alpha");
    ReportAt(alpha, 2.0f, 0.0f, 3.0f);
    ASSERT_EQ(F()->CreateVehicle(130, 1, 0.0f, 0.0f, 3.0f, 0.0f, 0, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_CREATE) != nullptr; }));
    SeatAsDriver(alpha, 1, 2.0f, 0.0f, 3.0f);
    ASSERT_EQ(F()->GetVehicleSyncType(1), 1);

    // One driver report with the stuck byte starts the stuck period.
    DriverSyncHeader header{};
    header.nVehicleId = 1;
    header.nHealth = 100;
    VehicleSyncRecord record{};
    record.fPosition[0] = 2.0f;
    record.fPosition[2] = 3.0f;
    record.fRotation[3] = 1.0f;
    record.fHealth = 1000.0f;
    record.nStuckFlag = 1;
    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    writer.WriteU32(0);
    WriteDriverSyncHeader(writer, header);
    WriteVehicleSyncRecord(writer, record);
    const i32 nUpdates = m_pRecorder->calls[19];
    alpha.Send(ID_DRIVER_SYNC, Bytes(stream));
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[19] > nUpdates; }));
    ASSERT_TRUE(g_pServer->GetVehiclePool()->GetAt(1)->IsStuck());

    g_Log.bRecording = true;
    m_Server.AdvanceTime(8001);
    Settle(3);
    m_Server.AdvanceTime(700);
    Settle(3);
    EXPECT_EQ(g_Log.events, (std::vector<i32>(6, FRAME_END)));

    // Out of the vehicle between two frames of one tick: the next pass.
    g_Log.events.clear();
    ASSERT_EQ(F()->RemovePlayerFromVehicle(IdOf(alpha)), 1);
    ASSERT_NE(F()->GetVehicleSyncType(1), 1);
    Settle(1);
    EXPECT_EQ(g_Log.events, (std::vector<i32>{1, FRAME_END}));
    EXPECT_FALSE(g_pServer->GetVehiclePool()->GetAt(1)->IsStuck());
}

// Vehicle 3's respawn event deletes vehicle 1, due later in the same pass,
// and creates one that takes its id and is asked to respawn at once: the new
// vehicle is newer than the walk, so it has its event in the next frame, and
// nothing of the deleted vehicle's place in the pass is left to it.
TEST_F(PoolPassTest, VehicleCreatedInAPassEventInTheIdOfOneDueLaterWaitsForTheNextFrame)
{
    static i32 s_nCreated = -2;
    s_nCreated = -2;
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        LogVehicleEvent(pControl, nSlot);
        if (nSlot == SLOT_VEHICLE_RESPAWN && pControl->args[nSlot][0] == 3 && s_nCreated == -2)
        {
            pControl->functions->DeleteVehicle(1);
            s_nCreated = pControl->functions->CreateVehicle(130, 1, 0.0f, 50.0f, 10.0f, 0.0f, 0, 0);
            pControl->functions->RespawnVehicle(s_nCreated);
        }
    };
    for (i32 i = 1; i <= 3; ++i)
        ASSERT_EQ(F()->CreateVehicle(130, 1, 10.0f * static_cast<f32>(i), 0.0f, 10.0f, 0.0f, 0, 0), i);
    Settle(2);
    g_Log.bRecording = true;
    for (i32 nId : {3, 2, 1})
        F()->RespawnVehicle(nId);
    Settle(2);
    EXPECT_EQ(s_nCreated, 1);
    EXPECT_EQ(g_Log.events, (std::vector<i32>{3, -1, 2, FRAME_END, 1, FRAME_END}));
}
