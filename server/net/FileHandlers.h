// Handlers of the store download: the client's file request (185) and the
// internal event of a finished push (256). One push runs per player; a few
// more requests wait behind it and any beyond those are dropped.
#pragma once

#include "shared/Types.h"

// Requests that may wait behind a player's running push.
constexpr u32 MAX_WAITING_FILE_REQUESTS = 4;

#include <vector>

// ID_FILE_REQUEST: u8 count, u16 set id (big-endian), count raw 20-byte
// hashes. The hashes point into the payload, each distinct one once, in the
// place it was first named; a payload that ends early gives those it holds.
// False for a payload shorter than count and set id.
struct SFileRequest
{
    u8 nCount = 0;
    u16 nSetId = 0;
    std::vector<const u8*> hashes;
};
bool DecodeFileRequest(const u8* pPayload, u32 nLength, SFileRequest& request);

void HandleFileRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleFilesSent(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);

// Forgets every push record (a server started anew in the same process).
void ResetFilePushes();
