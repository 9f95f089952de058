// Block reads and writes of the state records (see SyncRecords.h).
#include "players/SyncRecords.h"

#include "shared/network/PayloadReader.h"
#include "shared/network/PayloadWriter.h"

#include <cmath>

void ReadOnFootSyncRecord(CPayloadReader& reader, OnFootSyncRecord& record)
{
    // sizeof through the reference gives the packed struct's size, 40 bytes here, so changing a
    // field changes how much is consumed. The last field, nStateByteC, is first on the wire.
    reader.ReadBlock(&record, sizeof(record));
}

void ReadAimSyncRecord(CPayloadReader& reader, AimSyncRecord& record)
{
    reader.ReadBlock(&record, sizeof(record));
}

void ReadDriverSyncHeader(CPayloadReader& reader, DriverSyncHeader& header)
{
    reader.ReadBlock(&header, sizeof(header));
}

void ReadVehicleSyncRecord(CPayloadReader& reader, VehicleSyncRecord& record)
{
    reader.ReadBlock(&record, sizeof(record));
}

void ReadPassengerSyncRecord(CPayloadReader& reader, PassengerSyncRecord& record)
{
    reader.ReadBlock(&record, sizeof(record));
}

void WriteOnFootSyncRecord(CPayloadWriter& writer, const OnFootSyncRecord& record)
{
    writer.WriteBlock(&record, sizeof(record));
}

void WriteAimSyncRecord(CPayloadWriter& writer, const AimSyncRecord& record)
{
    writer.WriteBlock(&record, sizeof(record));
}

void WriteDriverSyncHeader(CPayloadWriter& writer, const DriverSyncHeader& header)
{
    writer.WriteBlock(&header, sizeof(header));
}

void WriteVehicleSyncRecord(CPayloadWriter& writer, const VehicleSyncRecord& record)
{
    writer.WriteBlock(&record, sizeof(record));
}

void WritePassengerSyncRecord(CPayloadWriter& writer, const PassengerSyncRecord& record)
{
    // Vehicle 300, health 100, armour 50 and seat 2 lie in memory as 2C 01 64 32 02 and are sent
    // as 02 32 64 01 2C.
    writer.WriteBlock(&record, sizeof(record));
}

void WriteFarMarkerRecord(CPayloadWriter& writer, const FarMarkerRecord& record)
{
    writer.WriteBlock(&record, sizeof(record));
}

/*
==================
EncodeMarkerCoordinate

Truncation toward zero of value * 10 to 32 bits, then the low 16 bits. The
product is formed in f32 as the coordinate is.
==================
*/
i16 EncodeMarkerCoordinate(f32 fValue)
{
    const f32 fScaled = fValue * 10.0f;
    // The upper bound is tested with >= because 2147483648 is one past the largest i32, while
    // -2147483648 itself still fits and passes.
    if (!std::isfinite(fScaled) || fScaled >= 2147483648.0f || fScaled < -2147483648.0f)
        return 0;
    const i32 nValue = static_cast<i32>(fScaled);
    // Going through u32 and u16 keeps the low bits of negative values too. 1234.56 gives 12345 and
    // -12.37 gives -123, but 4000 gives 40000, which wraps to -25536.
    return static_cast<i16>(static_cast<u16>(static_cast<u32>(nValue) & 0xFFFFu));
}
