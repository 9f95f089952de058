// Handlers of the store download: the client's file request (185) and the
// internal event of a finished push (256). One push runs per player; a few
// more requests wait behind it and any beyond those are dropped.
#pragma once

#include "shared/Types.h"

// Requests that may wait behind a player's running push.
constexpr u32 MAX_WAITING_FILE_REQUESTS = 4;

void HandleFileRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleFilesSent(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);

// Forgets every push record (a server started anew in the same process).
void ResetFilePushes();
