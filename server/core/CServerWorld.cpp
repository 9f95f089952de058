// CServer: the world settings that the clients apply (options block, in-game
// clock, seven-value block, server name, world bounds, spawn screen), their
// messages 170 to 174, the fixed position clamp, and the area effects
// (explosions and point events) that reach the players near a point.
#include "core/CServer.h"

#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "players/PlayerMessages.h"
#include "streaming/CStreamer.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "store/CServerFileList.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Sends a finished message to one player or, when none is given, everybody.
void SendToPlayerOrAll(CPlayer* pPlayer, RakNet::BitStream& bs, u32 nId)
{
    if (pPlayer)
        PlayerMessages::SendTo(pPlayer->GetId(), bs, nId);
    else
        PlayerMessages::SendToAll(bs, nId);
}
} // namespace

/*
==================
IsFiniteFloat
==================
*/
bool IsFiniteFloat(f32 fValue)
{
    return std::isfinite(fValue);
}

/*
==================
CServer::ClampPosition

Fixed limits, independent of the world bounds setting; a non-finite
component becomes 0.
==================
*/
void CServer::ClampPosition(CVector& v)
{
    auto Clamp = [](f32& f, f32 fMin, f32 fMax) {
        if (!IsFiniteFloat(f))
            f = 0.0f;
        else if (f < fMin)
            f = fMin;
        else if (f > fMax)
            f = fMax;
    };
    Clamp(v.x, -2350.0f, 1550.0f);
    Clamp(v.y, -1950.0f, 1950.0f);
    Clamp(v.z, -100.0f, 20000.0f);
}

/*
==================
CServer::SetOption

Sends 170 only when the bits change.
==================
*/
void CServer::SetOption(u32 nMask, bool bOn)
{
    if (IsOptionSet(nMask) == bOn)
        return;
    if (bOn)
        m_Options.nOptionFlags |= nMask;
    else
        m_Options.nOptionFlags &= ~nMask;
    SendOptions(nullptr);
}

/*
==================
CServer::SetWorldFloatSetting

The four float settings and the byte are sent on every set, changed or not.
==================
*/
void CServer::SetWorldFloatSetting(u32 nIndex, f32 fValue)
{
    if (nIndex < 1 || nIndex > 4)
        return;
    m_Options.fWorldFloatSettings[nIndex - 1] = fValue;
    SendOptions(nullptr);
}

f32 CServer::GetWorldFloatSetting(u32 nIndex) const
{
    return (nIndex >= 1 && nIndex <= 4) ? m_Options.fWorldFloatSettings[nIndex - 1] : 0.0f;
}

void CServer::SetWorldByteSetting(u8 nValue)
{
    m_Options.nWorldByte = nValue;
    SendOptions(nullptr);
}

/*
==================
CServer::SendOptions

170: the options block reversed: byte, floats 4 to 1, option flags.
==================
*/
void CServer::SendOptions(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SERVER_OPTIONS);
    bs.Write(m_Options.nWorldByte);
    bs.Write(m_Options.fWorldFloatSettings[3]);
    bs.Write(m_Options.fWorldFloatSettings[2]);
    bs.Write(m_Options.fWorldFloatSettings[1]);
    bs.Write(m_Options.fWorldFloatSettings[0]);
    bs.Write(m_Options.nOptionFlags);
    SendToPlayerOrAll(pPlayer, bs, ID_SERVER_OPTIONS);
}

/*
==================
CServer::SetTimeRate

Restarts the clock step at this frame; the message carries the low 16 bits.
==================
*/
void CServer::SetTimeRate(u32 nRate)
{
    m_nTimeRate = nRate;
    m_nClockBaseTick = GetTicks();
    m_TimeBlock.nTimeRate = static_cast<u16>(nRate & 0xFFFF);
    SendTime(nullptr);
}

void CServer::SetHour(u8 nHour)
{
    m_TimeBlock.nHour = nHour;
    SendTime(nullptr);
}

void CServer::SetMinute(u8 nMinute)
{
    m_TimeBlock.nMinute = nMinute;
    SendTime(nullptr);
}

void CServer::SetTimeByteSetting(u8 nValue)
{
    m_TimeBlock.nTimeByteSetting = nValue;
    SendTime(nullptr);
}

/*
==================
CServer::UpdateClock

Advances whole in-game minutes; the remainder of the elapsed time carries
over. The time goes to everybody at most every 10 s unless a setter sent it.
==================
*/
void CServer::UpdateClock()
{
    if (m_nTimeRate == 0)
        return;
    u32 nNow = GetTicks();
    u32 nSteps = (nNow - m_nClockBaseTick) / m_nTimeRate;
    if (nSteps == 0)
        return;
    u8 nMinutes = static_cast<u8>(m_TimeBlock.nMinute + nSteps);
    m_nClockBaseTick += nSteps * m_nTimeRate;
    m_TimeBlock.nHour = static_cast<u8>(static_cast<u8>(m_TimeBlock.nHour + nMinutes / 60) % 24);
    m_TimeBlock.nMinute = static_cast<u8>(nMinutes % 60);
    if (nNow - m_nLastTimeBroadcast > 10000)
        SendTime(nullptr);
}

/*
==================
CServer::SendTime

171: the time block reversed: rate (16 bits), minute, hour, byte setting.
==================
*/
void CServer::SendTime(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SERVER_TIME);
    bs.Write(m_TimeBlock.nTimeRate);
    bs.Write(m_TimeBlock.nMinute);
    bs.Write(m_TimeBlock.nHour);
    bs.Write(m_TimeBlock.nTimeByteSetting);
    if (!pPlayer)
        m_nLastTimeBroadcast = GetTicks();
    SendToPlayerOrAll(pPlayer, bs, ID_SERVER_TIME);
}

/*
==================
CServer::SetSevenValueSettings
==================
*/
void CServer::SetSevenValueSettings(const u32* pValues)
{
    std::memcpy(&m_SevenValues, pValues, sizeof(m_SevenValues));
    SendSevenValueSettings(nullptr);
}

void CServer::GetSevenValueSettings(u32* pValues) const
{
    std::memcpy(pValues, &m_SevenValues, sizeof(m_SevenValues));
}

/*
==================
CServer::SendSevenValueSettings

172: the seven 32-bit words in reverse order, each big-endian.
==================
*/
void CServer::SendSevenValueSettings(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SEVEN_VALUE_SETTINGS);
    u32 nValues[7];
    GetSevenValueSettings(nValues);
    for (i32 i = 6; i >= 0; --i)
        bs.Write(nValues[i]);
    SendToPlayerOrAll(pPlayer, bs, ID_SEVEN_VALUE_SETTINGS);
}

/*
==================
CServer::SetServerName
==================
*/
void CServer::SetServerName(const char* szName)
{
    std::snprintf(m_szServerName, sizeof(m_szServerName), "%s", szName);
    MarkQuerySnapshotStale();
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SERVER_NAME);
    CPayloadWriter writer(&bs);
    writer.WriteStr8(m_szServerName);
    PlayerMessages::SendToAll(bs, ID_SERVER_NAME);
}

/*
==================
CServer::SetWorldBounds
==================
*/
void CServer::SetWorldBounds(f32 fMaxX, f32 fMinX, f32 fMaxY, f32 fMinY)
{
    m_fWorldBounds[0] = fMaxX;
    m_fWorldBounds[1] = fMinX;
    m_fWorldBounds[2] = fMaxY;
    m_fWorldBounds[3] = fMinY;
}

void CServer::GetWorldBounds(f32& fMaxX, f32& fMinX, f32& fMaxY, f32& fMinY) const
{
    fMaxX = m_fWorldBounds[0];
    fMinX = m_fWorldBounds[1];
    fMaxY = m_fWorldBounds[2];
    fMinY = m_fWorldBounds[3];
}

/*
==================
CServer::SetSpawnPlayerPosition / SetSpawnCameraPosition / SetSpawnCameraLookAt
==================
*/
void CServer::SetSpawnPlayerPosition(f32 x, f32 y, f32 z)
{
    m_vSpawnPlayerPosition = CVector(x, y, z);
    ClampPosition(m_vSpawnPlayerPosition);
}

void CServer::SetSpawnCameraPosition(f32 x, f32 y, f32 z)
{
    m_vSpawnCameraPosition = CVector(x, y, z);
    ClampPosition(m_vSpawnCameraPosition);
}

void CServer::SetSpawnCameraLookAt(f32 x, f32 y, f32 z)
{
    m_vSpawnCameraLookAt = CVector(x, y, z);
    ClampPosition(m_vSpawnCameraLookAt);
}

/*
==================
CServer::SendJoinInfo

174, the first message of a new player's join sequence: its key, the world
bounds, the server name, its name and the store files it may fetch. A list
that names files makes the player download-pending. The file count is one
byte, so the first 255 files in catalogue order are listed; the others
stay requestable by hash.
==================
*/
void CServer::SendJoinInfo(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_JOIN_ACCEPTED);
    CPayloadWriter writer(&bs);
    writer.WriteU32(pPlayer->GetKey());
    for (f32 fBound : m_fWorldBounds)
        writer.WriteF32(fBound);
    writer.WriteStr8(m_szServerName);
    writer.WriteStr8(pPlayer->GetName());
    std::vector<std::pair<const u8*, const char*>> files;
    if (g_pServerFileList)
        g_pServerFileList->GetFileList(files);
    if (files.size() > MAX_LISTED_STORE_FILES)
        files.resize(MAX_LISTED_STORE_FILES);
    writer.WriteU8(static_cast<u8>(files.size()));
    for (const auto& file : files)
    {
        writer.WriteBytes(file.first, SHA1_SIZE);
        writer.WriteStr8(file.second);
    }
    if (!files.empty())
        pPlayer->SetDownloadPending(true);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_JOIN_ACCEPTED);
}

/*
==================
CServer::CreateExplosion

Message 200 to every player whose player-grid cell meets the square of
half-width 150 around (x, y) and that can see the world; no distance or
height test. A responsible player id that names nobody (such as -1) is sent
as none. A point that is not finite is near nobody: the grid would place it
in its first cell, so it reaches no one instead.
==================
*/
void CServer::CreateExplosion(u32 nWorld, u32 nType, f32 x, f32 y, f32 z, i32 nResponsiblePlayer, u32 nFlag)
{
    if (!m_pStreamer || !m_pPlayerPool || !IsFiniteFloat(x) || !IsFiniteFloat(y))
        return;
    const CPlayer* pResponsible = nResponsiblePlayer >= 0 ? m_pPlayerPool->GetPlayer(static_cast<u32>(nResponsiblePlayer)) : nullptr;
    m_pStreamer->GetPlayerGrid()->ForEachInSquare(x, y, EXPLOSION_RANGE, [&](void* pOwner) {
        CPlayer* pPlayer = static_cast<CPlayer*>(pOwner);
        if (pPlayer->CanSeeWorld(nWorld))
            pPlayer->SendExplosion(static_cast<u8>(nType), x, y, z, pResponsible, static_cast<u8>(nFlag), 0);
    });
}

/*
==================
CServer::SendPointEvent

Message 201 to every player of the square of half-width 200 around (x, y)
that can see the world; a point that is not finite reaches nobody.
==================
*/
void CServer::SendPointEvent(u32 nWorld, u32 nEventId, f32 x, f32 y, f32 z)
{
    if (!m_pStreamer || !m_pPlayerPool || !IsFiniteFloat(x) || !IsFiniteFloat(y))
        return;
    m_pStreamer->GetPlayerGrid()->ForEachInSquare(x, y, POINT_EVENT_RANGE, [&](void* pOwner) {
        CPlayer* pPlayer = static_cast<CPlayer*>(pOwner);
        if (pPlayer->CanSeeWorld(nWorld))
            pPlayer->SendPointEvent(static_cast<u16>(nEventId), x, y, z);
    });
}
