// CPlayerPool: the 100 player slots (slot = the connection's index = player
// id), their generation counters, from which each new occupant's key is made,
// and the list of live players, newest first.
#pragma once

#include "players/CPlayer.h"
#include "shared/Types.h"

class CPlayerPool
{
public:
    static constexpr u32 MAX_PLAYERS = 100;

    CPlayerPool();
    ~CPlayerPool();

    CPlayerPool(const CPlayerPool&) = delete;
    CPlayerPool& operator=(const CPlayerPool&) = delete;

    bool New(u32 nPlayerId, char* szName, char* szUID);
    bool Delete(i32 nPlayerId, u32 nReason);
    void DeleteAll();
    void Process();

    CPlayer* GetPlayer(u32 nPlayerId) const { return nPlayerId < MAX_PLAYERS ? m_pSlots[nPlayerId] : nullptr; }
    i32 GetCount() const { return static_cast<i32>(m_nCount); }
    CPlayerListNode* GetListHead() { return &m_ListHead; }

    static bool ValidateName(char* szName);
    bool IsNameFree(const char* szName) const;

    void SendAllJoinsTo(CPlayer* pPlayer);

    // Used by the player's constructor and destructor only.
    void LinkPlayer(CPlayer* pPlayer);
    void UnlinkPlayer(CPlayer* pPlayer);
    void ClearSlot(u32 nPlayerId);

private:
    CPlayer* m_pSlots[MAX_PLAYERS] = {};
    u32 m_nGenerations[MAX_PLAYERS] = {};
    CPlayerListNode m_ListHead;
    u32 m_nCount = 0;
};
