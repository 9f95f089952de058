// PlayerMessages: the wire helpers with which the server builds its messages
// to the clients (vectors as reversed blocks, length-prefixed texts) and the
// three ways of sending one: to a player, to everybody, to everybody but one.
// Every message goes with HIGH_PRIORITY on channel 0 and the reliability that
// its id is listed with, so a sender names only the id.
#pragma once

#include "shared/Types.h"

#include "BitStream.h"

#include "core/Vector.h"

namespace PlayerMessages
{
// Starts a message: writes its id.
void Begin(RakNet::BitStream& bs, u32 nId);

// A CVector as one 12-byte block reversed as a whole: z, y, x, each big-endian.
void WriteVector(RakNet::BitStream& bs, const CVector& v);

// Texts without terminator after a u8, u16 or u32 length. The u8 and u16 forms
// cut the text to the largest length their field can hold.
void WriteStr8(RakNet::BitStream& bs, const char* szText);
void WriteStr16(RakNet::BitStream& bs, const char* szText);
void WriteStr32(RakNet::BitStream& bs, const char* szText);

// Sends with the id's fixed delivery. A missing network sends nothing.
void SendTo(i32 nPlayerId, RakNet::BitStream& bs, u32 nId);
void SendToAll(RakNet::BitStream& bs, u32 nId);
void SendToAllExcept(i32 nPlayerId, RakNet::BitStream& bs, u32 nId);

// A message of no payload to one player.
void SendEmptyTo(i32 nPlayerId, u32 nId);
} // namespace PlayerMessages
