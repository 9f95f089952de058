// Handlers of the client's pickup claim (178), object shot (182) and object
// bump (183). Each checks that the sender has joined, reads its payload (a
// short one is dropped) and works with the entity and the player locked.
#pragma once

#include "shared/Types.h"

bool DecodePickupClaim(const u8* pPayload, u32 nLength, u32& nKey);
bool DecodeObjectShot(const u8* pPayload, u32 nLength, u16& nObjectId, u8& nWeapon);
bool DecodeObjectBump(const u8* pPayload, u32 nLength, u16& nObjectId);

void HandlePickupClaim(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleObjectShot(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleObjectBump(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
