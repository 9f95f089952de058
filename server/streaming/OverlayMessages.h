// What the screen and map overlays share when they build and send their
// messages: the walk over the live players, the sends to every live player
// or to one, and the terminated text form of the screen image and text
// messages.
#pragma once

#include "shared/Types.h"

#include "core/CServer.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "players/PlayerMessages.h"
#include "shared/network/PayloadWriter.h"

#include <cstring>

namespace OverlayMessages
{
// The longest text that the length byte of the terminated form can count
// (length + 1 must not wrap to 0).
constexpr u32 MAX_TERMINATED_TEXT = 254;

// Calls fn for every player of the pool's list of live players, in the
// list's order (newest first). Nothing without a server or a pool.
template <typename Fn>
void ForEachLivePlayer(Fn&& fn)
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    if (!pPool)
        return;
    CPlayerListNode* pHead = pPool->GetListHead();
    for (CPlayerListNode* pNode = pHead->pNext; pNode != pHead; pNode = pNode->pNext)
        fn(pNode->pOwner);
}

// One message, built once, to every live player.
inline void SendToEveryPlayer(RakNet::BitStream& bs, u32 nMessageId)
{
    ForEachLivePlayer([&](CPlayer* pPlayer) { PlayerMessages::SendTo(pPlayer->GetId(), bs, nMessageId); });
}

// To one player; nothing without one.
inline void SendToOne(RakNet::BitStream& bs, u32 nMessageId, CPlayer* pPlayer)
{
    if (pPlayer)
        PlayerMessages::SendTo(pPlayer->GetId(), bs, nMessageId);
}

// u8 length + 1, the bytes and their terminating NUL; a longer text goes as
// its first 254 bytes.
inline void WriteTerminatedText(CPayloadWriter& writer, const char* szText)
{
    u32 nLength = szText ? static_cast<u32>(strnlen(szText, MAX_TERMINATED_TEXT)) : 0;
    writer.WriteU8(static_cast<u8>(nLength + 1));
    if (nLength > 0)
        writer.WriteBytes(szText, nLength);
    writer.WriteU8(0);
}
} // namespace OverlayMessages
