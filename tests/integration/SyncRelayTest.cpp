// The state-report road through real clients: intake, checks, relays to the
// viewers only, away detection and deletion inside the report's event.
#include "SyncFixture.h"

namespace
{
OnFootSyncRecord DistinctRecord()
{
    OnFootSyncRecord record{};
    record.fPosition[0] = 12.5f;
    record.fPosition[1] = -7.25f;
    record.fPosition[2] = 3.0f;
    record.fHeading = 1.5f;
    record.fSpeed[0] = 0.25f;
    record.fSpeed[1] = -0.5f;
    record.fSpeed[2] = 0.125f;
    record.nKeys = 0x0201;
    record.nAmmo = 7;
    record.nHealth = 90;
    record.nArmour = 0;
    record.nStateByteA = 0xA1;
    record.nStateByteB = 0xB2;
    record.nWeapon = 0;
    record.nStateByteC = 0xC3;
    return record;
}
} // namespace

TEST_F(SyncTest, OnFootReportReachesTheViewerAsRebuiltAndNotTheSender)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    CPlayer* pAlpha = PlayerOf(alpha);
    CPlayer* pBeta = PlayerOf(beta);
    // Both spawned at the same point: each streamed the other in (156).
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_STREAM_IN) && beta.Find(ID_PLAYER_STREAM_IN); }));
    EXPECT_EQ(GetU32(beta.Find(ID_PLAYER_STREAM_IN)->payload, 0), KeyOf(alpha));
    EXPECT_TRUE(g_pServer->GetStreamer()->IsPlayerStreamedFor(pBeta, pAlpha));
    alpha.Clear();
    beta.Clear();

    // A contact id whose vehicle does not exist counts as no contact.
    OnFootSyncRecord sent = DistinctRecord();
    sent.nContactId = 5;
    SendOnFoot(alpha, sent);
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_ONFOOT_SYNC) != nullptr; }));

    OnFootSyncRecord expected = sent;
    expected.nContactId = 0;
    EXPECT_EQ(beta.Find(ID_PLAYER_ONFOOT_SYNC)->payload, RelayPayload(IdOf(alpha), expected));
    EXPECT_EQ(pAlpha->GetHealth(), 90);
    EXPECT_EQ(m_pRecorder->args[12][0], IdOf(alpha));
    EXPECT_EQ(m_pRecorder->args[12][1], 0);

    // Two reports taken in before one pass: only the later goes out. Kept
    // in one frame by sending both and letting one frame receive them.
    beta.Clear();
    OnFootSyncRecord second = sent;
    second.fPosition[0] = 20.0f;
    second.nHealth = 80;
    SendOnFoot(alpha, sent);
    SendOnFoot(alpha, second);
    ASSERT_TRUE(RunUntil([&] { return pAlpha->GetHealth() == 80; }));
    Settle();
    const SMessage* pLast = beta.Find(ID_PLAYER_ONFOOT_SYNC, beta.Count(ID_PLAYER_ONFOOT_SYNC) - 1);
    ASSERT_NE(pLast, nullptr);
    expected = second;
    expected.nContactId = 0;
    EXPECT_EQ(pLast->payload, RelayPayload(IdOf(alpha), expected));
    EXPECT_EQ(alpha.Count(ID_PLAYER_ONFOOT_SYNC), 0u);

    // A short report is dropped whole: no event, no relay.
    beta.Clear();
    const i32 nCalls = m_pRecorder->calls[12];
    std::vector<u8> shortPayload = OnFootPayload(sent);
    shortPayload.resize(30);
    alpha.Send(ID_ONFOOT_SYNC, shortPayload);
    Settle();
    EXPECT_EQ(m_pRecorder->calls[12], nCalls);
    EXPECT_EQ(beta.Count(ID_PLAYER_ONFOOT_SYNC), 0u);
}

TEST_F(SyncTest, AimReportRelaysBothRecords)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_STREAM_IN) != nullptr; }));

    OnFootSyncRecord record = DistinctRecord();
    AimSyncRecord aim{{1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f}};
    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    writer.WriteU32(0);
    WriteOnFootSyncRecord(writer, record);
    WriteAimSyncRecord(writer, aim);
    alpha.Send(ID_AIM_SYNC, Bytes(stream));
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_AIM_SYNC) != nullptr; }));

    RakNet::BitStream expected;
    CPayloadWriter expectedWriter(&expected);
    expectedWriter.WriteU8(IdOf(alpha));
    WriteOnFootSyncRecord(expectedWriter, record);
    WriteAimSyncRecord(expectedWriter, aim);
    EXPECT_EQ(beta.Find(ID_PLAYER_AIM_SYNC)->payload, Bytes(expected));
    EXPECT_EQ(m_pRecorder->args[12][1], 1);
}

TEST_F(SyncTest, StreamInAt320StaysTo340AndLeavesBeyondWithLookAhead)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    CPlayer* pAlpha = PlayerOf(alpha);
    CPlayer* pBeta = PlayerOf(beta);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    ReportAt(alpha, 0.0f, 0.0f, 10.0f);

    // Far apart: both go out at the next round (157 each).
    ReportAt(beta, 400.0f, 0.0f, 10.0f);
    alpha.Clear();
    beta.Clear();
    RunStreamerRound();
    EXPECT_EQ(alpha.Count(ID_PLAYER_STREAM_OUT), 1u);
    EXPECT_EQ(beta.Count(ID_PLAYER_STREAM_OUT), 1u);
    EXPECT_FALSE(pStreamer->IsPlayerStreamedFor(pAlpha, pBeta));
    EXPECT_FALSE(pStreamer->IsPlayerStreamedFor(pBeta, pAlpha));

    // Exactly 320: in, both ways.
    ReportAt(beta, 320.0f, 0.0f, 10.0f);
    alpha.Clear();
    beta.Clear();
    RunStreamerRound();
    ASSERT_EQ(alpha.Count(ID_PLAYER_STREAM_IN), 1u);
    EXPECT_EQ(GetU32(alpha.Find(ID_PLAYER_STREAM_IN)->payload, 0), KeyOf(beta));
    EXPECT_EQ(beta.Count(ID_PLAYER_STREAM_IN), 1u);

    // Exactly 340: still in; relays flow.
    ReportAt(beta, 340.0f, 0.0f, 10.0f);
    alpha.Clear();
    beta.Clear();
    RunStreamerRound();
    EXPECT_EQ(alpha.Count(ID_PLAYER_STREAM_OUT), 0u);
    EXPECT_EQ(beta.Count(ID_PLAYER_STREAM_OUT), 0u);
    ReportAt(beta, 340.0f, 0.0f, 10.0f);
    EXPECT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_ONFOOT_SYNC) != nullptr; }));

    // 340.5: out at the next round, and its reports reach nobody.
    ReportAt(beta, 340.5f, 0.0f, 10.0f);
    alpha.Clear();
    beta.Clear();
    RunStreamerRound();
    EXPECT_EQ(alpha.Count(ID_PLAYER_STREAM_OUT), 1u);
    EXPECT_EQ(beta.Count(ID_PLAYER_STREAM_OUT), 1u);
    alpha.Clear();
    ReportAt(beta, 340.5f, 0.0f, 10.0f);
    Settle();
    EXPECT_EQ(alpha.Count(ID_PLAYER_ONFOOT_SYNC), 0u);

    // 360 away but heading for Alpha: position + 40 x mean speed lies within
    // 320, so the pair is streamed in although still 360 apart.
    OnFootSyncRecord moving = OnFootAt(360.0f, 0.0f, 10.0f);
    moving.fSpeed[0] = -2.5f;
    for (int i = 0; i < 5; ++i)
    {
        const i32 nCalls = m_pRecorder->calls[12];
        SendOnFoot(beta, moving);
        ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[12] > nCalls; }));
    }
    EXPECT_EQ(pBeta->GetMeanSpeed().x, -2.5f);
    alpha.Clear();
    RunStreamerRound();
    EXPECT_EQ(alpha.Count(ID_PLAYER_STREAM_IN), 1u);
    EXPECT_TRUE(pStreamer->IsPlayerStreamedFor(pAlpha, pBeta));
}

TEST_F(SyncTest, HealthRiseIsIgnoredUntilAcknowledgedThenKickedBeforeAnyRelay)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    CPlayer* pAlpha = PlayerOf(alpha);
    const u8 nAlpha = IdOf(alpha);
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_STREAM_IN) != nullptr; }));

    // The server changes the health (stamped); the client has not echoed it.
    const u32 nStamp = pAlpha->StampServerChange(0);
    OnFootSyncRecord raised = OnFootAt(0.0f, 0.0f, 10.0f);
    raised.nHealth = 120;
    beta.Clear();
    SendOnFoot(alpha, raised, nStamp - 1);
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_ONFOOT_SYNC) != nullptr; }));
    EXPECT_EQ(pAlpha->GetHealth(), 100);
    EXPECT_EQ(pAlpha->GetKickPending(), 0);
    EXPECT_FALSE(LogHas("health increased"));
    EXPECT_EQ(beta.Find(ID_PLAYER_ONFOOT_SYNC)->payload[1 + 5], 100); // health byte

    // Echoed: the rise is logged, and the same frame's pool pass kicks the
    // player in place of relaying the report.
    beta.Clear();
    const i32 nCalls = m_pRecorder->calls[12];
    SendOnFoot(alpha, raised, nStamp);
    bool bKickedInThatFrame = false;
    for (int i = 0; i < 1500 && m_pRecorder->calls[12] == nCalls; ++i)
    {
        m_Server.RunFrame();
        if (m_pRecorder->calls[12] != nCalls)
            bKickedInThatFrame = g_pServer->GetPlayerPool()->GetPlayer(nAlpha) == nullptr;
        usleep(2000);
    }
    EXPECT_TRUE(bKickedInThatFrame);
    EXPECT_TRUE(LogHas("Kicking player 'Alpha' (" + std::to_string(nAlpha) + "), health increased from 100 to 120."));
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_LEAVE) != nullptr; }));
    EXPECT_EQ(beta.Count(ID_PLAYER_ONFOOT_SYNC), 0u);
    EXPECT_EQ(beta.Count(ID_PLAYER_STREAM_OUT), 1u);
    EXPECT_TRUE(RunUntil([&] { return alpha.Find(ID_KICK_NOTICE) != nullptr; }));
}

TEST_F(SyncTest, WeaponChecksFollowTheSlots)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayer* pAlpha = PlayerOf(alpha);
    const u8 nAlpha = IdOf(alpha);

    struct Case { u8 nWeapon; u16 nAmmo; u8 nSlot; u8 nHeld; };
    // Slot 0 ammunition may rise; weapon 34 is exempt; a new weapon with no
    // ammunition only selects slot 0; a weapon without a slot selects slot 0.
    const Case cases[] = {
        {0, 40, 0, 0},
        {34, 999, 9, 34},
        {25, 0, 0, 0},
        {200, 5, 0, 0},
    };
    for (const Case& c : cases)
    {
        OnFootSyncRecord record = OnFootAt(0.0f, 0.0f, 10.0f);
        record.nWeapon = c.nWeapon;
        record.nAmmo = c.nAmmo;
        const i32 nCalls = m_pRecorder->calls[12];
        SendOnFoot(alpha, record);
        ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[12] > nCalls; }));
        EXPECT_EQ(pAlpha->GetKickPending(), 0) << int(c.nWeapon);
        EXPECT_EQ(pAlpha->GetWeaponSlot(), c.nSlot) << int(c.nWeapon);
        EXPECT_EQ(pAlpha->GetWeapon(), c.nHeld) << int(c.nWeapon);
    }
    EXPECT_EQ(pAlpha->GetAmmoAtSlot(0), 40);
    EXPECT_EQ(pAlpha->GetAmmoAtSlot(9), 999);

    // A new weapon with ammunition: logged, and kicked in that frame.
    OnFootSyncRecord record = OnFootAt(0.0f, 0.0f, 10.0f);
    record.nWeapon = 25;
    record.nAmmo = 30;
    SendOnFoot(alpha, record);
    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetPlayer(nAlpha) == nullptr; }));
    EXPECT_TRUE(LogHas("Kicking player 'Alpha' (" + std::to_string(nAlpha) + "), acquired weapon 25."));
}

TEST_F(SyncTest, AwayAfter4000msWithoutReportsAndBackOnTheNextOne)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayer* pAlpha = PlayerOf(alpha);
    ReportAt(alpha, 0.0f, 0.0f, 10.0f);
    ASSERT_EQ(m_pRecorder->calls[32], 0);

    m_Server.AdvanceTime(4000);
    Settle(5);
    EXPECT_FALSE(pAlpha->IsAway());
    m_Server.AdvanceTime(1);
    Settle(5);
    EXPECT_TRUE(pAlpha->IsAway());
    EXPECT_EQ(m_pRecorder->calls[32], 1);
    EXPECT_EQ(m_pRecorder->args[32][1], 1);
    m_Server.AdvanceTime(10000);
    Settle(5);
    EXPECT_EQ(m_pRecorder->calls[32], 1);

    ReportAt(alpha, 0.0f, 0.0f, 10.0f);
    EXPECT_FALSE(pAlpha->IsAway());
    EXPECT_EQ(m_pRecorder->calls[32], 2);
    EXPECT_EQ(m_pRecorder->args[32][1], 0);
}

TEST_F(SyncTest, PluginDeletingThePlayerInsideOnPlayerUpdate)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    const u8 nAlpha = IdOf(alpha);
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_STREAM_IN) != nullptr; }));
    beta.Clear();

    static bool s_bDeletedAtOnce;
    static bool s_bStillThere;
    s_bDeletedAtOnce = true;
    s_bStillThere = false;
    m_pRecorder->user = nullptr;
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot != 12 || pControl->user)
            return;
        pControl->user = pControl;
        const i32 nId = pControl->args[12][0];
        s_bDeletedAtOnce = g_pServer->GetPlayerPool()->Delete(nId, 2);
        s_bStillThere = g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(nId)) != nullptr;
    };
    SendOnFoot(alpha, OnFootAt(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetPlayer(nAlpha) == nullptr; }));
    m_pRecorder->pfnHook = nullptr;
    EXPECT_FALSE(s_bDeletedAtOnce); // locked by the handler and the dispatch
    EXPECT_TRUE(s_bStillThere);
    EXPECT_EQ(m_pRecorder->calls[5], 1); // OnPlayerDisconnect
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_LEAVE) != nullptr; }));
    EXPECT_EQ(beta.Count(ID_PLAYER_ONFOOT_SYNC), 0u);
}

TEST_F(SyncTest, DriverReportWithoutConfirmedEntryChangesNoStoredState)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayer* pAlpha = PlayerOf(alpha);
    ReportAt(alpha, 5.0f, 6.0f, 7.0f);

    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    writer.WriteU32(0);
    DriverSyncHeader header{0, 1, 999, 255, 255, 31};
    VehicleSyncRecord record{};
    record.fPosition[0] = 100.0f;
    WriteDriverSyncHeader(writer, header);
    WriteVehicleSyncRecord(writer, record);
    alpha.Clear();
    alpha.Send(ID_DRIVER_SYNC, Bytes(stream));

    // No such vehicle: back on foot where it stood, told by message 184.
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_SET_POSITION) != nullptr; }));
    EXPECT_EQ(pAlpha->GetHealth(), 100);
    EXPECT_EQ(pAlpha->GetArmour(), 0);
    EXPECT_EQ(pAlpha->GetWeapon(), 0);
    EXPECT_EQ(pAlpha->GetPositionPtr()->x, 5.0f);
    EXPECT_EQ(pAlpha->GetState(), CPlayer::STATE_ONFOOT);
    EXPECT_EQ(pAlpha->GetKickPending(), 0);

    // A passenger report with seat 0 is handled the same way, without a
    // seat index of -1 anywhere.
    RakNet::BitStream passenger;
    CPayloadWriter passengerWriter(&passenger);
    passengerWriter.WriteU32(0);
    WritePassengerSyncRecord(passengerWriter, PassengerSyncRecord{1, 255, 255, 0});
    alpha.Clear();
    alpha.Send(ID_PASSENGER_SYNC, Bytes(passenger));
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_SET_POSITION) != nullptr; }));
    EXPECT_EQ(pAlpha->GetHealth(), 100);
    EXPECT_EQ(pAlpha->GetArmour(), 0);
}

TEST_F(SyncTest, FarMarkersListSameWorldPlayersOutOfView)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    ReportAt(alpha, 0.0f, 0.0f, 10.0f);
    ReportAt(beta, 1012.37f, -12.37f, 10.0f);
    RunStreamerRound();
    alpha.Clear();
    m_Server.AdvanceTime(1501);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_MARKERS) != nullptr; }));
    const std::vector<u8>& payload = alpha.Find(ID_PLAYER_MARKERS)->payload;
    ASSERT_EQ(payload.size(), 1u + 7u);
    EXPECT_EQ(payload[0], 1);
    // z, y, x (big-endian i16 of ten times the value), then the id.
    const i16 nZ = static_cast<i16>((payload[1] << 8) | payload[2]);
    const i16 nY = static_cast<i16>((payload[3] << 8) | payload[4]);
    const i16 nX = static_cast<i16>((payload[5] << 8) | payload[6]);
    EXPECT_EQ(nZ, 100);
    EXPECT_EQ(nY, -123);
    EXPECT_EQ(nX, static_cast<i16>(10123));
    EXPECT_EQ(payload[7], IdOf(beta));

    // Another world: no markers for it, but the world change still clears
    // the client's markers once with an empty message.
    PlayerOf(beta)->SetWorld(2);
    PlayerOf(alpha)->SetWorld(3);
    alpha.Clear();
    m_Server.AdvanceTime(1501);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_MARKERS) != nullptr; }));
    EXPECT_EQ(alpha.Find(ID_PLAYER_MARKERS)->payload, std::vector<u8>{0});
    alpha.Clear();
    m_Server.AdvanceTime(1501);
    Settle();
    EXPECT_EQ(alpha.Count(ID_PLAYER_MARKERS), 0u);
}
