// The state records' wire form: one block reversed as a whole, so the last
// field comes first and every multi-byte field is big-endian.
#include "players/SyncRecords.h"
#include "shared/network/PayloadReader.h"
#include "shared/network/PayloadWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Copies the written bytes out, so the result does not depend on the stream afterwards. A partly
// filled last byte would count as a whole one.
std::vector<u8> Bytes(RakNet::BitStream& stream)
{
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(SyncRecords, OnFootRecordGoesOutInReverseFieldOrderBigEndian)
{
    // Value-initialised because the fields left unset must be zero: the tail check expects a zero
    // middle coordinate, and the round trip compares the whole struct bytewise.
    OnFootSyncRecord record{};
    record.fPosition[0] = 1.0f;  // 3F800000
    record.fPosition[2] = 3.0f;  // 40400000
    record.nKeys = 0x1234;
    record.nContactId = 0x0506;
    record.nAmmo = 0x0708;
    record.nHealth = 0x11;
    record.nArmour = 0x22;
    record.nStateByteA = 0x33;
    record.nStateByteB = 0x44;
    record.nWeapon = 0x55;
    record.nStateByteC = 0x66;

    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    WriteOnFootSyncRecord(writer, record);
    const std::vector<u8> wire = Bytes(stream);
    ASSERT_EQ(wire.size(), 40u);
    const u8 head[] = {0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x07, 0x08, 0x05, 0x06, 0x12, 0x34};
    EXPECT_EQ(std::memcmp(wire.data(), head, sizeof(head)), 0);
    // The position ends the block with its components reversed too: z (3.0) at offset 28, y (0) at
    // 32, x (1.0) at 36. The 16 bytes between head and tail are covered only by the round trip
    // below.
    const u8 tail[] = {0x40, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(wire.data() + 28, tail, sizeof(tail)), 0);

    CPayloadReader reader(wire.data(), static_cast<u32>(wire.size()));
    OnFootSyncRecord back{};
    ReadOnFootSyncRecord(reader, back);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(std::memcmp(&back, &record, sizeof(record)), 0);
}

TEST(SyncRecords, EveryRecordRoundTripsAndAShortBlockFailsZeroed)
{
    DriverSyncHeader header{0x0102, 0x0304, 0x0506, 7, 8, 9};
    VehicleSyncRecord vehicle{};
    vehicle.fRotation[3] = 1.0f;
    vehicle.nDamage = 0xA1B2C3D4;
    vehicle.nExtraState = 0xBEEF;
    PassengerSyncRecord passenger{0x0203, 50, 60, 3};
    AimSyncRecord aim{{1, 2, 3}, {4, 5, 6}};

    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    // Each record is reversed on its own, while the records keep their writing order: driver
    // header at 0, vehicle at 9, passenger at 60, aim at 65, 89 bytes in all.
    WriteDriverSyncHeader(writer, header);
    WriteVehicleSyncRecord(writer, vehicle);
    WritePassengerSyncRecord(writer, passenger);
    WriteAimSyncRecord(writer, aim);
    const std::vector<u8> wire = Bytes(stream);
    ASSERT_EQ(wire.size(), 9u + 51u + 5u + 24u);
    // Driver header: weapon, armour, health, ammo, vehicle id, keys.
    const u8 driver[] = {9, 8, 7, 0x05, 0x06, 0x03, 0x04, 0x01, 0x02};
    EXPECT_EQ(std::memcmp(wire.data(), driver, sizeof(driver)), 0);
    // Vehicle record: extra state, stuck flag, then health, damage...
    EXPECT_EQ(wire[9], 0xBE);
    EXPECT_EQ(wire[10], 0xEF);
    EXPECT_EQ(wire[11], 0);
    // The extra state takes bytes 9 and 10, the stuck flag 11 and health 12 to 15, so 16 holds the
    // high byte of the damage.
    EXPECT_EQ(wire[16], 0xA1);
    // Passenger: seat, armour, health, vehicle id.
    const u8 seat[] = {3, 60, 50, 0x02, 0x03};
    EXPECT_EQ(std::memcmp(wire.data() + 60, seat, sizeof(seat)), 0);

    CPayloadReader reader(wire.data(), static_cast<u32>(wire.size()));
    DriverSyncHeader h2{};
    VehicleSyncRecord v2{};
    PassengerSyncRecord p2{};
    AimSyncRecord a2{};
    // The reads must follow the order of the writes, since one reader moves through the records
    // back to back.
    ReadDriverSyncHeader(reader, h2);
    ReadVehicleSyncRecord(reader, v2);
    ReadPassengerSyncRecord(reader, p2);
    ReadAimSyncRecord(reader, a2);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(std::memcmp(&h2, &header, sizeof(header)), 0);
    EXPECT_EQ(std::memcmp(&v2, &vehicle, sizeof(vehicle)), 0);
    EXPECT_EQ(std::memcmp(&p2, &passenger, sizeof(passenger)), 0);
    EXPECT_EQ(std::memcmp(&a2, &aim, sizeof(aim)), 0);

    // 30 bytes are fewer than the 40 an on-foot record needs. The 0xCC fill proves that the failed
    // read itself zeroes the record.
    CPayloadReader shortReader(wire.data(), 30);
    OnFootSyncRecord onFoot;
    std::memset(&onFoot, 0xCC, sizeof(onFoot));
    ReadOnFootSyncRecord(shortReader, onFoot);
    EXPECT_TRUE(shortReader.HasError());
    const OnFootSyncRecord zero{};
    EXPECT_EQ(std::memcmp(&onFoot, &zero, sizeof(zero)), 0);
}

TEST(SyncRecords, MarkerCoordinatesAreTenfoldTruncatedLow16Bits)
{
    struct Case { f32 fIn; i16 nOut; };
    // 12.37 gives 123.7 and truncates toward zero to 123. 3276.8 gives 32768, or 0x8000, which
    // reads as -32768; 6553.7 gives 65537, whose low 16 bits are 1. Huge values and NaN give 0.
    const Case cases[] = {{12.37f, 123}, {-12.37f, -123}, {0.05f, 0}, {3276.8f, -32768}, {6553.7f, 1},
                          {1e30f, 0}, {std::nanf(""), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(EncodeMarkerCoordinate(c.fIn), c.nOut) << c.fIn;

    FarMarkerRecord marker{7, 123, -123, 0x0102};
    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    WriteFarMarkerRecord(writer, marker);
    const std::vector<u8> wire = Bytes(stream);
    // The last field, 0x0102, leads; -123 follows as 0xFF85, 123 as 0x007B, and the 7 comes last.
    const u8 expected[] = {0x01, 0x02, 0xFF, 0x85, 0x00, 0x7B, 7};
    ASSERT_EQ(wire.size(), 7u);
    EXPECT_EQ(std::memcmp(wire.data(), expected, 7), 0);
}
