// CRadioStreamList: up to 20 custom radio stations streamed from a URL,
// under the station ids 11..30 (0..10 are the game's own). Every change is
// announced to every connection and each joining player receives every
// defined station. Owned by CServer. Main thread only.
#pragma once

#include "shared/Types.h"

#include <memory>

class CPlayer;

struct RadioStream
{
    char szName[24];
    // The stream address; null while the entry is empty.
    std::unique_ptr<char[]> pUrl;
    u8 bListed;
};

class CRadioStreamList
{
public:
    static constexpr i32 FIRST_STATION = 11;
    static constexpr i32 LAST_STATION = 30;
    static constexpr u32 STATION_COUNT = LAST_STATION - FIRST_STATION + 1;

    CRadioStreamList();
    ~CRadioStreamList();

    CRadioStreamList(const CRadioStreamList&) = delete;
    CRadioStreamList& operator=(const CRadioStreamList&) = delete;

    void Set(i32 nId, const char* szName, const char* szUrl, u8 bListed);
    void Remove(i32 nId);
    // To the player, or to every connection when none is given.
    void Announce(CPlayer* pPlayer, i32 nId);
    // Every used entry to the joining player, ids ascending.
    void AnnounceAll(CPlayer* pPlayer);

    // The entry of a station id 11..30, or null.
    const RadioStream* Get(i32 nId) const;

private:
    static bool IsStation(i32 nId) { return nId >= FIRST_STATION && nId <= LAST_STATION; }

    RadioStream m_Streams[STATION_COUNT];
};
