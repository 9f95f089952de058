// The protocol's time stamp through real clients: 27, a 4-byte time, then the
// message id. A client built with that width connects, and its stamped report
// is relayed exactly like the same report without the stamp.
#include "SyncFixture.h"

#include "GetTime.h"
#include "RakNetTime.h"

static_assert(sizeof(RakNet::Time) == 4, "clients speak the protocol's 4-byte time");

TEST_F(SyncTest, TimeStampedReportIsRelayedLikeTheUnstampedOne)
{
    CPlayerClient& alpha = SpawnedClient("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_STREAM_IN) && beta.Find(ID_PLAYER_STREAM_IN); }));

    OnFootSyncRecord record = OnFootAt(4.0f, 5.0f, 6.0f);
    for (bool bStamped : {false, true})
    {
        SCOPED_TRACE(bStamped ? "stamped" : "unstamped");
        beta.Clear();
        record.fPosition[0] += 1.0f;
        const std::vector<u8> payload = OnFootPayload(record);
        std::vector<u8> message;
        if (bStamped)
        {
            const RakNet::Time nTime = RakNet::GetTime();
            message.push_back(ID_TIMESTAMP);
            const u8* pTime = reinterpret_cast<const u8*>(&nTime);
            message.insert(message.end(), pTime, pTime + sizeof(nTime));
        }
        message.push_back(ID_ONFOOT_SYNC);
        message.insert(message.end(), payload.begin(), payload.end());
        alpha.m_pPeer->Send(reinterpret_cast<const char*>(message.data()), static_cast<int>(message.size()), HIGH_PRIORITY,
                            RELIABLE_ORDERED, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);

        ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_ONFOOT_SYNC) != nullptr; }));
        EXPECT_EQ(beta.Find(ID_PLAYER_ONFOOT_SYNC)->payload, RelayPayload(IdOf(alpha), record));
        EXPECT_EQ(PlayerOf(alpha)->GetPositionPtr()->x, record.fPosition[0]);
    }
}
