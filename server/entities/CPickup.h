// CPickup: an item placed in the world that a player collects by walking into
// it on the client. The server owns it: it checks a claim, lets the plugins
// refuse it, applies an automatic pickup's effect, and on an auto timer hides
// the pickup under a new key and shows it again later. Its creation and
// destruction reach each player through the streamer; every change goes to
// the players that have it streamed in.
#pragma once

#include "refcounter.h"
#include "shared/Types.h"

#include "core/Vector.h"
#include "entities/CPassSchedule.h"
#include "streaming/CSectorGrid.h"

class CPickup;
class CPickupPool;
class CPlayer;

namespace RakNet
{
class BitStream;
}

// Membership of the pool's live list (a sentinel node has no owner).
struct CPickupListNode
{
    CPickup* pOwner = nullptr;
    CPickupListNode* pNext = nullptr;
    CPickupListNode* pPrev = nullptr;
};

class CPickup : public IRefCounter
{
public:
    // Squared collection distance: within 10 units, the boundary included.
    static constexpr f32 COLLECT_DISTANCE_SQUARED = 100.0f;

    CPickup(CPickupPool* pPool, u32 nKey, u32 nModel, u16 nWorld, u32 nQuantity, f32 x, f32 y, f32 z, u8 nAlpha,
            u8 bAutomatic);
    ~CPickup() override;

    u32 GetId() const { return m_nSlot; }
    u32 GetKey() const { return m_nKey; }
    u32 GetModel() const { return m_nModel; }
    u32 GetQuantity() const { return m_nQuantity; }
    u16 GetWorld() const { return m_nWorld; }
    u8 GetAlpha() const { return m_nAlpha; }
    bool IsAutomatic() const { return m_bAutomatic != 0; }
    bool IsDeletePending() const { return m_bDeletePending != 0; }
    const CVector* GetPositionPtr() const { return &m_vecPosition; }
    u32 GetAutoTimer() const { return m_bTimerOn ? m_nTimerMs : 0; }
    bool IsReshowPending() const { return m_bReshowPending != 0; }

    void SetAutoTimer(u32 nMilliseconds);
    void SetAutomatic(bool bAutomatic);
    void SetWorld(u16 nWorld);
    void SetAlpha(u8 nAlpha);
    void SetPosition(f32 x, f32 y, f32 z);
    void Refresh();

    void Process();
    // A pending re-show asks the pool's pass to come back when it is due.
    void ScheduleVisit();
    void OnPickedUp(CPlayer* pPlayer);

    // 214 and 215 to one player: only the streamer calls these.
    void SendCreate(CPlayer* pPlayer);
    void SendDestroy(CPlayer* pPlayer);

    CPickupListNode* GetListNode() { return &m_ListNode; }
    CPassScheduleNode<CPickup>& GetPassNode() { return m_PassNode; }

private:
    // The message in bs to every player that has the pickup streamed in.
    void SendToViewers(RakNet::BitStream& bs, u32 nId);

    CPickupPool* m_pPool;
    CSectorGrid* m_pGrid = nullptr;
    CSectorGridEntry m_GridEntry;
    CPickupListNode m_ListNode;
    CPassScheduleNode<CPickup> m_PassNode;
    u16 m_nWorld;
    u32 m_nSlot;
    u32 m_nKey;
    u32 m_nModel;
    u32 m_nQuantity;
    CVector m_vecPosition;
    u8 m_nAlpha;
    u8 m_bAutomatic;
    u8 m_bTimerOn = 0;
    u32 m_nTimerMs = 0;
    // A pending re-show: shown again once more than the delay has passed
    // since the collection. A flag and elapsed time, so that neither a tick
    // of 0 nor the wrap of the tick can lose or stall it.
    u8 m_bReshowPending = 0;
    u32 m_nReshowStart = 0;
    u32 m_nReshowDelay = 0;
};
