// The vehicle entries of the plugin function table.
//
// Entries 228 to 287 forward to CVehiclePool and CVehicle; a vehicle is named
// by its id, 1..1000. A setter returns 1, or 0 when the id names no vehicle;
// on a vehicle pending deletion it returns 1 and the vehicle ignores it (the
// radio setters act on it). Once the pool has begun destroying its vehicles at
// shutdown, the entries find no pool, so no plugin can create a vehicle that
// outlives it. The handling entries (288 to 298) forward to the pool's
// per-model and per-vehicle handling rules; without a pool they return 0.
#include "plugins/FunctionTable.h"

#include "core/CServer.h"
#include "core/Quaternion.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "streaming/CStreamer.h"

#include <cstdint>

namespace
{
// The entries below get the pool from here, directly or through EntryVehicle, so the shutdown rule
// is kept in one place. The result is null when there is no server, when the server has no pool,
// or while the pool is deleting all its vehicles. A caller must test it, unless it already holds a
// vehicle that EntryVehicle found in the same call.
CVehiclePool* EntryPool()
{
    // Must come before the GetVehiclePool call, which goes through this pointer.
    if (!g_pServer)
        return nullptr;
    CVehiclePool* pPool = g_pServer->GetVehiclePool();
    // The whole && expression is the condition of the ?:, and the null test stands first so that
    // IsDeletingAll is not called on a missing pool.
    return pPool && !pPool->IsDeletingAll() ? pPool : nullptr;
}

// Finds a vehicle for one call of an entry. Null stands both for an unusable pool and for an id
// without a vehicle, so the entries answer both cases alike. A non-null result also proves that
// g_pServer is set and that EntryPool gives a pool, and some entries rely on this without testing
// again.
CVehicle* EntryVehicle(int32_t vehicleId)
{
    CVehiclePool* pPool = EntryPool();
    // The id is handed on as the plugin gave it, with no range test at this level.
    return pPool ? pPool->GetAt(vehicleId) : nullptr;
}

// Copies a vector out to three separate plugin variables. The const reference takes both a vector
// held by the vehicle and a temporary such as the result of ToEulerCopy, which lives until the
// call has ended.
void WriteVector(const CVector& v, float* x, float* y, float* z)
{
    WriteOutput(x, v.x);
    WriteOutput(y, v.y);
    WriteOutput(z, v.z);
}
} // namespace

extern "C" {

// 228: CreateVehicle: the lowest free id, or 0 (bad model, every id taken).
static int32_t PF_CreateVehicle(int32_t model, int32_t worldId, float x, float y, float z, float angle, int32_t colour1, int32_t colour2)
{
    CVehiclePool* pPool = EntryPool();
    if (!pPool)
        return 0;
    // Each colour keeps its low 8 bits only, so 256 becomes 0 and -1 becomes 255. The model and
    // the world go on unchanged, so the bad model that yields 0 is found by New and not here.
    return pPool->New(model, worldId, x, y, z, angle, static_cast<u8>(colour1), static_cast<u8>(colour2));
}

// 229: DeleteVehicle: 1 when destroyed at once; 0 when locked or already
// being destroyed (it goes at its last unlock).
static int32_t PF_DeleteVehicle(int32_t vehicleId)
{
    CVehiclePool* pPool = EntryPool();
    // The id goes straight to the pool without a lookup through EntryVehicle. A missing pool gives
    // the same 0 as a delete that was not done at once.
    return pPool && pPool->Delete(vehicleId) ? 1 : 0;
}

// 230: GetVehicleSyncer
static int32_t PF_GetVehicleSyncer(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // NO_PLAYER is turned into -1, so a plugin gets the same answer for a vehicle without a syncer
    // and for an id that names no vehicle.
    if (!pVehicle || pVehicle->GetSyncer() == CVehicle::NO_PLAYER)
        return -1;
    return pVehicle->GetSyncer();
}

// 231: GetVehicleSyncType
static int32_t PF_GetVehicleSyncType(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // -1 marks a missing vehicle.
    return pVehicle ? pVehicle->GetSyncType() : -1;
}

// 232: IsVehicleStreamedForPlayer
static int32_t PF_IsVehicleStreamedForPlayer(int32_t vehicleId, int32_t playerId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // A negative player id is refused before the cast below, which would turn -1 into 4294967295.
    if (!pVehicle || playerId < 0)
        return 0;
    // g_pServer needs no test here, because EntryVehicle returns a vehicle only when the server
    // exists.
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId));
    // The player is tested before the streamer is asked, so an id without a player gives 0, the
    // same as a vehicle that is not streamed.
    return pPlayer && g_pServer->GetStreamer()->IsVehicleStreamedFor(pPlayer, pVehicle) ? 1 : 0;
}

// 233: SetVehicleWorld: the low 16 bits, where 0 becomes 1 (world 0 holds
// nobody).
static int32_t PF_SetVehicleWorld(int32_t vehicleId, int32_t worldId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The cast to unsigned makes the mask work on a plain bit pattern for negative numbers too.
    // World 65537 becomes 1, -1 becomes 65535, and 65536 becomes 0, which the next line turns into
    // 1.
    const u16 nWorld = static_cast<u16>(static_cast<u32>(worldId) & 0xFFFFu);
    pVehicle->SetWorld(nWorld == 0 ? static_cast<u16>(1) : nWorld);
    return 1;
}

// 234: GetVehicleWorld
static int32_t PF_GetVehicleWorld(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // -1 cannot be mistaken for a world set through SetVehicleWorld, which passes on 1..65535
    // only.
    return pVehicle ? pVehicle->GetWorld() : -1;
}

// 235: GetVehicleModel
static int32_t PF_GetVehicleModel(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // 0 is the answer for a missing vehicle here, where the world and sync type getters use -1.
    return pVehicle ? pVehicle->GetModel() : 0;
}

// 236: GetVehicleOccupant: slot 0 the driver, 1..8 passenger seat slot - 1;
// 255 for an empty seat.
static int32_t PF_GetVehicleOccupant(int32_t vehicleId, int32_t slot)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // The range is tested while slot is still signed, so -1 is refused instead of becoming a huge
    // index. A bad slot or vehicle gives -1 and an empty seat gives 255, so a plugin can tell them
    // apart.
    if (!pVehicle || slot < 0 || slot > 8)
        return -1;
    return pVehicle->GetOccupant(static_cast<u32>(slot));
}

// 237: RespawnVehicle: its respawn event follows in the vehicle's next pass.
static int32_t PF_RespawnVehicle(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The 1 returned below says that the vehicle was found, not that the respawn event has already
    // run.
    pVehicle->Respawn();
    return 1;
}

// 238: SetVehicleSpecialFlags
static int32_t PF_SetVehicleSpecialFlags(int32_t vehicleId, int32_t flags)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Only the low 8 bits are kept: 256 clears all the flags and 511 sets all eight.
    pVehicle->SetSpecialFlags(static_cast<u8>(flags));
    return 1;
}

// 239: GetVehicleSpecialFlags
static int32_t PF_GetVehicleSpecialFlags(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // A vehicle with no flags set and an id without a vehicle both read as 0.
    return pVehicle ? pVehicle->GetSpecialFlags() : 0;
}

// 240: ExplodeVehicle: forced, no player; nothing when already wrecked.
static int32_t PF_ExplodeVehicle(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The return value is 1 for an existing vehicle even when it was already wrecked and nothing
    // happened.
    pVehicle->Explode(-1, true);
    return 1;
}

// 241: IsVehicleWrecked
static int32_t PF_IsVehicleWrecked(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // 0 covers a missing vehicle as well as an intact one.
    return pVehicle && pVehicle->IsWrecked() ? 1 : 0;
}

// 242: SetVehiclePosition: with notice; occupants ejected first when asked.
static int32_t PF_SetVehiclePosition(int32_t vehicleId, float x, float y, float z, int32_t removeOccupants)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Any non-zero removeOccupants counts as yes, negative numbers included. The final true asks
    // for the notice.
    pVehicle->SetPosition(x, y, z, removeOccupants != 0, true);
    return 1;
}

// 243: GetVehiclePosition
static int32_t PF_GetVehiclePosition(int32_t vehicleId, float* x, float* y, float* z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The plugin gets copies of the three numbers and no pointer into the vehicle, so nothing it
    // holds depends on how long the vehicle lives.
    WriteVector(*pVehicle->GetPositionPtr(), x, y, z);
    return 1;
}

// 244: SetVehicleRotation
static int32_t PF_SetVehicleRotation(int32_t vehicleId, float x, float y, float z, float w)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The four parts are passed in the order x, y, z, w, with w last, and are not normalised at
    // this level.
    pVehicle->SetRotation(x, y, z, w, true);
    return 1;
}

// 245: SetVehicleRotationEuler
static int32_t PF_SetVehicleRotationEuler(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The vehicle hands out its rotation as a quaternion, so the three angles are converted here
    // and the result is passed whole. The final true asks for the notice, as in
    // SetVehicleRotation.
    pVehicle->SetRotationQuaternion(CQuaternion(x, y, z), true);
    return 1;
}

// 246: GetVehicleRotation
static int32_t PF_GetVehicleRotation(int32_t vehicleId, float* x, float* y, float* z, float* w)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // A reference avoids a copy; it is used only within this call, while the vehicle still exists.
    const CQuaternion& q = *pVehicle->GetRotationPtr();
    WriteOutput(x, q.x);
    WriteOutput(y, q.y);
    WriteOutput(z, q.z);
    WriteOutput(w, q.w);
    return 1;
}

// 247: GetVehicleRotationEuler
static int32_t PF_GetVehicleRotationEuler(int32_t vehicleId, float* x, float* y, float* z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The angles are worked out from the quaternion on each call. Several triples can describe one
    // rotation, so a plugin may read back other angles than it gave to SetVehicleRotationEuler.
    WriteVector(pVehicle->GetRotationPtr()->ToEulerCopy(), x, y, z);
    return 1;
}

// 248: SetVehicleSpeed: message 241 to the syncer.
static int32_t PF_SetVehicleSpeed(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The final true asks for the message; the vector is in world axes, unlike the one
    // SetVehicleRelSpeed takes.
    pVehicle->SetSpeed(x, y, z, true);
    return 1;
}

// 249: GetVehicleSpeed
static int32_t PF_GetVehicleSpeed(int32_t vehicleId, float* x, float* y, float* z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    WriteVector(*pVehicle->GetSpeedPtr(), x, y, z);
    return 1;
}

// 250: AddVehicleSpeed: message 242 to the syncer.
static int32_t PF_AddVehicleSpeed(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    pVehicle->AddSpeed(x, y, z, true);
    return 1;
}

// 251: SetVehicleRelSpeed: rotated by the vehicle's rotation, then set as
// 248 does (message 241 carries the rotated vector).
static int32_t PF_SetVehicleRelSpeed(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Turns the vector from the vehicle's frame into world axes. If the rotation carries the
    // vehicle's y axis onto world x, then (0, 1, 0) becomes (1, 0, 0). The rotation is read once,
    // at this call, so a later turn of the vehicle does not turn the stored speed with it.
    // RotateCopy returns a new vector, so the vehicle's rotation stays as it is.
    const CVector v = pVehicle->GetRotationPtr()->RotateCopy(CVector(x, y, z));
    pVehicle->SetSpeed(v.x, v.y, v.z, true);
    return 1;
}

// 252: GetVehicleRelSpeed: the speed in the vehicle's own frame.
static int32_t PF_GetVehicleRelSpeed(int32_t vehicleId, float* x, float* y, float* z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The inverse of the rotation in SetVehicleRelSpeed. A speed set there reads back here as
    // given, apart from rounding, as long as neither the speed nor the rotation has changed in
    // between.
    WriteVector(pVehicle->GetRotationPtr()->InverseRotateCopy(*pVehicle->GetSpeedPtr()), x, y, z);
    return 1;
}

// 253: AddVehicleRelSpeed: message 243 to the syncer.
static int32_t PF_AddVehicleRelSpeed(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Unlike SetVehicleRelSpeed, this entry does not rotate the vector first: it goes on in the
    // vehicle's own frame, and message 243 is used in place of the 242 of AddVehicleSpeed.
    pVehicle->AddRelativeSpeed(x, y, z, true);
    return 1;
}

// 254: SetVehicleTurnSpeed: message 244 to the syncer.
static int32_t PF_SetVehicleTurnSpeed(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    pVehicle->SetTurnSpeed(x, y, z, true);
    return 1;
}

// 255: GetVehicleTurnSpeed
static int32_t PF_GetVehicleTurnSpeed(int32_t vehicleId, float* x, float* y, float* z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    WriteVector(*pVehicle->GetTurnSpeedPtr(), x, y, z);
    return 1;
}

// 256: AddVehicleTurnSpeed: message 245 to the syncer.
static int32_t PF_AddVehicleTurnSpeed(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    pVehicle->AddTurnSpeed(x, y, z, true);
    return 1;
}

// 257: SetVehicleRelTurnSpeed: rotated, then set as 254 does (message 244).
static int32_t PF_SetVehicleRelTurnSpeed(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The same change of frame as in SetVehicleRelSpeed, applied to the turn speed. It has to be
    // done before the call below, since SetTurnSpeed is also what the world-axis entry uses.
    const CVector v = pVehicle->GetRotationPtr()->RotateCopy(CVector(x, y, z));
    pVehicle->SetTurnSpeed(v.x, v.y, v.z, true);
    return 1;
}

// 258: GetVehicleRelTurnSpeed
static int32_t PF_GetVehicleRelTurnSpeed(int32_t vehicleId, float* x, float* y, float* z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Undoes the rotation of SetVehicleRelTurnSpeed, so both entries speak of the vehicle's own
    // axes.
    WriteVector(pVehicle->GetRotationPtr()->InverseRotateCopy(*pVehicle->GetTurnSpeedPtr()), x, y, z);
    return 1;
}

// 259: AddVehicleRelTurnSpeed: message 246 to the syncer.
static int32_t PF_AddVehicleRelTurnSpeed(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Passed on without rotation, like the vector of AddVehicleRelSpeed.
    pVehicle->AddRelativeTurnSpeed(x, y, z, true);
    return 1;
}

// 260: SetVehicleSpawnPosition: clamped; used at the next respawn.
static int32_t PF_SetVehicleSpawnPosition(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The clamping is not done here but behind this call, so GetVehicleSpawnPosition may return
    // other numbers than the plugin passed in.
    pVehicle->SetSpawnPosition(x, y, z);
    return 1;
}

// 261: GetVehicleSpawnPosition: the fourth output always receives 0.
static int32_t PF_GetVehicleSpawnPosition(int32_t vehicleId, float* x, float* y, float* z, float* fourth)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    WriteVector(*pVehicle->GetSpawnPosition(), x, y, z);
    // The spawn position has only three parts, so nothing in the vehicle backs this output.
    // Writing it still matters: without it the plugin's variable would keep its old content.
    WriteOutput(fourth, 0.0f);
    return 1;
}

// 262: SetVehicleSpawnRotation
static int32_t PF_SetVehicleSpawnRotation(int32_t vehicleId, float x, float y, float z, float w)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // No notice flag is passed here, unlike in SetVehicleRotation.
    pVehicle->SetSpawnRotation(x, y, z, w);
    return 1;
}

// 263: SetVehicleSpawnRotationEuler
static int32_t PF_SetVehicleSpawnRotationEuler(int32_t vehicleId, float x, float y, float z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // SetSpawnRotation takes four separate numbers, so the quaternion is built from the angles and
    // then taken apart again. Passing the angles themselves would give a wrong rotation.
    const CQuaternion q(x, y, z);
    pVehicle->SetSpawnRotation(q.x, q.y, q.z, q.w);
    return 1;
}

// 264: GetVehicleSpawnRotation
static int32_t PF_GetVehicleSpawnRotation(int32_t vehicleId, float* x, float* y, float* z, float* w)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Reads the spawn rotation, which is apart from the current one that GetVehicleRotation
    // returns.
    const CQuaternion& q = *pVehicle->GetSpawnRotation();
    WriteOutput(x, q.x);
    WriteOutput(y, q.y);
    WriteOutput(z, q.z);
    WriteOutput(w, q.w);
    return 1;
}

// 265: GetVehicleSpawnRotationEuler
static int32_t PF_GetVehicleSpawnRotationEuler(int32_t vehicleId, float* x, float* y, float* z)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // As with the current rotation, the angles are derived from the quaternion and may differ from
    // those that were set.
    WriteVector(pVehicle->GetSpawnRotation()->ToEulerCopy(), x, y, z);
    return 1;
}

// 266: SetVehicleIdleRespawnTimer: 0 turns it off.
static int32_t PF_SetVehicleIdleRespawnTimer(int32_t vehicleId, uint32_t ms)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    pVehicle->SetIdleRespawnTime(ms);
    return 1;
}

// 267: GetVehicleIdleRespawnTimer
static uint32_t PF_GetVehicleIdleRespawnTimer(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // 0 means either that the timer is off or that there is no such vehicle.
    return pVehicle ? pVehicle->GetIdleRespawnTime() : 0;
}

// 268: SetVehicleHealth: message 247 to the viewers, update kind 4.
static int32_t PF_SetVehicleHealth(int32_t vehicleId, float health)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    pVehicle->SetHealth(health, true);
    return 1;
}

// 269: GetVehicleHealth
static float PF_GetVehicleHealth(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // A missing vehicle reads as 0, so the result alone does not show that the vehicle exists.
    return pVehicle ? pVehicle->GetHealth() : 0.0f;
}

// 270: SetVehicleColour: message 240 to the viewers, update kind 5.
static int32_t PF_SetVehicleColour(int32_t vehicleId, int32_t colour1, int32_t colour2)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Each colour is cut to its low 8 bits, as in CreateVehicle: 300 becomes 44.
    pVehicle->SetColours(static_cast<u8>(colour1), static_cast<u8>(colour2));
    return 1;
}

// 271: GetVehicleColour
static int32_t PF_GetVehicleColour(int32_t vehicleId, int32_t* colour1, int32_t* colour2)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // GetColours fills two byte variables by reference, while the plugin's outputs are 32 bits
    // wide. The locals bridge the two types, and the writes below widen the bytes to 0..255.
    u8 nColour1 = 0;
    u8 nColour2 = 0;
    pVehicle->GetColours(nColour1, nColour2);
    WriteOutput(colour1, nColour1);
    WriteOutput(colour2, nColour2);
    return 1;
}

// 272: SetVehicleLocked: no message.
static int32_t PF_SetVehicleLocked(int32_t vehicleId, int32_t on)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Any non-zero value is reduced to 1, so the vehicle is handed 0 or 1 only.
    pVehicle->SetLocked(on != 0 ? 1 : 0);
    return 1;
}

// 273: GetVehicleLocked
static int32_t PF_GetVehicleLocked(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // A missing vehicle reads as unlocked.
    return pVehicle && pVehicle->IsLocked() ? 1 : 0;
}

// 274: SetVehiclePartStatus: 248 to the syncer even when unchanged.
static int32_t PF_SetVehiclePartStatus(int32_t vehicleId, int32_t part, int32_t status)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The cast turns a negative part into a very large index, -1 into 4294967295 for instance. The
    // 1 returned below says only that the vehicle was found, whatever becomes of the part number.
    pVehicle->SetPartStatus(static_cast<u32>(part), status);
    return 1;
}

// 275: GetVehiclePartStatus
static int32_t PF_GetVehiclePartStatus(int32_t vehicleId, int32_t part)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // The status is cast to the signed type of the table. A part with status 0 and a missing
    // vehicle look the same.
    return pVehicle ? static_cast<int32_t>(pVehicle->GetPartStatus(static_cast<u32>(part))) : 0;
}

// 276: SetVehicleHighPartStatus
static int32_t PF_SetVehicleHighPartStatus(int32_t vehicleId, int32_t index, int32_t status)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The index is cast as in SetVehiclePartStatus, and the status again goes on unchanged.
    pVehicle->SetHighPartStatus(static_cast<u32>(index), status);
    return 1;
}

// 277: GetVehicleHighPartStatus
static int32_t PF_GetVehicleHighPartStatus(int32_t vehicleId, int32_t index)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // 0 again stands for a missing vehicle as well as for a status of 0.
    return pVehicle ? static_cast<int32_t>(pVehicle->GetHighPartStatus(static_cast<u32>(index))) : 0;
}

// 278: SetVehicleDamageData: 248 to the syncer only when it changes.
static int32_t PF_SetVehicleDamageData(int32_t vehicleId, uint32_t damage)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // All 32 bits go on unchanged. A plugin that repeats the same value gets 1 each time, though
    // the syncer is told only about the first.
    pVehicle->SetDamageData(damage);
    return 1;
}

// 279: GetVehicleDamageData
static uint32_t PF_GetVehicleDamageData(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // 0 may be the stored value or the sign of a missing vehicle.
    return pVehicle ? pVehicle->GetDamageData() : 0;
}

// 280: SetVehicleStatusFlag2: 249 to the viewers when it changes.
static int32_t PF_SetVehicleStatusFlag2(int32_t vehicleId, int32_t on)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Any non-zero number counts as on, so 1 and 2 are the same value and the second of two such
    // calls is no change.
    pVehicle->SetStatusFlag2(on != 0);
    return 1;
}

// 281: GetVehicleStatusFlag2
static int32_t PF_GetVehicleStatusFlag2(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    return pVehicle && pVehicle->GetStatusFlag2() ? 1 : 0;
}

// 282: SetVehicleStatusFlag1
static int32_t PF_SetVehicleStatusFlag1(int32_t vehicleId, int32_t on)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Takes the number as a plain yes or no, as the entry for flag 2 does.
    pVehicle->SetStatusFlag1(on != 0);
    return 1;
}

// 283: GetVehicleStatusFlag1
static int32_t PF_GetVehicleStatusFlag1(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    return pVehicle && pVehicle->GetStatusFlag1() ? 1 : 0;
}

// 284: SetVehicleRadio: low 8 bits, capped at 30; acts on a vehicle pending
// deletion too.
static int32_t PF_SetVehicleRadio(int32_t vehicleId, int32_t station)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The number is handed over whole; the cut to 8 bits and the cap are not applied here. By that
    // rule 256 ends as 0, 300 becomes 44 and then 30, and -1 becomes 255 and then 30.
    pVehicle->SetRadio(static_cast<u32>(station), nullptr);
    return 1;
}

// 285: GetVehicleRadio
static int32_t PF_GetVehicleRadio(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // -1 keeps a missing vehicle apart from station 0.
    return pVehicle ? pVehicle->GetRadio() : -1;
}

// 286: SetVehicleRadioLocked: acts on a vehicle pending deletion too.
static int32_t PF_SetVehicleRadioLocked(int32_t vehicleId, int32_t on)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Reduced to 0 or 1, as in SetVehicleLocked.
    pVehicle->SetRadioLocked(on != 0 ? 1 : 0);
    return 1;
}

// 287: GetVehicleRadioLocked
static int32_t PF_GetVehicleRadioLocked(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // Has three answers: 1, 0, and -1 for a missing vehicle. GetVehicleLocked differs, as it gives
    // 0 in that last case.
    return pVehicle ? (pVehicle->GetRadioLocked() != 0 ? 1 : 0) : -1;
}

// 288: ResetAllVehicleHandling: tells every player, also when nothing was
// set.
static int32_t PF_ResetAllVehicleHandling(void)
{
    CVehiclePool* pPool = EntryPool();
    if (!pPool)
        return 0;
    // Needs the pool only, so it works when no vehicle exists.
    pPool->ResetAllHandling();
    return 1;
}

// 289: IsModelHandlingRuleSet
static int32_t PF_IsModelHandlingRuleSet(int32_t model, int32_t rule)
{
    CVehiclePool* pPool = EntryPool();
    // Model and rule are passed on without a range test here, and a missing pool reads as not set.
    return pPool && pPool->IsHandlingRuleSet(model, rule) ? 1 : 0;
}

// 290: SetModelHandlingRule: 1 also when the model or rule is out of range
// and nothing was stored; plugins may rely on that.
static int32_t PF_SetModelHandlingRule(int32_t model, int32_t rule, double value)
{
    CVehiclePool* pPool = EntryPool();
    if (!pPool)
        return 0;
    // The result of the call is not looked at, so 1 means that there was a pool. A plugin that
    // must know whether the value was taken can ask IsModelHandlingRuleSet afterwards.
    pPool->SetHandlingRule(model, rule, value);
    return 1;
}

// 291: GetModelHandlingRule: the override, else the stock value.
static double PF_GetModelHandlingRule(int32_t model, int32_t rule)
{
    CVehiclePool* pPool = EntryPool();
    // Without a pool there is no stock value to fall back on either, so the answer is 0.
    return pPool ? pPool->GetHandlingRule(model, rule) : 0.0;
}

// 292: ResetModelHandlingRule
static int32_t PF_ResetModelHandlingRule(int32_t model, int32_t rule)
{
    CVehiclePool* pPool = EntryPool();
    if (!pPool)
        return 0;
    // With the override gone, GetModelHandlingRule returns the stock value for this rule again.
    pPool->ResetHandlingRule(model, rule);
    return 1;
}

// 293: ResetModelHandling
static int32_t PF_ResetModelHandling(int32_t model)
{
    CVehiclePool* pPool = EntryPool();
    if (!pPool)
        return 0;
    // Takes no rule number, unlike ResetModelHandlingRule, because it covers the model as a whole.
    pPool->ResetHandling(model);
    return 1;
}

// 294: IsVehicleHandlingRuleSet
static int32_t PF_IsVehicleHandlingRuleSet(int32_t vehicleId, int32_t rule)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // EntryPool is asked again without a null test. That holds because EntryVehicle has just
    // returned a vehicle through the same pool, and nothing runs in between that could change the
    // answer. The vehicle test must therefore stay first; the four entries below depend on the
    // same order.
    return pVehicle && EntryPool()->IsInstHandlingRuleSet(pVehicle, rule) ? 1 : 0;
}

// 295: SetVehicleHandlingRule: 1 also when the rule is out of range and
// nothing was stored; plugins may rely on that. Acts on a vehicle pending
// deletion too.
static int32_t PF_SetVehicleHandlingRule(int32_t vehicleId, int32_t rule, double value)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // The pool is given the vehicle pointer, not the id, since the lookup has already been done.
    EntryPool()->SetInstHandlingRule(pVehicle, rule, value);
    return 1;
}

// 296: GetVehicleHandlingRule: the vehicle's override, else its model's value.
static double PF_GetVehicleHandlingRule(int32_t vehicleId, int32_t rule)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    // The value is looked for in layers. With a stock value of 1.0, a model override of 2.0 and a
    // vehicle override of 3.0, the answer is 3.0. After ResetVehicleHandlingRule it is 2.0, and
    // after ResetModelHandlingRule it is 1.0.
    return pVehicle ? EntryPool()->GetInstHandlingRule(pVehicle, rule) : 0.0;
}

// 297: ResetVehicleHandlingRule (acts on a vehicle pending deletion too)
static int32_t PF_ResetVehicleHandlingRule(int32_t vehicleId, int32_t rule)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Removes the vehicle's own layer for one rule; an override on its model is left in force.
    EntryPool()->ResetInstHandlingRule(pVehicle, rule);
    return 1;
}

// 298: ResetVehicleHandling (acts on a vehicle pending deletion too)
static int32_t PF_ResetVehicleHandling(int32_t vehicleId)
{
    CVehicle* pVehicle = EntryVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    // Clears the rules of this one vehicle, which then follows its model again.
    EntryPool()->ResetInstHandling(pVehicle);
    return 1;
}

} // extern "C"

// Puts the vehicle entries into the table.
void FillVehiclesFunctions(ServerFunctionTable* pTable)
{
    // Each function goes to the member of the same name, so the order of these lines has no effect
    // on the table's layout. pTable must not be null. A new entry needs both its function above
    // and a line here; a member without a line keeps whatever the table held before.
    pTable->CreateVehicle = PF_CreateVehicle;
    pTable->DeleteVehicle = PF_DeleteVehicle;
    pTable->GetVehicleSyncer = PF_GetVehicleSyncer;
    pTable->GetVehicleSyncType = PF_GetVehicleSyncType;
    pTable->IsVehicleStreamedForPlayer = PF_IsVehicleStreamedForPlayer;
    pTable->SetVehicleWorld = PF_SetVehicleWorld;
    pTable->GetVehicleWorld = PF_GetVehicleWorld;
    pTable->GetVehicleModel = PF_GetVehicleModel;
    pTable->GetVehicleOccupant = PF_GetVehicleOccupant;
    pTable->RespawnVehicle = PF_RespawnVehicle;
    pTable->SetVehicleSpecialFlags = PF_SetVehicleSpecialFlags;
    pTable->GetVehicleSpecialFlags = PF_GetVehicleSpecialFlags;
    pTable->ExplodeVehicle = PF_ExplodeVehicle;
    pTable->IsVehicleWrecked = PF_IsVehicleWrecked;
    pTable->SetVehiclePosition = PF_SetVehiclePosition;
    pTable->GetVehiclePosition = PF_GetVehiclePosition;
    pTable->SetVehicleRotation = PF_SetVehicleRotation;
    pTable->SetVehicleRotationEuler = PF_SetVehicleRotationEuler;
    pTable->GetVehicleRotation = PF_GetVehicleRotation;
    pTable->GetVehicleRotationEuler = PF_GetVehicleRotationEuler;
    // Many of the speed entries share one signature, so the compiler would accept a pair that is
    // mixed up. The matching names are the only check.
    pTable->SetVehicleSpeed = PF_SetVehicleSpeed;
    pTable->GetVehicleSpeed = PF_GetVehicleSpeed;
    pTable->AddVehicleSpeed = PF_AddVehicleSpeed;
    pTable->SetVehicleRelSpeed = PF_SetVehicleRelSpeed;
    pTable->GetVehicleRelSpeed = PF_GetVehicleRelSpeed;
    pTable->AddVehicleRelSpeed = PF_AddVehicleRelSpeed;
    pTable->SetVehicleTurnSpeed = PF_SetVehicleTurnSpeed;
    pTable->GetVehicleTurnSpeed = PF_GetVehicleTurnSpeed;
    pTable->AddVehicleTurnSpeed = PF_AddVehicleTurnSpeed;
    pTable->SetVehicleRelTurnSpeed = PF_SetVehicleRelTurnSpeed;
    pTable->GetVehicleRelTurnSpeed = PF_GetVehicleRelTurnSpeed;
    pTable->AddVehicleRelTurnSpeed = PF_AddVehicleRelTurnSpeed;
    pTable->SetVehicleSpawnPosition = PF_SetVehicleSpawnPosition;
    pTable->GetVehicleSpawnPosition = PF_GetVehicleSpawnPosition;
    pTable->SetVehicleSpawnRotation = PF_SetVehicleSpawnRotation;
    pTable->SetVehicleSpawnRotationEuler = PF_SetVehicleSpawnRotationEuler;
    pTable->GetVehicleSpawnRotation = PF_GetVehicleSpawnRotation;
    pTable->GetVehicleSpawnRotationEuler = PF_GetVehicleSpawnRotationEuler;
    pTable->SetVehicleIdleRespawnTimer = PF_SetVehicleIdleRespawnTimer;
    pTable->GetVehicleIdleRespawnTimer = PF_GetVehicleIdleRespawnTimer;
    pTable->SetVehicleHealth = PF_SetVehicleHealth;
    pTable->GetVehicleHealth = PF_GetVehicleHealth;
    pTable->SetVehicleColour = PF_SetVehicleColour;
    pTable->GetVehicleColour = PF_GetVehicleColour;
    pTable->SetVehicleLocked = PF_SetVehicleLocked;
    pTable->GetVehicleLocked = PF_GetVehicleLocked;
    pTable->SetVehiclePartStatus = PF_SetVehiclePartStatus;
    pTable->GetVehiclePartStatus = PF_GetVehiclePartStatus;
    pTable->SetVehicleHighPartStatus = PF_SetVehicleHighPartStatus;
    pTable->GetVehicleHighPartStatus = PF_GetVehicleHighPartStatus;
    pTable->SetVehicleDamageData = PF_SetVehicleDamageData;
    pTable->GetVehicleDamageData = PF_GetVehicleDamageData;
    // Flag 2 stands before flag 1, following the entry numbers 280 to 283. The two setters have
    // the same type, as do the two getters, so a swap would compile and go unnoticed.
    pTable->SetVehicleStatusFlag2 = PF_SetVehicleStatusFlag2;
    pTable->GetVehicleStatusFlag2 = PF_GetVehicleStatusFlag2;
    pTable->SetVehicleStatusFlag1 = PF_SetVehicleStatusFlag1;
    pTable->GetVehicleStatusFlag1 = PF_GetVehicleStatusFlag1;
    pTable->SetVehicleRadio = PF_SetVehicleRadio;
    pTable->GetVehicleRadio = PF_GetVehicleRadio;
    pTable->SetVehicleRadioLocked = PF_SetVehicleRadioLocked;
    pTable->GetVehicleRadioLocked = PF_GetVehicleRadioLocked;
    // From here on come the handling entries, first those for whole models and then those for
    // single vehicles.
    pTable->ResetAllVehicleHandling = PF_ResetAllVehicleHandling;
    pTable->IsModelHandlingRuleSet = PF_IsModelHandlingRuleSet;
    pTable->SetModelHandlingRule = PF_SetModelHandlingRule;
    pTable->GetModelHandlingRule = PF_GetModelHandlingRule;
    pTable->ResetModelHandlingRule = PF_ResetModelHandlingRule;
    pTable->ResetModelHandling = PF_ResetModelHandling;
    pTable->IsVehicleHandlingRuleSet = PF_IsVehicleHandlingRuleSet;
    pTable->SetVehicleHandlingRule = PF_SetVehicleHandlingRule;
    pTable->GetVehicleHandlingRule = PF_GetVehicleHandlingRule;
    pTable->ResetVehicleHandlingRule = PF_ResetVehicleHandlingRule;
    pTable->ResetVehicleHandling = PF_ResetVehicleHandling;
}
