// Vehicles against real clients: the recorder plugin creates and drives them
// through its function table, the clients see them stream in and out, take
// and hand over the sync by distance, relay unoccupied reports, explode and
// respawn; plugins delete vehicles inside every vehicle event.
#include "SyncFixture.h"

#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"

#include <cmath>
#include <set>

namespace
{
std::vector<u8> IdPayload(u16 nVehicleId)
{
    return {static_cast<u8>(nVehicleId >> 8), static_cast<u8>(nVehicleId & 0xFF)};
}

// The hook's orders and what it saw (the hook is a plain C callback).
struct HookOrders
{
    i32 nSlot = 0;
    i32 nVehicleId = 0;
    i32 nDeleteResult = -2;
    i32 nSecondSlot = 0;
    i32 nSecondVehicle = 0;
    i32 nCreateResult = -2;
    std::set<i32> respawned;
    std::vector<i32> deletedEvents;
};
HookOrders g_Orders;
} // namespace

class VehicleTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        g_Orders = HookOrders();
    }

    ServerFunctionTable* F() { return m_pRecorder->functions; }
    CVehicle* Vehicle(i32 nId) { return g_pServer->GetVehiclePool()->GetAt(nId); }

    // Message 236 as the server must build it from the vehicle's state.
    static std::vector<u8> CreatePayload(const CVehicle& v)
    {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU16(v.GetId());
        writer.WriteU16(v.GetSpawnCounter());
        writer.WriteU8(v.GetModel());
        const CVector& p = *v.GetPositionPtr();
        const f32 afPosition[3] = {p.x, p.y, p.z};
        writer.WriteVec3(afPosition);
        const CQuaternion& q = *v.GetRotationPtr();
        const f32 afRotation[4] = {q.x, q.y, q.z, q.w};
        writer.WriteQuat(afRotation);
        u8 c1 = 0;
        u8 c2 = 0;
        v.GetColours(c1, c2);
        writer.WriteU8(c1);
        writer.WriteU8(c2);
        writer.WriteF32(v.GetHealth());
        writer.WriteU32(v.GetDamageData());
        writer.WriteU8(static_cast<u8>(v.GetFlags() | (v.IsWrecked() ? 0x80 : 0)));
        writer.WriteU8(v.GetSpecialFlags());
        return Bytes(stream);
    }

    static VehicleSyncRecord RecordAt(f32 x, f32 y, f32 z, f32 fHealth, u32 nDamage, u8 nStuck)
    {
        VehicleSyncRecord record{};
        record.fPosition[0] = x;
        record.fPosition[1] = y;
        record.fPosition[2] = z;
        record.fRotation[3] = 1.0f;
        record.fSpeed[0] = 1.5f;
        record.nDamage = nDamage;
        record.fHealth = fHealth;
        record.nStuckFlag = nStuck;
        record.nExtraState = 7;
        return record;
    }
    static std::vector<u8> UnoccupiedPayload(u16 nVehicleId, u16 nCounter, const VehicleSyncRecord& record)
    {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU16(nVehicleId);
        writer.WriteU16(nCounter);
        WriteVehicleSyncRecord(writer, record);
        return Bytes(stream);
    }
    static std::vector<u8> RelayPayload(u16 nVehicleId, VehicleSyncRecord record)
    {
        record.nStuckFlag = 0;
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU16(nVehicleId);
        WriteVehicleSyncRecord(writer, record);
        return Bytes(stream);
    }

    // Alpha at 50 and Beta at 80 from a vehicle at the origin; Alpha, the
    // nearest, takes the sync at the first proximity check.
    void TwoViewersAndAProximitySyncer(CPlayerClient*& pAlpha, CPlayerClient*& pBeta)
    {
        pAlpha = &SpawnedClient("Alpha");
        pBeta = &SpawnedClient("Beta");
        ReportAt(*pAlpha, 50.0f, 0.0f, 10.0f);
        ReportAt(*pBeta, 80.0f, 0.0f, 10.0f);
        ASSERT_EQ(F()->CreateVehicle(130, 1, 0.0f, 0.0f, 10.0f, 0.0f, 1, 2), 1);
        ASSERT_TRUE(RunUntil([&] { return pAlpha->Find(ID_VEHICLE_CREATE) && pBeta->Find(ID_VEHICLE_CREATE); }));
        g_pServer->GetStreamer()->CheckVehicleProximity(Vehicle(1));
        ASSERT_TRUE(RunUntil([&] { return pAlpha->Find(ID_VEHICLE_SYNC_ASSIGN) != nullptr; }));
        ASSERT_EQ(F()->GetVehicleSyncer(1), IdOf(*pAlpha));
        ASSERT_EQ(F()->GetVehicleSyncType(1), 4);
    }
};

TEST_F(VehicleTest, StreamsInWithItsStateAndOutByDistanceAndWorld)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    ReportAt(alpha, 0.0f, 0.0f, 10.0f);

    ASSERT_EQ(F()->CreateVehicle(131, 1, 100.0f, 0.0f, 10.0f, 90.0f, 3, 4), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_CREATE) != nullptr; }));
    CVehicle* pVehicle = Vehicle(1);
    EXPECT_EQ(alpha.Find(ID_VEHICLE_CREATE)->payload, CreatePayload(*pVehicle));
    EXPECT_EQ(alpha.Find(ID_VEHICLE_CREATE)->payload.size() + 1, 46u);
    EXPECT_EQ(m_pRecorder->calls[29], 1);
    EXPECT_EQ(m_pRecorder->args[29][0], 1);
    EXPECT_EQ(m_pRecorder->args[29][1], 1);
    EXPECT_EQ(m_pRecorder->args[29][2], 0);
    EXPECT_EQ(F()->IsVehicleStreamedForPlayer(1, IdOf(alpha)), 1);

    // The vehicle moves: beyond 300 it leaves the client, and no 238 follows.
    alpha.Clear();
    EXPECT_EQ(F()->SetVehiclePosition(1, 350.0f, 0.0f, 10.0f, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_DESTROY) != nullptr; }));
    EXPECT_EQ(alpha.Find(ID_VEHICLE_DESTROY)->payload, IdPayload(1));
    Settle();
    EXPECT_EQ(alpha.Count(ID_VEHICLE_POSITION), 0u);
    EXPECT_EQ(m_pRecorder->args[19][1], CVehicle::UPDATE_POSITION);

    // Back within 280: created again, then told the position.
    alpha.Clear();
    F()->SetVehiclePosition(1, 250.0f, 0.0f, 10.0f, 0);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_POSITION) != nullptr; }));
    const std::vector<u32> ids = alpha.Ids();
    EXPECT_TRUE(std::find(ids.begin(), ids.end(), ID_VEHICLE_CREATE) < std::find(ids.begin(), ids.end(), ID_VEHICLE_POSITION));

    // The player moves: exactly 300 keeps it, 301 loses it at the next round.
    alpha.Clear();
    ReportAt(alpha, -50.0f, 0.0f, 10.0f);
    RunStreamerRound();
    EXPECT_EQ(alpha.Count(ID_VEHICLE_DESTROY), 0u);
    ReportAt(alpha, -51.0f, 0.0f, 10.0f);
    RunStreamerRound();
    EXPECT_EQ(alpha.Count(ID_VEHICLE_DESTROY), 1u);
    ReportAt(alpha, 0.0f, 0.0f, 10.0f);
    RunStreamerRound();
    EXPECT_EQ(alpha.Count(ID_VEHICLE_CREATE), 1u);

    // Another world: out; 65537 keeps its low 16 bits (world 1): in again;
    // 65536 must not land in world 0, where nobody is.
    alpha.Clear();
    F()->SetVehicleWorld(1, 2);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_DESTROY) != nullptr; }));
    F()->SetVehicleWorld(1, 65537);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_CREATE) != nullptr; }));
    F()->SetVehicleWorld(1, 65536);
    EXPECT_EQ(F()->GetVehicleWorld(1), 1);
    F()->SetVehicleWorld(1, -1);
    EXPECT_EQ(F()->GetVehicleWorld(1), 65535);
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_VEHICLE_DESTROY) == 2; }));

    // Deletion: 237 to the viewer, then the plugins hear of it.
    F()->SetVehicleWorld(1, 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_VEHICLE_CREATE) == 2; }));
    EXPECT_EQ(F()->DeleteVehicle(1), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_VEHICLE_DESTROY) == 3; }));
    EXPECT_EQ(m_pRecorder->args[29][2], 1);
    EXPECT_EQ(Vehicle(1), nullptr);
}

TEST_F(VehicleTest, ProximitySyncerHandsOverOnlyPastTheMargins)
{
    CPlayerClient* pAlpha = nullptr;
    CPlayerClient* pBeta = nullptr;
    TwoViewersAndAProximitySyncer(pAlpha, pBeta);
    CPlayerClient& alpha = *pAlpha;
    CPlayerClient& beta = *pBeta;
    CStreamer* pStreamer = g_pServer->GetStreamer();
    EXPECT_EQ(alpha.Find(ID_VEHICLE_SYNC_ASSIGN)->payload, (std::vector<u8>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(beta.Count(ID_VEHICLE_SYNC_ASSIGN), 0u);

    // Beta at 46: Alpha's 50 is neither above 51 nor above 115.
    alpha.Clear();
    ReportAt(beta, 46.0f, 0.0f, 10.0f);
    pStreamer->CheckVehicleProximity(Vehicle(1));
    Settle();
    EXPECT_EQ(alpha.Count(ID_VEHICLE_SYNC_RELEASE), 0u);
    EXPECT_EQ(F()->GetVehicleSyncer(1), IdOf(alpha));

    // Beta at 44: 50 > 49; 250 to Alpha, 251 to Beta.
    ReportAt(beta, 44.0f, 0.0f, 10.0f);
    pStreamer->CheckVehicleProximity(Vehicle(1));
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_SYNC_RELEASE) && beta.Find(ID_VEHICLE_SYNC_ASSIGN); }));
    EXPECT_EQ(alpha.Find(ID_VEHICLE_SYNC_RELEASE)->payload, IdPayload(1));
    EXPECT_EQ(F()->GetVehicleSyncer(1), IdOf(beta));
    EXPECT_EQ(F()->GetVehicleSyncType(1), 4);

    // Nobody within 100 and the syncer beyond 105: released without successor.
    beta.Clear();
    alpha.Clear();
    ReportAt(alpha, 200.0f, 0.0f, 10.0f);
    ReportAt(beta, 0.0f, 200.0f, 10.0f);
    pStreamer->CheckVehicleProximity(Vehicle(1));
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_VEHICLE_SYNC_RELEASE) != nullptr; }));
    EXPECT_EQ(F()->GetVehicleSyncer(1), -1);
    EXPECT_EQ(F()->GetVehicleSyncType(1), 0);
    EXPECT_EQ(alpha.Count(ID_VEHICLE_SYNC_ASSIGN), 0u);
}

TEST_F(VehicleTest, ProximitySyncerInAnotherWorldCountsAsNone)
{
    CPlayerClient* pAlpha = nullptr;
    CPlayerClient* pBeta = nullptr;
    TwoViewersAndAProximitySyncer(pAlpha, pBeta);
    CPlayerClient& alpha = *pAlpha;
    CPlayerClient& beta = *pBeta;

    // Alpha goes to world 2 and loses the vehicle from its client.
    alpha.Clear();
    PlayerOf(alpha)->SetWorld(2);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_DESTROY) != nullptr; }));
    // Its reports are no longer taken.
    alpha.Send(ID_UNOCCUPIED_VEHICLE_SYNC, UnoccupiedPayload(1, 0, RecordAt(5.0f, 5.0f, 10.0f, 321.0f, 0, 0)));
    Settle();
    EXPECT_EQ(F()->GetVehicleHealth(1), 1000.0f);
    // The next check releases it (250) and hands it to Beta (251).
    g_pServer->GetStreamer()->CheckVehicleProximity(Vehicle(1));
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_SYNC_RELEASE) && beta.Find(ID_VEHICLE_SYNC_ASSIGN); }));
    EXPECT_EQ(F()->GetVehicleSyncer(1), IdOf(beta));

    // A player's world keeps the low 16 bits too, and 65536 is world 1.
    PlayerOf(alpha)->SetWorld(65536);
    EXPECT_EQ(PlayerOf(alpha)->GetWorld(), 1);
}

TEST_F(VehicleTest, UnoccupiedReportFromTheSyncerReachesTheOtherViewersOnly)
{
    CPlayerClient* pAlpha = nullptr;
    CPlayerClient* pBeta = nullptr;
    TwoViewersAndAProximitySyncer(pAlpha, pBeta);
    CPlayerClient& alpha = *pAlpha;
    CPlayerClient& beta = *pBeta;

    // A report with a stale counter, and one from a player that is not the
    // syncer, change nothing and raise nothing.
    const i32 nUpdates = m_pRecorder->calls[19];
    const VehicleSyncRecord record = RecordAt(5.0f, 6.0f, 10.0f, 800.0f, 0x55, 1);
    alpha.Send(ID_UNOCCUPIED_VEHICLE_SYNC, UnoccupiedPayload(1, 1, record));
    beta.Send(ID_UNOCCUPIED_VEHICLE_SYNC, UnoccupiedPayload(1, 0, record));
    beta.Send(ID_UNOCCUPIED_VEHICLE_SYNC, UnoccupiedPayload(0, 0, record));
    beta.Send(ID_UNOCCUPIED_VEHICLE_SYNC, UnoccupiedPayload(1001, 0, record));
    Settle();
    EXPECT_EQ(F()->GetVehicleHealth(1), 1000.0f);
    EXPECT_EQ(m_pRecorder->calls[19], nUpdates);

    // The syncer's report: applied, relayed to Beta (stuck byte 0), kind 1.
    alpha.Clear();
    beta.Clear();
    alpha.Send(ID_UNOCCUPIED_VEHICLE_SYNC, UnoccupiedPayload(1, 0, record));
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_VEHICLE_SYNC) != nullptr; }));
    EXPECT_EQ(beta.Find(ID_VEHICLE_SYNC)->payload, RelayPayload(1, record));
    EXPECT_EQ(m_pRecorder->calls[19], nUpdates + 1);
    EXPECT_EQ(m_pRecorder->args[19][0], 1);
    EXPECT_EQ(m_pRecorder->args[19][1], CVehicle::UPDATE_OTHER_SYNC);
    EXPECT_EQ(F()->GetVehicleHealth(1), 800.0f);
    EXPECT_EQ(F()->GetVehicleDamageData(1), 0x55u);
    EXPECT_TRUE(Vehicle(1)->IsStuck());
    Settle();
    EXPECT_EQ(alpha.Count(ID_VEHICLE_SYNC), 0u);
    EXPECT_EQ(beta.Count(ID_VEHICLE_SYNC), 1u);

    // Part status 3 = 5 & 3 into bits 6..7, sent to the syncer even when
    // unchanged; the same whole word again sends nothing.
    alpha.Clear();
    F()->SetVehicleDamageData(1, 0);
    F()->SetVehiclePartStatus(1, 3, 5);
    F()->SetVehiclePartStatus(1, 3, 5);
    F()->SetVehicleDamageData(1, 0x40);
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_VEHICLE_DAMAGE) == 3; }));
    EXPECT_EQ(alpha.Find(ID_VEHICLE_DAMAGE, 1)->payload, (std::vector<u8>{0, 1, 0, 0, 0, 0x40}));
    EXPECT_EQ(F()->GetVehiclePartStatus(1, 3), 1);
    F()->SetVehicleHighPartStatus(1, 5, 2);
    EXPECT_EQ(F()->GetVehicleDamageData(1), 0x42u);
    EXPECT_EQ(F()->GetVehicleHighPartStatus(1, 5), 2);
    Settle();
    EXPECT_EQ(beta.Count(ID_VEHICLE_DAMAGE), 0u);

    // Within 2000 ms of that change the syncer's damage word is dropped and
    // the relay carries the server's; afterwards it is taken.
    beta.Clear();
    alpha.Send(ID_UNOCCUPIED_VEHICLE_SYNC, UnoccupiedPayload(1, 0, record));
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_VEHICLE_SYNC) != nullptr; }));
    EXPECT_EQ(F()->GetVehicleDamageData(1), 0x42u);
    VehicleSyncRecord relayed = record;
    relayed.nDamage = 0x42;
    EXPECT_EQ(beta.Find(ID_VEHICLE_SYNC)->payload, RelayPayload(1, relayed));
    m_Server.AdvanceTime(2000);
    beta.Clear();
    alpha.Send(ID_UNOCCUPIED_VEHICLE_SYNC, UnoccupiedPayload(1, 0, record));
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_VEHICLE_SYNC) != nullptr; }));
    EXPECT_EQ(F()->GetVehicleDamageData(1), 0x55u);

    // Destroyed while Alpha syncs it: Alpha is released (250) before the 237.
    alpha.Clear();
    EXPECT_EQ(F()->DeleteVehicle(1), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_DESTROY) != nullptr; }));
    const std::vector<u32> ids = alpha.Ids();
    const auto release = std::find(ids.begin(), ids.end(), ID_VEHICLE_SYNC_RELEASE);
    ASSERT_NE(release, ids.end());
    EXPECT_TRUE(release < std::find(ids.begin(), ids.end(), ID_VEHICLE_DESTROY));
}

TEST_F(VehicleTest, FlagReportAndRadioChangeOnlyFromTheirSyncer)
{
    CPlayerClient* pAlpha = nullptr;
    CPlayerClient* pBeta = nullptr;
    TwoViewersAndAProximitySyncer(pAlpha, pBeta);
    CPlayerClient& alpha = *pAlpha;
    CPlayerClient& beta = *pBeta;

    beta.Send(ID_VEHICLE_FLAG_REPORT, {0, 1, 1});
    Settle();
    EXPECT_EQ(F()->GetVehicleStatusFlag2(1), 0);
    alpha.Send(ID_VEHICLE_FLAG_REPORT, {0, 1, 1});
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_VEHICLE_FLAGS) != nullptr; }));
    EXPECT_EQ(beta.Find(ID_VEHICLE_FLAGS)->payload, (std::vector<u8>{0, 1, 2, 0}));
    // Setting flag 1 twice tells the viewers once.
    F()->SetVehicleStatusFlag1(1, 1);
    F()->SetVehicleStatusFlag1(1, 1);
    ASSERT_TRUE(RunUntil([&] { return beta.Count(ID_VEHICLE_FLAGS) == 2; }));
    Settle();
    EXPECT_EQ(beta.Count(ID_VEHICLE_FLAGS), 2u);

    // A proximity syncer sits in no vehicle, so its station is refused, as is
    // that of a player while the vehicle has no syncer at all.
    const i32 nStation = F()->GetVehicleRadio(1);
    const u8 nOther = static_cast<u8>(nStation == 5 ? 6 : 5);
    alpha.Send(ID_VEHICLE_RADIO_CHANGE, {0, 1, nOther});
    Settle();
    EXPECT_EQ(F()->GetVehicleRadio(1), nStation);
    Vehicle(1)->ClearSyncer();
    beta.Send(ID_VEHICLE_RADIO_CHANGE, {0, 1, nOther});
    Settle();
    EXPECT_EQ(F()->GetVehicleRadio(1), nStation);
}

TEST_F(VehicleTest, ExplosionFromTheSyncerThenRespawnAfterFiveSeconds)
{
    CPlayerClient* pAlpha = nullptr;
    CPlayerClient* pBeta = nullptr;
    TwoViewersAndAProximitySyncer(pAlpha, pBeta);
    CPlayerClient& alpha = *pAlpha;
    CPlayerClient& beta = *pBeta;
    const std::vector<u8> exploded{0, 1, 0, 0, 0, 0, 0};

    beta.Send(ID_VEHICLE_EXPLODED, exploded);
    Settle();
    EXPECT_EQ(F()->IsVehicleWrecked(1), 0);
    EXPECT_EQ(m_pRecorder->calls[20], 0);

    alpha.Send(ID_VEHICLE_EXPLODED, exploded);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_EXPLODE) && beta.Find(ID_VEHICLE_EXPLODE); }));
    EXPECT_EQ(beta.Find(ID_VEHICLE_EXPLODE)->payload, IdPayload(1));
    EXPECT_EQ(m_pRecorder->calls[20], 1);
    EXPECT_EQ(F()->IsVehicleWrecked(1), 1);
    // A second explosion is refused.
    alpha.Send(ID_VEHICLE_EXPLODED, exploded);
    F()->ExplodeVehicle(1);
    Settle();
    EXPECT_EQ(m_pRecorder->calls[20], 1);

    // The wreck streams in with bit 7 of its flags byte set: 2 | 128.
    F()->SetVehicleStatusFlag2(1, 1);
    beta.Clear();
    ReportAt(beta, 0.0f, 400.0f, 10.0f);
    RunStreamerRound();
    ReportAt(beta, 80.0f, 0.0f, 10.0f);
    RunStreamerRound();
    ASSERT_NE(beta.Find(ID_VEHICLE_CREATE), nullptr);
    EXPECT_EQ(beta.Find(ID_VEHICLE_CREATE)->payload[43], 130);

    // Once more than 5000 ms have passed since the explosion the pass
    // respawns it: 250 to the syncer, 237, then 236 with counter 1.
    alpha.Clear();
    beta.Clear();
    m_Server.AdvanceTime(5001);
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[21] == 1; }));
    EXPECT_EQ(m_pRecorder->args[21][0], 1);
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_VEHICLE_CREATE) && alpha.Find(ID_VEHICLE_CREATE); }));
    const std::vector<u32> ids = beta.Ids();
    EXPECT_TRUE(std::find(ids.begin(), ids.end(), ID_VEHICLE_DESTROY) < std::find(ids.begin(), ids.end(), ID_VEHICLE_CREATE));
    EXPECT_NE(alpha.Find(ID_VEHICLE_SYNC_RELEASE), nullptr);
    const std::vector<u8>& created = beta.Find(ID_VEHICLE_CREATE)->payload;
    EXPECT_EQ(created[2], 0);
    EXPECT_EQ(created[3], 1);
    EXPECT_EQ(created[43], 2);
    EXPECT_EQ(F()->IsVehicleWrecked(1), 0);
    EXPECT_EQ(F()->GetVehicleHealth(1), 1000.0f);
}

// No clients: the respawn rules against the tick, across its 32-bit wrap.
TEST_F(VehicleTest, RespawnTimersCompareElapsedTime)
{
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == 21)
            g_Orders.respawned.insert(pControl->args[21][0]);
    };
    // Unused for 3 s below -50 or above the respawn height (200).
    struct HeightCase
    {
        f32 z;
        bool bRespawns;
    };
    const HeightCase cases[] = {{-51.0f, true}, {-50.0f, false}, {200.5f, true}, {200.0f, false}};
    for (const HeightCase& c : cases)
        ASSERT_GT(F()->CreateVehicle(130, 1, 0.0f, 0.0f, c.z, 0.0f, 0, 0), 0);
    m_Server.AdvanceTime(3001);
    Settle(3);
    m_Server.AdvanceTime(501);
    Settle(3);
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(g_Orders.respawned.count(static_cast<i32>(i + 1)), cases[i].bRespawns ? 1u : 0u) << cases[i].z;
    EXPECT_EQ(F()->GetVehiclesForcedRespawnHeight(), 200.0f);
    F()->SetVehiclesForcedRespawnHeight(300.0f);
    EXPECT_EQ(F()->GetVehiclesForcedRespawnHeight(), 300.0f);
    for (i32 nId = 1; nId <= 4; ++nId)
        F()->DeleteVehicle(nId);

    // A wreck respawns once more than 5000 ms have passed since it blew up.
    ASSERT_EQ(F()->CreateVehicle(130, 1, 0.0f, 0.0f, 10.0f, 0.0f, 0, 0), 1);
    g_Orders.respawned.clear();
    F()->ExplodeVehicle(1);
    m_Server.AdvanceTime(5000);
    Settle(3);
    EXPECT_TRUE(g_Orders.respawned.empty());
    m_Server.AdvanceTime(1);
    Settle(3);
    EXPECT_EQ(g_Orders.respawned.count(1), 1u);
    EXPECT_EQ(F()->IsVehicleWrecked(1), 0);

    // Idle timer: 60000 ms without use respawns it, not a millisecond before.
    g_Orders.respawned.clear();
    F()->SetVehicleIdleRespawnTimer(1, 60000);
    EXPECT_EQ(F()->GetVehicleIdleRespawnTimer(1), 60000u);
    m_Server.AdvanceTime(60000);
    Settle(3);
    EXPECT_TRUE(g_Orders.respawned.empty());
    m_Server.AdvanceTime(1);
    Settle(3);
    EXPECT_EQ(g_Orders.respawned.count(1), 1u);

    // The largest time means never, however long it stays unused.
    g_Orders.respawned.clear();
    F()->SetVehicleIdleRespawnTimer(1, 4294967295u);
    m_Server.AdvanceTime(4000000000u);
    Settle(3);
    EXPECT_TRUE(g_Orders.respawned.empty());

    // Used just before the tick wraps, it does not respawn just after.
    F()->SetVehicleIdleRespawnTimer(1, 60000);
    m_Server.AdvanceTime(0u - TestServer::Now() - 1000u);
    F()->RespawnVehicle(1);
    Settle(3);
    g_Orders.respawned.clear();
    m_Server.AdvanceTime(500);
    Settle(3);
    EXPECT_TRUE(g_Orders.respawned.empty());
    m_Server.AdvanceTime(60000);
    Settle(3);
    EXPECT_EQ(g_Orders.respawned.count(1), 1u);

    // Long unused without an idle time, then given a short one: it respawns
    // in the next frame, not at its next check up to 500 ms on.
    F()->SetVehicleIdleRespawnTimer(1, 0);
    m_Server.AdvanceTime(10000);
    Settle(3);
    g_Orders.respawned.clear();
    F()->SetVehicleIdleRespawnTimer(1, 1000);
    Settle(1);
    EXPECT_EQ(g_Orders.respawned.count(1), 1u);
}

// A plugin deletes the vehicle inside each of its events: the entry answers 0
// while the event holds the vehicle, which is destroyed once, afterwards.
TEST_F(VehicleTest, PluginDeletesTheVehicleInsideEachOfItsEvents)
{
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == 29 && pControl->args[29][2] == 1)
            g_Orders.deletedEvents.push_back(pControl->args[29][1]);
        const bool bOurs = nSlot == 29 ? pControl->args[29][1] == g_Orders.nVehicleId && pControl->args[29][2] == 1
                                       : pControl->args[nSlot][0] == g_Orders.nVehicleId;
        if (nSlot == g_Orders.nSlot && bOurs)
            g_Orders.nDeleteResult = pControl->functions->DeleteVehicle(g_Orders.nVehicleId);
    };
    struct EventCase
    {
        const char* szName;
        i32 nSlot;
        void (*pfnTrigger)(ServerFunctionTable*, i32);
        bool bNeedsFrame;
    };
    const EventCase cases[] = {
        {"health update", 19, [](ServerFunctionTable* f, i32 id) { f->SetVehicleHealth(id, 500.0f); }, false},
        {"position update with eject", 19, [](ServerFunctionTable* f, i32 id) { f->SetVehiclePosition(id, 9.0f, 9.0f, 9.0f, 1); }, false},
        {"colours", 19, [](ServerFunctionTable* f, i32 id) { f->SetVehicleColour(id, 1, 1); }, false},
        {"explosion", 20, [](ServerFunctionTable* f, i32 id) { f->ExplodeVehicle(id); }, false},
        {"respawn in the pass", 21, [](ServerFunctionTable* f, i32 id) { f->RespawnVehicle(id); }, true},
        {"its own deletion event", 29, [](ServerFunctionTable* f, i32 id) { f->DeleteVehicle(id); }, false},
    };
    for (const EventCase& c : cases)
    {
        const i32 nId = F()->CreateVehicle(140, 1, 0.0f, 0.0f, 10.0f, 0.0f, 0, 0);
        ASSERT_GT(nId, 0);
        g_Orders.nSlot = c.nSlot;
        g_Orders.nVehicleId = nId;
        g_Orders.nDeleteResult = -2;
        g_Orders.deletedEvents.clear();
        c.pfnTrigger(F(), nId);
        if (c.bNeedsFrame)
            Settle(2);
        EXPECT_EQ(g_Orders.nDeleteResult, 0) << c.szName;
        EXPECT_EQ(Vehicle(nId), nullptr) << c.szName;
        EXPECT_EQ(g_Orders.deletedEvents, std::vector<i32>{nId}) << c.szName;
        g_Orders.nSlot = 0;
    }
}

// The pool pass: a vehicle deleted in its own pass whose destruction deletes
// the next vehicle of the list; the walk goes on to the rest.
TEST_F(VehicleTest, PoolPassSurvivesDeletionsOfTheNextVehicle)
{
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == 21 && pControl->args[21][0] == 3)
            pControl->functions->DeleteVehicle(3);
        if (nSlot == 29 && pControl->args[29][2] == 1)
        {
            g_Orders.deletedEvents.push_back(pControl->args[29][1]);
            if (pControl->args[29][1] == 3)
                pControl->functions->DeleteVehicle(2);
        }
        if (nSlot == 21)
            g_Orders.respawned.insert(pControl->args[21][0]);
    };
    for (i32 i = 0; i < 3; ++i)
        ASSERT_EQ(F()->CreateVehicle(150, 1, 10.0f * static_cast<f32>(i), 0.0f, 10.0f, 0.0f, 0, 0), i + 1);
    F()->RespawnVehicle(1);
    F()->RespawnVehicle(2);
    F()->RespawnVehicle(3);
    Settle(2);
    EXPECT_EQ(Vehicle(3), nullptr);
    EXPECT_EQ(Vehicle(2), nullptr);
    ASSERT_NE(Vehicle(1), nullptr);
    EXPECT_EQ(g_Orders.deletedEvents, (std::vector<i32>{3, 2}));
    EXPECT_EQ(g_Orders.respawned, (std::set<i32>{1, 3}));
    EXPECT_EQ(g_pServer->GetVehiclePool()->GetCount(), 1u);
}

TEST_F(VehicleTest, EntriesAnswerTheirFailureResultsAndEdgeValues)
{
    ServerFunctionTable* f = F();
    EXPECT_EQ(f->CreateVehicle(129, 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(f->CreateVehicle(165, 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(f->CreateVehicle(180, 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(f->CreateVehicle(237, 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(m_pRecorder->calls[29], 0);
    ASSERT_EQ(f->CreateVehicle(130, 0, 5000.0f, -3000.0f, 10.0f, 0, 0, 0), 1);
    ASSERT_EQ(f->CreateVehicle(236, -5, 0, 0, 0, 0, 0, 0), 2);
    ASSERT_EQ(f->CreateVehicle(200, 65536, 0, 0, 0, 0, 0, 0), 3);
    for (i32 nId = 1; nId <= 3; ++nId)
        EXPECT_EQ(f->GetVehicleWorld(nId), 1) << nId;

    // Clamped at creation, and that is also the spawn position.
    float x = 0, y = 0, z = 0, fourth = 5.0f;
    EXPECT_EQ(f->GetVehicleSpawnPosition(1, &x, &y, &z, &fourth), 1);
    EXPECT_EQ(x, 1550.0f);
    EXPECT_EQ(y, -1950.0f);
    EXPECT_EQ(fourth, 0.0f);
    EXPECT_EQ(f->GetVehiclePosition(1, &x, nullptr, nullptr), 1);
    EXPECT_EQ(x, 1550.0f);

    EXPECT_EQ(f->GetVehicleOccupant(1, 0), 255);
    EXPECT_EQ(f->GetVehicleOccupant(1, 8), 255);
    EXPECT_EQ(f->GetVehicleOccupant(1, 9), -1);
    EXPECT_EQ(f->GetVehicleOccupant(1, -1), -1);
    EXPECT_EQ(f->GetVehicleSyncer(1), -1);
    EXPECT_EQ(f->GetVehicleSyncType(1), 0);
    EXPECT_EQ(f->GetVehicleHealth(1), 1000.0f);
    const i32 nRadio = f->GetVehicleRadio(1);
    EXPECT_TRUE(nRadio >= 0 && nRadio <= 10 && nRadio != 9);

    // Radio: low 8 bits, capped at 30.
    struct RadioCase
    {
        i32 nStation;
        i32 nStored;
    };
    for (const RadioCase& c : {RadioCase{40, 30}, RadioCase{256, 0}, RadioCase{286, 30}, RadioCase{12, 12}})
    {
        EXPECT_EQ(f->SetVehicleRadio(1, c.nStation), 1);
        EXPECT_EQ(f->GetVehicleRadio(1), c.nStored) << c.nStation;
    }
    EXPECT_EQ(f->SetVehicleRadioLocked(1, 7), 1);
    EXPECT_EQ(f->GetVehicleRadioLocked(1), 1);

    // Relative speed: turned 90 degrees about z, (0, 1, 0) becomes (-1, 0, 0)
    // in the world; read back in the vehicle's own frame.
    f->SetVehicleRotationEuler(1, 0.0f, 0.0f, 90.0f);
    f->AddVehicleRelSpeed(1, 0.0f, 1.0f, 0.0f);
    float sx = 0, sy = 0, sz = 0;
    f->GetVehicleSpeed(1, &sx, &sy, &sz);
    const CVector vecExpected = Vehicle(1)->GetRotationPtr()->RotateCopy(CVector(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(sx, vecExpected.x);
    EXPECT_FLOAT_EQ(sy, vecExpected.y);
    f->GetVehicleRelSpeed(1, &sx, &sy, &sz);
    EXPECT_NEAR(sx, 0.0f, 1e-5f);
    EXPECT_NEAR(sy, 1.0f, 1e-5f);

    // Every entry with an id that names nothing gives its failure result.
    for (i32 nId : {0, 1001, -1, 999})
    {
        EXPECT_EQ(f->DeleteVehicle(nId), 0);
        EXPECT_EQ(f->GetVehicleSyncer(nId), -1);
        EXPECT_EQ(f->GetVehicleSyncType(nId), -1);
        EXPECT_EQ(f->IsVehicleStreamedForPlayer(nId, 0), 0);
        EXPECT_EQ(f->SetVehicleWorld(nId, 2), 0);
        EXPECT_EQ(f->GetVehicleWorld(nId), -1);
        EXPECT_EQ(f->GetVehicleModel(nId), 0);
        EXPECT_EQ(f->GetVehicleOccupant(nId, 0), -1);
        EXPECT_EQ(f->RespawnVehicle(nId), 0);
        EXPECT_EQ(f->SetVehicleSpecialFlags(nId, 1), 0);
        EXPECT_EQ(f->ExplodeVehicle(nId), 0);
        EXPECT_EQ(f->SetVehiclePosition(nId, 0, 0, 0, 1), 0);
        EXPECT_EQ(f->GetVehiclePosition(nId, &x, &y, &z), 0);
        EXPECT_EQ(f->SetVehicleRotationEuler(nId, 0, 0, 0), 0);
        EXPECT_EQ(f->SetVehicleSpeed(nId, 0, 0, 0), 0);
        EXPECT_EQ(f->GetVehicleRelTurnSpeed(nId, &x, &y, &z), 0);
        EXPECT_EQ(f->GetVehicleSpawnPosition(nId, &x, &y, &z, &fourth), 0);
        EXPECT_EQ(f->GetVehicleIdleRespawnTimer(nId), 0u);
        EXPECT_EQ(f->GetVehicleHealth(nId), 0.0f);
        EXPECT_EQ(f->SetVehicleColour(nId, 1, 1), 0);
        EXPECT_EQ(f->GetVehicleLocked(nId), 0);
        EXPECT_EQ(f->SetVehiclePartStatus(nId, 1, 1), 0);
        EXPECT_EQ(f->GetVehicleDamageData(nId), 0u);
        EXPECT_EQ(f->GetVehicleStatusFlag1(nId), 0);
        EXPECT_EQ(f->SetVehicleRadio(nId, 1), 0);
        EXPECT_EQ(f->GetVehicleRadio(nId), -1);
        EXPECT_EQ(f->GetVehicleRadioLocked(nId), -1);
    }

    // All 1000 taken: 0; after deleting 3 the next gets 3, newest first.
    for (i32 nId = 4; nId <= 1000; ++nId)
        ASSERT_EQ(f->CreateVehicle(130, 1, 0, 0, 0, 0, 0, 0), nId);
    EXPECT_EQ(f->CreateVehicle(130, 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(f->DeleteVehicle(3), 1);
    EXPECT_EQ(f->CreateVehicle(131, 1, 0, 0, 0, 0, 0, 0), 3);
    EXPECT_EQ(g_pServer->GetVehiclePool()->GetListHead()->pNext->pOwner->GetId(), 3);
}

// At shutdown the vehicles' deletion events still reach the plugins, but a
// plugin can no longer create a vehicle there.
TEST_F(VehicleTest, NoVehicleCanBeCreatedOnceShutdownDestroysThem)
{
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == 29 && pControl->args[29][2] == 1)
        {
            g_Orders.deletedEvents.push_back(pControl->args[29][1]);
            g_Orders.nCreateResult = pControl->functions->CreateVehicle(130, 1, 0, 0, 0, 0, 0, 0);
            g_Orders.nDeleteResult = pControl->functions->DeleteVehicle(pControl->args[29][1]);
        }
    };
    ASSERT_EQ(F()->CreateVehicle(130, 1, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(F()->CreateVehicle(130, 1, 0, 0, 0, 0, 0, 0), 2);
    m_Server.Stop();
    EXPECT_EQ(g_Orders.deletedEvents, (std::vector<i32>{1, 2}));
    EXPECT_EQ(g_Orders.nCreateResult, 0);
    EXPECT_EQ(g_Orders.nDeleteResult, 0);
}

// An explosion at a vehicle: relative to the vehicle for the players that
// have it, at the absolute point (offset turned by the vehicle) for others.
TEST_F(VehicleTest, ExplosionAtVehicleIsRelativeOnlyWhereTheVehicleIsStreamed)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    ReportAt(alpha, 60.0f, 0.0f, 10.0f);
    ReportAt(beta, 0.0f, 330.0f, 10.0f);
    ASSERT_EQ(F()->CreateVehicle(130, 1, 0.0f, 0.0f, 10.0f, 0.0f, 0, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_CREATE) != nullptr; }));
    EXPECT_EQ(F()->IsVehicleStreamedForPlayer(1, IdOf(beta)), 0);
    // Turned a quarter about z, the offset (200, 0, 0) points along +y or -y.
    CVehicle* pVehicle = Vehicle(1);
    pVehicle->SetRotationQuaternion(CQuaternion(0.0f, 0.0f, 0.70710678f, 0.70710678f), false);
    const CVector vecPoint = pVehicle->GetRotationPtr()->RotateCopy(CVector(200.0f, 0.0f, 0.0f)) + *pVehicle->GetPositionPtr();
    ASSERT_GT(std::fabs(vecPoint.y), 150.0f);
    ReportAt(beta, 0.0f, vecPoint.y > 0 ? 330.0f : -330.0f, 10.0f);
    ReportAt(alpha, 0.0f, vecPoint.y > 0 ? 60.0f : -60.0f, 10.0f);
    g_pServer->CreateExplosionAtVehicle(pVehicle, 7, 200.0f, 0.0f, 0.0f, IdOf(alpha));
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_EXPLOSION) && beta.Find(ID_EXPLOSION); }));
    const auto Explosion = [](u8 nType, f32 x, f32 y, f32 z, u32 nKey, u16 nVehicleId) {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU8(nType);
        writer.WriteF32(x);
        writer.WriteF32(y);
        writer.WriteF32(z);
        writer.WriteU32(nKey);
        writer.WriteU8(0);
        writer.WriteU16(nVehicleId);
        return Bytes(stream);
    };
    EXPECT_EQ(alpha.Find(ID_EXPLOSION)->payload, Explosion(7, 200.0f, 0.0f, 0.0f, KeyOf(alpha), 1));
    EXPECT_EQ(beta.Find(ID_EXPLOSION)->payload, Explosion(7, vecPoint.x, vecPoint.y, vecPoint.z, KeyOf(alpha), 0));
}

// A vehicle stays on a client at any distance while one of its occupants is
// streamed in there; once the seat is free the next update streams it out.
TEST_F(VehicleTest, OccupantStreamedForAViewerHoldsTheVehicleOnItsClient)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    ReportAt(alpha, 0.0f, 0.0f, 10.0f);
    ReportAt(beta, 20.0f, 0.0f, 10.0f);
    RunStreamerRound();
    ASSERT_TRUE(g_pServer->GetStreamer()->IsPlayerStreamedFor(PlayerOf(alpha), PlayerOf(beta)));
    ASSERT_EQ(F()->CreateVehicle(130, 1, 10.0f, 0.0f, 10.0f, 0.0f, 0, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_CREATE) != nullptr; }));
    Vehicle(1)->SetPassenger(0, IdOf(beta), CVehicle::SEAT_TAKEN);
    EXPECT_EQ(F()->GetVehicleOccupant(1, 1), IdOf(beta));

    F()->SetVehiclePosition(1, 1000.0f, 0.0f, 10.0f, 0);
    Settle();
    EXPECT_EQ(alpha.Count(ID_VEHICLE_DESTROY), 0u);
    EXPECT_EQ(F()->IsVehicleStreamedForPlayer(1, IdOf(alpha)), 1);

    Vehicle(1)->SetPassenger(0, CVehicle::NO_PLAYER, CVehicle::SEAT_FREE);
    RunStreamerRound();
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_VEHICLE_DESTROY) != nullptr; }));
    EXPECT_EQ(F()->IsVehicleStreamedForPlayer(1, IdOf(alpha)), 0);
}
