#include "players/CPlayerPool.h"

#include "core/CServer.h"
#include "plugins/CPluginManager.h"
#include "streaming/CStreamer.h"

#include <new>

namespace
{
// ASCII letters only: names are compared without regard to their case.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NamesEqual(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
    {
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
    }
    return *a == *b;
}

bool IsNameChar(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c)
    {
    case '-': case '.': case '+': case '[': case ']': case '^':
    case '=': case '(': case ')': case '*': case '!':
        return true;
    default:
        return false;
    }
}
} // namespace

/*
==================
CPlayerPool::CPlayerPool
==================
*/
CPlayerPool::CPlayerPool()
{
    m_ListHead.pNext = &m_ListHead;
    m_ListHead.pPrev = &m_ListHead;
}

/*
==================
CPlayerPool::~CPlayerPool

The server deletes every player before its pool; anything left is deleted
here so that no player outlives the slots it points into.
==================
*/
CPlayerPool::~CPlayerPool()
{
    DeleteAll();
}

/*
==================
CPlayerPool::ValidateName

Refuses a name of fewer than 2 or more than 23 characters; otherwise replaces
every character outside the allowed set by '_' in place.
==================
*/
bool CPlayerPool::ValidateName(char* szName)
{
    size_t nLength = 0;
    while (szName[nLength] != '\0' && nLength < CPlayer::NAME_SIZE)
        ++nLength;
    if (nLength < 2 || nLength > CPlayer::NAME_SIZE - 1)
        return false;
    for (size_t i = 0; i < nLength; ++i)
    {
        if (!IsNameChar(static_cast<unsigned char>(szName[i])))
            szName[i] = '_';
    }
    return true;
}

/*
==================
CPlayerPool::IsNameFree
==================
*/
bool CPlayerPool::IsNameFree(const char* szName) const
{
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
    {
        if (m_pSlots[i] && NamesEqual(m_pSlots[i]->GetName(), szName))
            return false;
    }
    return true;
}

/*
==================
CPlayerPool::New

Builds the player of a connection that passed the join tests. The id range is
tested before the slot is read. The join sequence runs inside the
constructor; a plugin that deletes the player in OnPlayerConnect makes the
result false (the leave sequence has then run already).
==================
*/
bool CPlayerPool::New(u32 nPlayerId, char* szName, char* szUID)
{
    if (nPlayerId >= MAX_PLAYERS)
        return false;
    if (m_pSlots[nPlayerId])
        return false;
    if (!ValidateName(szName))
        return false;
    if (!IsNameFree(szName))
        return false;

    // Its own alignment, which the release through delete expects too.
    void* pMemory = ::operator new(sizeof(CPlayer), std::align_val_t(alignof(CPlayer)), std::nothrow);
    if (!pMemory)
        return false;

    ++m_nGenerations[nPlayerId];
    u32 nKey = (m_nGenerations[nPlayerId] << 8) | nPlayerId;
    CPlayer* pPlayer = new (pMemory) CPlayer(nKey, szName, szUID);
    m_pSlots[nPlayerId] = pPlayer;
    // The query lists the new name and count from the end of this frame.
    g_pServer->MarkQuerySnapshotStale();

    pPlayer->Lock();
    g_pPluginManager->OnPlayerConnect(pPlayer);
    ++m_nCount;
    bool bPending = pPlayer->m_bDeletePending != 0;
    if (pPlayer->Unlock() || bPending)
        return false;
    return true;
}

/*
==================
CPlayerPool::Delete

Requests the player's deletion: at once when it is not locked, else at its
last unlock. The first reason given is the one kept.
==================
*/
bool CPlayerPool::Delete(i32 nPlayerId, u32 nReason)
{
    CPlayer* pPlayer = GetPlayer(static_cast<u32>(nPlayerId));
    if (!pPlayer)
        return false;
    pPlayer->SetDisconnectReason(static_cast<u8>(nReason));
    return pPlayer->RequestDelete();
}

/*
==================
CPlayerPool::DeleteAll
==================
*/
void CPlayerPool::DeleteAll()
{
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
        Delete(static_cast<i32>(i), 0);
}

/*
==================
CPlayerPool::Process

One pass over the live players, newest first. Each player is locked while it
is handled, and the next one is locked before the current one is released:
the release may destroy the current player, and its leave sequence raises
plugin events that may delete any other player. A locked player is never
freed under the walk; one that became pending meanwhile is only released.
==================
*/
void CPlayerPool::Process()
{
    // Every player's first line is asked for at once, so that the walk below,
    // which can only learn the next player from the current one, does not
    // wait for memory at each step. A hint only: nothing is read here.
    for (CPlayer* pSlot : m_pSlots)
    {
        if (pSlot)
            __builtin_prefetch(pSlot);
    }

    CPlayerListNode* pNode = m_ListHead.pNext;
    CPlayer* pPlayer = pNode != &m_ListHead ? pNode->pOwner : nullptr;
    if (pPlayer)
        pPlayer->Lock();

    while (pPlayer)
    {
        if (!pPlayer->m_bDeletePending)
        {
            if (pPlayer->GetKickPending() == 1)
                g_pServer->KickPlayer(pPlayer->GetId(), false);
            else
                pPlayer->Process();
        }

        CPlayerListNode* pNextNode = pPlayer->GetListNode()->pNext;
        CPlayer* pNext = pNextNode != &m_ListHead ? pNextNode->pOwner : nullptr;
        if (pNext)
            pNext->Lock();
        pPlayer->Unlock();
        pPlayer = pNext;
    }
}

/*
==================
CPlayerPool::SendAllJoinsTo
==================
*/
void CPlayerPool::SendAllJoinsTo(CPlayer* pPlayer)
{
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
    {
        if (m_pSlots[i] && m_pSlots[i] != pPlayer)
            m_pSlots[i]->SendJoinTo(pPlayer);
    }
}

/*
==================
CPlayerPool::LinkPlayer

New players go to the front, so every walk visits the newest first.
==================
*/
void CPlayerPool::LinkPlayer(CPlayer* pPlayer)
{
    CPlayerListNode* pNode = pPlayer->GetListNode();
    pNode->pOwner = pPlayer;
    pNode->pPrev = &m_ListHead;
    pNode->pNext = m_ListHead.pNext;
    m_ListHead.pNext->pPrev = pNode;
    m_ListHead.pNext = pNode;
}

/*
==================
CPlayerPool::UnlinkPlayer
==================
*/
void CPlayerPool::UnlinkPlayer(CPlayer* pPlayer)
{
    CPlayerListNode* pNode = pPlayer->GetListNode();
    if (!pNode->pNext)
        return;
    pNode->pPrev->pNext = pNode->pNext;
    pNode->pNext->pPrev = pNode->pPrev;
    pNode->pNext = nullptr;
    pNode->pPrev = nullptr;
}

/*
==================
CPlayerPool::ClearSlot
==================
*/
void CPlayerPool::ClearSlot(u32 nPlayerId)
{
    if (nPlayerId < MAX_PLAYERS && m_pSlots[nPlayerId])
    {
        m_pSlots[nPlayerId] = nullptr;
        --m_nCount;
        if (g_pServer)
        {
            g_pServer->MarkQuerySnapshotStale();
            // Nodes naming this slot's viewer are stale from now on.
            if (CStreamer* pStreamer = g_pServer->GetStreamer())
                pStreamer->MarkViewerListsStale();
        }
    }
}
