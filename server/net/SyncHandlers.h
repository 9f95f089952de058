// The handlers of the client's own state reports: on foot (147), aiming
// (148), driving (149) and riding as a passenger (150). Each acknowledges the
// report's sequence number and hands the records to the player, locked, so
// that a plugin deleting it during the report's event cannot free it early.
#pragma once

#include "shared/Types.h"

class CNetwork;

void HandleOnFootSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleAimSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleDriverSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandlePassengerSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
// The state of an unoccupied vehicle from the client trusted with it (151).
void HandleUnoccupiedVehicleSync(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);

void RegisterSyncHandlers(CNetwork* pNetwork);
