// Handlers of the client's own messages to the server and the other players:
// client data and flag, scoreboard, administrator log-in, kick and ban,
// chat, private messages, commands, actions, shots, projectiles, weapon loss
// and the client rate.
#include "net/ClientHandlers.h"

#include "core/CServer.h"
#include "net/JoinHandshake.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/CNetwork.h"
#include "shared/network/PayloadReader.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace
{
// The sender's player once its connection has joined; null otherwise.
CPlayer* JoinedPlayer(u32 nPlayerIndex)
{
    if (CheckJoined(nPlayerIndex))
        return nullptr;
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    return pPool ? pPool->GetPlayer(nPlayerIndex) : nullptr;
}

bool IsFinite(const f32* pValues, u32 nCount)
{
    for (u32 i = 0; i < nCount; ++i)
        if (!std::isfinite(pValues[i]))
            return false;
    return true;
}

// Locks the player around one call.
template <typename Action>
void WithPlayerLocked(CPlayer* pPlayer, Action action)
{
    pPlayer->Lock();
    action();
    pPlayer->Unlock();
}

// The chat, private message and command texts: cut to 511, terminated.
using ChatText = char[CPlayer::CHAT_TEXT_LIMIT + 1];
} // namespace

/*
==================
IsAdminPasswordMatch
==================
*/
bool IsAdminPasswordMatch(const char* szSetting, const char* pAttempt, u32 nLength)
{
    const size_t nSetting = std::strlen(szSetting);
    if (nSetting == 0 || nSetting != nLength)
        return false;
    return std::memcmp(szSetting, pAttempt, nSetting) == 0;
}

/*
==================
HandleClientData

At most 15000 bytes, all present; anything else is dropped. The plugins get
the bytes with a terminator after them.
==================
*/
void HandleClientData(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    // The length first, so that an oversized one costs no buffer.
    CPayloadReader header(pPayload, nLength);
    const u32 nDataLength = header.ReadU16();
    if (header.HasError() || nDataLength > CLIENT_DATA_LIMIT)
        return;
    std::unique_ptr<char[]> pData(new (std::nothrow) char[nDataLength + 1]);
    if (!pData)
        return;
    CPayloadReader reader(pPayload, nLength);
    reader.ReadStr16Cut(pData.get(), nDataLength);
    if (reader.HasError())
        return;
    g_pPluginManager->OnPlayerClientData(pPlayer, pData.get());
}

/*
==================
HandleClientFlagOn / HandleClientFlagOff

The setter locks the player and raises the event on a change.
==================
*/
void HandleClientFlagOn(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CPlayer* pPlayer = JoinedPlayer(nPlayerIndex))
        pPlayer->SetClientFlag(true);
}

void HandleClientFlagOff(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CPlayer* pPlayer = JoinedPlayer(nPlayerIndex))
        pPlayer->SetClientFlag(false);
}

/*
==================
HandleScoreboardRequest
==================
*/
void HandleScoreboardRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CPlayer* pPlayer = JoinedPlayer(nPlayerIndex))
        WithPlayerLocked(pPlayer, [&] { pPlayer->SendScoreboard(); });
}

/*
==================
HandleAdminLogin

The attempt is compared as read (length and bytes) with the adminpass
setting; while the setting is empty every attempt fails. A failure changes
nothing else. After 3 wrong passwords of the player or of its address,
attempts are answered with the failure without comparing for 60 s
(CAdminLoginLimit); the attempt that reaches the limit is logged, once. An
address without a record of its own, while every record is held, is refused
uncompared as well, and the log says so at most once a minute. Every
accepted log-in is logged, so that the operator sees who holds the rights.
==================
*/
void HandleAdminLogin(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    char szAttempt[ADMIN_PASSWORD_LIMIT + 1];
    const u32 nAttempt = reader.ReadStr32Cut(szAttempt, ADMIN_PASSWORD_LIMIT);
    if (reader.HasError())
        return;
    CAdminLoginLimit& limit = g_pServer->GetAdminLoginLimit();
    SLoginFailures& failures = pPlayer->GetAdminLoginFailures();
    const u32 nAddress = g_pNetwork ? g_pNetwork->GetPlayerIP(nPlayerIndex) : 0;
    const u32 nNow = g_pServer->GetTicks();
    char szAddress[20];
    pPlayer->GetIPString(szAddress, sizeof(szAddress));
    bool bMatch = false;
    const bool bHeldBack = limit.IsHeldBack(failures, nAddress, nNow);
    const bool bNoRoom = !bHeldBack && !limit.HasRoomFor(nAddress, nNow);
    if (bNoRoom && limit.TakeNoRoomNotice(nNow))
        g_pServerFunctions->LogMessage(
            "Admin log-in of player '%s' (%d) from %s refused: %u addresses are held back after wrong passwords.",
            pPlayer->GetName(), static_cast<i32>(pPlayer->GetId()), szAddress, CAdminLoginLimit::ADDRESS_RECORDS);
    if (!bHeldBack && !bNoRoom)
    {
        char szSetting[64];
        g_pServer->GetAdminPassword(szSetting, sizeof(szSetting));
        bMatch = IsAdminPasswordMatch(szSetting, szAttempt, nAttempt);
        std::memset(szSetting, 0, sizeof(szSetting));
        if (!bMatch && limit.CountWrong(failures, nAddress, nNow))
        {
            g_pServerFunctions->LogMessage(
                "Admin log-in of player '%s' (%d) from %s held back for %u seconds after %u wrong passwords.",
                pPlayer->GetName(), static_cast<i32>(pPlayer->GetId()), szAddress, CAdminLoginLimit::HOLD_MS / 1000,
                static_cast<u32>(CAdminLoginLimit::MAX_WRONG));
        }
    }
    std::memset(szAttempt, 0, sizeof(szAttempt));
    if (bMatch)
    {
        pPlayer->SetAdmin(true);
        g_pServerFunctions->LogMessage("Admin log-in of player '%s' (%d) from %s accepted.", pPlayer->GetName(),
                                       static_cast<i32>(pPlayer->GetId()), szAddress);
        g_pServer->SendClientMessage(pPlayer, 0xFFFFFFFF, "*> Logged in as an admin. <*");
    }
    else
    {
        g_pServer->SendClientMessage(pPlayer, 0xFFFFFF00, "*> Failed to log in as an admin. <*");
    }
}

/*
==================
HandleAdminKick

Only from an administrator. The connection in the target slot is closed
whether or not it holds a player.
==================
*/
void HandleAdminKick(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer || !pPlayer->IsAdmin())
        return;
    CPayloadReader reader(pPayload, nLength);
    const u8 nTarget = reader.ReadU8();
    if (reader.HasError())
        return;
    CPlayer* pTarget = g_pServer->GetPlayerPool()->GetPlayer(nTarget);
    if (pTarget)
        g_pServerFunctions->LogMessage("Admin '%s' (%d) kicked player '%s' (%d).", pPlayer->GetName(),
                                       static_cast<i32>(pPlayer->GetId()), pTarget->GetName(), static_cast<i32>(nTarget));
    g_pServer->KickPlayer(nTarget, false);
}

/*
==================
HandleAdminBan
==================
*/
void HandleAdminBan(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer || !pPlayer->IsAdmin())
        return;
    CPayloadReader reader(pPayload, nLength);
    const u8 nTarget = reader.ReadU8();
    if (reader.HasError())
        return;
    g_pServer->BanPlayer(nTarget);
}

/*
==================
HandleChat / HandlePrivateMessage / HandleCommand

Texts are cut to 511 bytes; a text shorter than its length field (up to the
cut) is dropped, so nothing unread is ever relayed.
==================
*/
void HandleChat(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    ChatText szText;
    reader.ReadStr16Cut(szText, CPlayer::CHAT_TEXT_LIMIT);
    if (reader.HasError())
        return;
    WithPlayerLocked(pPlayer, [&] { pPlayer->OnChat(szText); });
}

void HandlePrivateMessage(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const u8 nRecipient = reader.ReadU8();
    ChatText szText;
    reader.ReadStr16Cut(szText, CPlayer::CHAT_TEXT_LIMIT);
    if (reader.HasError())
        return;
    CPlayer* pRecipient = g_pServer->GetPlayerPool()->GetPlayer(nRecipient);
    WithPlayerLocked(pPlayer, [&] { pPlayer->OnPrivateMessage(pRecipient, szText); });
}

void HandleCommand(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    ChatText szText;
    reader.ReadStr16Cut(szText, CPlayer::CHAT_TEXT_LIMIT);
    if (reader.HasError())
        return;
    WithPlayerLocked(pPlayer, [&] { pPlayer->OnCommand(szText); });
}

/*
==================
HandleAction / HandleActionEx / HandleActionTriple

The bytes pass through to the viewers; a short message is dropped.
==================
*/
void HandleAction(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const u8 a = reader.ReadU8();
    const u8 b = reader.ReadU8();
    if (reader.HasError())
        return;
    WithPlayerLocked(pPlayer, [&] { pPlayer->RelayAction(a, b); });
}

void HandleActionEx(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const u32 w = reader.ReadU32();
    const u8 a = reader.ReadU8();
    const u8 b = reader.ReadU8();
    if (reader.HasError())
        return;
    WithPlayerLocked(pPlayer, [&] { pPlayer->RelayActionEx(w, a, b); });
}

void HandleActionTriple(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const u8 x = reader.ReadU8();
    const u8 y = reader.ReadU8();
    const u8 z = reader.ReadU8();
    if (reader.HasError())
        return;
    pPlayer->RelayActionTriple(x, y, z);
}

/*
==================
HandleSniperShot / HandleProjectileLaunch / HandleProjectileExplosion

A value that is not finite drops the whole message.
==================
*/
void HandleSniperShot(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const u8 nWeapon = reader.ReadU8();
    f32 afOrigin[3];
    f32 afSecond[3];
    reader.ReadVec3(afOrigin);
    reader.ReadVec3(afSecond);
    if (reader.HasError() || !IsFinite(afOrigin, 3) || !IsFinite(afSecond, 3))
        return;
    const CVector vecOrigin(afOrigin[0], afOrigin[1], afOrigin[2]);
    const CVector vecSecond(afSecond[0], afSecond[1], afSecond[2]);
    WithPlayerLocked(pPlayer, [&] { pPlayer->RelaySniperShot(nWeapon, vecOrigin, vecSecond); });
}

void HandleProjectileLaunch(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const u8 nWeapon = reader.ReadU8();
    f32 afPosition[3];
    f32 afSecond[3];
    f32 afRotation[4];
    reader.ReadVec3(afPosition);
    reader.ReadVec3(afSecond);
    reader.ReadQuat(afRotation);
    if (reader.HasError() || !IsFinite(afPosition, 3) || !IsFinite(afSecond, 3) || !IsFinite(afRotation, 4))
        return;
    const CVector vecPosition(afPosition[0], afPosition[1], afPosition[2]);
    const CVector vecSecond(afSecond[0], afSecond[1], afSecond[2]);
    WithPlayerLocked(pPlayer, [&] { pPlayer->RelayProjectile(nWeapon, vecPosition, vecSecond, afRotation); });
}

void HandleProjectileExplosion(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const u16 nProjectileId = reader.ReadU16();
    f32 afPosition[3];
    reader.ReadVec3(afPosition);
    const u16 nVehicleId = reader.ReadU16();
    if (reader.HasError() || !IsFinite(afPosition, 3))
        return;
    WithPlayerLocked(pPlayer, [&] {
        pPlayer->OnProjectileDetonated(nProjectileId, afPosition[0], afPosition[1], afPosition[2], nVehicleId);
    });
}

/*
==================
HandleWeaponRemoved

The client already lost the weapon: the server's record follows, nothing is
sent back.
==================
*/
void HandleWeaponRemoved(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayer* pPlayer = JoinedPlayer(nPlayerIndex);
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const u8 nWeapon = reader.ReadU8();
    if (reader.HasError())
        return;
    WithPlayerLocked(pPlayer, [&] { pPlayer->RemoveWeapon(nWeapon, false); });
}

/*
==================
HandleClientRate

No join check: a slot without a player drops it unread and silently.
==================
*/
void HandleClientRate(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    CPlayer* pPlayer = pPool ? pPool->GetPlayer(nPlayerIndex) : nullptr;
    if (!pPlayer)
        return;
    CPayloadReader reader(pPayload, nLength);
    const f64 fRate = reader.ReadF64();
    if (reader.HasError())
        return;
    pPlayer->SetClientRate(fRate);
}
