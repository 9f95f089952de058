// The handlers of the two internal connection events: a new connection waits
// for its join request; a closed or lost one frees its slot.
#pragma once

#include "shared/Types.h"

// ID_INTERNAL_CONNECTED: state 1, join deadline = the frame's tick + 2500 ms.
void HandleConnected(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);

// ID_INTERNAL_DISCONNECTED: the slot's player goes (reason 1 when the client
// closed the connection, 0 when it was lost), then state 0.
void HandleDisconnected(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
