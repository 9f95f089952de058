// PlayerMessages: the wire helpers with which the server builds its messages
// to the clients (the message id, vectors as reversed blocks) and the
// three ways of sending one: to a player, to everybody, to everybody but one.
// Every message goes with HIGH_PRIORITY on channel 0 and the reliability that
// its id is listed with, so a sender names only the id.
#pragma once

#include "shared/Types.h"

#include "BitStream.h"

#include "core/Vector.h"

class CPayloadWriter;

namespace PlayerMessages
{
// Starts a message: writes its id.
void Begin(RakNet::BitStream& bs, u32 nId);

// A CVector as one 12-byte block reversed as a whole: z, y, x, each big-endian.
// The other fields (numbers, length-prefixed texts) go through the writer.
void WriteVector(CPayloadWriter& writer, const CVector& v);

// Sends with the id's fixed delivery. A missing network sends nothing.
void SendTo(i32 nPlayerId, RakNet::BitStream& bs, u32 nId);
void SendToAll(RakNet::BitStream& bs, u32 nId);
void SendToAllExcept(i32 nPlayerId, RakNet::BitStream& bs, u32 nId);

// A message of no payload to one player.
void SendEmptyTo(i32 nPlayerId, u32 nId);
} // namespace PlayerMessages
