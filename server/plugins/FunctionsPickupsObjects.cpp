// The pickup and object entries of the plugin function table. A pickup is
// named by its id 0..1999, an object by its id 0..2999; while g_pServer is
// null, or once a pool's shutdown has begun, every entry answers as for a
// missing entity.
#include "plugins/FunctionTable.h"

#include "core/CServer.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"
#include "players/CPlayerPool.h"
#include "streaming/CStreamer.h"

#include <cstdint>

namespace
{
// Reads g_pServer afresh on each call and keeps no copy of the pool pointer, so a pickup entry
// sees at once that the server is gone. Callers must test the result for null.
CPickupPool* PickupPool()
{
    return g_pServer ? g_pServer->GetPickupPool() : nullptr;
}

// Object counterpart of PickupPool, with the same rule: ask for the pool again in each entry and
// test it before use.
CObjectPool* ObjectPool()
{
    return g_pServer ? g_pServer->GetObjectPool() : nullptr;
}

// Turns a plugin's signed id into a pickup, or null. The sign test has to come before the cast: -1
// as a u32 would be 4294967295 and reach the pool as a huge index. The upper end of the range is
// not tested here, so an id such as 2000 goes to Get as it is.
CPickup* FindPickup(int32_t pickupId)
{
    CPickupPool* pPool = PickupPool();
    return pPool && pickupId >= 0 ? pPool->Get(static_cast<u32>(pickupId)) : nullptr;
}

// Same steps as FindPickup, on the object pool. The object entries that act on an existing object
// start here and treat null as their failure case.
CObject* FindObject(int32_t objectId)
{
    CObjectPool* pPool = ObjectPool();
    return pPool && objectId >= 0 ? pPool->Get(static_cast<u32>(objectId)) : nullptr;
}

// Used by the two streamed-for-player entries, which need a player beside the entity. Negative ids
// stop before the cast to u32, as in the lookups above.
CPlayer* FindPlayer(int32_t playerId)
{
    return g_pServer && playerId >= 0 ? g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId)) : nullptr;
}

// Sets or clears one report bit, keeping the other.
int32_t SetReportBit(int32_t objectId, u8 nBit, int32_t on)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // Reads the current flags first because SetReportFlags takes the whole byte, and writing nBit
    // alone would wipe the other report bit. With flags 3 and nBit 1, on 0 gives 3 & ~1 = 2, while
    // on 1 leaves 3. The operators work on int, where ~nBit has its high bits set, hence the cast
    // back to u8.
    const u8 nFlags = pObject->GetReportFlags();
    pObject->SetReportFlags(static_cast<u8>(on ? (nFlags | nBit) : (nFlags & ~nBit)));
    // The result says that the object was found, not that the bit changed: setting a bit that is
    // already set also gives 1.
    return 1;
}
} // namespace

extern "C" {

// 299: CreatePickup
static int32_t PF_CreatePickup(int32_t model, int32_t worldId, int32_t quantity, float x, float y, float z, int32_t alpha, int32_t automatic)
{
    // Creation needs the pool itself and not an existing pickup. Failure is -1 here, since 0 is a
    // valid pickup id.
    CPickupPool* pPool = PickupPool();
    if (!pPool)
        return -1;
    // The narrowing casts keep the low bits and reject nothing: world 65536 becomes 0, world -1
    // becomes 65535, and alpha 300 becomes 44. Model and quantity keep all 32 bits, and an
    // automatic value other than 0 is passed as 1. The pool's own result goes back to the plugin
    // unchanged.
    return pPool->New(static_cast<u32>(model), static_cast<u16>(worldId), static_cast<u32>(quantity), x, y, z,
                      static_cast<u8>(alpha), automatic ? 1 : 0);
}

// 300: DeletePickup
static int32_t PF_DeletePickup(int32_t pickupId)
{
    CPickupPool* pPool = PickupPool();
    // The tests run left to right, so Delete is reached with a live pool and a non-negative id.
    // Its answer then decides between 1 and 0.
    return pPool && pickupId >= 0 && pPool->Delete(static_cast<u32>(pickupId)) ? 1 : 0;
}

// 301: IsPickupStreamedForPlayer
static int32_t PF_IsPickupStreamedForPlayer(int32_t pickupId, int32_t playerId)
{
    CPickup* pPickup = FindPickup(pickupId);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPickup || !pPlayer)
        return 0;
    // g_pServer needs no test of its own here, because FindPickup and FindPlayer both return null
    // without a server. The player's id goes first and the pickup's second, the reverse of this
    // entry's parameters.
    return g_pServer->GetStreamer()->IsPickupStreamedFor(pPlayer->GetId(), pPickup->GetId()) ? 1 : 0;
}

// 302: SetPickupWorld
static int32_t PF_SetPickupWorld(int32_t pickupId, int32_t worldId)
{
    CPickup* pPickup = FindPickup(pickupId);
    if (!pPickup)
        return 0;
    // Keeps the low 16 bits of the world, as PF_CreatePickup does.
    pPickup->SetWorld(static_cast<u16>(worldId));
    return 1;
}

// 303: GetPickupWorld
static int32_t PF_GetPickupWorld(int32_t pickupId)
{
    CPickup* pPickup = FindPickup(pickupId);
    // -1 marks a missing pickup and leaves 0 free as a world number. A world of -1 given to the
    // setter goes in as 65535, so it does not look like this failure result.
    return pPickup ? pPickup->GetWorld() : -1;
}

// 304: GetPickupAlpha
static int32_t PF_GetPickupAlpha(int32_t pickupId)
{
    CPickup* pPickup = FindPickup(pickupId);
    // 0 stands for a missing pickup as well as for an alpha of 0, so the result alone does not
    // tell the two apart.
    return pPickup ? pPickup->GetAlpha() : 0;
}

// 305: SetPickupAlpha
static int32_t PF_SetPickupAlpha(int32_t pickupId, int32_t alpha)
{
    CPickup* pPickup = FindPickup(pickupId);
    if (!pPickup)
        return 0;
    // Alpha wraps to its low byte instead of being clamped: 255 stays 255, but 256 becomes 0.
    pPickup->SetAlpha(static_cast<u8>(alpha));
    return 1;
}

// 306: GetPickupAutomatic
static int32_t PF_GetPickupAutomatic(int32_t pickupId)
{
    CPickup* pPickup = FindPickup(pickupId);
    return pPickup && pPickup->IsAutomatic() ? 1 : 0;
}

// 307: SetPickupAutomatic
static int32_t PF_SetPickupAutomatic(int32_t pickupId, int32_t on)
{
    CPickup* pPickup = FindPickup(pickupId);
    if (!pPickup)
        return 0;
    pPickup->SetAutomatic(on != 0);
    return 1;
}

// 308: SetPickupAutoTimer: a negative delay switches the timer off.
static int32_t PF_SetPickupAutoTimer(int32_t pickupId, int32_t ms)
{
    CPickup* pPickup = FindPickup(pickupId);
    if (!pPickup)
        return 0;
    // Zero and negative delays are both passed as 0. Without the test, a delay of -1 would turn
    // into 4294967295 ms, the longest possible delay instead of none.
    pPickup->SetAutoTimer(ms > 0 ? static_cast<u32>(ms) : 0);
    return 1;
}

// 309: GetPickupAutoTimer
static int32_t PF_GetPickupAutoTimer(int32_t pickupId)
{
    CPickup* pPickup = FindPickup(pickupId);
    // A missing pickup gives -1, which keeps it apart from 0, the value the setter passes for a
    // timer that is off.
    return pPickup ? static_cast<int32_t>(pPickup->GetAutoTimer()) : -1;
}

// 310: RefreshPickup
static int32_t PF_RefreshPickup(int32_t pickupId)
{
    CPickup* pPickup = FindPickup(pickupId);
    if (!pPickup)
        return 0;
    pPickup->Refresh();
    return 1;
}

// 311: GetPickupPosition
static int32_t PF_GetPickupPosition(int32_t pickupId, float* x, float* y, float* z)
{
    CPickup* pPickup = FindPickup(pickupId);
    if (!pPickup)
        return 0;
    // v refers to the pickup's own vector and is not a copy, so it is read out at once. When the
    // pickup is missing, the entry returns before this point and leaves the caller's three outputs
    // untouched.
    const CVector& v = *pPickup->GetPositionPtr();
    WriteOutput(x, v.x);
    WriteOutput(y, v.y);
    WriteOutput(z, v.z);
    return 1;
}

// 312: SetPickupPosition
static int32_t PF_SetPickupPosition(int32_t pickupId, float x, float y, float z)
{
    CPickup* pPickup = FindPickup(pickupId);
    if (!pPickup)
        return 0;
    pPickup->SetPosition(x, y, z);
    return 1;
}

// 313: GetPickupModel
static int32_t PF_GetPickupModel(int32_t pickupId)
{
    CPickup* pPickup = FindPickup(pickupId);
    // Model 0 doubles as the answer for a missing pickup.
    return pPickup ? static_cast<int32_t>(pPickup->GetModel()) : 0;
}

// 314: GetPickupQuantity
static int32_t PF_GetPickupQuantity(int32_t pickupId)
{
    CPickup* pPickup = FindPickup(pickupId);
    return pPickup ? static_cast<int32_t>(pPickup->GetQuantity()) : 0;
}

// 315: CreateObject
static int32_t PF_CreateObject(int32_t model, int32_t worldId, float x, float y, float z, int32_t alpha)
{
    CObjectPool* pPool = ObjectPool();
    // -1 for the same reason as in PF_CreatePickup: object ids start at 0.
    if (!pPool)
        return -1;
    // An object's model is cut to 16 bits, unlike a pickup's, which keeps 32. Model 65537 would
    // arrive as 1. World and alpha are narrowed as for pickups.
    return pPool->New(static_cast<u16>(model), static_cast<u16>(worldId), x, y, z, static_cast<u8>(alpha));
}

// 316: DeleteObject
static int32_t PF_DeleteObject(int32_t objectId)
{
    CObjectPool* pPool = ObjectPool();
    // As in PF_DeletePickup, the sign test guards the cast and the pool's answer becomes 1 or 0.
    return pPool && objectId >= 0 && pPool->Delete(static_cast<u32>(objectId)) ? 1 : 0;
}

// 317: IsObjectStreamedForPlayer
static int32_t PF_IsObjectStreamedForPlayer(int32_t objectId, int32_t playerId)
{
    CObject* pObject = FindObject(objectId);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pObject || !pPlayer)
        return 0;
    // Both lookups succeeded, so g_pServer is not null. The player's id comes before the object's,
    // matching the pickup query.
    return g_pServer->GetStreamer()->IsObjectStreamedFor(pPlayer->GetId(), pObject->GetId()) ? 1 : 0;
}

// 318: GetObjectModel
static int32_t PF_GetObjectModel(int32_t objectId)
{
    CObject* pObject = FindObject(objectId);
    return pObject ? pObject->GetModel() : 0;
}

// 319: SetObjectWorld
static int32_t PF_SetObjectWorld(int32_t objectId, int32_t worldId)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    pObject->SetWorld(static_cast<u16>(worldId));
    return 1;
}

// 320: GetObjectWorld
static int32_t PF_GetObjectWorld(int32_t objectId)
{
    CObject* pObject = FindObject(objectId);
    // -1 means no such object, as in PF_GetPickupWorld.
    return pObject ? pObject->GetWorld() : -1;
}

// 321: SetObjectAlpha
static int32_t PF_SetObjectAlpha(int32_t objectId, int32_t alpha, int32_t fadeTime)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // Takes a fade time, which the pickup setter does not have. Alpha keeps its low byte, so 256
    // becomes 0.
    pObject->SetAlpha(static_cast<u8>(alpha), static_cast<u32>(fadeTime));
    return 1;
}

// 322: GetObjectAlpha
static int32_t PF_GetObjectAlpha(int32_t objectId)
{
    CObject* pObject = FindObject(objectId);
    return pObject ? pObject->GetAlpha() : 0;
}

// 323: MoveObjectTo
static int32_t PF_MoveObjectTo(int32_t objectId, float x, float y, float z, int32_t time)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // The time stays signed and goes through unchanged. The 1 returned below means that the object
    // was found, and says nothing of how the move turns out.
    pObject->MoveTo(x, y, z, time);
    return 1;
}

// 324: MoveObjectBy
static int32_t PF_MoveObjectBy(int32_t objectId, float dx, float dy, float dz, int32_t time)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // The three floats are offsets here, where PF_MoveObjectTo passes a destination.
    pObject->MoveBy(dx, dy, dz, time);
    return 1;
}

// 325: SetObjectPosition
static int32_t PF_SetObjectPosition(int32_t objectId, float x, float y, float z)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    pObject->SetPosition(x, y, z);
    return 1;
}

// 326: GetObjectPosition
static int32_t PF_GetObjectPosition(int32_t objectId, float* x, float* y, float* z)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // Read straight from the object's own vector, as in PF_GetPickupPosition. A missing object
    // leaves the outputs as they were.
    const CVector& v = *pObject->GetPosition();
    WriteOutput(x, v.x);
    WriteOutput(y, v.y);
    WriteOutput(z, v.z);
    return 1;
}

// 327: RotateObjectTo
static int32_t PF_RotateObjectTo(int32_t objectId, float x, float y, float z, float w, int32_t time)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // The rotation is passed as four components with w last, the same order in which
    // PF_GetObjectRotation writes them, so a value read there can be given back here.
    pObject->RotateTo(x, y, z, w, time);
    return 1;
}

// 328: RotateObjectToEuler
static int32_t PF_RotateObjectToEuler(int32_t objectId, float x, float y, float z, int32_t time)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // Takes three angles in place of the four components. They are passed on without any
    // conversion of units or range.
    pObject->RotateToEuler(x, y, z, time);
    return 1;
}

// 329: RotateObjectBy
static int32_t PF_RotateObjectBy(int32_t objectId, float x, float y, float z, float w, int32_t time)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    pObject->RotateBy(x, y, z, w, time);
    return 1;
}

// 330: RotateObjectByEuler
static int32_t PF_RotateObjectByEuler(int32_t objectId, float x, float y, float z, int32_t time)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    pObject->RotateByEuler(x, y, z, time);
    return 1;
}

// 331: GetObjectRotation
static int32_t PF_GetObjectRotation(int32_t objectId, float* x, float* y, float* z, float* w)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // All four outputs come from one reference to the object's current rotation and are written in
    // the order x, y, z, w.
    const CQuaternion& q = *pObject->GetRotationPtr();
    WriteOutput(x, q.x);
    WriteOutput(y, q.y);
    WriteOutput(z, q.z);
    WriteOutput(w, q.w);
    return 1;
}

// 332: GetObjectRotationEuler
static int32_t PF_GetObjectRotationEuler(int32_t objectId, float* x, float* y, float* z)
{
    CObject* pObject = FindObject(objectId);
    if (!pObject)
        return 0;
    // GetRotationEuler fills a whole vector, while the plugin supplies three separate pointers, so
    // the angles go through this local.
    CVector v;
    pObject->GetRotationEuler(v);
    WriteOutput(x, v.x);
    WriteOutput(y, v.y);
    WriteOutput(z, v.z);
    return 1;
}

// 333: SetObjectShotReportEnabled
static int32_t PF_SetObjectShotReportEnabled(int32_t objectId, int32_t on)
{
    return SetReportBit(objectId, CObject::REPORT_SHOTS, on);
}

// 334: IsObjectShotReportEnabled
static int32_t PF_IsObjectShotReportEnabled(int32_t objectId)
{
    CObject* pObject = FindObject(objectId);
    // Masking gives the bit's own value, which need not be 1, so the conditional turns any set bit
    // into 1. A missing object reads as reporting off.
    return pObject && (pObject->GetReportFlags() & CObject::REPORT_SHOTS) ? 1 : 0;
}

// 335: SetObjectBumpReportEnabled
static int32_t PF_SetObjectBumpReportEnabled(int32_t objectId, int32_t on)
{
    // Shares SetReportBit with the shot setter, so switching bump reports leaves the shot bit
    // alone.
    return SetReportBit(objectId, CObject::REPORT_BUMPS, on);
}

// 336: IsObjectBumpReportEnabled
static int32_t PF_IsObjectBumpReportEnabled(int32_t objectId)
{
    CObject* pObject = FindObject(objectId);
    return pObject && (pObject->GetReportFlags() & CObject::REPORT_BUMPS) ? 1 : 0;
}

} // extern "C"

// Puts the pickup and object entries into the table.
void FillPickupsObjectsFunctions(ServerFunctionTable* pTable)
{
    // The PF_ functions are static, so other source files reach them through these pointers. Each
    // field is assigned by name, which lets the compiler check the signature and makes the order
    // of the lines irrelevant. pTable must not be null.
    pTable->CreatePickup = PF_CreatePickup;
    pTable->DeletePickup = PF_DeletePickup;
    pTable->IsPickupStreamedForPlayer = PF_IsPickupStreamedForPlayer;
    pTable->SetPickupWorld = PF_SetPickupWorld;
    pTable->GetPickupWorld = PF_GetPickupWorld;
    pTable->GetPickupAlpha = PF_GetPickupAlpha;
    pTable->SetPickupAlpha = PF_SetPickupAlpha;
    pTable->GetPickupAutomatic = PF_GetPickupAutomatic;
    pTable->SetPickupAutomatic = PF_SetPickupAutomatic;
    pTable->SetPickupAutoTimer = PF_SetPickupAutoTimer;
    pTable->GetPickupAutoTimer = PF_GetPickupAutoTimer;
    pTable->RefreshPickup = PF_RefreshPickup;
    pTable->GetPickupPosition = PF_GetPickupPosition;
    pTable->SetPickupPosition = PF_SetPickupPosition;
    pTable->GetPickupModel = PF_GetPickupModel;
    pTable->GetPickupQuantity = PF_GetPickupQuantity;
    // The object entries start here. A new entry needs a line in this function as well as its PF_
    // function, or its field keeps whatever it held before.
    pTable->CreateObject = PF_CreateObject;
    pTable->DeleteObject = PF_DeleteObject;
    pTable->IsObjectStreamedForPlayer = PF_IsObjectStreamedForPlayer;
    pTable->GetObjectModel = PF_GetObjectModel;
    pTable->SetObjectWorld = PF_SetObjectWorld;
    pTable->GetObjectWorld = PF_GetObjectWorld;
    pTable->SetObjectAlpha = PF_SetObjectAlpha;
    pTable->GetObjectAlpha = PF_GetObjectAlpha;
    pTable->MoveObjectTo = PF_MoveObjectTo;
    pTable->MoveObjectBy = PF_MoveObjectBy;
    pTable->SetObjectPosition = PF_SetObjectPosition;
    pTable->GetObjectPosition = PF_GetObjectPosition;
    pTable->RotateObjectTo = PF_RotateObjectTo;
    pTable->RotateObjectToEuler = PF_RotateObjectToEuler;
    pTable->RotateObjectBy = PF_RotateObjectBy;
    pTable->RotateObjectByEuler = PF_RotateObjectByEuler;
    pTable->GetObjectRotation = PF_GetObjectRotation;
    pTable->GetObjectRotationEuler = PF_GetObjectRotationEuler;
    pTable->SetObjectShotReportEnabled = PF_SetObjectShotReportEnabled;
    pTable->IsObjectShotReportEnabled = PF_IsObjectShotReportEnabled;
    pTable->SetObjectBumpReportEnabled = PF_SetObjectBumpReportEnabled;
    pTable->IsObjectBumpReportEnabled = PF_IsObjectBumpReportEnabled;
}
