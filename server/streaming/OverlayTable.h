// What the screen image and screen text tables share: a fixed table of
// entries marked by bUsed, the choice of an id for a new entry, the copy of
// its text, and whom a message goes to (every live player for a stored
// change, one player for a one-player send). Each table keeps its own
// fields and message layout.
#pragma once

#include "shared/Types.h"

#include "players/CPlayer.h"
#include "players/PlayerMessages.h"
#include "streaming/OverlayMessages.h"

#include <cstring>
#include <memory>

namespace OverlayTable
{
// Every live player, or one player only (nothing without one).
struct Audience
{
    bool bEveryPlayer;
    CPlayer* pPlayer;

    void Send(RakNet::BitStream& bs, u32 nMessageId) const
    {
        if (bEveryPlayer)
            OverlayMessages::SendToEveryPlayer(bs, nMessageId);
        else
            OverlayMessages::SendToOne(bs, nMessageId, pPlayer);
    }
};

inline constexpr Audience EVERY_PLAYER = {true, nullptr};

inline Audience OnePlayer(CPlayer* pPlayer)
{
    return {false, pPlayer};
}

template <typename Entry, i32 N>
Entry* FindUsed(Entry (&table)[N], i32 nId)
{
    return nId >= 0 && nId < N && table[nId].bUsed ? &table[nId] : nullptr;
}

// Id -1 takes the lowest free id; -1 for a full table or an id outside the
// table.
template <typename Entry, i32 N>
i32 TakeId(const Entry (&table)[N], i32 nId)
{
    if (nId != -1)
        return nId >= 0 && nId < N ? nId : -1;
    for (i32 i = 0; i < N; ++i)
    {
        if (!table[i].bUsed)
            return i;
    }
    return -1;
}

inline std::unique_ptr<char[]> CopyText(const char* szText)
{
    const size_t nLength = std::strlen(szText);
    std::unique_ptr<char[]> pCopy = std::make_unique<char[]>(nLength + 1);
    std::memcpy(pCopy.get(), szText, nLength + 1);
    return pCopy;
}

// The hide message of either table is the id alone; it goes out whether or
// not the id holds an entry, but never for an id outside the table (its low
// 8 bits would name another entry).
template <i32 N>
void SendHide(const Audience& to, u32 nMessageId, i32 nId)
{
    if (nId < 0 || nId >= N)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, nMessageId);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    to.Send(bs, nMessageId);
}
} // namespace OverlayTable
