// The fixed state records that clients report and the server relays: on foot,
// aiming, the driver's header, a vehicle's state and a passenger's seat, plus
// the far-player marker. Each travels as one block whose bytes are reversed
// as a whole, so the records are kept byte-exact (packed, little-endian host)
// and read or written with a single block operation.
#pragma once

#include "shared/Types.h"

#include <bit>
#include <cstddef>

class CPayloadReader;
class CPayloadWriter;

static_assert(std::endian::native == std::endian::little,
              "the reversed-block wire form assumes a little-endian host");

#pragma pack(push, 1)

struct OnFootSyncRecord
{
    f32 fPosition[3];  // relative to the contact entity when it names one
    f32 fHeading;
    f32 fSpeed[3];
    u16 nKeys;
    u16 nContactId;    // 0 none, 1..1000 vehicle id, 1001..4000 object id + 1001
    u16 nAmmo;
    u8 nHealth;
    u8 nArmour;
    u8 nStateByteA;
    u8 nStateByteB;
    u8 nWeapon;
    u8 nStateByteC;
};

struct AimSyncRecord
{
    f32 fAimPosition[3];
    f32 fAimDirection[3];
};

struct DriverSyncHeader
{
    u16 nKeys;
    u16 nVehicleId;
    u16 nAmmo;
    u8 nHealth;
    u8 nArmour;
    u8 nWeapon;
};

struct VehicleSyncRecord
{
    f32 fPosition[3];
    f32 fSpeed[3];
    f32 fRotation[4]; // quaternion x, y, z, w
    u32 nDamage;
    f32 fHealth;
    u8 nStuckFlag;    // the server's own relays always send 0
    u16 nExtraState;
};

struct PassengerSyncRecord
{
    u16 nVehicleId;
    u8 nHealth;
    u8 nArmour;
    u8 nSeat; // passenger seat index + 1, 1..8
};

// One entry of the far-player marker message: coordinates times 10.
struct FarMarkerRecord
{
    u8 nPlayerId;
    i16 nX;
    i16 nY;
    i16 nZ;
};

#pragma pack(pop)

static_assert(sizeof(OnFootSyncRecord) == 40);
static_assert(offsetof(OnFootSyncRecord, fHeading) == 12);
static_assert(offsetof(OnFootSyncRecord, fSpeed) == 16);
static_assert(offsetof(OnFootSyncRecord, nKeys) == 28);
static_assert(offsetof(OnFootSyncRecord, nContactId) == 30);
static_assert(offsetof(OnFootSyncRecord, nAmmo) == 32);
static_assert(offsetof(OnFootSyncRecord, nHealth) == 34);
static_assert(offsetof(OnFootSyncRecord, nArmour) == 35);
static_assert(offsetof(OnFootSyncRecord, nStateByteA) == 36);
static_assert(offsetof(OnFootSyncRecord, nStateByteB) == 37);
static_assert(offsetof(OnFootSyncRecord, nWeapon) == 38);
static_assert(offsetof(OnFootSyncRecord, nStateByteC) == 39);

static_assert(sizeof(AimSyncRecord) == 24);
static_assert(offsetof(AimSyncRecord, fAimDirection) == 12);

static_assert(sizeof(DriverSyncHeader) == 9);
static_assert(offsetof(DriverSyncHeader, nVehicleId) == 2);
static_assert(offsetof(DriverSyncHeader, nAmmo) == 4);
static_assert(offsetof(DriverSyncHeader, nHealth) == 6);
static_assert(offsetof(DriverSyncHeader, nArmour) == 7);
static_assert(offsetof(DriverSyncHeader, nWeapon) == 8);

static_assert(sizeof(VehicleSyncRecord) == 51);
static_assert(offsetof(VehicleSyncRecord, fSpeed) == 12);
static_assert(offsetof(VehicleSyncRecord, fRotation) == 24);
static_assert(offsetof(VehicleSyncRecord, nDamage) == 40);
static_assert(offsetof(VehicleSyncRecord, fHealth) == 44);
static_assert(offsetof(VehicleSyncRecord, nStuckFlag) == 48);
static_assert(offsetof(VehicleSyncRecord, nExtraState) == 49);

static_assert(sizeof(PassengerSyncRecord) == 5);
static_assert(offsetof(PassengerSyncRecord, nHealth) == 2);
static_assert(offsetof(PassengerSyncRecord, nArmour) == 3);
static_assert(offsetof(PassengerSyncRecord, nSeat) == 4);

static_assert(sizeof(FarMarkerRecord) == 7);
static_assert(offsetof(FarMarkerRecord, nX) == 1);
static_assert(offsetof(FarMarkerRecord, nY) == 3);
static_assert(offsetof(FarMarkerRecord, nZ) == 5);

// Readers: one reversed block each. A short payload sets the reader's sticky
// error and leaves the record zeroed; callers test the reader afterwards.
void ReadOnFootSyncRecord(CPayloadReader& reader, OnFootSyncRecord& record);
void ReadAimSyncRecord(CPayloadReader& reader, AimSyncRecord& record);
void ReadDriverSyncHeader(CPayloadReader& reader, DriverSyncHeader& header);
void ReadVehicleSyncRecord(CPayloadReader& reader, VehicleSyncRecord& record);
void ReadPassengerSyncRecord(CPayloadReader& reader, PassengerSyncRecord& record);

void WriteOnFootSyncRecord(CPayloadWriter& writer, const OnFootSyncRecord& record);
void WriteAimSyncRecord(CPayloadWriter& writer, const AimSyncRecord& record);
void WriteDriverSyncHeader(CPayloadWriter& writer, const DriverSyncHeader& header);
void WriteVehicleSyncRecord(CPayloadWriter& writer, const VehicleSyncRecord& record);
void WritePassengerSyncRecord(CPayloadWriter& writer, const PassengerSyncRecord& record);
void WriteFarMarkerRecord(CPayloadWriter& writer, const FarMarkerRecord& record);

// A marker coordinate: times 10, truncated toward zero to 32 bits, low 16
// bits kept. Non-finite or out-of-range products give 0 instead of the
// undefined float-to-integer conversion.
i16 EncodeMarkerCoordinate(f32 fValue);
