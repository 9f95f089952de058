// Vehicle entry and exit through real clients: refusals, acceptance with its
// hold and notices, confirmation by the first seat report and its relay,
// passenger seats, plugins deleting the vehicle inside the entry events,
// leaving with the seat-bookkeeping lines, the entry timeout; and the
// handling rules as the clients receive them.
#include "SyncFixture.h"

#include "entities/CHandlingRules.h"
#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <iterator>

namespace
{
// The recorder's hook gets nothing but the control and the slot, so the test hands the hook its
// target through these two statics. Id 0 means that no deletion is armed.
i32 s_nHookVehicle = 0;
i32 s_nHookSlot = 0;

// Deletes the vehicle s_nHookVehicle inside the event of slot s_nHookSlot.
void DeleteVehicleInEvent(RecorderControl*, int32_t nSlot)
{
    // A case for slot 14 passes through slot 13 first; the slot comparison lets that earlier
    // request event go by untouched, so the entry gets as far as being accepted.
    if (nSlot == s_nHookSlot && s_nHookVehicle != 0)
        g_pServer->GetVehiclePool()->Delete(s_nHookVehicle);
}
} // namespace

// Shared ground for the entry tests. The helpers build the byte form of a request or seat report,
// send it from a real client and wait for the effect; the tests then compare server state,
// messages at the clients and the recorder. In the recorder, calls[n] counts the events of slot n
// and args[n] holds arguments: 12 is the player's update, 13 the entry request, 14 the confirmed
// entry, 15 the exit and 29 the vehicle's deletion.
class VehicleEntryTest : public SyncTest
{
protected:
    // The answers have to be restored here because a test may leave a refusal behind:
    // RefusalsAnswerWithTheirCode ends with results[13] at 0, which would refuse the entries of
    // whatever test runs next.
    void SetUp() override
    {
        SyncTest::SetUp();
        // Every plugin answer allows, whatever an earlier test left.
        if (m_pRecorder)
            std::fill(std::begin(m_pRecorder->results), std::end(m_pRecorder->results), 1);
    }

    CVehiclePool* Pool() { return g_pServer->GetVehiclePool(); }

    // Creates a vehicle and reports a failed creation as a test failure. It uses EXPECT and not
    // ASSERT because a fatal assertion cannot be used in a function that returns a value, so a
    // caller may still go on with id 0.
    i32 NewVehicle(i32 nModel, f32 x, f32 y, f32 z, i32 nWorld = 1)
    {
        // The pool takes the world before the coordinates, while this helper takes it last to give
        // it a default.
        const i32 nId = Pool()->New(nModel, nWorld, x, y, z, 0.0f, 1, 1);
        EXPECT_NE(nId, 0);
        return nId;
    }

    // The request body is five bytes: the vehicle id in two, then the two codes and the seat kind.
    // A refusal echoes the same five values in the same order.
    static std::vector<u8> EnterPayload(u16 nVehicleId, u8 nCodeA, u8 nCodeB, u8 nSeatKind)
    {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU16(nVehicleId);
        writer.WriteU8(nCodeA);
        writer.WriteU8(nCodeB);
        writer.WriteU8(nSeatKind);
        return Bytes(stream);
    }

    // Value initialisation zeroes the fields not set here, armour among them, so the same header
    // can serve both as the report and as the expected relay.
    static DriverSyncHeader DriverHeader(u16 nVehicleId)
    {
        DriverSyncHeader header{};
        header.nVehicleId = nVehicleId;
        header.nHealth = 100;
        return header;
    }
    // With the other rotation parts at 0, the single 1 gives the rotation a length of 1. The
    // nonzero speed, health and extra state make a field lost on the way show up when the relay is
    // compared byte by byte.
    static VehicleSyncRecord VehicleRecord(f32 x, f32 y, f32 z)
    {
        VehicleSyncRecord record{};
        record.fPosition[0] = x;
        record.fPosition[1] = y;
        record.fPosition[2] = z;
        record.fSpeed[0] = 0.5f;
        record.fRotation[3] = 1.0f;
        record.fHealth = 900.0f;
        record.nExtraState = 7;
        return record;
    }
    // A report opens with a 4-byte 0 before the header and the vehicle record. The relay does not
    // repeat it; there the sender's one-byte player id comes first.
    void SendDriver(CPlayerClient& client, const DriverSyncHeader& header, const VehicleSyncRecord& record)
    {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU32(0);
        WriteDriverSyncHeader(writer, header);
        WriteVehicleSyncRecord(writer, record);
        client.Send(ID_DRIVER_SYNC, Bytes(stream));
    }
    // nSeat is the number in the report, which counts passenger seats from 1: sending 1 means the
    // vehicle's passenger seat 0.
    void SendPassenger(CPlayerClient& client, u16 nVehicleId, u8 nSeat)
    {
        PassengerSyncRecord record{nVehicleId, 100, 0, nSeat};
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU32(0);
        WritePassengerSyncRecord(writer, record);
        client.Send(ID_PASSENGER_SYNC, Bytes(stream));
    }

    // Sends 171 and waits for its answer (162 or 163) at the client.
    void Request(CPlayerClient& client, u16 nVehicleId, u8 nCodeA, u8 nCodeB, u8 nSeatKind)
    {
        // Both kinds of answer are counted before sending, so answers to earlier requests cannot
        // end the wait: with three already there, it waits for a fourth. It does not tell which
        // kind arrived; that is left to the caller.
        const size_t nAnswers = client.Count(ID_PLAYER_ENTER_VEHICLE) + client.Count(ID_ENTER_VEHICLE_REFUSED);
        client.Send(ID_VEHICLE_ENTER_REQUEST, EnterPayload(nVehicleId, nCodeA, nCodeB, nSeatKind));
        EXPECT_TRUE(RunUntil([&] {
            return client.Count(ID_PLAYER_ENTER_VEHICLE) + client.Count(ID_ENTER_VEHICLE_REFUSED) > nAnswers;
        }));
    }
    // Find counts from 0, so with three messages the newest is index 2. The check for 0 keeps
    // nCount - 1 from wrapping round; the result is then null.
    static const SMessage* Last(const CPlayerClient& client, u32 nId)
    {
        const size_t nCount = client.Count(nId);
        return nCount ? client.Find(nId, nCount - 1) : nullptr;
    }

    // A spawned client standing at the point.
    CPlayerClient& StandingClient(const std::string& strName, f32 x, f32 y, f32 z)
    {
        CPlayerClient& client = SpawnedClient(strName);
        ReportAt(client, x, y, z);
        return client;
    }

    // Requests the driver seat of a class-0 vehicle and confirms it with a
    // driver report.
    void SeatDriver(CPlayerClient& client, u16 nVehicleId)
    {
        // These codes are the ones a class-0 vehicle such as model 130 accepts for its driver
        // seat.
        Request(client, nVehicleId, 15, 1, 18);
        // Read after the request and before the report, so that the wait below ends with this
        // entry's own event and not with an earlier one.
        const i32 nEntered = m_pRecorder->calls[14];
        SendDriver(client, DriverHeader(nVehicleId), VehicleRecord(2.0f, 0.0f, 3.0f));
        // The entry hold is not lifted here. A caller that wants the driver to report on foot
        // afterwards has to send ID_ENTRY_HOLD_CLEAR first, or the report is ignored.
        EXPECT_TRUE(RunUntil([&] { return m_pRecorder->calls[14] > nEntered; }));
    }
};

// One client asks for ten entries in turn, each wrong in one respect, and gets a refusal with the
// code for that reason. After each answer the player and the vehicle are checked for leftovers of
// the attempt.
TEST_F(VehicleEntryTest, RefusalsAnswerWithTheirCode)
{
    CPlayerClient& client = StandingClient("Refused", 0.0f, 0.0f, 3.0f);
    CPlayer* pPlayer = PlayerOf(client);

    // One row holds the vehicle to create, the obstacle to put in the way, the request to send and
    // the code expected in the refusal's last byte.
    struct SCase
    {
        const char* szName;
        i32 nModel;
        i32 nWorld;
        bool bLocked;
        bool bDriverTaken;
        bool bPluginRefuses;
        u8 nCodeA, nCodeB, nSeatKind;
        u8 nExpected;
    };
    // The starting point is model 130 in world 1 with 15, 1, 18, which the other tests see
    // accepted. A row departs from it in the point it names: changing code B from 1 to 2, for
    // example, gives 6. To add a row, spoil one thing at a time, or the expected code depends on
    // the order of the server's checks.
    const SCase cases[] = {
        {"locked", 130, 1, true, false, false, 15, 1, 18, 50},
        {"code B does not fit code A", 130, 1, false, false, false, 15, 2, 18, 6},
        {"seat kind neither 17 nor 18", 130, 1, false, false, false, 15, 1, 19, 3},
        {"driver seat taken", 130, 1, false, true, false, 15, 1, 18, 9},
        {"client asks the instant passenger form", 130, 1, false, false, false, 1, 255, 17, 5},
        {"type class 1 instant passenger form", 166, 1, false, false, false, 1, 255, 17, 16},
        {"type class 2 with codes", 136, 1, false, false, false, 15, 1, 18, 19},
        {"vehicle in another world", 130, 2, false, false, false, 15, 1, 18, 2},
        {"no such vehicle", 0, 1, false, false, false, 15, 1, 18, 2},
        {"plugin refuses", 130, 1, false, false, true, 15, 1, 18, 70},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Model 0 marks the row without a vehicle, which asks for id 999. GetAt then gives null,
        // so such a row must leave bLocked and bDriverTaken false, as both go through the pointer.
        const i32 nId = c.nModel ? NewVehicle(c.nModel, 2.0f, 0.0f, 3.0f, c.nWorld) : 999;
        CVehicle* pVehicle = Pool()->GetAt(nId);
        if (c.bLocked)
            pVehicle->SetLocked(1);
        // The seat is filled by writing id 98 straight into the vehicle, so no second client has
        // to enter first.
        if (c.bDriverTaken)
            pVehicle->SetDriver(98, CVehicle::SEAT_TAKEN);
        // Set in each pass, so a refusing row does not affect the ones after it if the table is
        // reordered.
        m_pRecorder->results[13] = c.bPluginRefuses ? 0 : 1;

        Request(client, static_cast<u16>(nId), c.nCodeA, c.nCodeB, c.nSeatKind);
        // The refusals pile up at the one client over the loop, so the newest has to be picked.
        const SMessage* pRefusal = Last(client, ID_ENTER_VEHICLE_REFUSED);
        ASSERT_NE(pRefusal, nullptr);
        // Four bytes of player key, two of vehicle id, the three echoed request bytes and the code
        // make 10. This has to be fatal, because the lines below index into the payload.
        ASSERT_EQ(pRefusal->payload.size(), 10u);
        EXPECT_EQ(GetU32(pRefusal->payload, 0), KeyOf(client));
        // The id travels high byte first: 999 arrives as 3 and 231, and 3 * 256 + 231 gives 999
        // again.
        EXPECT_EQ((pRefusal->payload[4] << 8) | pRefusal->payload[5], nId);
        EXPECT_EQ(pRefusal->payload[6], c.nCodeA);
        EXPECT_EQ(pRefusal->payload[7], c.nCodeB);
        EXPECT_EQ(pRefusal->payload[8], c.nSeatKind);
        EXPECT_EQ(pRefusal->payload[9], c.nExpected);
        // Nothing stays reserved.
        EXPECT_EQ(pPlayer->GetEntryState(), 0);
        EXPECT_EQ(pPlayer->GetTargetVehicleId(), 0);
        // The row with the taken seat is left out because id 98 rightly still holds it, and the
        // row without a vehicle has nothing to look at.
        if (pVehicle && !c.bDriverTaken)
        {
            EXPECT_EQ(pVehicle->GetDriverSeatState(), CVehicle::SEAT_FREE);
            EXPECT_EQ(pVehicle->GetEntrySlotState(0), 0);
        }
    }
    // Only the plugin case got as far as the plugins.
    EXPECT_EQ(m_pRecorder->calls[13], 1);
    // The messages are not cleared between rows, so this covers the whole table: no row was
    // accepted.
    EXPECT_EQ(client.Count(ID_PLAYER_ENTER_VEHICLE), 0u);
}

// Follows one entry through its stages: the accepted request reserves the seat and puts the player
// in entry state 1, the hold drops on-foot reports meanwhile, and the first driver report moves
// the player to state 3 and goes out to the viewer.
TEST_F(VehicleEntryTest, DriverIsHeldConfirmedAndRelayed)
{
    CPlayerClient& driver = StandingClient("Driver", 0.0f, 0.0f, 3.0f);
    CPlayerClient& viewer = StandingClient("Viewer", 5.0f, 0.0f, 3.0f);
    // The viewer must have the driver streamed in before the request, or it would not be among
    // those who get the notice and the relay. The assertion below checks this before anything
    // depends on it.
    RunStreamerRound();
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    CPlayer* pDriver = PlayerOf(driver);
    CVehicle* pVehicle = Pool()->GetAt(nId);
    ASSERT_TRUE(g_pServer->GetStreamer()->IsPlayerStreamedFor(PlayerOf(viewer), pDriver));

    // The deadline is later compared for equality with this tick plus 4000, which relies on the
    // test server's clock standing still while the request is answered.
    const u32 nRequestTick = TestServer::Now();
    Request(driver, static_cast<u16>(nId), 15, 1, 18);
    ASSERT_TRUE(RunUntil([&] { return viewer.Find(ID_PLAYER_ENTER_VEHICLE) != nullptr; }));

    // The viewers' copy is 9 bytes; the player's own one adds the radio
    // station and the radio-locked bit.
    const std::vector<u8>& own = driver.Find(ID_PLAYER_ENTER_VEHICLE)->payload;
    // Both references point into messages the clients have stored. The viewer's are cleared
    // further down, so this one must not be used after that.
    const std::vector<u8>& seen = viewer.Find(ID_PLAYER_ENTER_VEHICLE)->payload;
    ASSERT_EQ(seen.size(), 9u);
    ASSERT_EQ(own.size(), 11u);
    // The shorter viewers' copy is the beginning of the player's own copy; bytes 9 and 10 are the
    // part only the player gets.
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), own.begin()));
    EXPECT_EQ(GetU32(seen, 0), KeyOf(driver));
    EXPECT_EQ(own[9], pVehicle->GetRadio());
    EXPECT_EQ(own[10], 0);

    EXPECT_EQ(m_pRecorder->calls[13], 1);
    EXPECT_EQ(m_pRecorder->args[13][0], IdOf(driver));
    EXPECT_EQ(m_pRecorder->args[13][1], nId);
    // The events number the seats with the driver as 0 and passenger seat 0 as 1.
    EXPECT_EQ(m_pRecorder->args[13][2], 0);
    EXPECT_EQ(pDriver->GetEntryState(), 1);
    EXPECT_EQ(pDriver->GetEntryDeadline(), nRequestTick + 4000);
    EXPECT_EQ(pVehicle->GetDriver(), IdOf(driver));
    EXPECT_EQ(pVehicle->GetDriverSeatState(), CVehicle::SEAT_ENTERING);
    // Entry slot 0 belongs to the driver's way in and holds state 2 until the entry is confirmed;
    // the passenger entry in these tests uses slot 2.
    EXPECT_EQ(pVehicle->GetEntrySlotState(0), 2);
    EXPECT_TRUE(pDriver->IsEntryHeld());

    // Under the hold an on-foot report is ignored.
    const i32 nUpdates = m_pRecorder->calls[12];
    // The reported point is 50 units away, and an accepted report would raise the update event in
    // slot 12.
    SendOnFoot(driver, OnFootAt(50.0f, 0.0f, 3.0f));
    // There is no message to wait for when a report is ignored, so the server gets time to handle
    // it before the count is compared.
    Settle();
    EXPECT_EQ(m_pRecorder->calls[12], nUpdates);

    // Kept in variables because the expected relay is built from the same values that are sent.
    const DriverSyncHeader header = DriverHeader(static_cast<u16>(nId));
    const VehicleSyncRecord record = VehicleRecord(2.5f, 0.5f, 3.25f);
    viewer.Clear();
    SendDriver(driver, header, record);
    ASSERT_TRUE(RunUntil([&] { return viewer.Find(ID_PLAYER_DRIVER_SYNC) != nullptr; }));

    EXPECT_EQ(m_pRecorder->calls[14], 1);
    EXPECT_EQ(m_pRecorder->args[14][1], nId);
    EXPECT_EQ(m_pRecorder->args[14][2], 0);
    // State 3 means seated. The confirming report gets through although the hold has not been
    // lifted.
    EXPECT_EQ(pDriver->GetEntryState(), 3);
    EXPECT_EQ(pDriver->GetVehicleId(), nId);
    EXPECT_EQ(pDriver->GetState(), CPlayer::STATE_DRIVER);
    EXPECT_EQ(pVehicle->GetEntrySlotState(0), 0);
    EXPECT_EQ(pVehicle->GetSyncer(), IdOf(driver));
    EXPECT_EQ(pVehicle->GetSyncType(), CVehicle::SYNC_DRIVER);

    // The relay: the player id, the header from the stored state and the
    // vehicle's record (the report's values, stuck byte 0).
    RakNet::BitStream expected;
    // The expected bytes are put together with the same writers as the report, but with the player
    // id in place of the leading 4-byte 0.
    CPayloadWriter writer(&expected);
    writer.WriteU8(IdOf(driver));
    WriteDriverSyncHeader(writer, header);
    WriteVehicleSyncRecord(writer, record);
    EXPECT_EQ(viewer.Find(ID_PLAYER_DRIVER_SYNC)->payload, Bytes(expected));
}

// Sends two driver reports that cannot confirm the reserved entry, one for a different vehicle and
// one for vehicle 0. Both end in a position message that puts the player on foot, and neither may
// leave its values in the player.
TEST_F(VehicleEntryTest, ReportAboutAnotherVehiclePutsThePlayerBackOnFoot)
{
    CPlayerClient& client = StandingClient("Wrong", 0.0f, 0.0f, 3.0f);
    CPlayer* pPlayer = PlayerOf(client);
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    const i32 nOther = NewVehicle(130, 4.0f, 0.0f, 3.0f);
    Request(client, static_cast<u16>(nId), 15, 1, 18);
    // Under the hold a report that does not fit is dropped without any effect, so the hold has to
    // go first for the server to act on it.
    client.Send(ID_ENTRY_HOLD_CLEAR, {});
    // Taken before the report because the player is set down 2 units above where it stood: from
    // 3.0 to 5.0.
    const f32 fZ = pPlayer->GetPositionPtr()->z;

    // A report that does not confirm the entry stores none of its values.
    DriverSyncHeader header = DriverHeader(static_cast<u16>(nOther));
    // 250 and 99 differ from the player's 100 and 0, so the checks at the end would notice if
    // either report had been stored.
    header.nHealth = 250;
    header.nArmour = 99;
    SendDriver(client, header, VehicleRecord(4.0f, 0.0f, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_SET_POSITION) != nullptr; }));
    EXPECT_EQ(pPlayer->GetEntryState(), 0);
    EXPECT_FLOAT_EQ(pPlayer->GetPositionPtr()->z, fZ + 2.0f);
    // The reservation on the vehicle really asked for is released, although the report named the
    // other one.
    EXPECT_EQ(Pool()->GetAt(nId)->GetDriverSeatState(), CVehicle::SEAT_FREE);
    EXPECT_EQ(m_pRecorder->calls[14], 0);

    // Nor does one that names no vehicle at all (back on foot where it is).
    header.nVehicleId = 0;
    // The first report has already produced a position message, so the wait has to ask for one
    // more than before.
    const size_t nPositions = client.Count(ID_SET_POSITION);
    SendDriver(client, header, VehicleRecord(4.0f, 0.0f, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return client.Count(ID_SET_POSITION) > nPositions; }));
    EXPECT_EQ(pPlayer->GetHealth(), 100);
    EXPECT_EQ(pPlayer->GetArmour(), 0);
    EXPECT_EQ(pPlayer->GetKickPending(), 0);
}

// Seat numbers 0 and 9 lie just outside the two ends of the allowed range. Each is tried with the
// hold on, where nothing happens, and with it lifted, where the entry is undone; seat 1 then shows
// the accepted case.
TEST_F(VehicleEntryTest, PassengerSeatsOutsideOneToEightPutThePlayerBackOnFoot)
{
    CPlayerClient& client = StandingClient("Rider", 0.0f, 0.0f, 3.0f);
    CPlayerClient& viewer = StandingClient("Onlooker", 4.0f, 0.0f, 3.0f);
    RunStreamerRound();
    CPlayer* pPlayer = PlayerOf(client);
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    CVehicle* pVehicle = Pool()->GetAt(nId);

    for (u8 nSeat : {u8(0), u8(9)})
    {
        SCOPED_TRACE(static_cast<int>(nSeat));
        // 11, 4, 17 asks for a passenger's place and reserves passenger seat 0 together with entry
        // slot 2. The second pass also proves that the first one freed both.
        Request(client, static_cast<u16>(nId), 11, 4, 17);
        ASSERT_EQ(pVehicle->GetPassenger(0), IdOf(client));
        // Under the hold the report is only dropped.
        SendPassenger(client, static_cast<u16>(nId), nSeat);
        // A dropped report gives no answer to wait for, so time has to pass before state 1 can be
        // taken as unchanged.
        Settle();
        EXPECT_EQ(pPlayer->GetEntryState(), 1);

        client.Send(ID_ENTRY_HOLD_CLEAR, {});
        // Counted anew in each pass, since the message of the first pass is still stored during
        // the second.
        const size_t nPositions = client.Count(ID_SET_POSITION);
        SendPassenger(client, static_cast<u16>(nId), nSeat);
        ASSERT_TRUE(RunUntil([&] { return client.Count(ID_SET_POSITION) > nPositions; }));
        EXPECT_EQ(pPlayer->GetEntryState(), 0);
        EXPECT_EQ(pVehicle->GetPassengerState(0), CVehicle::SEAT_FREE);
        EXPECT_EQ(pVehicle->GetEntrySlotState(2), 0);
    }
    // Neither number was taken as a confirmed entry, so the plugins heard of none.
    EXPECT_EQ(m_pRecorder->calls[14], 0);

    // Seat 1 is passenger seat 0: confirmed, and with no driver the
    // passenger syncs the vehicle.
    Request(client, static_cast<u16>(nId), 11, 4, 17);
    // The hold from the request is still on here: a report that fits the reserved seat is accepted
    // under it, unlike the two above.
    SendPassenger(client, static_cast<u16>(nId), 1);
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[14] == 1; }));
    // The event speaks of seat 1 where the vehicle's own passenger functions use index 0.
    EXPECT_EQ(m_pRecorder->args[14][2], 1);
    EXPECT_EQ(pPlayer->GetEntryState(), 3);
    EXPECT_EQ(pPlayer->GetState(), CPlayer::STATE_PASSENGER);
    EXPECT_EQ(pVehicle->GetPassengerState(0), CVehicle::SEAT_TAKEN);
    EXPECT_EQ(pVehicle->GetSyncType(), CVehicle::SYNC_PASSENGER);
    EXPECT_EQ(pVehicle->GetSyncer(), IdOf(client));

    // The relay: the player id and the record from the stored state.
    ASSERT_TRUE(RunUntil([&] { return viewer.Find(ID_PLAYER_PASSENGER_SYNC) != nullptr; }));
    RakNet::BitStream expected;
    CPayloadWriter writer(&expected);
    writer.WriteU8(IdOf(client));
    WritePassengerSyncRecord(writer, PassengerSyncRecord{static_cast<u16>(nId), 100, 0, 1});
    EXPECT_EQ(viewer.Find(ID_PLAYER_PASSENGER_SYNC)->payload, Bytes(expected));
}

// Deletes the vehicle from inside the server's own call to the plugins, once while the request is
// being decided and twice while a seat is being confirmed. The server must come back from the
// event without the vehicle and leave the player in entry state 0.
TEST_F(VehicleEntryTest, PluginDeletingTheVehicleInAnEntryEvent)
{
    struct SCase
    {
        const char* szName;
        i32 nSlot;
        bool bPassenger;
    };
    CPlayerClient& client = StandingClient("Deleter", 0.0f, 0.0f, 3.0f);
    CPlayer* pPlayer = PlayerOf(client);
    // Runs on across the cases because the recorder's exit count does too: 0 after the request
    // case, then 1, then 2.
    i32 nExits = 0;
    for (const SCase& c : {SCase{"request event", 13, false}, SCase{"driver's enter event", 14, false},
                           SCase{"passenger's enter event", 14, true}})
    {
        SCOPED_TRACE(c.szName);
        const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
        const i32 nDeleted = m_pRecorder->calls[29];
        // Armed before the request is sent, since the slot 13 event is raised while that request
        // is being answered.
        s_nHookVehicle = nId;
        s_nHookSlot = c.nSlot;
        m_pRecorder->pfnHook = &DeleteVehicleInEvent;

        if (c.bPassenger)
            Request(client, static_cast<u16>(nId), 11, 4, 17);
        else
            Request(client, static_cast<u16>(nId), 15, 1, 18);
        // The plugin's answer still allows the entry here, but with the vehicle gone the client
        // gets code 70, the same as for a plugin's refusal.
        if (c.nSlot == 13)
        {
            const SMessage* pRefusal = Last(client, ID_ENTER_VEHICLE_REFUSED);
            ASSERT_NE(pRefusal, nullptr);
            EXPECT_EQ(pRefusal->payload[9], 70);
        }
        else
        {
            // Wait for the event and not for a seated state: the hook deletes the vehicle within
            // it, so no lasting seat can be seen from here.
            const i32 nEntered = m_pRecorder->calls[14];
            if (c.bPassenger)
                SendPassenger(client, static_cast<u16>(nId), 1);
            else
                SendDriver(client, DriverHeader(static_cast<u16>(nId)), VehicleRecord(2.0f, 0.0f, 3.0f));
            ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[14] > nEntered; }));
            ++nExits;
        }
        Settle();
        // The hook goes before the next vehicle is created, so later events cannot reach a target
        // left over from this case.
        m_pRecorder->pfnHook = nullptr;
        s_nHookVehicle = 0;

        EXPECT_EQ(Pool()->GetAt(nId), nullptr);
        EXPECT_EQ(m_pRecorder->calls[29], nDeleted + 1);
        EXPECT_EQ(m_pRecorder->args[29][1], nId);
        EXPECT_EQ(m_pRecorder->args[29][2], 1);
        // An occupant who sat, and whom the plugins were told of, is taken
        // out by the deletion with an exit event; a refused one never sat.
        EXPECT_EQ(m_pRecorder->calls[15], nExits);
        // Before the first exit there are no exit arguments of this test to compare.
        if (nExits > 0)
        {
            EXPECT_EQ(m_pRecorder->args[15][1], nId);
        }
        EXPECT_EQ(pPlayer->GetEntryState(), 0);
        EXPECT_EQ(pPlayer->GetVehicleId(), 0);
    }
    // The server keeps serving the player.
    client.Send(ID_ENTRY_HOLD_CLEAR, {});
    // An on-foot report that is accepted again shows that none of the three deletions left the
    // player stuck in an entry.
    ReportAt(client, 1.0f, 1.0f, 3.0f);
    EXPECT_EQ(pPlayer->GetState(), CPlayer::STATE_ONFOOT);
}

// The first half leaves a vehicle the ordinary way. The second half spoils one seat record at a
// time before the player is removed, and expects the matching line in the chat while the player is
// still freed.
TEST_F(VehicleEntryTest, LeavingFreesTheSeatAndReportsBrokenRecords)
{
    CPlayerClient& client = StandingClient("Leaver", 0.0f, 0.0f, 3.0f);
    CPlayer* pPlayer = PlayerOf(client);
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    CVehicle* pVehicle = Pool()->GetAt(nId);

    // A seated driver's on-foot report is the way out: exit event, seat free,
    // sync handed on.
    SeatDriver(client, static_cast<u16>(nId));
    ASSERT_EQ(pPlayer->GetEntryState(), 3);
    // Without this the on-foot report would be ignored and the driver would stay seated.
    client.Send(ID_ENTRY_HOLD_CLEAR, {});
    ReportAt(client, 3.0f, 0.0f, 3.0f);
    EXPECT_EQ(m_pRecorder->calls[15], 1);
    EXPECT_EQ(m_pRecorder->args[15][0], IdOf(client));
    EXPECT_EQ(m_pRecorder->args[15][1], nId);
    EXPECT_EQ(pPlayer->GetEntryState(), 0);
    EXPECT_EQ(pVehicle->GetDriver(), CVehicle::NO_PLAYER);
    // Who takes the sync over is not fixed here, just that it is no longer held as a driver's.
    EXPECT_NE(pVehicle->GetSyncType(), CVehicle::SYNC_DRIVER);

    // Seat records that no longer name the player: one line each to
    // everybody; the player's own fields are cleared all the same.
    struct SCase
    {
        // szCode is the code expected in the message line, and fnBreak spoils the record that this
        // code stands for.
        const char* szCode;
        u8 nCodeA, nCodeB, nSeatKind;
        std::function<void()> fnBreak;
    };
    // The rows hand the entry slot, the driver seat and the passenger seat to id 97. The state
    // written is the one a real reservation has, so the owner is what no longer fits. The
    // functions refer to pVehicle, which stays in place through the whole loop.
    const SCase cases[] = {
        {"A9514D", 15, 1, 18, [&] { pVehicle->SetEntrySlot(0, 2, 97); }},
        {"Z1502Q", 15, 1, 18, [&] { pVehicle->SetDriver(97, CVehicle::SEAT_ENTERING); }},
        {"U5970H", 11, 4, 17, [&] { pVehicle->SetPassenger(0, 97, CVehicle::SEAT_ENTERING); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szCode);
        Request(client, static_cast<u16>(nId), c.nCodeA, c.nCodeB, c.nSeatKind);
        // The record has to be spoiled after the reservation exists and before the removal, so
        // this order of steps matters.
        ASSERT_EQ(pPlayer->GetEntryState(), 1);
        c.fnBreak();
        const size_t nLines = client.Count(ID_CLIENT_MESSAGE);
        g_pServerFunctions->RemovePlayerFromVehicle(IdOf(client));
        ASSERT_TRUE(RunUntil([&] { return client.Count(ID_CLIENT_MESSAGE) > nLines; }));
        const std::vector<u8>& line = Last(client, ID_CLIENT_MESSAGE)->payload;
        // For a player with id 3 the text sought is "3 (Leaver) 0 Broken A9514D". It is searched
        // for inside the payload because other bytes may surround it.
        const std::string strExpected = std::to_string(IdOf(client)) + " (Leaver) 0 Broken " + c.szCode;
        EXPECT_NE(std::string(line.begin(), line.end()).find(strExpected), std::string::npos);
        EXPECT_EQ(pPlayer->GetEntryState(), 0);
        EXPECT_EQ(pPlayer->GetPassengerSeat(), 255);
        // Clean the vehicle for the next case.
        pVehicle->SetEntrySlot(0, 0, CVehicle::NO_PLAYER);
        // Slot 2 and passenger seat 0 belong to the passenger row, slot 0 and the driver seat to
        // the other two. All four are reset in each pass, so no case has to know which it spoiled.
        pVehicle->SetEntrySlot(2, 0, CVehicle::NO_PLAYER);
        pVehicle->SetDriver(CVehicle::NO_PLAYER, CVehicle::SEAT_FREE);
        pVehicle->SetPassenger(0, CVehicle::NO_PLAYER, CVehicle::SEAT_FREE);
    }
    // Still the one exit from the first half: removing players who were never confirmed in their
    // seat raises no exit event.
    EXPECT_EQ(m_pRecorder->calls[15], 1);
}

// Proves the order of the two events by having the hook note, during the exit, how many deletions
// the recorder has counted so far.
TEST_F(VehicleEntryTest, DeletingTheVehicleTakesItsDriverOutFirst)
{
    CPlayerClient& client = StandingClient("Stranded", 0.0f, 0.0f, 3.0f);
    CPlayer* pPlayer = PlayerOf(client);
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    SeatDriver(client, static_cast<u16>(nId));
    ASSERT_EQ(pPlayer->GetEntryState(), 3);

    // The exit event sees the vehicle still there, before its deletion event.
    static i32 s_nDeletedCallsAtExit;
    static RecorderControl* s_pRecorder;
    // A call count cannot be -1, so this value remaining would show that no exit event came.
    s_nDeletedCallsAtExit = -1;
    s_pRecorder = m_pRecorder;
    const i32 nDeleted = m_pRecorder->calls[29];
    m_pRecorder->pfnHook = [](RecorderControl*, int32_t nSlot) {
        if (nSlot == 15)
            s_nDeletedCallsAtExit = s_pRecorder->calls[29];
    };
    // The events are raised inside this call: the hook can be taken off and the counts checked
    // directly after it, with no waiting.
    EXPECT_TRUE(Pool()->Delete(nId));
    m_pRecorder->pfnHook = nullptr;

    EXPECT_EQ(m_pRecorder->calls[15], 1);
    EXPECT_EQ(m_pRecorder->args[15][1], nId);
    // An unchanged count at the exit means that the deletion event had not come yet.
    EXPECT_EQ(s_nDeletedCallsAtExit, nDeleted);
    EXPECT_EQ(m_pRecorder->calls[29], nDeleted + 1);
    EXPECT_EQ(pPlayer->GetEntryState(), 0);
    EXPECT_EQ(pPlayer->GetVehicleId(), 0);
}

// Lets a reserved entry run out twice, the second time with a clock close to its 32-bit end. The
// entry has to last through its deadline and end one tick later in both passes.
TEST_F(VehicleEntryTest, UnconfirmedEntryRunsOutAlsoWhenItsDeadlineWrapsToZero)
{
    CPlayerClient& client = StandingClient("Slow", 0.0f, 0.0f, 3.0f);
    CPlayer* pPlayer = PlayerOf(client);
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    CVehicle* pVehicle = Pool()->GetAt(nId);

    for (bool bWrap : {false, true})
    {
        SCOPED_TRACE(bWrap ? "deadline wraps to 0" : "plain deadline");
        // Unsigned arithmetic moves the clock to 4000 before its wrap. From 10000 the step is
        // 4294953296, which brings it to 4294963296, and adding the 4000 of the deadline gives
        // exactly 0.
        if (bWrap)
            m_Server.AdvanceTime(0u - TestServer::Now() - 4000u);
        Request(client, static_cast<u16>(nId), 15, 1, 18);
        ASSERT_EQ(pPlayer->GetEntryState(), 1);
        if (bWrap)
        {
            // The wrap pass tests nothing unless the deadline really is 0. It is an ordinary
            // deadline here and must not be read as having none.
            ASSERT_EQ(pPlayer->GetEntryDeadline(), 0u);
        }
        // The clock now stands exactly on the deadline, which still counts as in time.
        m_Server.AdvanceTime(4000);
        Settle(3);
        EXPECT_EQ(pPlayer->GetEntryState(), 1);
        // One tick more and the entry is over; in the wrap pass this is the step from 0 to 1.
        m_Server.AdvanceTime(1);
        Settle(3);
        EXPECT_EQ(pPlayer->GetEntryState(), 0);
        EXPECT_EQ(pVehicle->GetDriverSeatState(), CVehicle::SEAT_FREE);
        EXPECT_EQ(pVehicle->GetEntrySlotState(0), 0);
    }
    // Nobody was seated in either pass, so running out raises no exit event.
    EXPECT_EQ(m_pRecorder->calls[15], 0);
}

// Calls the plugin function directly and checks the result without waiting. It returns 0 both when
// the player is placed and when the seat is occupied, so the entry states have to be looked at to
// tell the two apart.
TEST_F(VehicleEntryTest, PutInVehicleByPlugin)
{
    CPlayerClient& first = StandingClient("First", 0.0f, 0.0f, 3.0f);
    CPlayerClient& second = StandingClient("Second", 1.0f, 0.0f, 3.0f);
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    const i32 nWreck = NewVehicle(130, 3.0f, 0.0f, 3.0f);
    const ServerFunctionTable* pFunctions = g_pServerFunctions;

    SeatDriver(first, static_cast<u16>(nId));
    // Occupied driver seat without make room: nothing moves.
    EXPECT_EQ(pFunctions->PutPlayerInVehicle(IdOf(second), nId, 0, 0, 0), 0);
    EXPECT_EQ(PlayerOf(second)->GetEntryState(), 0);
    EXPECT_EQ(PlayerOf(first)->GetEntryState(), 3);
    // With make room the driver leaves (exit event) and the new one is
    // reserved with the instant form.
    EXPECT_EQ(pFunctions->PutPlayerInVehicle(IdOf(second), nId, 0, 1, 1), 0);
    EXPECT_EQ(m_pRecorder->calls[15], 1);
    EXPECT_EQ(PlayerOf(first)->GetEntryState(), 0);
    EXPECT_EQ(PlayerOf(second)->GetEntryState(), 1);
    // This reservation runs for 2000, half of what a client's own request gets.
    EXPECT_EQ(PlayerOf(second)->GetEntryDeadline(), TestServer::Now() + 2000);
    // Plugins are already given the vehicle and the seat while the entry is only reserved.
    EXPECT_EQ(pFunctions->GetPlayerVehicleId(IdOf(second)), nId);
    EXPECT_EQ(pFunctions->GetPlayerInVehicleSlot(IdOf(second)), 0);
    // A passenger seat past 3, and a wrecked vehicle.
    EXPECT_EQ(pFunctions->PutPlayerInVehicle(IdOf(first), nId, 4, 0, 0), 0);
    // The wreck stands apart from the first vehicle so that blowing it up leaves the seats tested
    // there alone; it is the case that answers -2.
    Pool()->GetAt(nWreck)->Explode(-1, true);
    EXPECT_EQ(pFunctions->PutPlayerInVehicle(IdOf(first), nWreck, 0, 0, 0), -2);
    // Seat 2 of class 0: passenger seat 1.
    EXPECT_EQ(pFunctions->PutPlayerInVehicle(IdOf(first), nId, 2, 0, 0), 0);
    // Plugins see seat numbers that count the driver as 0, so passenger seat 1 is given back as 2.
    EXPECT_EQ(pFunctions->GetPlayerInVehicleSlot(IdOf(first)), 2);
    EXPECT_EQ(pFunctions->GetPlayerVehicleEntryState(IdOf(first)), 1);
    // Vehicle 0, and on the next line player 150, are answered with 0 as well, so 0 does not
    // promise that anybody was moved.
    EXPECT_EQ(pFunctions->PutPlayerInVehicle(IdOf(first), 0, 0, 0, 0), 0);
    EXPECT_EQ(pFunctions->PutPlayerInVehicle(150, nId, 0, 0, 0), 0);
}

// While a player stands on a vehicle the reported position is an offset from it. The server has to
// keep the resulting place in the world but pass the offset on to the viewers.
TEST_F(VehicleEntryTest, StandingOnAVehicleFollowsIt)
{
    CPlayerClient& client = StandingClient("Roof", 10.0f, 10.0f, 10.0f);
    CPlayerClient& viewer = StandingClient("Below", 12.0f, 10.0f, 10.0f);
    RunStreamerRound();
    const i32 nId = NewVehicle(130, 10.0f, 10.0f, 10.0f);
    // The offset is 1 above the vehicle at (10, 10, 10), so the stored position becomes (10, 10,
    // 11).
    OnFootSyncRecord record = OnFootAt(0.0f, 0.0f, 1.0f);
    record.nContactId = static_cast<u16>(nId);
    const i32 nUpdates = m_pRecorder->calls[12];
    viewer.Clear();
    SendOnFoot(client, record);
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[12] > nUpdates; }));
    const CVector& vecPosition = *PlayerOf(client)->GetPositionPtr();
    EXPECT_FLOAT_EQ(vecPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(vecPosition.y, 10.0f);
    EXPECT_FLOAT_EQ(vecPosition.z, 11.0f);
    EXPECT_EQ(g_pServerFunctions->GetPlayerStandingOnVehicle(IdOf(client)), nId);
    // The sender has the vehicle: the viewers get the offset and the contact.
    ASSERT_TRUE(RunUntil([&] { return viewer.Find(ID_PLAYER_ONFOOT_SYNC) != nullptr; }));
    OnFootSyncRecord relayed = record;
    // The relayed copy is expected with ammo 0; the remaining fields are as sent, offset and
    // contact included.
    relayed.nAmmo = 0;
    EXPECT_EQ(viewer.Find(ID_PLAYER_ONFOOT_SYNC)->payload, RelayPayload(IdOf(client), relayed));

    // A contact that names no vehicle counts as none.
    record.nContactId = 999;
    SendOnFoot(client, record);
    ASSERT_TRUE(RunUntil([&] { return PlayerOf(client)->GetContactId() == 0; }));
    // Plugins get -1 for standing on nothing, whereas the player's own contact id is 0.
    EXPECT_EQ(g_pServerFunctions->GetPlayerStandingOnVehicle(IdOf(client)), -1);
}

namespace
{
// The vehicle events in the order the plugins heard them: slot, first and
// second argument.
struct SEvent
{
    i32 nSlot, nArg0, nArg1;
    // Lets whole event lists be compared at once and single events be counted.
    bool operator==(const SEvent&) const = default;
};
// Filled by the hook and outliving each test, so it is emptied in SetUp and again once both
// occupants are seated.
std::vector<SEvent> s_Events;
// Names the vehicle the hook is to delete in an exit event; 0 means none, and the hook sets it
// back to 0 after deleting.
i32 s_nDeleteInFirstExit = 0;

void LogVehicleEvents(RecorderControl* pControl, int32_t nSlot)
{
    // Keeps the death, exit, position, respawn and deletion events. Others, such as the updates
    // from on-foot reports, would make the exact comparisons below fail.
    if (nSlot != 11 && nSlot != 15 && nSlot != 19 && nSlot != 21 && nSlot != 29)
        return;
    // Recorded before any deletion, because deleting raises further events that come back into
    // this function; this way the log keeps the order in which they began.
    s_Events.push_back({nSlot, pControl->args[nSlot][0], pControl->args[nSlot][1]});
    if (nSlot == 15 && s_nDeleteInFirstExit != 0)
    {
        g_pServer->GetVehiclePool()->Delete(s_nDeleteInFirstExit);
        s_nDeleteInFirstExit = 0;
    }
}
} // namespace

// A driver and a passenger in one vehicle, for the ways the server takes
// them out.
class VehicleExitTest : public VehicleEntryTest
{
protected:
    void SetUp() override
    {
        VehicleEntryTest::SetUp();
        s_Events.clear();
        s_nDeleteInFirstExit = 0;
    }
    void TearDown() override
    {
        // The hook is taken off before the base class tears down, so events raised meanwhile are
        // not logged and a test that stopped at a fatal assertion leaves no hook behind.
        if (m_pRecorder)
            m_pRecorder->pfnHook = nullptr;
        VehicleEntryTest::TearDown();
    }

    // Seats the driver, then the passenger in passenger seat 0.
    i32 SeatBoth(CPlayerClient& driver, CPlayerClient& passenger)
    {
        // The driver goes first so that it becomes the syncer; a passenger in a vehicle without a
        // driver would take the sync.
        const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
        SeatDriver(driver, static_cast<u16>(nId));
        Request(passenger, static_cast<u16>(nId), 11, 4, 17);
        // The driver's entry has already been counted in slot 14, so the wait must ask for one
        // more.
        const i32 nEntered = m_pRecorder->calls[14];
        SendPassenger(passenger, static_cast<u16>(nId), 1);
        EXPECT_TRUE(RunUntil([&] { return m_pRecorder->calls[14] > nEntered; }));
        EXPECT_EQ(PlayerOf(driver)->GetEntryState(), 3);
        EXPECT_EQ(PlayerOf(passenger)->GetEntryState(), 3);
        // Emptied and hooked after both are seated, so the log starts with the action under test.
        s_Events.clear();
        m_pRecorder->pfnHook = &LogVehicleEvents;
        return nId;
    }

    // Leaves out deletions and the like, so the order of the exits can be compared in cases that
    // also raise other events.
    std::vector<SEvent> ExitEvents() const
    {
        std::vector<SEvent> exits;
        for (const SEvent& e : s_Events)
            if (e.nSlot == 15)
                exits.push_back(e);
        return exits;
    }
};

// Puts a fresh pair into a fresh vehicle for each action and expects the same outcome: two exit
// events, driver before passenger, and both players free. What follows depends on whether the
// vehicle outlived the action.
TEST_F(VehicleExitTest, RespawnEjectAndDeletionTakeTheOccupantsOut)
{
    CPlayerClient& driver = StandingClient("Pilot", 0.0f, 0.0f, 3.0f);
    CPlayerClient& passenger = StandingClient("Rider", 1.0f, 0.0f, 3.0f);
    const i32 nDriver = IdOf(driver);
    const i32 nPassenger = IdOf(passenger);

    enum EAction
    {
        RESPAWN,
        EJECT,
        WORLD,
        DELETE,
        DRIVER_WORLD
    };
    struct SCase
    {
        const char* szName;
        EAction eAction;
        bool bDeleteInExit;
    };
    const SCase cases[] = {
        {"respawn", RESPAWN, false},
        {"respawn, deleted in the first exit event", RESPAWN, true},
        {"position set with eject", EJECT, false},
        {"position set with eject, deleted in the first exit event", EJECT, true},
        {"world change", WORLD, false},
        {"world change, deleted in the first exit event", WORLD, true},
        {"deletion", DELETE, false},
        // The driver's own update leaves the vehicle and finds it gone.
        {"driver's world change, deleted in its exit event", DRIVER_WORLD, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const i32 nId = SeatBoth(driver, passenger);
        // These values are read before the action, since the checks below ask for a change and not
        // for fixed numbers.
        const u16 nSpawnCounter = Pool()->GetAt(nId)->GetSpawnCounter();
        const size_t nDriverPositions = driver.Count(ID_SET_POSITION);
        const size_t nPassengerPositions = passenger.Count(ID_SET_POSITION);
        // Armed after SeatBoth because the vehicle's id is not known earlier.
        s_nDeleteInFirstExit = c.bDeleteInExit ? nId : 0;

        switch (c.eAction)
        {
        case RESPAWN:
            // The result is 1 also in the row where the plugin deletes the vehicle half way
            // through.
            EXPECT_EQ(g_pServerFunctions->RespawnVehicle(nId), 1);
            break;
        case EJECT:
            EXPECT_EQ(g_pServerFunctions->SetVehiclePosition(nId, 20.0f, 0.0f, 3.0f, 1), 1);
            break;
        case WORLD:
            EXPECT_EQ(g_pServerFunctions->SetVehicleWorld(nId, 2), 1);
            break;
        case DELETE:
            EXPECT_EQ(g_pServerFunctions->DeleteVehicle(nId), 1);
            break;
        case DRIVER_WORLD:
            // Just the driver changes world; the passenger's exit comes from the deletion in the
            // driver's exit event. The driver then stays in world 2, so a row placed after this
            // one would have its request refused as being in another world.
            EXPECT_EQ(g_pServerFunctions->SetPlayerWorld(nDriver, 2), 1);
            break;
        }

        // Driver first, then the passenger, each once, whatever the plugin
        // did to the vehicle in between.
        EXPECT_EQ(ExitEvents(), (std::vector<SEvent>{{15, nDriver, nId}, {15, nPassenger, nId}}));
        for (CPlayerClient* pClient : {&driver, &passenger})
        {
            CPlayer* pPlayer = PlayerOf(*pClient);
            ASSERT_NE(pPlayer, nullptr);
            EXPECT_EQ(pPlayer->GetEntryState(), 0);
            EXPECT_EQ(pPlayer->GetVehicleId(), 0);
        }

        // Looked up again after the action, because the exit event may have deleted the vehicle.
        CVehicle* pVehicle = Pool()->GetAt(nId);
        const bool bGone = c.bDeleteInExit || c.eAction == DELETE;
        EXPECT_EQ(pVehicle == nullptr, bGone);
        if (bGone)
        {
            // The exits come before the deletion event, which comes once;
            // a vehicle deleted while ejecting is not moved on.
            ASSERT_FALSE(s_Events.empty());
            EXPECT_EQ(s_Events.back(), (SEvent{29, 1, nId}));
            // The deletion asked for by the action and the one by the plugin must not both be
            // announced.
            EXPECT_EQ(std::count(s_Events.begin(), s_Events.end(), SEvent{29, 1, nId}), 1);
            EXPECT_EQ(std::count_if(s_Events.begin(), s_Events.end(), [](const SEvent& e) { return e.nSlot == 19; }), 0);
        }
        else
        {
            EXPECT_EQ(pVehicle->GetDriver(), CVehicle::NO_PLAYER);
            EXPECT_EQ(pVehicle->GetPassenger(0), CVehicle::NO_PLAYER);
            EXPECT_EQ(pVehicle->GetPassengerState(0), CVehicle::SEAT_FREE);
        }
        // A respawn cut short by a deletion has no respawn event, and waiting for one would run
        // into the time limit.
        if (c.eAction == RESPAWN && !bGone)
        {
            EXPECT_EQ(pVehicle->GetSyncer(), CVehicle::NO_PLAYER);
            // The cast makes the sum wrap like the 16-bit counter does: 65535 is followed by 0.
            EXPECT_EQ(pVehicle->GetSpawnCounter(), static_cast<u16>(nSpawnCounter + 1));
            // The respawn event follows in the vehicle's pass.
            ASSERT_TRUE(RunUntil([&] { return !s_Events.empty() && s_Events.back() == SEvent{21, nId, 0}; }));
        }
        if (c.eAction == EJECT)
        {
            // Each occupant is told its position, until a plugin deletes the
            // vehicle: its destruction takes the rest out. The position
            // event comes after both exits.
            ASSERT_TRUE(RunUntil([&] {
                return driver.Count(ID_SET_POSITION) > nDriverPositions &&
                       (bGone || passenger.Count(ID_SET_POSITION) > nPassengerPositions);
            }));
            if (!bGone)
            {
                // Two exits and the position event make three; anything more would mean an
                // occupant was taken out twice.
                ASSERT_EQ(s_Events.size(), 3u);
                EXPECT_EQ(s_Events[2], (SEvent{19, nId, 2}));
                EXPECT_FLOAT_EQ(pVehicle->GetPositionPtr()->x, 20.0f);
            }
        }
        // Off before the cleanup, so the deletion below is not logged as part of the case.
        m_pRecorder->pfnHook = nullptr;
        if (pVehicle)
            Pool()->Delete(nId);
        // Back on foot for the next case.
        driver.Send(ID_ENTRY_HOLD_CLEAR, {});
        passenger.Send(ID_ENTRY_HOLD_CLEAR, {});
        ReportAt(driver, 0.0f, 0.0f, 3.0f);
        ReportAt(passenger, 1.0f, 0.0f, 3.0f);
    }
}

// The driver leaves while the passenger stays. The hook looks at the vehicle during the exit event
// to prove that the plugins already find the passenger as its syncer by then.
TEST_F(VehicleExitTest, LeavingDriverHandsTheSyncToThePassengerBeforeItsExitEvent)
{
    CPlayerClient& driver = StandingClient("Pilot", 0.0f, 0.0f, 3.0f);
    CPlayerClient& passenger = StandingClient("Rider", 1.0f, 0.0f, 3.0f);
    const i32 nDriver = IdOf(driver);
    const i32 nPassenger = IdOf(passenger);

    struct SCase
    {
        const char* szName;
        bool bDeath;
    };
    // The death row stands last because nothing in the loop spawns the driver again.
    for (const SCase& c : {SCase{"on-foot report", false}, SCase{"death", true}})
    {
        SCOPED_TRACE(c.szName);
        const i32 nId = SeatBoth(driver, passenger);
        CVehicle* pVehicle = Pool()->GetAt(nId);
        ASSERT_EQ(pVehicle->GetSyncer(), nDriver);
        const size_t nReleases = driver.Count(ID_VEHICLE_SYNC_RELEASE);
        const size_t nAssigns = passenger.Count(ID_VEHICLE_SYNC_ASSIGN);

        // Static for the same reason as in the earlier test: the hook is a function without
        // captures.
        static u8 s_nSyncerAtExit;
        static i32 s_nVehicle;
        s_nSyncerAtExit = 0;
        s_nVehicle = nId;
        // The lookup needs the vehicle to exist during the exit event. It does, because no
        // deletion is armed in this test.
        m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
            LogVehicleEvents(pControl, nSlot);
            if (nSlot == 15)
                s_nSyncerAtExit = g_pServer->GetVehiclePool()->GetAt(s_nVehicle)->GetSyncer();
        };
        // A death takes the driver out even though the hold is still on, while the on-foot way
        // needs it lifted first.
        if (c.bDeath)
            driver.Send(ID_DEATH, {0, 255, 0});
        else
        {
            driver.Send(ID_ENTRY_HOLD_CLEAR, {});
            SendOnFoot(driver, OnFootAt(0.0f, 0.0f, 3.0f));
        }
        ASSERT_TRUE(RunUntil([&] { return !ExitEvents().empty(); }));
        // Gives a wrong second exit event time to arrive before the list is compared with exactly
        // one.
        Settle();
        m_pRecorder->pfnHook = nullptr;

        EXPECT_EQ(ExitEvents(), (std::vector<SEvent>{{15, nDriver, nId}}));
        EXPECT_EQ(s_nSyncerAtExit, nPassenger);
        EXPECT_EQ(pVehicle->GetSyncer(), nPassenger);
        EXPECT_EQ(pVehicle->GetSyncType(), CVehicle::SYNC_PASSENGER);
        EXPECT_EQ(pVehicle->GetDriver(), CVehicle::NO_PLAYER);
        EXPECT_EQ(pVehicle->GetDriverSeatState(), CVehicle::SEAT_FREE);
        // Losing the sync is told to the driver and gaining it to the passenger, as two separate
        // messages.
        EXPECT_TRUE(RunUntil([&] {
            return driver.Count(ID_VEHICLE_SYNC_RELEASE) > nReleases && passenger.Count(ID_VEHICLE_SYNC_ASSIGN) > nAssigns;
        }));
        if (c.bDeath)
        {
            // The exit event comes before the death event.
            std::vector<SEvent> events;
            std::copy_if(s_Events.begin(), s_Events.end(), std::back_inserter(events),
                         [](const SEvent& e) { return e.nSlot == 11 || e.nSlot == 15; });
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].nSlot, 15);
            EXPECT_EQ(events[1].nSlot, 11);
            EXPECT_EQ(events[1].nArg0, nDriver);
        }
        // The passenger is still seated, so this also takes it out; the lines after it put it back
        // on foot for the next case.
        Pool()->Delete(nId);
        passenger.Send(ID_ENTRY_HOLD_CLEAR, {});
        ReportAt(passenger, 1.0f, 0.0f, 3.0f);
    }
}

// Decodes the handling messages a client received, so the tests can compare whole lists of
// entries, including how they were split into messages.
class HandlingRulesRoadTest : public VehicleEntryTest
{
protected:
    // The entries of every 220 the client received, in order.
    struct SEntry
    {
        // The key is a model id, or a vehicle id plus 10000, or 0 when every rule is reset.
        u32 nKey;
        // Rule 0 stands for the key's rules as a whole and appears here with the reset value.
        u32 nRule;
        // The raw 32 bits: most rules carry a float's bit pattern, but rule 12 carries a whole
        // number.
        u32 nValue;
        bool operator==(const SEntry&) const = default;
    };
    static std::vector<std::vector<SEntry>> Batches(const CPlayerClient& client)
    {
        std::vector<std::vector<SEntry>> batches;
        for (size_t i = 0; i < client.Count(ID_HANDLING_RULES); ++i)
        {
            const std::vector<u8>& p = client.Find(ID_HANDLING_RULES, i)->payload;
            std::vector<SEntry> entries;
            for (size_t n = 0; n < p[0]; ++n)
            {
                // Behind the count byte each entry takes 7 bytes: two of key, high byte first, one
                // of rule and four of value. Entry 2 therefore starts at 15.
                const size_t at = 1 + n * 7;
                entries.push_back({static_cast<u32>((p[at] << 8) | p[at + 1]), p[at + 2], GetU32(p, at + 3)});
            }
            // Catches bytes left over behind the last entry; a full message of 20 entries is 141
            // bytes long.
            EXPECT_EQ(p.size(), 1 + entries.size() * 7);
            batches.push_back(entries);
        }
        return batches;
    }
};

// Twenty rules for one model and one for another make 21 entries, one more than a message holds,
// so the last must arrive in a second message.
TEST_F(HandlingRulesRoadTest, JoiningPlayerGetsTheModelRulesInBatchesOfTwenty)
{
    for (i32 nRule = 1; nRule <= 20; ++nRule)
        ASSERT_TRUE(Pool()->SetHandlingRule(131, nRule, nRule));
    // Set last and for the lower model id, so it shows that the order sent is that of the keys and
    // not that of setting.
    ASSERT_TRUE(Pool()->SetHandlingRule(130, 33, 0.5));
    // The client joins after the rules are set, so what it receives can only come from joining.
    CPlayerClient& client = JoinedClient("Late");
    ASSERT_TRUE(RunUntil([&] { return client.Count(ID_HANDLING_RULES) == 2; }));
    const auto batches = Batches(client);
    ASSERT_EQ(batches[0].size(), 20u);
    ASSERT_EQ(batches[1].size(), 1u);
    // (key, rule) order: model 130 first.
    EXPECT_EQ(batches[0][0], (SEntry{130, 33, 0x3F000000u}));
    EXPECT_EQ(batches[0][1], (SEntry{131, 1, 0x3F800000u}));
    // The first message holds the one rule of model 130 and rules 1 to 19 of model 131, which
    // leaves rule 20.
    EXPECT_EQ(batches[1][0], (SEntry{131, 20, std::bit_cast<u32>(20.0f)}));
}

// Makes a run of calls of which seven change something, and expects exactly those seven messages
// in order. The results alone do not show this, since most ignored calls return 1 too.
TEST_F(HandlingRulesRoadTest, ChangesAndResetsReachThePlayers)
{
    CPlayerClient& near = StandingClient("Near", 0.0f, 0.0f, 3.0f);
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    CVehicle* pVehicle = Pool()->GetAt(nId);
    const ServerFunctionTable* pFunctions = g_pServerFunctions;
    const u32 nKey = static_cast<u32>(nId + 10000);

    // Rule 34 is past the last one and is ignored despite the 1, as the query two lines below
    // shows; model 237 likewise leads to no message.
    EXPECT_EQ(pFunctions->SetModelHandlingRule(130, 34, 1.0), 1);
    EXPECT_EQ(pFunctions->SetModelHandlingRule(237, 1, 1.0), 1);
    EXPECT_EQ(pFunctions->IsModelHandlingRuleSet(130, 34), 0);
    // Nothing was set for model 150, so neither reset has anything to send.
    EXPECT_EQ(pFunctions->ResetModelHandling(150), 1);
    EXPECT_EQ(pFunctions->ResetModelHandlingRule(150, 1), 1);
    // Rule 12 holds whole numbers: 4.9 is cut to 4 and sent as the integer 4, not as a float.
    EXPECT_EQ(pFunctions->SetModelHandlingRule(130, 12, 4.9), 1);
    EXPECT_EQ(pFunctions->SetVehicleHandlingRule(nId, 1, 1000.1), 1);
    EXPECT_EQ(pFunctions->SetVehicleHandlingRule(nId, 0, 1.0), 1);
    EXPECT_EQ(pFunctions->SetVehicleHandlingRule(0, 1, 1.0), 0);
    // The value is kept as a float, so it has to be compared with 1000.1f widened again; the
    // double 1000.1 would differ.
    EXPECT_DOUBLE_EQ(pFunctions->GetVehicleHandlingRule(nId, 1), static_cast<f64>(1000.1f));
    // The vehicle has no rule 12 of its own and falls back on its model's 4.
    EXPECT_DOUBLE_EQ(pFunctions->GetVehicleHandlingRule(nId, 12), 4.0);
    EXPECT_EQ(pFunctions->ResetVehicleHandlingRule(nId, 1), 1);
    // The second reset finds the rule already gone and sends nothing, and the same goes for the
    // repeated reset of the whole vehicle below.
    EXPECT_EQ(pFunctions->ResetVehicleHandlingRule(nId, 1), 1);
    EXPECT_EQ(pFunctions->SetVehicleHandlingRule(nId, 2, 2.0), 1);
    EXPECT_EQ(pFunctions->ResetVehicleHandling(nId), 1);
    EXPECT_EQ(pFunctions->ResetVehicleHandling(nId), 1);
    EXPECT_EQ(pFunctions->ResetModelHandlingRule(130, 12), 1);
    EXPECT_EQ(pFunctions->ResetAllVehicleHandling(), 1);
    ASSERT_TRUE(RunUntil([&] { return near.Count(ID_HANDLING_RULES) == 7; }));
    // An eighth message would still arrive in this time and make the comparison fail.
    Settle();

    const std::vector<std::vector<SEntry>> expected = {
        {{130, 12, 4}},
        {{nKey, 1, std::bit_cast<u32>(1000.1f)}},
        {{nKey, 1, HandlingRules::RESET_VALUE}},
        {{nKey, 2, std::bit_cast<u32>(2.0f)}},
        {{nKey, 0, HandlingRules::RESET_VALUE}},
        {{130, 12, HandlingRules::RESET_VALUE}},
        {{0, 0, HandlingRules::RESET_VALUE}},
    };
    EXPECT_EQ(Batches(near), expected);
    EXPECT_TRUE(pVehicle->GetHandlingMap().empty());

    // Rule 31 follows server option bit 128 until it is set.
    g_pServer->SetOption(128, true);
    EXPECT_DOUBLE_EQ(pFunctions->GetModelHandlingRule(130, 31), 1.0);
    g_pServer->SetOption(128, false);
    EXPECT_DOUBLE_EQ(pFunctions->GetModelHandlingRule(130, 31), 0.0);
    // 0.5 is neither of the two values the option gives, so reading it back proves that the rule's
    // own value now counts.
    pFunctions->SetModelHandlingRule(130, 31, 0.5);
    EXPECT_DOUBLE_EQ(pFunctions->GetModelHandlingRule(130, 31), 0.5);
}

// A vehicle's own rules are not part of what a joining player gets; they have to follow the
// message that creates the vehicle, on streaming in and again after a respawn.
TEST_F(HandlingRulesRoadTest, VehicleRulesFollowEveryStreamIn)
{
    CPlayerClient& first = StandingClient("Here", 0.0f, 0.0f, 3.0f);
    const i32 nId = NewVehicle(130, 2.0f, 0.0f, 3.0f);
    ASSERT_TRUE(Pool()->SetInstHandlingRule(Pool()->GetAt(nId), 5, 1.5));
    // The nearby client already has the vehicle, so the change reaches it at once and without a
    // new creation.
    ASSERT_TRUE(RunUntil([&] { return first.Count(ID_HANDLING_RULES) == 1; }));

    // Far away first, so that the vehicle streams out for it.
    CPlayerClient& second = StandingClient("There", 600.0f, 0.0f, 3.0f);
    RunStreamerRound();
    ASSERT_FALSE(g_pServer->GetStreamer()->IsVehicleStreamedFor(PlayerOf(second), Pool()->GetAt(nId)));
    // Emptied while the vehicle is out of range, so the messages found below belong to the
    // streaming in.
    second.Clear();
    ReportAt(second, 3.0f, 0.0f, 3.0f);
    RunStreamerRound();
    ASSERT_TRUE(RunUntil([&] { return second.Count(ID_HANDLING_RULES) == 1; })) << ::testing::PrintToString(second.Ids());
    const std::vector<u32> ids = second.Ids();
    const auto create = std::find(ids.begin(), ids.end(), static_cast<u32>(ID_VEHICLE_CREATE));
    ASSERT_NE(create, ids.end());
    // The creation might be the last message, and the next line reads the one behind it.
    ASSERT_NE(create + 1, ids.end());
    // Directly behind the creation, with no other message between.
    EXPECT_EQ(*(create + 1), static_cast<u32>(ID_HANDLING_RULES));
    EXPECT_EQ(Batches(second)[0][0], (SEntry{static_cast<u32>(nId + 10000), 5, std::bit_cast<u32>(1.5f)}));

    // The vehicle's own rules survive a respawn and follow its new creation.
    first.Clear();
    Pool()->GetAt(nId)->Respawn();
    ASSERT_TRUE(RunUntil([&] { return first.Count(ID_HANDLING_RULES) == 1; }));
    const std::vector<u32> again = first.Ids();
    const auto recreate = std::find(again.begin(), again.end(), static_cast<u32>(ID_VEHICLE_CREATE));
    ASSERT_NE(recreate, again.end());
    ASSERT_NE(recreate + 1, again.end());
    EXPECT_EQ(*(recreate + 1), static_cast<u32>(ID_HANDLING_RULES));
    // The rule is still set in the pool too, so the message was not a last copy of something the
    // respawn had dropped.
    EXPECT_TRUE(Pool()->IsInstHandlingRuleSet(Pool()->GetAt(nId), 5));
}
