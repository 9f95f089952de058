// Handlers of the client's vehicle messages: the entry request (171) and the
// entry-hold clear (172), and the notices of explosion (179), status flag
// (180) and radio change (181). Each checks that the sender has joined; the
// notices are taken only from the vehicle's syncer (the radio from a syncer
// entering or sitting in it).
#pragma once

#include "shared/Types.h"

// Decoders of the payloads; false for a payload shorter than its fields,
// which the handlers drop.
bool DecodeVehicleExploded(const u8* pPayload, u32 nLength, u16& nVehicleId);
bool DecodeVehicleByte(const u8* pPayload, u32 nLength, u16& nVehicleId, u8& nValue);

void HandleVehicleExploded(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleVehicleFlagReport(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleVehicleRadioChange(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);

// Entry request (171) and entry-hold clear (172).
struct VehicleEnterRequest
{
    u16 nVehicleId;
    u8 nCodeA;
    u8 nCodeB;
    u8 nSeatKind;
};
bool DecodeVehicleEnterRequest(const u8* pPayload, u32 nLength, VehicleEnterRequest& request);

void HandleVehicleEnterRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleEntryHoldClear(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
