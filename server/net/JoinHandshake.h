// The connection guards and the join handshake: the two guards every client
// message handler calls first, and the join request with its tests in their
// fixed order and its refusal codes.
#pragma once

#include "shared/Types.h"

// The first field of every join request: marks the system's own client.
// On the wire (big-endian) it reads as the four bytes 'Z' 'E' 'L' 'K'.
constexpr u32 JOIN_MAGIC = 0x5A454C4B;

// The client version this server speaks; a client is accepted when its
// version / 10 equals this / 10 (66010 to 66019).
constexpr u32 CURRENT_CLIENT_VERSION = 66010;

// Codes of ID_JOIN_REFUSED.
enum : u8
{
    JOIN_REFUSED_WRONG_MAGIC = 1,
    JOIN_REFUSED_CLIENT_OLDER = 2,
    JOIN_REFUSED_CLIENT_NEWER = 3,
    JOIN_REFUSED_BAD_NICKNAME = 4,
    JOIN_REFUSED_NAME_IN_USE = 5,
    JOIN_REFUSED_SLOT = 6,
    JOIN_REFUSED_LOGIN = 7,
};

// The fields of a join request as read. A nickname length byte of 24 or more
// leaves the name and what follows unread; the password and unique id length
// bytes are cut to 63 and 40, and only that many bytes are read. A payload
// that ends early reads as zeros.
struct SJoinRequest
{
    u32 nMagic = 0;
    u32 nVersion = 0;
    u32 nNameLength = 0;
    char szName[24] = {};
    char szPassword[64] = {};
    char szUID[41] = {};
};

void DecodeJoinRequest(const u8* pPayload, u32 nLength, SJoinRequest& request);

// Handler of ID_JOIN_REQUEST.
void HandleJoinRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);

// True when the sender was refused (logged, kicked silently): the join
// request needs state 1, every other message state 2.
bool CheckJoinAllowed(u32 nPlayerIndex);
bool CheckJoined(u32 nPlayerIndex);
