#include "streaming/CRadioStreamList.h"

#include "core/Log.h"
#include "players/CPlayer.h"
#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"

#include <cstring>

/*
==================
CRadioStreamList::CRadioStreamList
==================
*/
CRadioStreamList::CRadioStreamList()
{
    for (RadioStream& stream : m_Streams)
    {
        stream.szName[0] = '\0';
        stream.bListed = 0;
    }
}

CRadioStreamList::~CRadioStreamList() = default;

/*
==================
CRadioStreamList::Set

Replaces the station: the old url goes first. A call without a name or a
url leaves the entry empty; when it held a station, the clients are told of
the empty entry as a removal tells them, so none keeps a station that the
server no longer has.
==================
*/
void CRadioStreamList::Set(i32 nId, const char* szName, const char* szUrl, u8 bListed)
{
    if (!IsStation(nId))
        return;
    RadioStream& stream = m_Streams[nId - FIRST_STATION];
    const bool bWasUsed = stream.pUrl != nullptr;
    stream.pUrl.reset();
    if (!szName || !szUrl)
    {
        if (bWasUsed)
            Announce(nullptr, nId);
        return;
    }
    const size_t nUrlLength = std::strlen(szUrl);
    stream.pUrl = std::make_unique<char[]>(nUrlLength + 1);
    std::memcpy(stream.pUrl.get(), szUrl, nUrlLength + 1);
    CopyString(stream.szName, szName, sizeof(stream.szName));
    stream.bListed = bListed != 0 ? 1 : 0;
    Announce(nullptr, nId);
}

/*
==================
CRadioStreamList::Remove
==================
*/
void CRadioStreamList::Remove(i32 nId)
{
    if (!IsStation(nId) || !m_Streams[nId - FIRST_STATION].pUrl)
        return;
    m_Streams[nId - FIRST_STATION].pUrl.reset();
    Announce(nullptr, nId);
}

/*
==================
CRadioStreamList::Announce

225: station id, url (length byte, at most 255 of its bytes), name (length
byte, bytes), one listed bit. An empty entry goes as id, 0, 0 and the bit 0.
==================
*/
void CRadioStreamList::Announce(CPlayer* pPlayer, i32 nId)
{
    if (!IsStation(nId))
        return;
    const RadioStream& stream = m_Streams[nId - FIRST_STATION];
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_RADIO_STREAM);
    CPayloadWriter writer(&bs);
    writer.WriteU8(static_cast<u8>(nId));
    if (stream.pUrl)
    {
        writer.WriteStr8(stream.pUrl.get());
        writer.WriteStr8(stream.szName);
        writer.WriteBit(stream.bListed != 0);
    }
    else
    {
        writer.WriteU8(0);
        writer.WriteU8(0);
        writer.WriteBit(false);
    }
    if (pPlayer)
        PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_RADIO_STREAM);
    else
        PlayerMessages::SendToAll(bs, ID_RADIO_STREAM);
}

/*
==================
CRadioStreamList::AnnounceAll
==================
*/
void CRadioStreamList::AnnounceAll(CPlayer* pPlayer)
{
    for (i32 nId = FIRST_STATION; nId <= LAST_STATION; ++nId)
    {
        if (m_Streams[nId - FIRST_STATION].pUrl)
            Announce(pPlayer, nId);
    }
}

/*
==================
CRadioStreamList::Get
==================
*/
const RadioStream* CRadioStreamList::Get(i32 nId) const
{
    return IsStation(nId) ? &m_Streams[nId - FIRST_STATION] : nullptr;
}
