// The messages of the player commands, each built for one recipient.
#include "players/CPlayer.h"

#include "players/PlayerMessages.h"

#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"

/*
==================
CPlayer::SendAlphaTo
==================
*/
void CPlayer::SendAlphaTo(CPlayer* pTo, u16 nFadeTime)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_ALPHA);
    CPayloadWriter writer(&bs);
    // The recipient finds the player by its one-byte slot id here, while the action, shot and chat
    // messages below carry the 32-bit key.
    writer.WriteU8(m_nId);
    writer.WriteU8(m_nAlpha);
    // SetAlpha has already clamped the fade time to 0..50000, which fits the 16 bits, so a request
    // for 70000 ms arrives here as 50000.
    writer.WriteU16(nFadeTime);
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_ALPHA);
}

/*
==================
CPlayer::SendActionTo / SendActionRelayTo

167 (the function table's action) and 168 (the client's relayed action)
share the payload: key, a, b.
==================
*/
void CPlayer::SendActionTo(CPlayer* pTo, u8 a, u8 b)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_ACTION);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteU8(a);
    writer.WriteU8(b);
    // pTo is dereferenced unchecked, so callers must pass a live player; SendAction calls this
    // once per viewer and then with the player itself.
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_ACTION);
}

// RelayAction calls this for viewers only, so the player who performed the action gets no copy
// back, unlike with SendActionTo.
void CPlayer::SendActionRelayTo(CPlayer* pTo, u8 a, u8 b)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_ACTION_RELAY);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteU8(a);
    writer.WriteU8(b);
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_ACTION_RELAY);
}

/*
==================
CPlayer::SendActionExTo
==================
*/
void CPlayer::SendActionExTo(CPlayer* pTo, u32 w, u8 a, u8 b)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_ACTION_EX_RELAY);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteU32(w);
    writer.WriteU8(a);
    writer.WriteU8(b);
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_ACTION_EX_RELAY);
}

/*
==================
CPlayer::SendActionTripleTo
==================
*/
void CPlayer::SendActionTripleTo(CPlayer* pTo, u8 x, u8 y, u8 z)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_ACTION_TRIPLE_RELAY);
    CPayloadWriter writer(&bs);
    // RelayActionTriple has no check for pending deletion, so this can still run, and read the
    // key, for a player about to be removed.
    writer.WriteU32(m_nKey);
    writer.WriteU8(x);
    writer.WriteU8(y);
    writer.WriteU8(z);
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_ACTION_TRIPLE_RELAY);
}

/*
==================
CPlayer::SendSniperShotTo
==================
*/
void CPlayer::SendSniperShotTo(CPlayer* pTo, u8 nWeapon, const CVector& vecOrigin, const CVector& vecSecond)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_SNIPER_SHOT);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteU8(nWeapon);
    // RelaySniperShot passes the origin already clamped, but the second vector exactly as it
    // received it.
    PlayerMessages::WriteVector(writer, vecOrigin);
    PlayerMessages::WriteVector(writer, vecSecond);
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_SNIPER_SHOT);
}

/*
==================
CPlayer::SendProjectileTo
==================
*/
void CPlayer::SendProjectileTo(CPlayer* pTo, u8 nWeapon, u16 nProjectileId, const CVector& vecPosition,
                               const CVector& vecSecond, const f32 afRotation[4])
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_PROJECTILE);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteU8(nWeapon);
    // The same number RelayProjectile stored in the launch slot and FindProjectile later compares
    // on detonation; the 16-bit counter behind it wraps from 65535 to 0.
    writer.WriteU16(nProjectileId);
    PlayerMessages::WriteVector(writer, vecPosition);
    PlayerMessages::WriteVector(writer, vecSecond);
    writer.WriteQuat(afRotation);
    PlayerMessages::SendTo(pTo->GetId(), bs, ID_PLAYER_PROJECTILE);
}

/*
==================
CPlayer::SendChatTo

204 or 205 from this player to one recipient: key, option bit 256, text.
==================
*/
void CPlayer::SendChatTo(CPlayer* pTo, u32 nId, const char* szText, u32 nLength)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, nId);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    // OnChat writes the same key, bit and text itself for its broadcast, so a change of this
    // layout has to be made in both places.
    writer.WriteBit(IsOptionSet(256));
    // The length comes from the caller, and OnPrivateMessage passes strlen, so the terminator is
    // not counted.
    writer.WriteStr16(szText, nLength);
    PlayerMessages::SendTo(pTo->GetId(), bs, nId);
}

/*
==================
CPlayer::SendByteTo / SendVectorTo / SendStampedByte

The one-field messages to the player itself.
==================
*/
void CPlayer::SendByteTo(u32 nId, u8 nValue)
{
    // nId is the message id, not a player id; the recipient is m_nId.
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, nId);
    CPayloadWriter writer(&bs);
    writer.WriteU8(nValue);
    PlayerMessages::SendTo(m_nId, bs, nId);
}

void CPlayer::SendVectorTo(u32 nId, const CVector& v)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, nId);
    CPayloadWriter writer(&bs);
    // SetSpeed sends the new speed through here and AddSpeed only the increment, so the message id
    // alone tells the client which one it holds.
    PlayerMessages::WriteVector(writer, v);
    PlayerMessages::SendTo(m_nId, bs, nId);
}

void CPlayer::SendStampedByte(u32 nId, u32 nStamp, u8 nValue)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, nId);
    CPayloadWriter writer(&bs);
    // The caller draws the stamp from NextSequenceStamp, with kind 0 for health, 1 for armour and
    // 2 for a removed weapon, where the byte after it is the weapon number.
    writer.WriteU32(nStamp);
    writer.WriteU8(nValue);
    PlayerMessages::SendTo(m_nId, bs, nId);
}
