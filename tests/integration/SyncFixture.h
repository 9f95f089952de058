// Fixture of the state-report road: an in-process server on the fake clock
// with the recorder plugin loaded by the real loader (it records every event
// and can run a hook of the test inside one), and real RakNet clients on
// loopback that join, spawn and send state reports.
#pragma once

#include "PlayerRoadFixture.h"

#include "../plugins/RecorderControl.h"
#include "players/SyncRecords.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/CStreamer.h"

#include <cstring>
#include <map>

class SyncTest : public PluginRoadTest
{
protected:
    void SetUp() override
    {
        LoadTestPlugin("recorder");
        if (HasFatalFailure())
            return;
        u32 nCount = 0;
        m_pRecorder = static_cast<RecorderControl*>(const_cast<void*>(m_pManager->GetPluginExports(0, &nCount)));
        ASSERT_EQ(nCount, 1u);
        // The library stays loaded for the whole process, so its record keeps
        // the counts of earlier tests: start every test from zero.
        std::fill(std::begin(m_pRecorder->calls), std::end(m_pRecorder->calls), 0);
        std::memset(m_pRecorder->args, 0, sizeof(m_pRecorder->args));
        m_Server.Start();
    }

    void TearDown() override
    {
        m_pRecorder->pfnHook = nullptr;
        PluginRoadTest::TearDown();
    }

    CPlayerClient& JoinedClient(const std::string& strName, const char* szHost = "127.0.0.1")
    {
        CPlayerClient& client = NewClient(szHost);
        client.Send(ID_JOIN_REQUEST, JoinRequest(strName));
        EXPECT_TRUE(RunUntil([&] { return client.Find(ID_JOIN_ACCEPTED) != nullptr; }));
        for (u32 i = 0; i < CPlayerPool::MAX_PLAYERS; ++i)
        {
            CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(i);
            if (pPlayer && strName == pPlayer->GetName())
            {
                m_nIds[&client] = static_cast<u8>(i);
                m_nKeys[&client] = pPlayer->GetKey();
            }
        }
        return client;
    }

    // Joined, granted a spawn and spawned.
    CPlayerClient& SpawnedClient(const std::string& strName)
    {
        CPlayerClient& client = JoinedClient(strName);
        CPlayer* pPlayer = PlayerOf(client);
        client.Send(ID_SPAWN_REQUEST, {});
        client.Send(ID_PLAYER_SPAWNED, {});
        EXPECT_TRUE(RunUntil([&] { return pPlayer->IsSpawned(); }));
        return client;
    }

    void Settle(int nFrames = 40)
    {
        RunUntil([] { return false; }, nFrames);
    }
    // Lets a player round (one player per frame, at most once per 1000 ms)
    // run over every player.
    void RunStreamerRound()
    {
        m_Server.AdvanceTime(1000);
        Settle(110);
    }

    u8 IdOf(const CPlayerClient& client) { return m_nIds[&client]; }
    u32 KeyOf(const CPlayerClient& client) { return m_nKeys[&client]; }
    CPlayer* PlayerOf(const CPlayerClient& client) { return g_pServer->GetPlayerPool()->GetPlayer(IdOf(client)); }

    // A standing on-foot record at a point.
    static OnFootSyncRecord OnFootAt(f32 x, f32 y, f32 z)
    {
        OnFootSyncRecord record{};
        record.fPosition[0] = x;
        record.fPosition[1] = y;
        record.fPosition[2] = z;
        record.nHealth = 100;
        return record;
    }
    static std::vector<u8> Bytes(RakNet::BitStream& stream)
    {
        return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    static std::vector<u8> OnFootPayload(const OnFootSyncRecord& record, u32 nAck = 0)
    {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU32(nAck);
        WriteOnFootSyncRecord(writer, record);
        return Bytes(stream);
    }
    // The relay a viewer must receive: the player id, then the record.
    static std::vector<u8> RelayPayload(u8 nId, const OnFootSyncRecord& record)
    {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU8(nId);
        WriteOnFootSyncRecord(writer, record);
        return Bytes(stream);
    }
    void SendOnFoot(CPlayerClient& client, const OnFootSyncRecord& record, u32 nAck = 0)
    {
        client.Send(ID_ONFOOT_SYNC, OnFootPayload(record, nAck));
    }
    // Sends the report and runs frames until the server has taken it in.
    void ReportAt(CPlayerClient& client, f32 x, f32 y, f32 z)
    {
        const i32 nCalls = m_pRecorder->calls[12];
        SendOnFoot(client, OnFootAt(x, y, z));
        EXPECT_TRUE(RunUntil([&] { return m_pRecorder->calls[12] > nCalls; }));
    }

    // Seats the client as driver of the vehicle: the function table's
    // instant put-in, then the driver report at (x, y, z) that confirms it.
    void SeatAsDriver(CPlayerClient& client, i32 nVehicleId, f32 x, f32 y, f32 z)
    {
        ASSERT_EQ(g_pServerFunctions->PutPlayerInVehicle(IdOf(client), nVehicleId, 0, 0, 1), 0);
        DriverSyncHeader header{};
        header.nVehicleId = static_cast<u16>(nVehicleId);
        header.nHealth = 100;
        VehicleSyncRecord record{};
        record.fPosition[0] = x;
        record.fPosition[1] = y;
        record.fPosition[2] = z;
        record.fRotation[3] = 1.0f;
        record.fHealth = 1000.0f;
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU32(0);
        WriteDriverSyncHeader(writer, header);
        WriteVehicleSyncRecord(writer, record);
        client.Send(ID_DRIVER_SYNC, Bytes(stream));
        CPlayer* pPlayer = PlayerOf(client);
        ASSERT_TRUE(RunUntil([&] { return pPlayer->GetEntryState() == 3; }));
    }

    RecorderControl* m_pRecorder = nullptr;
    std::map<const CPlayerClient*, u8> m_nIds;
    std::map<const CPlayerClient*, u32> m_nKeys;
};
