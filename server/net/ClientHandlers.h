// Handlers of the client messages of the class-selection and spawn road:
// quit (153), class request (165), spawn request (166), player spawned (167)
// and death (168). Each checks that the sender has joined, then works on its
// player with the player locked.
#pragma once

#include "shared/Types.h"

// Decoders of the payloads; false for a payload shorter than its fields,
// which the handlers drop.
bool DecodeQuit(const u8* pPayload, u32 nLength, u8& nReason);
// The step: +1 for byte 1, -1 for 255, 0 for any other byte.
bool DecodeClassRequest(const u8* pPayload, u32 nLength, i32& nDelta);

struct SDeathReport
{
    u8 nReason = 0;
    u8 nKillerId = 0;
    u8 nBodyPart = 0;
};
bool DecodeDeath(const u8* pPayload, u32 nLength, SDeathReport& report);

void HandleQuit(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleClassRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleSpawnRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandlePlayerSpawned(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleDeath(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
