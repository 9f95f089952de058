#include "players/PlayerMessages.h"

#include "players/CPlayer.h"

#include "core/CServer.h"
#include "streaming/CStreamer.h"

#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"

#include <cstring>

namespace
{
// The library's reliability for the id's fixed delivery class.
PacketReliability ReliabilityOf(u32 nId)
{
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

Reversing the 12 bytes as a whole puts z first, each value big-endian; the
stream's typed writes are big-endian already, so the values go in reverse.
==================
*/
void WriteVector(RakNet::BitStream& bs, const CVector& v)
{
    bs.Write(v.z);
    bs.Write(v.y);
    bs.Write(v.x);
}

/*
==================
WriteStr8
==================
*/
void WriteStr8(RakNet::BitStream& bs, const char* szText)
{
    size_t nLength = std::strlen(szText);
    if (nLength > 0xFF)
        nLength = 0xFF;
    bs.Write(static_cast<u8>(nLength));
    bs.Write(szText, static_cast<unsigned int>(nLength));
}

/*
==================
WriteStr16
==================
*/
void WriteStr16(RakNet::BitStream& bs, const char* szText)
{
    size_t nLength = std::strlen(szText);
    if (nLength > 0xFFFF)
        nLength = 0xFFFF;
    bs.Write(static_cast<u16>(nLength));
    bs.Write(szText, static_cast<unsigned int>(nLength));
}

/*
==================
WriteStr32
==================
*/
void WriteStr32(RakNet::BitStream& bs, const char* szText)
{
    u32 nLength = static_cast<u32>(std::strlen(szText));
    bs.Write(nLength);
    bs.Write(szText, nLength);
}

/*
==================
SendTo
==================
*/
void SendTo(i32 nPlayerId, RakNet::BitStream& bs, u32 nId)
{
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
    Begin(bs, nId);
    SendTo(nPlayerId, bs, nId);
}
} // namespace PlayerMessages

// The messages about one player, as CPlayer sends them.

/*
==================
CPlayer::SendJoinTo

152 about this player to one other: key, colour, option flags, name.
==================
*/
void CPlayer::SendJoinTo(CPlayer* pTo)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_JOIN);
    bs.Write(m_nKey);
    bs.Write(m_nColour);
    bs.Write(m_nOptionFlags);
    PlayerMessages::WriteStr8(bs, m_szName);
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
    PlayerMessages::Begin(bs, ID_PLAYER_JOIN);
    bs.Write(m_nKey);
    bs.Write(m_nColour);
    bs.Write(m_nOptionFlags);
    PlayerMessages::WriteStr8(bs, m_szName);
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
    bs.Write(m_nKey);
    bs.Write(m_nDisconnectReason);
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
    bs.Write(m_nKey);
    PlayerMessages::WriteStr8(bs, m_szName);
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
    bs.Write(m_nKey);
    bs.Write(nReason);
    bs.Write(nKillerId);
    bs.Write(nBodyPart);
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
    bs.Write(m_nId);
    bs.Write(m_nSkin);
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
    bs.Write(m_nId);
    bs.Write(m_nTeam);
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
    bs.Write(m_nId);
    bs.Write(m_nColour);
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
    bs.Write(m_nId);
    bs.Write(static_cast<u16>(m_nOptionFlags & PUBLIC_OPTION_MASK));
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
    bs.Write(m_nOptionFlags);
    bs.Write(m_nSecondaryFlags);
    PlayerMessages::SendTo(m_nId, bs, ID_PLAYER_OPTIONS);
    if (!bToViewers)
        return;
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
    bs.Write(static_cast<u8>(bBanned ? 1 : 0));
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
    bs.Write(nTargetKey);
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
    PlayerMessages::WriteVector(bs, m_vecPosition);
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
    bs.Write(m_fHeading);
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
    PlayerMessages::WriteVector(bs, vecPosition);
    PlayerMessages::WriteVector(bs, vecLookAt);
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
    bs.Write(nStamp);
    bs.Write(nWeapon);
    bs.Write(nAmmo);
    bs.Write(static_cast<u8>(bSelect ? 1 : 0));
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
    bs.Write(nStamp);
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
    bs.Write(nType);
    bs.Write(x);
    bs.Write(y);
    bs.Write(z);
    bs.Write(pResponsible ? pResponsible->GetKey() : 0xFFFFFFFFu);
    bs.Write(nFlag);
    bs.Write(nVehicleId);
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
    bs.Write(nEventId);
    bs.Write(x);
    bs.Write(y);
    bs.Write(z);
    PlayerMessages::SendTo(m_nId, bs, ID_POINT_EVENT);
}
