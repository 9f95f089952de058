// A client written from docs/protocol.md alone: its own bit writer and reader
// (most significant bit first, big-endian, vec3 as z, y, x, records in their
// documented wire order) build and read a few messages of each direction
// against the real server and real RakNet clients on loopback. Each message
// read must end where the document says, with nothing but zero padding left.
#include "SyncFixture.h"

#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"

#include <bit>
#include <string>

namespace
{
// The document's writer: fields bit by bit, most significant bit first.
class CDocWriter
{
public:
    CDocWriter& Bits(u64 nValue, u32 nCount)
    {
        for (u32 i = nCount; i-- > 0;)
        {
            if (m_nBits % 8 == 0)
                m_Bytes.push_back(0);
            if ((nValue >> i) & 1)
                m_Bytes.back() = static_cast<u8>(m_Bytes.back() | (0x80 >> (m_nBits % 8)));
            ++m_nBits;
        }
        return *this;
    }
    CDocWriter& U8(u32 n) { return Bits(n, 8); }
    CDocWriter& U16(u32 n) { return Bits(n, 16); }
    CDocWriter& U32(u32 n) { return Bits(n, 32); }
    CDocWriter& F32(f32 f) { return U32(std::bit_cast<u32>(f)); }
    CDocWriter& Bit(bool b) { return Bits(b ? 1 : 0, 1); }
    CDocWriter& Text(const std::string& s, u32 nLengthBits)
    {
        Bits(s.size(), nLengthBits);
        for (char c : s)
            U8(static_cast<u8>(c));
        return *this;
    }
    CDocWriter& Vec3(f32 x, f32 y, f32 z) { return F32(z).F32(y).F32(x); }
    CDocWriter& Quat(f32 x, f32 y, f32 z, f32 w) { return F32(w).F32(z).F32(y).F32(x); }
    const std::vector<u8>& Bytes() const { return m_Bytes; }

private:
    std::vector<u8> m_Bytes;
    u32 m_nBits = 0;
};

// The document's reader; a read past the end fails the test's End() check.
class CDocReader
{
public:
    explicit CDocReader(const std::vector<u8>& bytes) : m_Bytes(bytes) {}
    u64 Bits(u32 nCount)
    {
        u64 nValue = 0;
        for (u32 i = 0; i < nCount; ++i)
        {
            if (m_nBit >= m_Bytes.size() * 8)
            {
                m_bOverrun = true;
                return 0;
            }
            nValue = (nValue << 1) | ((m_Bytes[m_nBit / 8] >> (7 - m_nBit % 8)) & 1);
            ++m_nBit;
        }
        return nValue;
    }
    u32 U8() { return static_cast<u32>(Bits(8)); }
    u32 U16() { return static_cast<u32>(Bits(16)); }
    u32 U32() { return static_cast<u32>(Bits(32)); }
    f32 F32() { return std::bit_cast<f32>(U32()); }
    bool Bit() { return Bits(1) != 0; }
    std::string Text(u32 nLengthBits)
    {
        const u64 nLength = Bits(nLengthBits);
        std::string s;
        for (u64 i = 0; i < nLength && !m_bOverrun; ++i)
            s.push_back(static_cast<char>(U8()));
        return s;
    }
    // x, y, z from the z-first block.
    std::array<f32, 3> Vec3()
    {
        const f32 z = F32(), y = F32(), x = F32();
        return {x, y, z};
    }
    std::array<f32, 4> Quat()
    {
        const f32 w = F32(), z = F32(), y = F32(), x = F32();
        return {x, y, z, w};
    }
    // Every field read, and only zero padding (less than a byte) left.
    bool End() const
    {
        if (m_bOverrun || m_Bytes.size() * 8 - m_nBit >= 8)
            return false;
        return m_nBit % 8 == 0 || (m_Bytes.back() & (0xFF >> (m_nBit % 8))) == 0;
    }

private:
    const std::vector<u8>& m_Bytes;
    size_t m_nBit = 0;
    bool m_bOverrun = false;
};

constexpr i32 SLOT_PICK_ATTEMPT = 16;
constexpr i32 SLOT_PLAYER_ENTERED_VEHICLE = 14;

// What a client keeps from 174.
struct SJoinAnswer
{
    u32 nKey = 0;
    std::string strName;
};

SJoinAnswer ReadJoinAccepted(const std::vector<u8>& payload)
{
    CDocReader reader(payload);
    SJoinAnswer answer;
    answer.nKey = reader.U32();
    for (int i = 0; i < 4; ++i)
        reader.F32();
    reader.Text(8); // server name
    answer.strName = reader.Text(8);
    const u32 nFiles = reader.U8();
    for (u32 i = 0; i < nFiles; ++i)
    {
        for (int j = 0; j < 20; ++j)
            reader.U8();
        reader.Text(8);
    }
    EXPECT_TRUE(reader.End()) << "174 longer or shorter than documented";
    return answer;
}
} // namespace

class ProtocolDocClientTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // The plugin allows everything, whatever an earlier test left.
        if (m_pRecorder)
            std::fill(std::begin(m_pRecorder->results), std::end(m_pRecorder->results), 1);
    }

    // The key of the client's own 174, read as documented.
    static u32 OwnKey(const CPlayerClient& client)
    {
        return ReadJoinAccepted(client.Find(ID_JOIN_ACCEPTED)->payload).nKey;
    }
    static size_t Count(const CPlayerClient& client, u32 nId) { return client.Count(nId); }

    // The id byte, then the payload, on channel 0 as the document advises.
    static void Send(CPlayerClient& client, u32 nId, const CDocWriter& payload,
                     PacketReliability eReliability = RELIABLE_ORDERED)
    {
        std::vector<u8> message{static_cast<u8>(nId)};
        message.insert(message.end(), payload.Bytes().begin(), payload.Bytes().end());
        client.m_pPeer->Send(reinterpret_cast<const char*>(message.data()), static_cast<int>(message.size()), HIGH_PRIORITY,
                             eReliability, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    }
};

// 159 is a str32; its answer 202 is a u32 colour and a str32 text. A str8 or
// str16 password reads as a length the message lacks: dropped, no answer.
TEST_F(ProtocolDocClientTest, AdminLogInIsAStr32AnsweredWithAClientMessage)
{
    CPlayerClient& client = JoinedClient("Admin");
    EXPECT_EQ(ReadJoinAccepted(client.Find(ID_JOIN_ACCEPTED)->payload).strName, "Admin");
    g_pServer->SetAdminPassword("Secret");
    Settle();
    client.Clear();

    for (u32 nLengthBits : {8u, 16u})
    {
        SCOPED_TRACE(nLengthBits);
        Send(client, ID_ADMIN_LOGIN, CDocWriter().Text("Secret", nLengthBits));
    }
    // Ordered behind the two: its answer comes after anything they caused.
    Send(client, ID_ADMIN_LOGIN, CDocWriter().Text("Secret", 32));
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_CLIENT_MESSAGE) != nullptr; }));
    Settle();
    ASSERT_EQ(Count(client, ID_CLIENT_MESSAGE), 1u);
    EXPECT_TRUE(PlayerOf(client)->IsAdmin());

    CDocReader reader(client.Find(ID_CLIENT_MESSAGE)->payload);
    EXPECT_EQ(reader.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(reader.Text(32), "*> Logged in as an admin. <*");
    EXPECT_TRUE(reader.End());
}

// 162 in, 204 out to everybody: the sender's key from its 174, one bit, then
// the str16 starting right after the bit.
TEST_F(ProtocolDocClientTest, ChatRelayCarriesKeyBitAndUnalignedText)
{
    CPlayerClient& alpha = JoinedClient("Alpha");
    CPlayerClient& beta = JoinedClient("Beta");
    const u32 nAlphaKey = OwnKey(alpha);
    EXPECT_EQ(nAlphaKey, KeyOf(alpha));

    for (bool bOption : {false, true})
    {
        SCOPED_TRACE(bOption);
        PlayerOf(alpha)->SetOption(256, bOption);
        Settle();
        alpha.Clear();
        beta.Clear();
        const std::string strText = bOption ? "hello, world" : "hi";
        Send(alpha, ID_CHAT, CDocWriter().Text(strText, 16));
        ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PLAYER_CHAT) && beta.Find(ID_PLAYER_CHAT); }));
        for (const CPlayerClient* pClient : {&alpha, &beta})
        {
            CDocReader reader(pClient->Find(ID_PLAYER_CHAT)->payload);
            EXPECT_EQ(reader.U32(), nAlphaKey);
            EXPECT_EQ(reader.Bit(), bOption);
            EXPECT_EQ(reader.Text(16), strText);
            EXPECT_TRUE(reader.End());
        }
    }
}

// 214 read as documented gives the key that a bare u32 178 claims with; the
// same key in a u16 or behind a stray byte claims nothing.
TEST_F(ProtocolDocClientTest, PickupCreateGivesTheKeyThatTheClaimSends)
{
    CPlayerClient& client = SpawnedClient("Picker");
    ReportAt(client, 0.0f, 0.0f, 0.0f);
    ASSERT_GE(g_pServerFunctions->CreatePickup(1240, 0, 25, 1.0f, 2.0f, 2.0f, 200, 0), 0);
    ASSERT_TRUE(RunUntil([&] { return client.Find(ID_PICKUP_CREATE) != nullptr; }));

    CDocReader reader(client.Find(ID_PICKUP_CREATE)->payload);
    const u32 nKey = reader.U32();
    EXPECT_EQ(reader.U16(), 1240u);
    EXPECT_EQ(reader.U32(), 25u);
    EXPECT_EQ(reader.Vec3(), (std::array<f32, 3>{1.0f, 2.0f, 2.0f}));
    EXPECT_EQ(reader.U8(), 200u);
    EXPECT_TRUE(reader.End());

    const i32 nAttempts = m_pRecorder->calls[SLOT_PICK_ATTEMPT];
    Send(client, ID_PICKUP_CLAIM, CDocWriter().U16(nKey));
    Send(client, ID_PICKUP_CLAIM, CDocWriter().U8(0).U32(nKey));
    Settle();
    EXPECT_EQ(m_pRecorder->calls[SLOT_PICK_ATTEMPT], nAttempts);
    Send(client, ID_PICKUP_CLAIM, CDocWriter().U32(nKey));
    EXPECT_TRUE(RunUntil([&] { return m_pRecorder->calls[SLOT_PICK_ATTEMPT] == nAttempts + 1; }));
}

// 171 in, 162 back (the entrant's copy with radio byte and bit); then a
// driver report built from the documented record layouts confirms the entry
// from the seat, and the viewer reads the relay 149 field by field.
TEST_F(ProtocolDocClientTest, DriverReportConfirmsTheSeatAndIsRelayedAsDocumented)
{
    CPlayerClient& driver = SpawnedClient("Driver");
    CPlayerClient& viewer = SpawnedClient("Viewer");
    ReportAt(driver, 0.0f, 0.0f, 3.0f);
    ReportAt(viewer, 5.0f, 0.0f, 3.0f);
    RunStreamerRound();
    ASSERT_TRUE(g_pServer->GetStreamer()->IsPlayerStreamedFor(PlayerOf(viewer), PlayerOf(driver)));
    const i32 nVehicle = g_pServer->GetVehiclePool()->New(130, 1, 2.0f, 0.0f, 3.0f, 0.0f, 1, 1);
    ASSERT_NE(nVehicle, 0);
    const u32 nDriverKey = OwnKey(driver);

    Send(driver, ID_VEHICLE_ENTER_REQUEST, CDocWriter().U16(static_cast<u32>(nVehicle)).U8(15).U8(1).U8(18));
    ASSERT_TRUE(RunUntil([&] { return driver.Find(ID_PLAYER_ENTER_VEHICLE) != nullptr; }));
    {
        CDocReader reader(driver.Find(ID_PLAYER_ENTER_VEHICLE)->payload);
        EXPECT_EQ(reader.U32(), nDriverKey);
        EXPECT_EQ(reader.U16(), static_cast<u32>(nVehicle));
        EXPECT_EQ(reader.U8(), 15u);
        EXPECT_EQ(reader.U8(), 1u);
        EXPECT_EQ(reader.U8(), 18u);
        reader.U8(); // radio station
        EXPECT_FALSE(reader.Bit());
        EXPECT_TRUE(reader.End());
    }

    CDocWriter report;
    report.U32(0);                                              // acknowledged stamp
    report.U8(0).U8(33).U8(77).U16(0).U16(static_cast<u32>(nVehicle)).U16(0x0101); // header, last field first
    report.U16(7).U8(0).F32(900.0f).U32(0x01020304);            // extra state, stuck, health, damage
    report.Quat(0.0f, 0.0f, 0.6f, 0.8f).Vec3(0.5f, 0.25f, -0.125f).Vec3(2.5f, 0.5f, 3.25f);
    viewer.Clear();
    Send(driver, ID_DRIVER_SYNC, report);
    ASSERT_TRUE(RunUntil([&] { return viewer.Find(ID_PLAYER_DRIVER_SYNC) != nullptr; }));
    EXPECT_EQ(m_pRecorder->calls[SLOT_PLAYER_ENTERED_VEHICLE], 1);
    EXPECT_EQ(PlayerOf(driver)->GetEntryState(), 3);

    CDocReader reader(viewer.Find(ID_PLAYER_DRIVER_SYNC)->payload);
    EXPECT_EQ(reader.U8(), IdOf(driver)); // relays name the slot
    EXPECT_EQ(reader.U8(), 0u);           // weapon
    EXPECT_EQ(reader.U8(), 33u);          // armour
    EXPECT_EQ(reader.U8(), 77u);          // health
    EXPECT_EQ(reader.U16(), 0u);          // ammunition
    EXPECT_EQ(reader.U16(), static_cast<u32>(nVehicle));
    EXPECT_EQ(reader.U16(), 0x0101u);     // keys
    EXPECT_EQ(reader.U16(), 7u);          // extra state
    EXPECT_EQ(reader.U8(), 0u);           // stuck
    EXPECT_EQ(reader.F32(), 900.0f);
    EXPECT_EQ(reader.U32(), 0x01020304u);
    EXPECT_EQ(reader.Quat(), (std::array<f32, 4>{0.0f, 0.0f, 0.6f, 0.8f}));
    EXPECT_EQ(reader.Vec3(), (std::array<f32, 3>{0.5f, 0.25f, -0.125f}));
    EXPECT_EQ(reader.Vec3(), (std::array<f32, 3>{2.5f, 0.5f, 3.25f}));
    EXPECT_TRUE(reader.End());
}
