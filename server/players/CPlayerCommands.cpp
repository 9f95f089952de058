// The player commands: the setters through which plugins and the other
// subsystems change a player, and the road of the client's own chat, private
// messages, commands, action relays, sniper shots and projectiles to the
// plugins and the other players. Messages are built in
// CPlayerCommandMessages.cpp.
#include "players/CPlayer.h"

#include "core/CServer.h"
#include "players/CPlayerPool.h"
#include "plugins/CPluginManager.h"
#include "streaming/CStreamer.h"
#include "streaming/Distance.h"

#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "players/PlayerMessages.h"
#include "store/CCustomWeapons.h"

#include <cstring>

namespace
{
// Tick comparisons by elapsed time, so that they hold across the wrap of the
// 32-bit millisecond counter.
bool IsTickBefore(u32 nTick, u32 nNow)
{
    return static_cast<i32>(nNow - nTick) > 0;
}

u32 Now()
{
    return g_pServer->GetTicks();
}

// A projectile's life by base weapon, 0 when the weapon launches none.
u32 ProjectileLifetime(i32 nBase)
{
    switch (nBase)
    {
    case 12:
        return 6000;
    case 13:
        return 12000;
    case 14:
        return 5000;
    case 15:
        return 7000;
    case 16:
    case 30:
        return 6000;
    default:
        return 0;
    }
}

struct SActionContext
{
    u32 w;
    u8 a;
    u8 b;
    u8 c;
};

struct SShotContext
{
    u8 nWeapon;
    u16 nProjectileId;
    const CVector* pPosition;
    const CVector* pSecond;
    const f32* pRotation;
};
} // namespace

/*
==================
GetPlayerWeaponBase

Built-in weapons are their own base; custom weapons get theirs from the store.
==================
*/
i32 GetPlayerWeaponBase(i32 nWeapon)
{
    if (nWeapon >= 0 && nWeapon <= 34)
        return nWeapon;
    if (nWeapon >= CCustomWeapons::FIRST_CUSTOM_WEAPON && nWeapon <= CCustomWeapons::LAST_CUSTOM_WEAPON)
        return CCustomWeapons::GetBaseWeapon(nWeapon);
    return -1;
}

/*
==================
CPlayer::SetAlpha

Always sends, with the fade time clamped to 0..50000 ms.
==================
*/
void CPlayer::SetAlpha(i32 nAlpha, i32 nFadeTime)
{
    if (m_bDeletePending)
        return;
    m_nAlpha = static_cast<u8>(nAlpha < 0 ? 0 : (nAlpha > 255 ? 255 : nAlpha));
    const u16 nFade = static_cast<u16>(nFadeTime < 0 ? 0 : (nFadeTime > 50000 ? 50000 : nFadeTime));
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void* pContext) {
        pTarget->SendAlphaTo(pViewer, *static_cast<const u16*>(pContext));
        return true;
    }, const_cast<u16*>(&nFade));
    SendAlphaTo(this, nFade);
}

/*
==================
CPlayer::SetScore

No message: clients see the score in the scoreboard only.
==================
*/
void CPlayer::SetScore(i32 nScore)
{
    if (m_bDeletePending)
        return;
    m_nScore = nScore;
}

/*
==================
CPlayer::SetMoney
==================
*/
void CPlayer::SetMoney(u32 nMoney, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_nMoney = nMoney;
    if (!bMessage)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SET_MONEY);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nMoney);
    PlayerMessages::SendTo(m_nId, bs, ID_SET_MONEY);
}

/*
==================
CPlayer::SetHealth

The new stamp keeps the client's older reports of health from overriding it.
==================
*/
void CPlayer::SetHealth(u8 nHealth, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_nHealth = nHealth;
    if (bMessage)
        SendStampedByte(ID_SET_HEALTH, NextSequenceStamp(0), nHealth);
}

/*
==================
CPlayer::SetArmour
==================
*/
void CPlayer::SetArmour(u8 nArmour, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_nArmour = nArmour;
    if (bMessage)
        SendStampedByte(ID_SET_ARMOUR, NextSequenceStamp(1), nArmour);
}

/*
==================
CPlayer::SetSpeed
==================
*/
void CPlayer::SetSpeed(f32 x, f32 y, f32 z, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_vecSpeed = CVector(x, y, z);
    if (bMessage)
        SendVectorTo(ID_SET_SPEED, m_vecSpeed);
}

/*
==================
CPlayer::AddSpeed

The message carries the vector added, not the sum.
==================
*/
void CPlayer::AddSpeed(f32 x, f32 y, f32 z, bool bMessage)
{
    if (m_bDeletePending)
        return;
    m_vecSpeed = CVector(m_vecSpeed.x + x, m_vecSpeed.y + y, m_vecSpeed.z + z);
    if (bMessage)
        SendVectorTo(ID_ADD_SPEED, CVector(x, y, z));
}

/*
==================
CPlayer::SetPrivateByte
==================
*/
void CPlayer::SetPrivateByte(u8 nValue)
{
    if (m_bDeletePending)
        return;
    m_nPrivateByte = nValue;
    SendByteTo(ID_SET_PRIVATE_BYTE, nValue);
}

/*
==================
CPlayer::SetSecondaryFlags

They travel with the option flags (193), to the player only.
==================
*/
void CPlayer::SetSecondaryFlags(u8 nFlags)
{
    if (m_bDeletePending)
        return;
    m_nSecondaryFlags = nFlags;
    SendOptionFlags(false);
}

/*
==================
CPlayer::SelectWeaponSlot
==================
*/
void CPlayer::SelectWeaponSlot(i32 nSlot)
{
    if (m_bDeletePending || nSlot < 0 || nSlot > 9)
        return;
    m_nCurrentSlot = static_cast<u8>(nSlot);
    m_nCurrentWeapon = m_nSlotWeapons[nSlot];
    m_nCurrentAmmo = m_nSlotAmmo[nSlot];
    SendByteTo(ID_SET_WEAPON_SLOT, static_cast<u8>(nSlot));
}

/*
==================
CPlayer::RemoveWeapon

Runs while deletion is pending too. The client's own report of a lost weapon
comes without message.
==================
*/
void CPlayer::RemoveWeapon(i32 nWeapon, bool bMessage)
{
    const i32 nSlot = GetPlayerWeaponSlot(nWeapon);
    if (nSlot < 0 || nSlot > 9)
        return;
    if (m_nSlotWeapons[nSlot] == nWeapon)
    {
        m_nSlotWeapons[nSlot] = 0;
        m_nSlotAmmo[nSlot] = 0;
        if (m_nCurrentSlot == nSlot)
            SelectFirstSlot();
    }
    if (bMessage)
        SendStampedByte(ID_REMOVE_WEAPON, NextSequenceStamp(2), static_cast<u8>(nWeapon));
}

/*
==================
CPlayer::ReleaseCamera
==================
*/
void CPlayer::ReleaseCamera()
{
    if (m_bDeletePending)
        return;
    m_bCameraHeld = 0;
    PlayerMessages::SendEmptyTo(m_nId, ID_RELEASE_CAMERA);
}

/*
==================
CPlayer::SendScoreboard

196: count and the administrator byte, then id, score and ping of every
occupied slot; an administrator also gets each address.
==================
*/
void CPlayer::SendScoreboard()
{
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    const bool bAdmin = IsAdmin();
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_SCOREBOARD);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(pPool->GetCount()));
    writer.WriteU8(bAdmin ? 1 : 0);
    for (u32 i = 0; i < CPlayerPool::MAX_PLAYERS; ++i)
    {
        CPlayer* pPlayer = pPool->GetPlayer(i);
        if (!pPlayer)
            continue;
        writer.WriteU8(static_cast<u8>(i));
        writer.WriteU32(static_cast<u32>(pPlayer->GetScore()));
        writer.WriteU32(g_pNetwork ? static_cast<u32>(g_pNetwork->GetPlayerPing(i)) : 0);
        if (bAdmin)
            writer.WriteU32(g_pNetwork ? g_pNetwork->GetPlayerIP(i) : 0);
    }
    PlayerMessages::SendTo(m_nId, bs, ID_SCOREBOARD);
}

/*
==================
CPlayer::OnChat

The text relayed is the text the plugins saw, up to its first NUL, so that
nothing after a terminator slips past a plugin's filter.
==================
*/
void CPlayer::OnChat(const char* szText)
{
    if (!g_pPluginManager->OnPlayerMessage(this, szText))
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PLAYER_CHAT);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteBit(IsOptionSet(256));
    writer.WriteStr16(szText, static_cast<u32>(std::strlen(szText)));
    PlayerMessages::SendToAll(bs, ID_PLAYER_CHAT);
}

/*
==================
CPlayer::OnPrivateMessage

The recipient is locked across the plugins' event as well: a plugin may kick
it, and a recipient pending deletion is sent nothing.
==================
*/
void CPlayer::OnPrivateMessage(CPlayer* pRecipient, const char* szText)
{
    if (!pRecipient)
    {
        g_pServer->SendClientMessage(this, 0xB0B0B0FF, "*> Private message recipient does not exist. <*");
        return;
    }
    pRecipient->Lock();
    const i32 nResult = g_pPluginManager->OnPlayerPrivateMessage(this, pRecipient->GetId(), szText);
    const bool bGone = pRecipient->m_bDeletePending != 0;
    const u8 nRecipientId = pRecipient->GetId();
    if (pRecipient->Unlock() || bGone || !nResult)
        return;
    CPlayer* pLive = g_pServer->GetPlayerPool()->GetPlayer(nRecipientId);
    if (pLive)
        SendChatTo(pLive, ID_PLAYER_PRIVATE_MESSAGE, szText, static_cast<u32>(std::strlen(szText)));
}

/*
==================
CPlayer::OnCommand

The plugins' answer is not used; nothing is sent.
==================
*/
void CPlayer::OnCommand(const char* szText)
{
    g_pPluginManager->OnPlayerCommand(this, szText);
}

/*
==================
CPlayer::SendAction

From the function table: each viewer, then the player itself.
==================
*/
void CPlayer::SendAction(u8 a, u8 b)
{
    if (m_bDeletePending)
        return;
    SActionContext context{0, a, b, 0};
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void* pContext) {
        const SActionContext* p = static_cast<const SActionContext*>(pContext);
        pTarget->SendActionTo(pViewer, p->a, p->b);
        return true;
    }, &context);
    SendActionTo(this, a, b);
}

/*
==================
CPlayer::RelayAction
==================
*/
void CPlayer::RelayAction(u8 a, u8 b)
{
    if (m_bDeletePending)
        return;
    SActionContext context{0, a, b, 0};
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void* pContext) {
        const SActionContext* p = static_cast<const SActionContext*>(pContext);
        pTarget->SendActionRelayTo(pViewer, p->a, p->b);
        return true;
    }, &context);
}

/*
==================
CPlayer::RelayActionEx
==================
*/
void CPlayer::RelayActionEx(u32 w, u8 a, u8 b)
{
    if (m_bDeletePending)
        return;
    SActionContext context{w, a, b, 0};
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void* pContext) {
        const SActionContext* p = static_cast<const SActionContext*>(pContext);
        pTarget->SendActionExTo(pViewer, p->w, p->a, p->b);
        return true;
    }, &context);
}

/*
==================
CPlayer::RelayActionTriple

Also while deletion is pending.
==================
*/
void CPlayer::RelayActionTriple(u8 x, u8 y, u8 z)
{
    SActionContext context{0, x, y, z};
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void* pContext) {
        const SActionContext* p = static_cast<const SActionContext*>(pContext);
        pTarget->SendActionTripleTo(pViewer, p->a, p->b, p->c);
        return true;
    }, &context);
}

/*
==================
CPlayer::RelaySniperShot

Only a spawned player's sniper weapons, at most one shot per 500 ms; other
shots are dropped without a word.
==================
*/
void CPlayer::RelaySniperShot(u8 nWeapon, const CVector& vecOrigin, const CVector& vecSecond)
{
    if (m_bDeletePending || !IsSpawned())
        return;
    const u32 nNow = Now();
    if (m_bSniperShotTaken && !IsTickBefore(m_nLastSniperShot + SNIPER_SHOT_INTERVAL_MS, nNow))
        return;
    const i32 nBase = GetPlayerWeaponBase(nWeapon);
    if (nBase != 28 && nBase != 29)
        return;
    m_nLastSniperShot = nNow;
    m_bSniperShotTaken = 1;
    CVector vecClamped = vecOrigin;
    CServer::ClampPosition(vecClamped);
    SShotContext context{nWeapon, 0, &vecClamped, &vecSecond, nullptr};
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void* pContext) {
        const SShotContext* p = static_cast<const SShotContext*>(pContext);
        pTarget->SendSniperShotTo(pViewer, p->nWeapon, *p->pPosition, *p->pSecond);
        return true;
    }, &context);
    SendSniperShotTo(this, nWeapon, vecClamped, vecSecond);
}

/*
==================
CPlayer::RelayProjectile

A launch takes the highest free slot of four, must start within 10 units of
the player, and only weapons that launch projectiles count: thrown ones from
the hand, rockets from the hand or from a vehicle of model 155.
==================
*/
void CPlayer::RelayProjectile(u8 nWeapon, const CVector& vecPosition, const CVector& vecSecond, const f32 afRotation[4])
{
    if (m_bDeletePending || !IsSpawned())
        return;
    const u32 nNow = Now();
    i32 nSlot = -1;
    for (i32 i = static_cast<i32>(PROJECTILE_SLOTS) - 1; i >= 0; --i)
    {
        if (m_nProjectileExpiry[i] == 0 || IsTickBefore(m_nProjectileExpiry[i], nNow))
        {
            nSlot = i;
            break;
        }
    }
    if (nSlot < 0)
        return;

    CVector vecLaunch = vecPosition;
    CServer::ClampPosition(vecLaunch);
    if (!(GetDistanceSquared(vecLaunch, m_vecPosition) <= PROJECTILE_LAUNCH_RANGE_SQUARED))
        return;

    const i32 nBase = GetPlayerWeaponBase(nWeapon);
    const u32 nLifetime = ProjectileLifetime(nBase);
    if (nLifetime == 0)
        return;
    const bool bOnFootHolding = m_nEntryState == 0 && (m_nState == STATE_ONFOOT || m_nState == STATE_AIM) &&
                                m_nCurrentWeapon == nWeapon;
    // Rockets from a vehicle of model 155 are accepted once vehicles exist.
    if (!bOnFootHolding)
        return;

    u32 nExpiry = nNow + nLifetime;
    if (nExpiry == 0)
        nExpiry = 1;
    const u16 nProjectileId = m_nNextProjectileId;
    m_nNextProjectileId = static_cast<u16>(m_nNextProjectileId + 1);
    m_nProjectileWeapons[nSlot] = nWeapon;
    m_nProjectileIds[nSlot] = nProjectileId;
    m_nProjectileExpiry[nSlot] = nExpiry;

    SShotContext context{nWeapon, nProjectileId, &vecLaunch, &vecSecond, afRotation};
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, [](CPlayer* pViewer, CPlayer* pTarget, void* pContext) {
        const SShotContext* p = static_cast<const SShotContext*>(pContext);
        pTarget->SendProjectileTo(pViewer, p->nWeapon, p->nProjectileId, *p->pPosition, *p->pSecond, p->pRotation);
        return true;
    }, &context);
    SendProjectileTo(this, nWeapon, nProjectileId, vecLaunch, vecSecond, afRotation);
}

/*
==================
CPlayer::FindProjectile

The first live slot with the id; a projectile whose expiry has passed is gone.
==================
*/
i32 CPlayer::FindProjectile(u16 nProjectileId) const
{
    const u32 nNow = Now();
    for (u32 i = 0; i < PROJECTILE_SLOTS; ++i)
    {
        if (m_nProjectileExpiry[i] != 0 && m_nProjectileIds[i] == nProjectileId && !IsTickBefore(m_nProjectileExpiry[i], nNow))
            return static_cast<i32>(i);
    }
    return -1;
}

/*
==================
CPlayer::OnProjectileDetonated

The point is clamped like every position; the slot is freed in every case.
==================
*/
void CPlayer::OnProjectileDetonated(u16 nProjectileId, f32 x, f32 y, f32 z, u16 nVehicleId)
{
    if (m_bDeletePending || !IsSpawned())
        return;
    const i32 nSlot = FindProjectile(nProjectileId);
    if (nSlot < 0)
        return;
    const i32 nBase = GetPlayerWeaponBase(m_nProjectileWeapons[nSlot]);
    const u32 nType = (nBase == 16 || nBase == 30) ? 2 : (nBase == 15 ? 1 : 0);
    m_nProjectileExpiry[nSlot] = 0;
    if (nVehicleId < 1)
    {
        CVector vecPoint(x, y, z);
        CServer::ClampPosition(vecPoint);
        g_pServer->CreateExplosion(m_nWorld, nType, vecPoint.x, vecPoint.y, vecPoint.z, m_nId, 0);
    }
    // A point relative to a vehicle explodes there once vehicles exist.
}
