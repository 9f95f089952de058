/*
 * Turns three client reports into calls on the pickup or object they name. Each handler runs the
 * same path: the join guard, the decoder, the lookup of entity and sender, then the entity's own
 * method with both locked. A report that fails on the way is dropped without a reply, except that
 * the guard kicks a sender who has not joined.
 */
#include "net/PickupObjectHandlers.h"

#include "core/CServer.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"
#include "net/JoinHandshake.h"
#include "players/CPlayerPool.h"
#include "shared/network/PayloadReader.h"
#include "streaming/CStreamer.h"

namespace
{
CPlayer* FindSender(u32 nPlayerIndex)
{
    // Null when there is no pool or no such player, so callers make one test for both.
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    return pPool ? pPool->GetPlayer(nPlayerIndex) : nullptr;
}

CObject* FindObject(u16 nObjectId)
{
    CObjectPool* pPool = g_pServer->GetObjectPool();
    return pPool ? pPool->Get(nObjectId) : nullptr;
}
} // namespace

/*
==================
DecodePickupClaim / DecodeObjectShot / DecodeObjectBump
==================
*/
bool DecodePickupClaim(const u8* pPayload, u32 nLength, u32& nKey)
{
    CPayloadReader reader(pPayload, nLength);
    nKey = reader.ReadU32();
    // One test after the last read covers the whole payload. The output is written even on
    // failure, so callers must check the result before using it; bytes beyond the first four are
    // not looked at.
    return !reader.HasError();
}

bool DecodeObjectShot(const u8* pPayload, u32 nLength, u16& nObjectId, u8& nWeapon)
{
    CPayloadReader reader(pPayload, nLength);
    nObjectId = reader.ReadU16();
    nWeapon = reader.ReadU8();
    // Needs three bytes, two for the object id and one for the weapon; with only two the report
    // fails as a whole, although the id was read.
    return !reader.HasError();
}

bool DecodeObjectBump(const u8* pPayload, u32 nLength, u16& nObjectId)
{
    CPayloadReader reader(pPayload, nLength);
    nObjectId = reader.ReadU16();
    return !reader.HasError();
}

/*
==================
HandlePickupClaim

Only the current key of a pickup that the claimant has streamed in counts:
an old key, a free slot, slots 2000 to 2047 and a pickup the client was
never shown are ignored without a reply.
==================
*/
void HandlePickupClaim(u32 nPlayerIndex, u32, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    u32 nKey = 0;
    if (!DecodePickupClaim(pPayload, nLength, nKey))
        return;
    CPickupPool* pPool = g_pServer->GetPickupPool();
    CPickup* pPickup = pPool ? pPool->Get(nKey & CPickupPool::SLOT_MASK) : nullptr;
    CPlayer* pPlayer = FindSender(nPlayerIndex);
    // The masked bits only choose the slot. Comparing the whole key then rejects a claim for an
    // earlier pickup whose slot has since been given to another.
    if (!pPickup || pPickup->GetKey() != nKey || !pPlayer)
        return;
    if (!g_pServer->GetStreamer()->IsPickupStreamedFor(pPlayer->GetId(), pPickup->GetId()))
        return;
    // Entity first, then player, released in reverse. The object handlers keep the same order;
    // taking the two the other way round elsewhere could leave two threads waiting for each other.
    pPickup->Lock();
    pPlayer->Lock();
    pPickup->OnPickedUp(pPlayer);
    pPlayer->Unlock();
    pPickup->Unlock();
}

/*
==================
HandleObjectShot / HandleObjectBump

The object decides whether the report reaches the plugins.
==================
*/
void HandleObjectShot(u32 nPlayerIndex, u32, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    u16 nObjectId = 0;
    u8 nWeapon = 0;
    if (!DecodeObjectShot(pPayload, nLength, nObjectId, nWeapon))
        return;
    CObject* pObject = FindObject(nObjectId);
    CPlayer* pPlayer = FindSender(nPlayerIndex);
    if (!pObject || !pPlayer)
        return;
    pObject->Lock();
    pPlayer->Lock();
    pObject->OnShot(pPlayer, nWeapon);
    pPlayer->Unlock();
    pObject->Unlock();
}

void HandleObjectBump(u32 nPlayerIndex, u32, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    u16 nObjectId = 0;
    if (!DecodeObjectBump(pPayload, nLength, nObjectId))
        return;
    CObject* pObject = FindObject(nObjectId);
    CPlayer* pPlayer = FindSender(nPlayerIndex);
    if (!pObject || !pPlayer)
        return;
    // Both stay locked for the whole call, so the object and the player must not be used past the
    // unlocks below without locking again.
    pObject->Lock();
    pPlayer->Lock();
    pObject->OnBumped(pPlayer);
    pPlayer->Unlock();
    pObject->Unlock();
}
