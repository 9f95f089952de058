// CStreamer: the set of hidden map objects and its message 219.
#include "streaming/CStreamer.h"

#include "players/CPlayer.h"
#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"

namespace
{
// A key big-endian: its high word first.
void WriteKey(CPayloadWriter& writer, u64 nKey)
{
    writer.WriteU32(static_cast<u32>(nKey >> 32));
    writer.WriteU32(static_cast<u32>(nKey & 0xFFFFFFFFu));
}

// 219 with one key.
void SendOneKey(u8 nShow, u64 nKey)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_MAP_OBJECT_VISIBILITY);
    CPayloadWriter writer(&bs);
    writer.WriteU8(nShow);
    writer.WriteU8(1);
    WriteKey(writer, nKey);
    PlayerMessages::SendToAll(bs, ID_MAP_OBJECT_VISIBILITY);
}

/*
==================
SendKeyBatches

The whole set in ascending order, at most ten keys per message: each message
carries the number of keys not yet sent, capped at ten. To the player, or to
every connection without one.
==================
*/
void SendKeyBatches(const std::set<u64>& keys, u8 nShow, CPlayer* pPlayer)
{
    u32 nLeft = static_cast<u32>(keys.size());
    auto it = keys.begin();
    while (nLeft > 0)
    {
        const u32 nCount = nLeft < CStreamer::MAP_OBJECTS_PER_MESSAGE ? nLeft : CStreamer::MAP_OBJECTS_PER_MESSAGE;
        RakNet::BitStream bs;
        PlayerMessages::Begin(bs, ID_MAP_OBJECT_VISIBILITY);
        CPayloadWriter writer(&bs);
        writer.WriteU8(nShow);
        writer.WriteU8(static_cast<u8>(nCount));
        for (u32 i = 0; i < nCount; ++i, ++it)
            WriteKey(writer, *it);
        if (pPlayer)
            PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_MAP_OBJECT_VISIBILITY);
        else
            PlayerMessages::SendToAll(bs, ID_MAP_OBJECT_VISIBILITY);
        nLeft -= nCount;
    }
}
} // namespace

/*
==================
CStreamer::MakeMapObjectKey

z is the most significant part, model the least; on the wire the key goes
big-endian (z, y, x, model). The parts mean nothing to the server.
==================
*/
u64 CStreamer::MakeMapObjectKey(u16 nModel, u16 x, u16 y, u16 z)
{
    return static_cast<u64>(nModel) | static_cast<u64>(x) << 16 | static_cast<u64>(y) << 32 | static_cast<u64>(z) << 48;
}

/*
==================
CStreamer::HideMapObject / ShowMapObject

Only a real change of the set is sent.
==================
*/
void CStreamer::HideMapObject(u16 nModel, u16 x, u16 y, u16 z)
{
    const u64 nKey = MakeMapObjectKey(nModel, x, y, z);
    if (m_HiddenMapObjects.insert(nKey).second)
        SendOneKey(0, nKey);
}

void CStreamer::ShowMapObject(u16 nModel, u16 x, u16 y, u16 z)
{
    const u64 nKey = MakeMapObjectKey(nModel, x, y, z);
    if (m_HiddenMapObjects.erase(nKey) > 0)
        SendOneKey(1, nKey);
}

/*
==================
CStreamer::ShowAllMapObjects
==================
*/
void CStreamer::ShowAllMapObjects()
{
    SendKeyBatches(m_HiddenMapObjects, 1, nullptr);
    m_HiddenMapObjects.clear();
}

/*
==================
CStreamer::SendHiddenMapObjects
==================
*/
void CStreamer::SendHiddenMapObjects(CPlayer* pPlayer)
{
    if (pPlayer)
        SendKeyBatches(m_HiddenMapObjects, 0, pPlayer);
}
