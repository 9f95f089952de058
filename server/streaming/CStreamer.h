// CStreamer: which players, vehicles, pickups and objects exist on each
// player's client. For every viewer it keeps one streamed flag per entity
// and a list of what it has (for players: per target, the list of its
// viewers), streams an entity in inside the stream-in radius and out beyond
// the larger stream-out radius or into a world the viewer does not see, and
// brings every player up to date in rounds of one player per frame. Every
// relay and setter sends to an entity's viewers through the loops here.
//
// The four kinds share one set of flag tables, lists and prunes; vehicles,
// pickups and objects join the updates through their own pools. Main thread
// only.
#pragma once

#include "shared/Types.h"

#include "core/Vector.h"
#include "streaming/CSectorGrid.h"

#include <set>
#include <vector>

class CPlayer;
class CVehicle;
class CPickup;
class CObject;

class CStreamer
{
public:
    static constexpr u32 MAX_PLAYERS = 100;
    static constexpr u32 MAX_VEHICLE_ID = 1000;
    static constexpr u32 MAX_PICKUP_ID = 1999;
    static constexpr u32 MAX_OBJECT_ID = 2999;

    static constexpr u32 PLAYER_WORDS = 4;
    static constexpr u32 VEHICLE_WORDS = 32;
    static constexpr u32 PICKUP_WORDS = 63;
    static constexpr u32 OBJECT_WORDS = 94;

    static constexpr f32 PLAYER_STREAM_IN = 320.0f;
    static constexpr f32 PLAYER_STREAM_OUT = 340.0f;
    static constexpr f32 VEHICLE_STREAM_IN = 280.0f;
    static constexpr f32 VEHICLE_STREAM_OUT = 300.0f;
    static constexpr f32 OBJECT_STREAM_IN = 240.0f;
    static constexpr f32 OBJECT_STREAM_OUT = 260.0f;
    static constexpr f32 PICKUP_STREAM_IN = 150.0f;
    static constexpr f32 PICKUP_STREAM_OUT = 170.0f;
    static constexpr f32 LOOK_AHEAD_FACTOR = 40.0f;
    static constexpr f32 PROXIMITY_RANGE = 100.0f;

    static constexpr u32 NODE_BLOCK_SIZE = 500;
    static constexpr u8 NO_SPECTATE_TARGET = 255;

    // A list node or list head (value -1). Lists are circular and doubly
    // linked; nodes go in at the front and are walked from the front.
    struct CStreamNode
    {
        i32 nValue = -1;
        CStreamNode* pNext = nullptr;
        CStreamNode* pPrev = nullptr;
    };

    // Called per viewer: (viewer, target, context); the result is ignored.
    using PlayerViewerCallback = bool (*)(CPlayer* pViewer, CPlayer* pTarget, void* pContext);

    CStreamer(u32 nPlayerRoundInterval, u32 nProximityRoundInterval);
    ~CStreamer();

    CStreamer(const CStreamer&) = delete;
    CStreamer& operator=(const CStreamer&) = delete;

    // One step of the player round and of the proximity round.
    void Process();
    void ProcessNextPlayer();
    void ProcessVehicleProximity();

    CSectorGrid* GetPlayerGrid() { return &m_PlayerGrid; }
    CSectorGrid* GetVehicleGrid() { return &m_VehicleGrid; }
    CSectorGrid* GetPickupGrid() { return &m_PickupGrid; }
    CSectorGrid* GetObjectGrid() { return &m_ObjectGrid; }

    // Range tests: from the player's position, then its look-ahead point
    // (position + mean speed x 40); the spectate form uses the player that
    // this one spectates; the view form is either.
    static bool IsPlayerInRange(CPlayer* pPlayer, const CVector& vecPoint, f32 fRadius);
    static bool IsSpectateTargetInRange(CPlayer* pPlayer, const CVector& vecPoint, f32 fRadius);
    static bool IsInViewRange(CPlayer* pPlayer, const CVector& vecPoint, f32 fRadius);

    // Flags of the player kind. Ids outside 0..99 are ignored.
    bool IsPlayerStreamedFor(const CPlayer* pViewer, const CPlayer* pTarget) const;
    void MarkPlayerStreamed(CPlayer* pViewer, CPlayer* pTarget);
    void ClearPlayerStreamed(CPlayer* pViewer, CPlayer* pTarget);

    // Flags of the other kinds by id (the entity classes add their own
    // object forms over these). Ids outside their ranges are ignored.
    bool IsVehicleStreamedFor(u32 nPlayerId, u32 nVehicleId) const;
    void MarkVehicleStreamed(u32 nPlayerId, u32 nVehicleId);
    void ClearVehicleStreamed(u32 nPlayerId, u32 nVehicleId);
    bool IsPickupStreamedFor(u32 nPlayerId, u32 nPickupId) const;
    void MarkPickupStreamed(u32 nPlayerId, u32 nPickupId);
    void ClearPickupStreamed(u32 nPlayerId, u32 nPickupId);
    bool IsObjectStreamedFor(u32 nPlayerId, u32 nObjectId) const;
    void MarkObjectStreamed(u32 nPlayerId, u32 nObjectId);
    void ClearObjectStreamed(u32 nPlayerId, u32 nObjectId);

    // Prunes: stale nodes (entity or viewer gone, or flag clear) leave.
    void PrunePlayerViewers(CPlayer* pTarget);
    // A player slot was emptied: any viewer list may now name nobody. The
    // player pool calls it when it frees a slot.
    void MarkViewerListsStale();
    void PruneVehicleList(CPlayer* pPlayer);
    void PrunePickupList(CPlayer* pPlayer);
    void PruneObjectList(CPlayer* pPlayer);

    // Stream-in and stream-out of a player for one viewer (messages 156, 157).
    void StreamInPlayer(CPlayer* pViewer, CPlayer* pTarget);
    void StreamOutPlayer(CPlayer* pViewer, CPlayer* pTarget);

    // Vehicles: flags by object, stream-in (236 and the vehicle's handling
    // overrides) and stream-out (237, held back while an occupant of the
    // vehicle is streamed in for the player).
    bool IsVehicleStreamedFor(const CPlayer* pPlayer, const CVehicle* pVehicle) const;
    void StreamInVehicle(CPlayer* pPlayer, CVehicle* pVehicle);
    void StreamOutVehicle(CPlayer* pPlayer, CVehicle* pVehicle);

    // Viewer loop of a player: the most recent viewer first. The callback
    // may send and read flags but must not release nodes.
    void ForEachPlayerViewer(CPlayer* pTarget, PlayerViewerCallback pfnCallback, void* pContext);

    // Viewer loops of the other kinds: every existing player id 0..99 in
    // ascending order that has the entity streamed in. The entity class
    // gives its id through GetId().
    template <typename TEntity>
    void ForEachVehicleViewer(TEntity* pVehicle, bool (*pfnCallback)(CPlayer*, TEntity*, void*), void* pContext)
    {
        ForEachEntityViewer(m_Vehicles, MAX_VEHICLE_ID, pVehicle, pfnCallback, pContext);
    }
    template <typename TEntity>
    void ForEachPickupViewer(TEntity* pPickup, bool (*pfnCallback)(CPlayer*, TEntity*, void*), void* pContext)
    {
        ForEachEntityViewer(m_Pickups, MAX_PICKUP_ID, pPickup, pfnCallback, pContext);
    }
    template <typename TEntity>
    void ForEachObjectViewer(TEntity* pObject, bool (*pfnCallback)(CPlayer*, TEntity*, void*), void* pContext)
    {
        ForEachEntityViewer(m_Objects, MAX_OBJECT_ID, pObject, pfnCallback, pContext);
    }

    // Updates and removals.
    void UpdatePlayer(CPlayer* pPlayer);
    void RemovePlayer(CPlayer* pPlayer);
    void DespawnPlayer(CPlayer* pPlayer);
    void UpdateVehicle(CVehicle* pVehicle);
    void RemoveVehicle(CVehicle* pVehicle);
    // Offers a vehicle without syncer, or with a proximity syncer, to the
    // nearest player within 100 that has it streamed in.
    void CheckVehicleProximity(CVehicle* pVehicle);

    // Grid callbacks of the player kind: (entity found, context player).
    static bool PlayerNearPlayerCallback(void* pEntity, void* pContext);
    static bool PlayerNearTargetCallback(void* pEntity, void* pContext);
    static bool VehicleNearPlayerCallback(void* pEntity, void* pContext);
    static bool VehicleNearTargetCallback(void* pEntity, void* pContext);
    static bool ProximityCandidateCallback(void* pEntity, void* pContext);

    // Hidden map objects (CStreamerMapObjects.cpp): the keys of the client
    // map's own objects that every client hides, ascending. A change goes to
    // every connection; a joining player receives the whole set.
    static constexpr u32 MAP_OBJECTS_PER_MESSAGE = 10;
    static u64 MakeMapObjectKey(u16 nModel, u16 x, u16 y, u16 z);
    void HideMapObject(u16 nModel, u16 x, u16 y, u16 z);
    void ShowMapObject(u16 nModel, u16 x, u16 y, u16 z);
    void ShowAllMapObjects();
    void SendHiddenMapObjects(CPlayer* pPlayer);
    u32 GetHiddenMapObjectCount() const { return static_cast<u32>(m_HiddenMapObjects.size()); }

    // Pickups and objects (CStreamerPickupsObjects.cpp). Entities pending
    // deletion are never streamed in.
    void StreamInPickup(CPlayer* pPlayer, CPickup* pPickup);
    void StreamOutPickup(CPlayer* pPlayer, CPickup* pPickup);
    void StreamInObject(CPlayer* pPlayer, CObject* pObject);
    void StreamOutObject(CPlayer* pPlayer, CObject* pObject);
    void UpdatePickup(CPickup* pPickup);
    void UpdateObject(CObject* pObject);
    void RemovePickup(CPickup* pPickup);
    void RemoveObject(CObject* pObject);
    static bool PickupNearPlayerCallback(void* pEntity, void* pContext);
    static bool PickupNearTargetCallback(void* pEntity, void* pContext);
    static bool ObjectNearPlayerCallback(void* pEntity, void* pContext);
    static bool ObjectNearTargetCallback(void* pEntity, void* pContext);

    // Node pool.
    CStreamNode* AllocNode();
    void FreeNode(CStreamNode* pNode);

    // For tests and benchmarks: the nodes allocated so far, and a list's length.
    u32 GetAllocatedNodeCount() const { return static_cast<u32>(m_Blocks.size()) * NODE_BLOCK_SIZE; }
    u32 GetViewerCount(u32 nTargetId) const;
    u8 GetPlayerCursor() const { return static_cast<u8>(m_nPlayerCursor); }
    i32 GetVehicleCursor() const { return m_nVehicleCursor; }

private:
    // One list family: its streamed and listed rows and its list heads.
    template <u32 WORDS>
    struct CFlagTable
    {
        u32 nStreamed[MAX_PLAYERS][WORDS] = {};
        u32 nListed[MAX_PLAYERS][WORDS] = {};
        CStreamNode Lists[MAX_PLAYERS];
    };

    static bool TestBit(const u32* pRow, u32 nBit) { return ((pRow[nBit >> 5] >> (nBit & 31)) & 1u) != 0; }
    static void SetBit(u32* pRow, u32 nBit) { pRow[nBit >> 5] |= 1u << (nBit & 31); }
    static void ClearBit(u32* pRow, u32 nBit) { pRow[nBit >> 5] &= ~(1u << (nBit & 31)); }

    static void InitHead(CStreamNode* pHead);
    static void LinkFront(CStreamNode* pHead, CStreamNode* pNode);
    static void Unlink(CStreamNode* pNode);

    template <u32 WORDS>
    void MarkEntity(CFlagTable<WORDS>& table, u32 nPlayerId, u32 nEntityId);
    template <u32 WORDS, typename TExists>
    void PruneEntityList(CFlagTable<WORDS>& table, u32 nPlayerId, TExists&& exists);
    template <u32 WORDS>
    void ReleaseEntityList(CFlagTable<WORDS>& table, u32 nPlayerId);
    // Copies the values of a list, front to back, so that a walk stays valid
    // when something it calls prunes or releases nodes of that list.
    static u32 SnapshotList(const CStreamNode* pHead, i32* pOut, u32 nMax);

    static CPlayer* FindPlayer(i32 nPlayerId);

    // The vehicle steps of a player's update, removal and despawn.
    bool UpdatePlayerVehicles(CPlayer* pPlayer);
    void RemovePlayerVehicles(CPlayer* pPlayer);
    void DespawnPlayerVehicles(CPlayer* pPlayer);
    void ReleaseVehiclesSyncedBy(CPlayer* pPlayer);
    // The pickup and object steps of UpdatePlayer, RemovePlayer and
    // DespawnPlayer (CStreamerPickupsObjects.cpp).
    void StreamOutObjectsOutOfView(CPlayer* pPlayer);
    void StreamOutPickupsOutOfView(CPlayer* pPlayer);
    void QueryPickupsAndObjects(CPlayer* pPlayer, const CVector& vecCentre, bool bSpectateTarget);
    void ReleaseObjectList(u32 nPlayerId);
    void ReleasePickupList(u32 nPlayerId);
    void DespawnPickupsAndObjects(CPlayer* pPlayer);

    template <u32 WORDS, typename TEntity>
    void ForEachEntityViewer(const CFlagTable<WORDS>& table, u32 nMaxId, TEntity* pEntity,
                             bool (*pfnCallback)(CPlayer*, TEntity*, void*), void* pContext)
    {
        const u32 nId = static_cast<u32>(pEntity->GetId());
        if (nId > nMaxId || !pfnCallback)
            return;
        for (u32 p = 0; p < MAX_PLAYERS; ++p)
        {
            if (!TestBit(table.nStreamed[p], nId))
                continue;
            if (CPlayer* pPlayer = FindPlayer(static_cast<i32>(p)))
                pfnCallback(pPlayer, pEntity, pContext);
        }
    }

    u32 m_nPlayerRoundInterval;
    u32 m_nProximityRoundInterval;
    u32 m_nPlayerRoundStart = 0;
    u32 m_nProximityRoundStart = 0;
    i32 m_nPlayerCursor = 0;
    i32 m_nVehicleCursor = 1;

    CSectorGrid m_PlayerGrid;
    CSectorGrid m_VehicleGrid;
    CSectorGrid m_PickupGrid;
    CSectorGrid m_ObjectGrid;

    // Players: row v of streamed, bit t: v has t; row t of listed, bit v: a
    // node for v is in t's viewer list (the list heads are the viewer lists).
    CFlagTable<PLAYER_WORDS> m_Players;
    // Bit t: t's viewer list may hold a stale node, because a flag (v, t) was
    // cleared or a player left since its last prune. A prune walks only such a
    // list: the viewer loop before every relay then costs the callbacks alone
    // while nobody's view of the target changes.
    u32 m_nStaleViewerLists[PLAYER_WORDS] = {};
    // Each target's viewer list as a plain array of viewer ids in list order,
    // for the viewer loop: walking the list's nodes, scattered over the node
    // pool, costs a cache miss per viewer at every relay. Bit t of the valid
    // row: t's array matches its list; a node linked into or unlinked from the
    // list clears it, and the next loop copies the list again.
    u8 m_nViewerOrder[MAX_PLAYERS][MAX_PLAYERS] = {};
    u8 m_nViewerOrderCount[MAX_PLAYERS] = {};
    u32 m_nViewerOrderValid[PLAYER_WORDS] = {};
    CFlagTable<VEHICLE_WORDS> m_Vehicles;
    CFlagTable<PICKUP_WORDS> m_Pickups;
    CFlagTable<OBJECT_WORDS> m_Objects;

    CStreamNode m_FreeList;
    std::vector<CStreamNode*> m_Blocks;

    std::set<u64> m_HiddenMapObjects;
};
