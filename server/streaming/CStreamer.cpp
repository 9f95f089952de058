// CStreamer: flags, lists, the node pool, the viewer loops, the per-player
// update with its rounds, and the removals (see CStreamer.h).
#include "streaming/CStreamer.h"

#include "core/CServer.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "streaming/Distance.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"

#include <cstring>
#include <new>

namespace
{
constexpr f32 GRID_MIN_X = -2400.0f;
constexpr f32 GRID_MIN_Y = -2000.0f;
constexpr f32 GRID_MAX_X = 1600.0f;
constexpr f32 GRID_MAX_Y = 2000.0f;
constexpr i32 GRID_CELLS = 50;
} // namespace

/*
==================
CStreamer::CStreamer
==================
*/
CStreamer::CStreamer(u32 nPlayerRoundInterval, u32 nProximityRoundInterval)
    : m_nPlayerRoundInterval(nPlayerRoundInterval), m_nProximityRoundInterval(nProximityRoundInterval)
{
    m_PlayerGrid.Init(GRID_MIN_X, GRID_MIN_Y, GRID_MAX_X, GRID_MAX_Y, GRID_CELLS, GRID_CELLS);
    m_VehicleGrid.Init(GRID_MIN_X, GRID_MIN_Y, GRID_MAX_X, GRID_MAX_Y, GRID_CELLS, GRID_CELLS);
    m_PickupGrid.Init(GRID_MIN_X, GRID_MIN_Y, GRID_MAX_X, GRID_MAX_Y, GRID_CELLS, GRID_CELLS);
    m_ObjectGrid.Init(GRID_MIN_X, GRID_MIN_Y, GRID_MAX_X, GRID_MAX_Y, GRID_CELLS, GRID_CELLS);
    InitHead(&m_FreeList);
    for (u32 i = 0; i < MAX_PLAYERS; ++i)
    {
        InitHead(&m_Players.Lists[i]);
        InitHead(&m_Vehicles.Lists[i]);
        InitHead(&m_Pickups.Lists[i]);
        InitHead(&m_Objects.Lists[i]);
    }
}

CStreamer::~CStreamer()
{
    for (CStreamNode* pBlock : m_Blocks)
        delete[] pBlock;
}

// ---------------------------------------------------------------------------
// Lists and the node pool
// ---------------------------------------------------------------------------

void CStreamer::InitHead(CStreamNode* pHead)
{
    pHead->nValue = -1;
    pHead->pNext = pHead;
    pHead->pPrev = pHead;
}

void CStreamer::LinkFront(CStreamNode* pHead, CStreamNode* pNode)
{
    pNode->pPrev = pHead;
    pNode->pNext = pHead->pNext;
    pHead->pNext->pPrev = pNode;
    pHead->pNext = pNode;
}

void CStreamer::Unlink(CStreamNode* pNode)
{
    pNode->pPrev->pNext = pNode->pNext;
    pNode->pNext->pPrev = pNode->pPrev;
    pNode->pNext = nullptr;
    pNode->pPrev = nullptr;
}

/*
==================
CStreamer::AllocNode

From the front of the free list; an empty free list grows by one block of
500 nodes, linked in address order. Null only when memory runs out.
==================
*/
CStreamer::CStreamNode* CStreamer::AllocNode()
{
    if (m_FreeList.pNext == &m_FreeList)
    {
        CStreamNode* pBlock = new (std::nothrow) CStreamNode[NODE_BLOCK_SIZE];
        if (!pBlock)
            return nullptr;
        m_Blocks.push_back(pBlock);
        // Linked back to front at the front, so the free list runs in address order.
        for (u32 i = NODE_BLOCK_SIZE; i-- > 0;)
            LinkFront(&m_FreeList, &pBlock[i]);
    }
    CStreamNode* pNode = m_FreeList.pNext;
    Unlink(pNode);
    return pNode;
}

void CStreamer::FreeNode(CStreamNode* pNode)
{
    pNode->nValue = -1;
    LinkFront(&m_FreeList, pNode);
}

u32 CStreamer::SnapshotList(const CStreamNode* pHead, i32* pOut, u32 nMax)
{
    u32 nCount = 0;
    for (const CStreamNode* pNode = pHead->pNext; pNode != pHead && nCount < nMax; pNode = pNode->pNext)
        pOut[nCount++] = pNode->nValue;
    return nCount;
}

u32 CStreamer::GetViewerCount(u32 nTargetId) const
{
    if (nTargetId >= MAX_PLAYERS)
        return 0;
    u32 nCount = 0;
    const CStreamNode* pHead = &m_Players.Lists[nTargetId];
    for (const CStreamNode* pNode = pHead->pNext; pNode != pHead; pNode = pNode->pNext)
        ++nCount;
    return nCount;
}

CPlayer* CStreamer::FindPlayer(i32 nPlayerId)
{
    if (nPlayerId < 0)
        return nullptr;
    return g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(nPlayerId));
}

// ---------------------------------------------------------------------------
// Flags
// ---------------------------------------------------------------------------

/*
==================
CStreamer::MarkEntity

Sets the streamed flag; a pair with no node yet gets one at the front of the
player's list. A node that cannot be had leaves the pair not streamed.
==================
*/
template <u32 WORDS>
void CStreamer::MarkEntity(CFlagTable<WORDS>& table, u32 nPlayerId, u32 nEntityId)
{
    if (TestBit(table.nStreamed[nPlayerId], nEntityId))
        return;
    if (!TestBit(table.nListed[nPlayerId], nEntityId))
    {
        CStreamNode* pNode = AllocNode();
        if (!pNode)
            return;
        pNode->nValue = static_cast<i32>(nEntityId);
        LinkFront(&table.Lists[nPlayerId], pNode);
        SetBit(table.nListed[nPlayerId], nEntityId);
    }
    SetBit(table.nStreamed[nPlayerId], nEntityId);
}

bool CStreamer::IsPlayerStreamedFor(const CPlayer* pViewer, const CPlayer* pTarget) const
{
    const u32 v = pViewer->GetId();
    const u32 t = pTarget->GetId();
    if (v >= MAX_PLAYERS || t >= MAX_PLAYERS)
        return false;
    return TestBit(m_Players.nStreamed[v], t);
}

/*
==================
CStreamer::MarkPlayerStreamed

The player kind's node lives in the target's viewer list and its listed
flag in the target's row, bit viewer.
==================
*/
void CStreamer::MarkPlayerStreamed(CPlayer* pViewer, CPlayer* pTarget)
{
    const u32 v = pViewer->GetId();
    const u32 t = pTarget->GetId();
    if (v >= MAX_PLAYERS || t >= MAX_PLAYERS)
        return;
    if (TestBit(m_Players.nStreamed[v], t))
        return;
    if (!TestBit(m_Players.nListed[t], v))
    {
        CStreamNode* pNode = AllocNode();
        if (!pNode)
            return;
        pNode->nValue = static_cast<i32>(v);
        LinkFront(&m_Players.Lists[t], pNode);
        SetBit(m_Players.nListed[t], v);
        ClearBit(m_nViewerOrderValid, t);
    }
    SetBit(m_Players.nStreamed[v], t);
}

void CStreamer::ClearPlayerStreamed(CPlayer* pViewer, CPlayer* pTarget)
{
    const u32 v = pViewer->GetId();
    const u32 t = pTarget->GetId();
    if (v >= MAX_PLAYERS || t >= MAX_PLAYERS)
        return;
    ClearBit(m_Players.nStreamed[v], t);
    SetBit(m_nStaleViewerLists, t);
}

bool CStreamer::IsVehicleStreamedFor(u32 nPlayerId, u32 nVehicleId) const
{
    return nPlayerId < MAX_PLAYERS && nVehicleId <= MAX_VEHICLE_ID && TestBit(m_Vehicles.nStreamed[nPlayerId], nVehicleId);
}

void CStreamer::MarkVehicleStreamed(u32 nPlayerId, u32 nVehicleId)
{
    if (nPlayerId < MAX_PLAYERS && nVehicleId <= MAX_VEHICLE_ID)
        MarkEntity(m_Vehicles, nPlayerId, nVehicleId);
}

void CStreamer::ClearVehicleStreamed(u32 nPlayerId, u32 nVehicleId)
{
    if (nPlayerId < MAX_PLAYERS && nVehicleId <= MAX_VEHICLE_ID)
        ClearBit(m_Vehicles.nStreamed[nPlayerId], nVehicleId);
}

bool CStreamer::IsPickupStreamedFor(u32 nPlayerId, u32 nPickupId) const
{
    return nPlayerId < MAX_PLAYERS && nPickupId <= MAX_PICKUP_ID && TestBit(m_Pickups.nStreamed[nPlayerId], nPickupId);
}

void CStreamer::MarkPickupStreamed(u32 nPlayerId, u32 nPickupId)
{
    if (nPlayerId < MAX_PLAYERS && nPickupId <= MAX_PICKUP_ID)
        MarkEntity(m_Pickups, nPlayerId, nPickupId);
}

void CStreamer::ClearPickupStreamed(u32 nPlayerId, u32 nPickupId)
{
    if (nPlayerId < MAX_PLAYERS && nPickupId <= MAX_PICKUP_ID)
        ClearBit(m_Pickups.nStreamed[nPlayerId], nPickupId);
}

bool CStreamer::IsObjectStreamedFor(u32 nPlayerId, u32 nObjectId) const
{
    return nPlayerId < MAX_PLAYERS && nObjectId <= MAX_OBJECT_ID && TestBit(m_Objects.nStreamed[nPlayerId], nObjectId);
}

void CStreamer::MarkObjectStreamed(u32 nPlayerId, u32 nObjectId)
{
    if (nPlayerId < MAX_PLAYERS && nObjectId <= MAX_OBJECT_ID)
        MarkEntity(m_Objects, nPlayerId, nObjectId);
}

void CStreamer::ClearObjectStreamed(u32 nPlayerId, u32 nObjectId)
{
    if (nPlayerId < MAX_PLAYERS && nObjectId <= MAX_OBJECT_ID)
        ClearBit(m_Objects.nStreamed[nPlayerId], nObjectId);
}

// ---------------------------------------------------------------------------
// Prunes
// ---------------------------------------------------------------------------

/*
==================
CStreamer::PrunePlayerViewers

A node stays while its viewer exists and has the target streamed in. A list
that nothing has made stale since its last prune holds no such node and is
not walked.
==================
*/
void CStreamer::PrunePlayerViewers(CPlayer* pTarget)
{
    const u32 t = pTarget->GetId();
    if (t >= MAX_PLAYERS || !TestBit(m_nStaleViewerLists, t))
        return;
    ClearBit(m_nStaleViewerLists, t);
    CStreamNode* pHead = &m_Players.Lists[t];
    for (CStreamNode* pNode = pHead->pNext; pNode != pHead;)
    {
        CStreamNode* pNext = pNode->pNext;
        const u32 v = static_cast<u32>(pNode->nValue);
        if (!FindPlayer(pNode->nValue) || !TestBit(m_Players.nStreamed[v], t))
        {
            Unlink(pNode);
            FreeNode(pNode);
            ClearBit(m_Players.nStreamed[v], t);
            ClearBit(m_Players.nListed[t], v);
            ClearBit(m_nViewerOrderValid, t);
        }
        pNode = pNext;
    }
}

/*
==================
CStreamer::MarkViewerListsStale
==================
*/
void CStreamer::MarkViewerListsStale()
{
    for (u32& nWord : m_nStaleViewerLists)
        nWord = ~0u;
}

template <u32 WORDS, typename TExists>
void CStreamer::PruneEntityList(CFlagTable<WORDS>& table, u32 nPlayerId, TExists&& exists)
{
    CStreamNode* pHead = &table.Lists[nPlayerId];
    for (CStreamNode* pNode = pHead->pNext; pNode != pHead;)
    {
        CStreamNode* pNext = pNode->pNext;
        const u32 nId = static_cast<u32>(pNode->nValue);
        if (!exists(nId) || !TestBit(table.nStreamed[nPlayerId], nId))
        {
            Unlink(pNode);
            FreeNode(pNode);
            ClearBit(table.nStreamed[nPlayerId], nId);
            ClearBit(table.nListed[nPlayerId], nId);
        }
        pNode = pNext;
    }
}

template <u32 WORDS>
void CStreamer::ReleaseEntityList(CFlagTable<WORDS>& table, u32 nPlayerId)
{
    CStreamNode* pHead = &table.Lists[nPlayerId];
    while (pHead->pNext != pHead)
    {
        CStreamNode* pNode = pHead->pNext;
        const u32 nId = static_cast<u32>(pNode->nValue);
        Unlink(pNode);
        FreeNode(pNode);
        ClearBit(table.nStreamed[nPlayerId], nId);
        ClearBit(table.nListed[nPlayerId], nId);
    }
}

// A vehicle node stays while its vehicle exists and the player has it.
void CStreamer::PruneVehicleList(CPlayer* pPlayer)
{
    if (pPlayer->GetId() >= MAX_PLAYERS)
        return;
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    PruneEntityList(m_Vehicles, pPlayer->GetId(), [pPool](u32 nId) { return pPool && pPool->GetAt(static_cast<i32>(nId)); });
}

// A pickup or object node stays while its entity exists and the player has it.
void CStreamer::PrunePickupList(CPlayer* pPlayer)
{
    CPickupPool* pPool = g_pServer->GetPickupPool();
    if (pPlayer->GetId() < MAX_PLAYERS)
        PruneEntityList(m_Pickups, pPlayer->GetId(), [pPool](u32 nId) { return pPool && pPool->Get(nId); });
}

void CStreamer::PruneObjectList(CPlayer* pPlayer)
{
    CObjectPool* pPool = g_pServer->GetObjectPool();
    if (pPlayer->GetId() < MAX_PLAYERS)
        PruneEntityList(m_Objects, pPlayer->GetId(), [pPool](u32 nId) { return pPool && pPool->Get(nId); });
}

// ---------------------------------------------------------------------------
// Range tests
// ---------------------------------------------------------------------------

/*
==================
CStreamer::IsPlayerInRange

The look-ahead point lets a fast player see what it is about to reach.
==================
*/
bool CStreamer::IsPlayerInRange(CPlayer* pPlayer, const CVector& vecPoint, f32 fRadius)
{
    if (!pPlayer->IsSpawned())
        return false;
    const f32 fRadiusSquared = fRadius * fRadius;
    const CVector& vecPosition = *pPlayer->GetPositionPtr();
    if (GetDistanceSquared(vecPosition, vecPoint) <= fRadiusSquared)
        return true;
    const CVector vecAhead = vecPosition + pPlayer->GetMeanSpeed() * LOOK_AHEAD_FACTOR;
    return GetDistanceSquared(vecAhead, vecPoint) <= fRadiusSquared;
}

bool CStreamer::IsSpectateTargetInRange(CPlayer* pPlayer, const CVector& vecPoint, f32 fRadius)
{
    const u8 nTarget = pPlayer->GetSpectateTarget();
    if (nTarget == NO_SPECTATE_TARGET)
        return false;
    CPlayer* pTarget = FindPlayer(nTarget);
    return pTarget && IsPlayerInRange(pTarget, vecPoint, fRadius);
}

bool CStreamer::IsInViewRange(CPlayer* pPlayer, const CVector& vecPoint, f32 fRadius)
{
    return IsPlayerInRange(pPlayer, vecPoint, fRadius) || IsSpectateTargetInRange(pPlayer, vecPoint, fRadius);
}

// ---------------------------------------------------------------------------
// Stream in and out
// ---------------------------------------------------------------------------

/*
==================
CStreamer::StreamInPlayer

A player in a vehicle appears on a client only with or after that vehicle.
==================
*/
void CStreamer::StreamInPlayer(CPlayer* pViewer, CPlayer* pTarget)
{
    const u16 nVehicleId = pTarget->GetTargetVehicleId();
    if (nVehicleId != 0 && !IsVehicleStreamedFor(pViewer->GetId(), nVehicleId))
        return;
    pTarget->StreamInTo(pViewer);
    MarkPlayerStreamed(pViewer, pTarget);
}

void CStreamer::StreamOutPlayer(CPlayer* pViewer, CPlayer* pTarget)
{
    pTarget->StreamOutTo(pViewer);
    ClearPlayerStreamed(pViewer, pTarget);
}

/*
==================
CStreamer::ForEachPlayerViewer

Pruned first, so every node left names a live viewer that has the target;
then the viewers in list order, from the list's copy.
==================
*/
void CStreamer::ForEachPlayerViewer(CPlayer* pTarget, PlayerViewerCallback pfnCallback, void* pContext)
{
    const u32 t = pTarget->GetId();
    if (t >= MAX_PLAYERS || !pfnCallback)
        return;
    PrunePlayerViewers(pTarget);
    if (!TestBit(m_nViewerOrderValid, t))
    {
        // The list as it stands after the prune, front to back; a callback
        // neither links (a viewer streamed in meanwhile joins at the front,
        // where the walk has passed) nor unlinks, so the copy is the walk.
        u8 nCount = 0;
        const CStreamNode* pHead = &m_Players.Lists[t];
        for (const CStreamNode* pNode = pHead->pNext; pNode != pHead && nCount < MAX_PLAYERS; pNode = pNode->pNext)
            m_nViewerOrder[t][nCount++] = static_cast<u8>(pNode->nValue);
        m_nViewerOrderCount[t] = nCount;
        SetBit(m_nViewerOrderValid, t);
    }
    // A callback may run another loop over this target, which may copy the
    // list again: this loop keeps its own copy.
    u8 nViewers[MAX_PLAYERS];
    const u8 nCount = m_nViewerOrderCount[t];
    std::memcpy(nViewers, m_nViewerOrder[t], nCount);
    for (u8 i = 0; i < nCount; ++i)
        pfnCallback(FindPlayer(nViewers[i]), pTarget, pContext);
}

// ---------------------------------------------------------------------------
// Grid callbacks
// ---------------------------------------------------------------------------

/*
==================
CStreamer::PlayerNearPlayerCallback

Streams e in for p, and p in for e when e does not have p yet, so that two
players near each other see each other from the first update of either.
==================
*/
bool CStreamer::PlayerNearPlayerCallback(void* pEntity, void* pContext)
{
    CPlayer* e = static_cast<CPlayer*>(pEntity);
    CPlayer* p = static_cast<CPlayer*>(pContext);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (e == p || !e->IsSpawned() || e->GetWorld() != p->GetWorld() || pStreamer->IsPlayerStreamedFor(p, e))
        return true;
    if (IsPlayerInRange(p, *e->GetPositionPtr(), PLAYER_STREAM_IN))
    {
        pStreamer->StreamInPlayer(p, e);
        if (!pStreamer->IsPlayerStreamedFor(e, p))
            pStreamer->StreamInPlayer(e, p);
    }
    return true;
}

/*
==================
CStreamer::PlayerNearTargetCallback

One way only: the spectator gets what its target sees.
==================
*/
bool CStreamer::PlayerNearTargetCallback(void* pEntity, void* pContext)
{
    CPlayer* e = static_cast<CPlayer*>(pEntity);
    CPlayer* p = static_cast<CPlayer*>(pContext);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    if (e == p || e->GetWorld() != p->GetWorld() || pStreamer->IsPlayerStreamedFor(p, e))
        return true;
    if (IsSpectateTargetInRange(p, *e->GetPositionPtr(), PLAYER_STREAM_IN))
        pStreamer->StreamInPlayer(p, e);
    return true;
}

// ---------------------------------------------------------------------------
// Updates
// ---------------------------------------------------------------------------

/*
==================
CStreamer::UpdatePlayer

Out first (objects, pickups, the player's own viewers, vehicles), then in
around the player and around the player it spectates. Walks go over a copy
of the list, so a nested update that prunes the list cannot pull a node out
from under them; a pair already streamed out meanwhile is skipped.
==================
*/
void CStreamer::UpdatePlayer(CPlayer* p)
{
    const u32 nId = p->GetId();
    if (nId >= MAX_PLAYERS)
        return;

    StreamOutObjectsOutOfView(p);
    StreamOutPickupsOutOfView(p);

    // Viewers out: each viewer tests p's position with its own range.
    PrunePlayerViewers(p);
    i32 nViewers[MAX_PLAYERS];
    const u32 nViewerCount = SnapshotList(&m_Players.Lists[nId], nViewers, MAX_PLAYERS);
    const CVector vecPosition = *p->GetPositionPtr();
    for (u32 i = 0; i < nViewerCount; ++i)
    {
        CPlayer* v = FindPlayer(nViewers[i]);
        if (!v || !IsPlayerStreamedFor(v, p))
            continue;
        if (!IsInViewRange(v, vecPosition, PLAYER_STREAM_OUT) || v->GetWorld() != p->GetWorld())
            StreamOutPlayer(v, p);
    }

    // Vehicles out; an exit event there may have destroyed the player.
    if (!UpdatePlayerVehicles(p))
        return;

    // In around the player, then around its spectate target.
    if (p->IsSpawned())
    {
        const CVector& vecCentre = *p->GetPositionPtr();
        m_VehicleGrid.Query(vecCentre.x, vecCentre.y, VEHICLE_STREAM_IN, &CStreamer::VehicleNearPlayerCallback, p);
        m_PlayerGrid.Query(vecCentre.x, vecCentre.y, PLAYER_STREAM_IN, &CStreamer::PlayerNearPlayerCallback, p);
        QueryPickupsAndObjects(p, vecCentre, false);
    }
    const u8 nTarget = p->GetSpectateTarget();
    if (nTarget != NO_SPECTATE_TARGET)
    {
        if (CPlayer* pTarget = FindPlayer(nTarget))
        {
            const CVector& vecCentre = *pTarget->GetPositionPtr();
            m_VehicleGrid.Query(vecCentre.x, vecCentre.y, VEHICLE_STREAM_IN, &CStreamer::VehicleNearTargetCallback, p);
            m_PlayerGrid.Query(vecCentre.x, vecCentre.y, PLAYER_STREAM_IN, &CStreamer::PlayerNearTargetCallback, p);
            QueryPickupsAndObjects(p, vecCentre, true);
        }
    }
}

/*
==================
CStreamer::RemovePlayer

Everything the player has goes, and it goes from every viewer's client;
its own rows and lists are emptied.
==================
*/
void CStreamer::RemovePlayer(CPlayer* p)
{
    const u32 nId = p->GetId();
    if (nId >= MAX_PLAYERS)
        return;

    for (u32 t = 0; t < MAX_PLAYERS; ++t)
    {
        if (!TestBit(m_Players.nStreamed[nId], t))
            continue;
        if (CPlayer* pTarget = FindPlayer(static_cast<i32>(t)))
            StreamOutPlayer(p, pTarget);
    }

    // A stale node's viewer gets its 157 too: harmless to a client without p.
    ClearBit(m_nViewerOrderValid, nId);
    CStreamNode* pHead = &m_Players.Lists[nId];
    while (pHead->pNext != pHead)
    {
        CStreamNode* pNode = pHead->pNext;
        Unlink(pNode);
        if (CPlayer* pViewer = FindPlayer(pNode->nValue))
            StreamOutPlayer(pViewer, p);
        FreeNode(pNode);
    }
    for (u32 w = 0; w < PLAYER_WORDS; ++w)
    {
        // Whatever p still had, its node in that target's list is stale now.
        m_nStaleViewerLists[w] |= m_Players.nStreamed[nId][w];
        m_Players.nStreamed[nId][w] = 0;
        m_Players.nListed[nId][w] = 0;
    }

    RemovePlayerVehicles(p);
    ReleaseObjectList(nId);
    ReleasePickupList(nId);

    ReleaseVehiclesSyncedBy(p);
}

/*
==================
CStreamer::DespawnPlayer

A spectator keeps what its target can see; anyone else loses everything.
==================
*/
void CStreamer::DespawnPlayer(CPlayer* p)
{
    const u32 nId = p->GetId();
    if (nId >= MAX_PLAYERS)
        return;
    if (p->GetSpectateTarget() == NO_SPECTATE_TARGET)
    {
        RemovePlayer(p);
        return;
    }

    for (u32 t = 0; t < MAX_PLAYERS; ++t)
    {
        if (!TestBit(m_Players.nStreamed[nId], t))
            continue;
        CPlayer* pTarget = FindPlayer(static_cast<i32>(t));
        if (pTarget && !IsSpectateTargetInRange(p, *pTarget->GetPositionPtr(), PLAYER_STREAM_OUT))
            StreamOutPlayer(p, pTarget);
    }

    i32 nViewers[MAX_PLAYERS];
    const u32 nViewerCount = SnapshotList(&m_Players.Lists[nId], nViewers, MAX_PLAYERS);
    for (u32 i = 0; i < nViewerCount; ++i)
    {
        if (CPlayer* pViewer = FindPlayer(nViewers[i]))
            StreamOutPlayer(pViewer, p);
    }

    DespawnPlayerVehicles(p);
    DespawnPickupsAndObjects(p);
    ReleaseVehiclesSyncedBy(p);
}

// ---------------------------------------------------------------------------
// Rounds
// ---------------------------------------------------------------------------

/*
==================
CStreamer::Process

A round starts at most once per interval; the interval is measured as
elapsed ticks, so the wrap of the 32-bit tick does not stall the rounds.
==================
*/
void CStreamer::Process()
{
    const u32 nNow = g_pServer->GetTicks();

    if (m_nPlayerCursor != 0 || nNow - m_nPlayerRoundStart >= m_nPlayerRoundInterval)
    {
        if (m_nPlayerCursor == 0)
            m_nPlayerRoundStart = nNow;
        const u64 nStart = CServer::GetTimeUS();
        ProcessNextPlayer();
        g_pServer->AddProfileTime(CServer::PROFILE_STREAMING, CServer::GetTimeUS() - nStart);
    }

    if (m_nVehicleCursor == 1 && nNow - m_nProximityRoundStart < m_nProximityRoundInterval)
        return;
    if (m_nVehicleCursor == 1)
        m_nProximityRoundStart = nNow;
    const u64 nStart = CServer::GetTimeUS();
    ProcessVehicleProximity();
    g_pServer->AddProfileTime(CServer::PROFILE_VEHICLE_PROXIMITY, CServer::GetTimeUS() - nStart);
}

/*
==================
CStreamer::ProcessNextPlayer

The next existing player from the cursor up; none left ends the round.
==================
*/
void CStreamer::ProcessNextPlayer()
{
    for (i32 nId = m_nPlayerCursor; nId < static_cast<i32>(MAX_PLAYERS); ++nId)
    {
        CPlayer* pPlayer = FindPlayer(nId);
        if (!pPlayer)
            continue;
        m_nPlayerCursor = nId + 1;
        if (m_nPlayerCursor >= static_cast<i32>(MAX_PLAYERS))
            m_nPlayerCursor = 0;
        UpdatePlayer(pPlayer);
        return;
    }
    m_nPlayerCursor = 0;
}
