#include "streaming/CKeyBinds.h"

#include "core/CServer.h"
#include "players/CPlayerPool.h"
#include "players/PlayerMessages.h"
#include "plugins/CPluginManager.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"

namespace
{
KeyBind g_KeyBinds[CKeyBinds::MAX_BINDS] = {};
u8 g_bKeyBindsChanged = 0;

// One entry of message 221: only the low 8 bits of each key code travel.
void WriteBind(CPayloadWriter& writer, u32 nBindId, const KeyBind& bind)
{
    writer.WriteU8(static_cast<u8>(nBindId));
    writer.WriteU8(static_cast<u8>(bind.nReleaseFlag != 0 ? 1 : 0));
    writer.WriteU8(static_cast<u8>(bind.nKey1 & 0xFF));
    writer.WriteU8(static_cast<u8>(bind.nKey2 & 0xFF));
    writer.WriteU8(static_cast<u8>(bind.nKey3 & 0xFF));
}
} // namespace

/*
==================
CKeyBinds::Set

Removing a bind is a set with everything 0; it travels like any change.
==================
*/
bool CKeyBinds::Set(u32 nBindId, u8 nReleaseFlag, u32 nKey1, u32 nKey2, u32 nKey3)
{
    if (nBindId >= MAX_BINDS)
        return false;
    KeyBind& bind = g_KeyBinds[nBindId];
    bind.nReleaseFlag = nReleaseFlag;
    bind.nKey1 = nKey1;
    bind.nKey2 = nKey2;
    bind.nKey3 = nKey3;
    bind.bChanged = 1;
    g_bKeyBindsChanged = 1;
    return true;
}

/*
==================
CKeyBinds::GetFreeSlot
==================
*/
i32 CKeyBinds::GetFreeSlot()
{
    for (u32 i = 0; i < MAX_BINDS; ++i)
    {
        if (!IsInUse(g_KeyBinds[i]))
            return static_cast<i32>(i);
    }
    return -1;
}

/*
==================
CKeyBinds::Get

An unused bind reads as it is (zeros); an id above 49 reads as zeros and
fails.
==================
*/
bool CKeyBinds::Get(u32 nBindId, KeyBind& out)
{
    if (nBindId >= MAX_BINDS)
    {
        out.bChanged = 0;
        out.nReleaseFlag = 0;
        out.nKey1 = out.nKey2 = out.nKey3 = 0;
        return false;
    }
    out = g_KeyBinds[nBindId];
    return true;
}

/*
==================
CKeyBinds::RemoveAll

The table-changed flag stays as it is, but no bind is marked changed any
more, so the frame's send finds nothing to add after the 255.
==================
*/
void CKeyBinds::RemoveAll()
{
    for (KeyBind& bind : g_KeyBinds)
        bind = KeyBind{};
    if (!g_pNetwork)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_KEY_BINDS);
    CPayloadWriter writer(&bs);
    writer.WriteU8(ALL_REMOVED);
    PlayerMessages::SendToAll(bs, ID_KEY_BINDS);
}

/*
==================
CKeyBinds::SendAllToPlayer
==================
*/
void CKeyBinds::SendAllToPlayer(u32 nPlayerId)
{
    u32 nCount = 0;
    for (const KeyBind& bind : g_KeyBinds)
        nCount += IsInUse(bind) ? 1 : 0;
    if (nCount == 0)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_KEY_BINDS);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nCount));
    for (u32 i = 0; i < MAX_BINDS; ++i)
    {
        if (IsInUse(g_KeyBinds[i]))
            WriteBind(writer, i, g_KeyBinds[i]);
    }
    PlayerMessages::SendTo(static_cast<i32>(nPlayerId), bs, ID_KEY_BINDS);
}

/*
==================
CKeyBinds::SyncChanges

Once per frame: every bind set since the last send, in id order, in one
message to every connection. Several sets of one bind give one entry with
its last values.
==================
*/
void CKeyBinds::SyncChanges()
{
    if (!g_bKeyBindsChanged)
        return;
    g_bKeyBindsChanged = 0;
    u32 nCount = 0;
    for (const KeyBind& bind : g_KeyBinds)
        nCount += bind.bChanged ? 1 : 0;

    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_KEY_BINDS);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nCount));
    for (u32 i = 0; i < MAX_BINDS; ++i)
    {
        if (!g_KeyBinds[i].bChanged)
            continue;
        WriteBind(writer, i, g_KeyBinds[i]);
        g_KeyBinds[i].bChanged = 0;
    }
    if (nCount > 0)
        PlayerMessages::SendToAll(bs, ID_KEY_BINDS);
}

/*
==================
CKeyBinds::OnClientKey

A down byte of 1 is a press; any other value a release, reported only for
binds that asked for releases.
==================
*/
bool CKeyBinds::OnClientKey(u32 nPlayerId, u32 nBindId, u8 nDown)
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    CPlayer* pPlayer = pPool ? pPool->GetPlayer(nPlayerId) : nullptr;
    if (!pPlayer || nBindId >= MAX_BINDS || !IsInUse(g_KeyBinds[nBindId]) || !g_pPluginManager)
        return false;
    if (nDown == 1)
    {
        g_pPluginManager->OnKeyBindDown(pPlayer, static_cast<i32>(nBindId));
        return true;
    }
    if (g_KeyBinds[nBindId].nReleaseFlag == 0)
        return false;
    g_pPluginManager->OnKeyBindUp(pPlayer, static_cast<i32>(nBindId));
    return true;
}
