// CPickup: construction and destruction, setters, messages, the collection
// and the re-show (see CPickup.h).
#include "entities/CPickup.h"

#include "core/CServer.h"
#include "entities/CPickupPool.h"
#include "entities/PickupEffects.h"
#include "players/CPlayer.h"
#include "players/PlayerMessages.h"
#include "plugins/CPluginManager.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/CStreamer.h"
#include "streaming/Distance.h"

namespace
{
struct SViewerMessage
{
    RakNet::BitStream* pStream;
    u32 nId;
};

bool SendToViewer(CPlayer* pPlayer, CPickup*, void* pContext)
{
    const SViewerMessage* pMessage = static_cast<const SViewerMessage*>(pContext);
    PlayerMessages::SendTo(pPlayer->GetId(), *pMessage->pStream, pMessage->nId);
    return true;
}
} // namespace

/*
==================
CPickup::CPickup

Linked into the live list, placed in the pickup grid at its clamped
position, then streamed in for every player in range.
==================
*/
CPickup::CPickup(CPickupPool* pPool, u32 nKey, u32 nModel, u16 nWorld, u32 nQuantity, f32 x, f32 y, f32 z, u8 nAlpha,
                 u8 bAutomatic)
    : m_pPool(pPool), m_nWorld(nWorld), m_nSlot(nKey & CPickupPool::SLOT_MASK), m_nKey(nKey), m_nModel(nModel),
      m_nQuantity(nQuantity), m_vecPosition(x, y, z), m_nAlpha(nAlpha), m_bAutomatic(bAutomatic)
{
    m_pPool->AddToList(this, &m_ListNode);
    CStreamer* pStreamer = g_pServer->GetStreamer();
    m_pGrid = pStreamer->GetPickupGrid();
    CServer::ClampPosition(m_vecPosition);
    m_pGrid->Insert(this, &m_GridEntry, m_vecPosition.x, m_vecPosition.y);
    pStreamer->UpdatePickup(this);
}

/*
==================
CPickup::~CPickup

Out of the grid first, so that nothing the destruction event starts can
stream the dying pickup in again.
==================
*/
CPickup::~CPickup()
{
    m_pGrid->Remove(&m_GridEntry);
    if (CStreamer* pStreamer = g_pServer->GetStreamer())
        pStreamer->RemovePickup(this);
    if (g_pPluginManager)
        g_pPluginManager->OnEntityPoolChange(3, static_cast<i32>(m_nSlot), 1);
    m_pPool->RemoveFromList(&m_ListNode);
    m_pPool->CancelVisit(this);
    m_pPool->ReleaseId(m_nSlot);
}

void CPickup::SendToViewers(RakNet::BitStream& bs, u32 nId)
{
    SViewerMessage message{&bs, nId};
    g_pServer->GetStreamer()->ForEachPickupViewer(this, &SendToViewer, &message);
}

/*
==================
CPickup::SetAutoTimer

A pending re-show keeps its own delay.
==================
*/
void CPickup::SetAutoTimer(u32 nMilliseconds)
{
    if (m_bDeletePending)
        return;
    m_bTimerOn = nMilliseconds != 0 ? 1 : 0;
    m_nTimerMs = nMilliseconds;
}

void CPickup::SetAutomatic(bool bAutomatic)
{
    if (m_bDeletePending)
        return;
    m_bAutomatic = bAutomatic ? 1 : 0;
}

void CPickup::SetWorld(u16 nWorld)
{
    if (m_bDeletePending || nWorld == m_nWorld)
        return;
    m_nWorld = nWorld;
    g_pServer->GetStreamer()->UpdatePickup(this);
}

/*
==================
CPickup::SetAlpha

216 even when the value does not change.
==================
*/
void CPickup::SetAlpha(u8 nAlpha)
{
    if (m_bDeletePending)
        return;
    m_nAlpha = nAlpha;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PICKUP_ALPHA);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteU8(m_nAlpha);
    SendToViewers(bs, ID_PICKUP_ALPHA);
}

/*
==================
CPickup::SetPosition

Re-streamed first: a player that streams the pickup in here gets 214 and
then 217.
==================
*/
void CPickup::SetPosition(f32 x, f32 y, f32 z)
{
    if (m_bDeletePending)
        return;
    m_vecPosition = CVector(x, y, z);
    CServer::ClampPosition(m_vecPosition);
    m_pGrid->Move(this, &m_GridEntry, m_vecPosition.x, m_vecPosition.y);
    g_pServer->GetStreamer()->UpdatePickup(this);
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PICKUP_POSITION);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteF32(m_vecPosition.x);
    writer.WriteF32(m_vecPosition.y);
    writer.WriteF32(m_vecPosition.z);
    SendToViewers(bs, ID_PICKUP_POSITION);
}

/*
==================
CPickup::Refresh

A new key: a client still holding the old one can no longer claim it.
==================
*/
void CPickup::Refresh()
{
    if (m_bDeletePending)
        return;
    m_nKey = (m_pPool->NextSerial(m_nSlot) << CPickupPool::SERIAL_SHIFT) | m_nSlot;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PICKUP_REFRESH);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    SendToViewers(bs, ID_PICKUP_REFRESH);
}

/*
==================
CPickup::Process

The re-show of a collected timed pickup: once, when more than its delay
has passed.
==================
*/
void CPickup::Process()
{
    if (m_bDeletePending || !m_bReshowPending)
        return;
    if (g_pServer->GetTicks() - m_nReshowStart > m_nReshowDelay)
    {
        m_bReshowPending = 0;
        SetAlpha(255);
    }
}

/*
==================
CPickup::ScheduleVisit

At the first tick past the delay. The pass tests the rule itself, so a
visit that finds it false again (a delay longer than the schedule reads
ahead) only asks for the next one.
==================
*/
void CPickup::ScheduleVisit()
{
    if (m_bDeletePending || !m_bReshowPending)
        return;
    m_pPool->VisitAt(this, PassDeadlineAfter(g_pServer->GetTicks(), m_nReshowStart, static_cast<u64>(m_nReshowDelay) + 1));
}

/*
==================
CPickup::OnPickedUp

Distance, the plugins' consent, the automatic effect, the notice, then the
timer. The caller holds locks on both, so neither is freed here.
==================
*/
void CPickup::OnPickedUp(CPlayer* pPlayer)
{
    if (m_bDeletePending)
        return;
    if (GetDistanceSquared(m_vecPosition, *pPlayer->GetPositionPtr()) > COLLECT_DISTANCE_SQUARED)
        return;

    pPlayer->Lock();
    const i32 nAllowed = g_pPluginManager ? g_pPluginManager->OnPickupPickAttempt(this, pPlayer) : 1;
    pPlayer->Unlock();
    if (nAllowed == 0 || pPlayer->m_bDeletePending)
        return;

    if (m_bAutomatic)
        ApplyPickupEffect(pPlayer, m_nModel, m_nQuantity);

    if (g_pPluginManager)
        g_pPluginManager->OnPickupPickedUp(this, pPlayer);

    if (m_bTimerOn && !m_bDeletePending)
    {
        Refresh();
        SetAlpha(0);
        m_bReshowPending = 1;
        m_nReshowStart = g_pServer->GetTicks();
        m_nReshowDelay = m_nTimerMs;
        ScheduleVisit();
    }
}

/*
==================
CPickup::SendCreate

214: key, model (16 bits), quantity, position block, alpha.
==================
*/
void CPickup::SendCreate(CPlayer* pPlayer)
{
    if (m_bDeletePending)
        return;
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PICKUP_CREATE);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    writer.WriteU16(static_cast<u16>(m_nModel));
    writer.WriteU32(m_nQuantity);
    PlayerMessages::WriteVector(writer, m_vecPosition);
    writer.WriteU8(m_nAlpha);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_PICKUP_CREATE);
}

void CPickup::SendDestroy(CPlayer* pPlayer)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_PICKUP_DESTROY);
    CPayloadWriter writer(&bs);
    writer.WriteU32(m_nKey);
    PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_PICKUP_DESTROY);
}
