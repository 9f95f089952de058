// CPlayer: the per-frame pass of a player (entry timeouts, the relay of its
// last accepted report, far-player markers, away detection), the speed
// history the streamer looks ahead with, and the stream-in and stream-out
// messages of a player for one viewer.
#include "players/CPlayer.h"

#include "entities/CObject.h"

#include "core/CServer.h"
#include "entities/CVehicle.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayerPool.h"
#include "players/PlayerMessages.h"
#include "plugins/CPluginManager.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "streaming/CStreamer.h"

#include "BitStream.h"

#include <cstddef>

namespace
{
constexpr u32 FAR_MARKER_INTERVAL_MS = 1500;
constexpr u32 AWAY_AFTER_MS = 4000;
constexpr u32 SPEED_SAMPLES = 5;

// True when the tick lies strictly after the deadline (wrap-safe).
bool IsPast(u32 nNow, u32 nDeadline)
{
    return static_cast<i32>(nNow - nDeadline) > 0;
}

bool SendSyncToViewer(CPlayer* pViewer, CPlayer* pTarget, void* pContext)
{
    pTarget->SendSyncTo(pViewer, static_cast<RakNet::BitStream*>(pContext));
    return true;
}
} // namespace

/*
==================
CPlayer::Process

Runs after the frame's receive step, so a report received in this frame is
relayed in this frame.
==================
*/
void CPlayer::Process()
{
    // What this pass reads every frame lies in the first cache line; the
    // layout of a class with a virtual base is the platform ABI's, which
    // offsetof reads correctly here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(alignof(CPlayer) == 64 && offsetof(CPlayer, m_nEntryTimeout) + sizeof(m_nEntryTimeout) <= 64,
                  "the player pass's fields leave the first cache line");
#pragma GCC diagnostic pop
    const u32 nNow = g_pServer->GetTicks();

    if (IsEntryExpired(nNow))
        LeaveVehicle(true);

    if (m_bEntryHold && IsPast(nNow, m_nHoldDeadline))
        m_bEntryHold = 0;

    // A player who is not spawned keeps its pending relay for later.
    if (m_bSpawned && m_nPendingRelay != 0)
    {
        RelaySync();
        m_nPendingRelay = 0;
    }

    if (nNow - m_nFarMarkerTime > FAR_MARKER_INTERVAL_MS)
    {
        SendFarMarkers();
        m_nFarMarkerTime = nNow;
    }

    CheckAway();
}

/*
==================
CPlayer::BuildRelayMessage

The relay of the pending report, rebuilt from the stored state (never the
received bytes). The message does not depend on the viewer, so it is built
once and every viewer gets the same bytes. False when nothing goes out.
==================
*/
bool CPlayer::BuildRelayMessage(RakNet::BitStream* pMessage)
{
    CPayloadWriter writer(pMessage);
    const u16 nSlotAmmo = m_nCurrentSlot <= 9 ? m_nSlotAmmo[m_nCurrentSlot] : 0;

    if (m_nPendingRelay == 1 || m_nPendingRelay == 2)
    {
        OnFootSyncRecord record;
        // On a vehicle that this player has streamed in, the viewers get the
        // offset from it (whether the sender has it is the same for every
        // viewer); otherwise the world position.
        const CVector* pPosition = &m_vecPosition;
        const CVehicle* pContact = GetContactVehicle();
        if (pContact && g_pServer->GetStreamer()->IsVehicleStreamedFor(this, pContact))
            pPosition = &m_vecContactOffset;
        record.fPosition[0] = pPosition->x;
        record.fPosition[1] = pPosition->y;
        record.fPosition[2] = pPosition->z;
        record.fHeading = m_fHeading;
        record.fSpeed[0] = m_vecSpeed.x;
        record.fSpeed[1] = m_vecSpeed.y;
        record.fSpeed[2] = m_vecSpeed.z;
        record.nKeys = m_nKeys;
        record.nContactId = m_nContactId;
        record.nAmmo = nSlotAmmo;
        record.nHealth = m_nHealth;
        record.nArmour = m_nArmour;
        record.nStateByteA = m_nStateByteA;
        record.nStateByteB = m_nStateByteB;
        record.nWeapon = m_nCurrentWeapon;
        record.nStateByteC = m_nStateByteC;
        // An object contact goes out as the offset when the sender has the
        // object streamed in.
        if (CObject* pObject = GetContactObject();
            pObject && g_pServer->GetStreamer()->IsObjectStreamedFor(m_nId, pObject->GetId()))
        {
            record.fPosition[0] = m_vecContactOffset.x;
            record.fPosition[1] = m_vecContactOffset.y;
            record.fPosition[2] = m_vecContactOffset.z;
        }

        const bool bAim = m_nPendingRelay == 2;
        CNetwork::EncodeMessageId(pMessage, bAim ? ID_PLAYER_AIM_SYNC : ID_PLAYER_ONFOOT_SYNC);
        writer.WriteU8(m_nId);
        WriteOnFootSyncRecord(writer, record);
        if (bAim)
        {
            AimSyncRecord aim;
            aim.fAimPosition[0] = m_vecAimPosition.x;
            aim.fAimPosition[1] = m_vecAimPosition.y;
            aim.fAimPosition[2] = m_vecAimPosition.z;
            aim.fAimDirection[0] = m_vecAimDirection.x;
            aim.fAimDirection[1] = m_vecAimDirection.y;
            aim.fAimDirection[2] = m_vecAimDirection.z;
            WriteAimSyncRecord(writer, aim);
        }
        return true;
    }

    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    const CVehicle* pVehicle = pPool && m_nVehicleId != 0 ? pPool->GetAt(m_nVehicleId) : nullptr;
    const bool bVehicleStreamed = pVehicle && g_pServer->GetStreamer()->IsVehicleStreamedFor(this, pVehicle);

    if (m_nPendingRelay == 3)
    {
        // The vehicle's own state goes out, not the report's: with no such
        // vehicle, or one this player does not have, no driver relay.
        if (!bVehicleStreamed)
            return false;
        DriverSyncHeader header;
        header.nKeys = m_nKeys;
        header.nVehicleId = m_nVehicleId;
        header.nAmmo = nSlotAmmo;
        header.nHealth = m_nHealth;
        header.nArmour = m_nArmour;
        header.nWeapon = m_nCurrentWeapon;
        VehicleSyncRecord record;
        pVehicle->FillSyncRecord(record);
        CNetwork::EncodeMessageId(pMessage, ID_PLAYER_DRIVER_SYNC);
        writer.WriteU8(m_nId);
        WriteDriverSyncHeader(writer, header);
        WriteVehicleSyncRecord(writer, record);
        return true;
    }

    if (m_nPendingRelay == 4)
    {
        // Not sent while the vehicle exists but is not streamed in for this
        // player.
        if (pVehicle && !bVehicleStreamed)
            return false;
        PassengerSyncRecord record;
        record.nVehicleId = m_nVehicleId;
        record.nHealth = m_nHealth;
        record.nArmour = m_nArmour;
        record.nSeat = static_cast<u8>(m_nPassengerSeat + 1);
        CNetwork::EncodeMessageId(pMessage, ID_PLAYER_PASSENGER_SYNC);
        writer.WriteU8(m_nId);
        WritePassengerSyncRecord(writer, record);
        return true;
    }
    return false;
}

/*
==================
CPlayer::RelaySync
==================
*/
void CPlayer::RelaySync()
{
    if (m_bDeletePending)
        return;
    RakNet::BitStream message;
    if (!BuildRelayMessage(&message))
        return;
    g_pServer->GetStreamer()->ForEachPlayerViewer(this, &SendSyncToViewer, &message);
}

/*
==================
CPlayer::SendSyncTo

One relay message to one viewer, unreliable: a lost one is superseded.
==================
*/
void CPlayer::SendSyncTo(CPlayer* pViewer, RakNet::BitStream* pMessage)
{
    if (g_pNetwork)
        g_pNetwork->SendToPlayer(pViewer->GetId(), pMessage, HIGH_PRIORITY, UNRELIABLE, 0);
}

/*
==================
CPlayer::SendFarMarkers

Where the spawned players of this player's own world are that it cannot
see. An empty list still goes out once after a world change, so the client
drops the markers of the old world.
==================
*/
void CPlayer::SendFarMarkers()
{
    CStreamer* pStreamer = g_pServer->GetStreamer();
    CPlayerListNode* pHead = g_pServer->GetPlayerPool()->GetListHead();

    FarMarkerRecord records[CPlayerPool::MAX_PLAYERS];
    u32 nCount = 0;
    for (CPlayerListNode* pNode = pHead->pNext; pNode != pHead && nCount < CPlayerPool::MAX_PLAYERS; pNode = pNode->pNext)
    {
        CPlayer* pOther = pNode->pOwner;
        if (pOther == this || !pOther->IsSpawned() || pOther->GetWorld() != m_nWorld ||
            pStreamer->IsPlayerStreamedFor(this, pOther))
            continue;
        const CVector& vecPosition = *pOther->GetPositionPtr();
        FarMarkerRecord& record = records[nCount++];
        record.nPlayerId = pOther->GetId();
        record.nX = EncodeMarkerCoordinate(vecPosition.x);
        record.nY = EncodeMarkerCoordinate(vecPosition.y);
        record.nZ = EncodeMarkerCoordinate(vecPosition.z);
    }

    if (nCount == 0 && !m_bMarkersDirty)
        return;
    RakNet::BitStream message;
    CNetwork::EncodeMessageId(&message, ID_PLAYER_MARKERS);
    CPayloadWriter writer(&message);
    writer.WriteU8(static_cast<u8>(nCount));
    for (u32 i = 0; i < nCount; ++i)
        WriteFarMarkerRecord(writer, records[i]);
    if (g_pNetwork)
        g_pNetwork->SendToPlayer(m_nId, &message, HIGH_PRIORITY, UNRELIABLE, 0);
    m_bMarkersDirty = 0;
}

/*
==================
CPlayer::MarkActive

Every report counts as activity; the first one after a silence ends it.
==================
*/
void CPlayer::MarkActive()
{
    m_nLastActivity = g_pServer->GetTicks();
    if (m_bAway)
    {
        m_bAway = 0;
        g_pPluginManager->OnPlayerAwayChange(this, 0);
    }
}

/*
==================
CPlayer::CheckAway

More than 4000 ms without a report (elapsed ticks) is away; one event per
change.
==================
*/
void CPlayer::CheckAway()
{
    if (m_bAway || g_pServer->GetTicks() - m_nLastActivity <= AWAY_AFTER_MS)
        return;
    m_bAway = 1;
    g_pPluginManager->OnPlayerAwayChange(this, 1);
}

/*
==================
CPlayer::PushSpeedSample

The oldest of the five samples drops out; the mean counts all five, zero
samples after a reset included.
==================
*/
void CPlayer::PushSpeedSample(const CVector& vecSpeed)
{
    for (u32 i = 0; i + 1 < SPEED_SAMPLES; ++i)
        m_vecSpeedHistory[i] = m_vecSpeedHistory[i + 1];
    m_vecSpeedHistory[SPEED_SAMPLES - 1] = vecSpeed;
    CVector vecSum;
    for (const CVector& v : m_vecSpeedHistory)
        vecSum += v;
    m_vecMeanSpeed = vecSum / 5.0f;
}

/*
==================
CPlayer::StreamInTo

Message 156: creates this player on the viewer's client with its state.
==================
*/
void CPlayer::StreamInTo(CPlayer* pViewer)
{
    RakNet::BitStream message;
    CNetwork::EncodeMessageId(&message, ID_PLAYER_STREAM_IN);
    CPayloadWriter writer(&message);
    writer.WriteU32(m_nKey);
    writer.WriteU8(m_nTeam);
    writer.WriteU8(m_nSkin);
    writer.WriteU8(m_nAlpha);
    PlayerMessages::WriteVector(writer, m_vecPosition);
    writer.WriteF32(m_fHeading);
    writer.WriteU16(m_nVehicleId);
    writer.WriteU8(m_nPassengerSeat == 255 ? 0 : static_cast<u8>(m_nPassengerSeat + 1));
    writer.WriteU16(static_cast<u16>(m_nOptionFlags & PUBLIC_OPTION_MASK));
    PlayerMessages::SendTo(pViewer->GetId(), message, ID_PLAYER_STREAM_IN);
}

/*
==================
CPlayer::StreamOutTo

Message 157: removes this player from the viewer's client.
==================
*/
void CPlayer::StreamOutTo(CPlayer* pViewer)
{
    RakNet::BitStream message;
    CNetwork::EncodeMessageId(&message, ID_PLAYER_STREAM_OUT);
    CPayloadWriter writer(&message);
    writer.WriteU32(m_nKey);
    PlayerMessages::SendTo(pViewer->GetId(), message, ID_PLAYER_STREAM_OUT);
}
