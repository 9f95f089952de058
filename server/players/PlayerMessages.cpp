/*
 * Builds the server's messages about players and hands them to the network layer. Each CPlayer
 * sender makes its own bit stream, has Begin write the message id, adds its fields through a
 * CPayloadWriter on the same stream, and passes the stream to one of the send functions. The id is
 * named twice: Begin puts it on the wire, while the send function only looks up the reliability
 * with it, so both must name the same message. Fields are written without tags, so their order and
 * widths are the format itself.
 */
#include "players/PlayerMessages.h"

#include "players/CPlayer.h"

#include "core/CServer.h"
#include "streaming/CStreamer.h"

#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"

namespace
{
// The library's reliability for the id's fixed delivery class.
PacketReliability ReliabilityOf(u32 nId)
{
    // Any class other than the two named here falls to RELIABLE_ORDERED, the strictest of the
    // three, so a class added later is delivered in order until it gets its own case.
    switch (GetServerMessageReliability(nId))
    {
    case EMessageReliability::Unreliable:
        return UNRELIABLE;
    case EMessageReliability::Reliable:
        return RELIABLE;
    default:
        return RELIABLE_ORDERED;
    }
}

/*
==================
BeginJoin

152 about a player: key, colour, option flags, name. The payload is the same
whether it goes to one player or to all the others.
==================
*/
void BeginJoin(RakNet::BitStream& bs, const CPlayer& player)
{
    // The id has to be in the stream before the writer adds the first field, since the writer
    // appends to what is already there.
    PlayerMessages::Begin(bs, ID_PLAYER_JOIN);
    CPayloadWriter writer(&bs);
    // The key goes first and is what the leave, name and death messages carry to say which player
    // they mean.
    writer.WriteU32(player.GetKey());
    writer.WriteU32(player.GetColour());
    writer.WriteU16(player.GetOptionFlags());
    writer.WriteStr8(player.GetName());
}
} // namespace

namespace PlayerMessages
{
/*
==================
Begin
==================
*/
void Begin(RakNet::BitStream& bs, u32 nId)
{
    CNetwork::EncodeMessageId(&bs, nId);
}

/*
==================
WriteVector

Reversing the 12 bytes as a whole puts z first, each value big-endian, which
is the writer's reversed vec3.
==================
*/
void WriteVector(CPayloadWriter& writer, const CVector& v)
{
    // The components are copied to a plain array because the writer takes three floats in a row.
    // For (1, 2, 3) the bytes on the wire are 40 40 00 00, 40 00 00 00, 3F 80 00 00: z, then y,
    // then x.
    const f32 afValue[3] = {v.x, v.y, v.z};
    writer.WriteVec3(afValue);
}

/*
==================
SendTo
==================
*/
void SendTo(i32 nPlayerId, RakNet::BitStream& bs, u32 nId)
{
    // Without a network the message is dropped silently: the caller gets no result to test. nId
    // serves only to choose the reliability; it isn't written to the stream here.
    if (g_pNetwork)
        g_pNetwork->SendToPlayer(nPlayerId, &bs, HIGH_PRIORITY, ReliabilityOf(nId), 0);
}

/*
==================
SendToAll
==================
*/
void SendToAll(RakNet::BitStream& bs, u32 nId)
{
    if (g_pNetwork)
        g_pNetwork->SendToAll(&bs, HIGH_PRIORITY, ReliabilityOf(nId), 0);
}

/*
==================
SendToAllExcept
==================
*/
void SendToAllExcept(i32 nPlayerId, RakNet::BitStream& bs, u32 nId)
{
    // nPlayerId names the one player left out, not a recipient, the opposite of its meaning in
    // SendTo.
    if (g_pNetwork)
        g_pNetwork->SendToAllExcept(nPlayerId, &bs, HIGH_PRIORITY, ReliabilityOf(nId), 0);
}

/*
==================
SendEmptyTo
==================
*/
void SendEmptyTo(i32 nPlayerId, u32 nId)
{
    RakNet::BitStream bs;
    // The id alone makes up the whole message, so the stream is ready to send straight after
    // Begin.
    Begin(bs, nId);
    SendTo(nPlayerId, bs, nId);
}
} // namespace PlayerMessages

// The messages about one player, as CPlayer sends them.

/*
==================
CPlayer::SendJoinTo

152 about this player to one other.
==================
*/
void CPlayer::SendJoinTo(CPlayer* pTo)
{
    RakNet::BitStream bs;
    BeginJoin(bs, *this);
    // pTo only supplies the destination; the payload describes this player. Swapping the two would
    // tell a player about itself.
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_JOIN);
}

/*
==================
CPlayer::SendJoinToOthers
==================
*/
void CPlayer::SendJoinToOthers()
{
    RakNet::BitStream bs;
    BeginJoin(bs, *this);
    // The player's own id is the exclusion, so everybody else learns of the join and the player
    // itself doesn't get this copy.
    PlayerMessages::SendToAllExcept(m_nId, bs, ID_PLAYER_JOIN);
}

/*
==================
CPlayer::SendLeaveToOthers
==================
*/
void CPlayer::SendLeaveToOthers()
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_LEAVE);
    CPayloadWriter writer(&bs);
    // The leaving player is named by key, matching the first field of the join message. The key
    // and m_nDisconnectReason are read from the members, so both must be set before this call.
    writer.WriteU32(m_nKey);
    writer.WriteU8(m_nDisconnectReason);
    PlayerMessages::SendToAllExcept(m_nId, bs, ID_PLAYER_LEAVE);
}

/*
==================
CPlayer::SendNameToAll
==================
*/
void CPlayer::SendNameToAll()
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_NAME);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    // The name is taken from m_szName, so a rename has to be stored before this call or the old
    // name goes out. SendToAll includes the renamed player.
    writer.WriteStr8(m_szName);
    PlayerMessages::SendToAll(bs, ID_PLAYER_NAME);
}

/*
==================
CPlayer::SendDeathToAll
==================
*/
void CPlayer::SendDeathToAll(u8 nReason, u8 nKillerId, u8 nBodyPart)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_DEATH);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    // These three bytes come from the caller and are sent as given. The 255 that OnPlayerDeath
    // passes for no killer also fits in the u8 nKillerId.
    writer.WriteU8(nReason);
    writer.WriteU8(nKillerId);
    writer.WriteU8(nBodyPart);
    PlayerMessages::SendToAll(bs, ID_PLAYER_DEATH);
}

/*
==================
CPlayer::SendSkinTo
==================
*/
void CPlayer::SendSkinTo(CPlayer* pTo)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_SKIN);
    CPayloadWriter writer(&bs);
    // This message names the player by its one-byte id, not by the four-byte key; the team, colour
    // and public option messages do the same.
    writer.WriteU8(m_nId);
    writer.WriteU8(m_nSkin);
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_SKIN);
}

/*
==================
CPlayer::SendTeamTo
==================
*/
void CPlayer::SendTeamTo(CPlayer* pTo)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_TEAM);
    CPayloadWriter writer(&bs);
    writer.WriteU8(m_nId);
    writer.WriteU8(m_nTeam);
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_TEAM);
}

/*
==================
CPlayer::SendColourToAll
==================
*/
void CPlayer::SendColourToAll()
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_COLOUR);
    CPayloadWriter writer(&bs);
    writer.WriteU8(m_nId);
    // The colour is read from the member, so it must be updated first. It has the same width here
    // as in the join message.
    writer.WriteU32(m_nColour);
    PlayerMessages::SendToAll(bs, ID_PLAYER_COLOUR);
}

/*
==================
CPlayer::SendPublicOptionsTo
==================
*/
void CPlayer::SendPublicOptionsTo(CPlayer* pTo)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_OPTIONS_PUBLIC);
    CPayloadWriter writer(&bs);
    writer.WriteU8(m_nId);
    // The mask is applied before the cast, so bits outside PUBLIC_OPTION_MASK never leave in this
    // message. The full flags go only to the player itself in SendOptionFlags.
    writer.WriteU16(static_cast<u16>(m_nOptionFlags & PUBLIC_OPTION_MASK));
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_OPTIONS_PUBLIC);
}

/*
==================
CPlayer::SendOptionFlags

193 to the player; the public bits to the viewers when asked (nobody views a
player before streaming exists).
==================
*/
void CPlayer::SendOptionFlags(bool bToViewers)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_OPTIONS);
    CPayloadWriter writer(&bs);
    writer.WriteU16(m_nOptionFlags);
    writer.WriteU8(m_nSecondaryFlags);
    PlayerMessages::SendTo(m_nId, bs, ID_PLAYER_OPTIONS);
    // The player's own copy has already gone out by now. Returning here also keeps g_pServer and
    // its streamer untouched, so only a call with bToViewers true needs them to exist.
    if (!bToViewers)
        return;
    // The lambda captures nothing and works only from its arguments, so the context pointer stays
    // null. Each viewer it is called with gets a separate message, built anew by
    // SendPublicOptionsTo.
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void*) {
        pTarget->SendPublicOptionsTo(pViewer);
        return true;
    }, nullptr);
}

/*
==================
CPlayer::SendKickNotice
==================
*/
void CPlayer::SendKickNotice(bool bBanned)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_KICK_NOTICE);
    CPayloadWriter writer(&bs);
    // The flag is written as an explicit 1 or 0 in a full byte, so its wire form doesn't depend on
    // how bool is stored.
    writer.WriteU8(static_cast<u8>(bBanned ? 1 : 0));
    PlayerMessages::SendTo(m_nId, bs, ID_KICK_NOTICE);
}

/*
==================
CPlayer::SendSpectateTarget
==================
*/
void CPlayer::SendSpectateTarget(u32 nTargetKey)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SPECTATE_TARGET);
    CPayloadWriter writer(&bs);
    // The key is sent as passed in, with no lookup, so the caller must give a player's key and not
    // its id.
    writer.WriteU32(nTargetKey);
    PlayerMessages::SendTo(m_nId, bs, ID_SPECTATE_TARGET);
}

/*
==================
CPlayer::SendPosition
==================
*/
void CPlayer::SendPosition()
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SET_POSITION);
    CPayloadWriter writer(&bs);
    // This sends the stored position and takes no argument, so m_vecPosition must hold the new
    // value before the call; SendHeading relies on m_fHeading in the same way.
    PlayerMessages::WriteVector(writer, m_vecPosition);
    PlayerMessages::SendTo(m_nId, bs, ID_SET_POSITION);
}

/*
==================
CPlayer::SendHeading
==================
*/
void CPlayer::SendHeading()
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SET_HEADING);
    CPayloadWriter writer(&bs);
    writer.WriteF32(m_fHeading);
    PlayerMessages::SendTo(m_nId, bs, ID_SET_HEADING);
}

/*
==================
CPlayer::SendCameraView
==================
*/
void CPlayer::SendCameraView(const CVector& vecPosition, const CVector& vecLookAt)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SET_CAMERA_VIEW);
    CPayloadWriter writer(&bs);
    // Each vector is reversed as its own block: the wire holds position z, y, x and then look-at
    // z, y, x. Reversing all 24 bytes together would put the look-at point first.
    PlayerMessages::WriteVector(writer, vecPosition);
    PlayerMessages::WriteVector(writer, vecLookAt);
    PlayerMessages::SendTo(m_nId, bs, ID_SET_CAMERA_VIEW);
}

/*
==================
CPlayer::SendSetWeapon
==================
*/
void CPlayer::SendSetWeapon(u32 nStamp, u8 nWeapon, u16 nAmmo, bool bSelect)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SET_WEAPON);
    CPayloadWriter writer(&bs);
    writer.WriteU32(nStamp);
    writer.WriteU8(nWeapon);
    writer.WriteU16(nAmmo);
    // The select flag closes the payload, after stamp, weapon and ammo.
    writer.WriteU8(static_cast<u8>(bSelect ? 1 : 0));
    PlayerMessages::SendTo(m_nId, bs, ID_SET_WEAPON);
}

/*
==================
CPlayer::SendRemoveAllWeapons
==================
*/
void CPlayer::SendRemoveAllWeapons(u32 nStamp)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_REMOVE_ALL_WEAPONS);
    CPayloadWriter writer(&bs);
    writer.WriteU32(nStamp);
    PlayerMessages::SendTo(m_nId, bs, ID_REMOVE_ALL_WEAPONS);
}

/*
==================
CPlayer::SendExplosion

200: type, the point (or the offset from the vehicle it is relative to), the
responsible player's key or 0xFFFFFFFF for none, flag, vehicle id or 0.
==================
*/
void CPlayer::SendExplosion(u8 nType, f32 x, f32 y, f32 z, const CPlayer* pResponsible, u8 nFlag, u16 nVehicleId)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_EXPLOSION);
    CPayloadWriter writer(&bs);
    writer.WriteU8(nType);
    // The coordinates go out as three separate floats in the order x, y, z. WriteVector would send
    // z first, so it can't replace these calls without changing the format.
    writer.WriteF32(x);
    writer.WriteF32(y);
    writer.WriteF32(z);
    // The key is written even when nobody is responsible, so the fields after it keep their place.
    writer.WriteU32(pResponsible ? pResponsible->GetKey() : 0xFFFFFFFFu);
    writer.WriteU8(nFlag);
    writer.WriteU16(nVehicleId);
    PlayerMessages::SendTo(m_nId, bs, ID_EXPLOSION);
}

/*
==================
CPlayer::SendPointEvent

201: event id, then the point.
==================
*/
void CPlayer::SendPointEvent(u16 nEventId, f32 x, f32 y, f32 z)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_POINT_EVENT);
    CPayloadWriter writer(&bs);
    writer.WriteU16(nEventId);
    // As in SendExplosion, x comes first here, unlike the reversed vector of SendPosition.
    writer.WriteF32(x);
    writer.WriteF32(y);
    writer.WriteF32(z);
    PlayerMessages::SendTo(m_nId, bs, ID_POINT_EVENT);
}
