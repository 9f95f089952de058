// The pickup and object entries of the plugin function table.
//
// These entries need the pickup and object pools (CPickupPool, CObjectPool).
// Until that code exists each entry does what an entry does without its
// subsystem (as during a plugin's init): nothing, and it returns its failure
// result. Whoever builds the subsystem replaces the body of an entry here and
// keeps the rest of the conventions (see FunctionTable.h):
//   - while g_pServer is null (plugin init, or pools being dismantled) the
//     entry returns exactly the failure result written below;
//   - an id that names nothing gives the same failure result.
#include "plugins/FunctionTable.h"

#include <cstdint>

extern "C" {

// 299: CreatePickup
static int32_t PF_CreatePickup(int32_t model, int32_t worldId, int32_t quantity, float x, float y, float z, int32_t alpha, int32_t automatic)
{
    return -1;
}

// 300: DeletePickup
static int32_t PF_DeletePickup(int32_t pickupId)
{
    return 0;
}

// 301: IsPickupStreamedForPlayer
static int32_t PF_IsPickupStreamedForPlayer(int32_t pickupId, int32_t playerId)
{
    return 0;
}

// 302: SetPickupWorld
static int32_t PF_SetPickupWorld(int32_t pickupId, int32_t worldId)
{
    return 0;
}

// 303: GetPickupWorld
static int32_t PF_GetPickupWorld(int32_t pickupId)
{
    return -1;
}

// 304: GetPickupAlpha
static int32_t PF_GetPickupAlpha(int32_t pickupId)
{
    return 0;
}

// 305: SetPickupAlpha
static int32_t PF_SetPickupAlpha(int32_t pickupId, int32_t alpha)
{
    return 0;
}

// 306: GetPickupAutomatic
static int32_t PF_GetPickupAutomatic(int32_t pickupId)
{
    return 0;
}

// 307: SetPickupAutomatic
static int32_t PF_SetPickupAutomatic(int32_t pickupId, int32_t on)
{
    return 0;
}

// 308: SetPickupAutoTimer
static int32_t PF_SetPickupAutoTimer(int32_t pickupId, int32_t ms)
{
    return 0;
}

// 309: GetPickupAutoTimer
static int32_t PF_GetPickupAutoTimer(int32_t pickupId)
{
    return -1;
}

// 310: RefreshPickup
static int32_t PF_RefreshPickup(int32_t pickupId)
{
    return 0;
}

// 311: GetPickupPosition
static int32_t PF_GetPickupPosition(int32_t pickupId, float* x, float* y, float* z)
{
    return 0;
}

// 312: SetPickupPosition
static int32_t PF_SetPickupPosition(int32_t pickupId, float x, float y, float z)
{
    return 0;
}

// 313: GetPickupModel
static int32_t PF_GetPickupModel(int32_t pickupId)
{
    return 0;
}

// 314: GetPickupQuantity
static int32_t PF_GetPickupQuantity(int32_t pickupId)
{
    return 0;
}

// 315: CreateObject
static int32_t PF_CreateObject(int32_t model, int32_t worldId, float x, float y, float z, int32_t alpha)
{
    return -1;
}

// 316: DeleteObject
static int32_t PF_DeleteObject(int32_t objectId)
{
    return 0;
}

// 317: IsObjectStreamedForPlayer
static int32_t PF_IsObjectStreamedForPlayer(int32_t objectId, int32_t playerId)
{
    return 0;
}

// 318: GetObjectModel
static int32_t PF_GetObjectModel(int32_t objectId)
{
    return 0;
}

// 319: SetObjectWorld
static int32_t PF_SetObjectWorld(int32_t objectId, int32_t worldId)
{
    return 0;
}

// 320: GetObjectWorld
static int32_t PF_GetObjectWorld(int32_t objectId)
{
    return -1;
}

// 321: SetObjectAlpha
static int32_t PF_SetObjectAlpha(int32_t objectId, int32_t alpha, int32_t fadeTime)
{
    return 0;
}

// 322: GetObjectAlpha
static int32_t PF_GetObjectAlpha(int32_t objectId)
{
    return 0;
}

// 323: MoveObjectTo
static int32_t PF_MoveObjectTo(int32_t objectId, float x, float y, float z, int32_t time)
{
    return 0;
}

// 324: MoveObjectBy
static int32_t PF_MoveObjectBy(int32_t objectId, float dx, float dy, float dz, int32_t time)
{
    return 0;
}

// 325: SetObjectPosition
static int32_t PF_SetObjectPosition(int32_t objectId, float x, float y, float z)
{
    return 0;
}

// 326: GetObjectPosition
static int32_t PF_GetObjectPosition(int32_t objectId, float* x, float* y, float* z)
{
    return 0;
}

// 327: RotateObjectTo
static int32_t PF_RotateObjectTo(int32_t objectId, float x, float y, float z, float w, int32_t time)
{
    return 0;
}

// 328: RotateObjectToEuler
static int32_t PF_RotateObjectToEuler(int32_t objectId, float x, float y, float z, int32_t time)
{
    return 0;
}

// 329: RotateObjectBy
static int32_t PF_RotateObjectBy(int32_t objectId, float x, float y, float z, float w, int32_t time)
{
    return 0;
}

// 330: RotateObjectByEuler
static int32_t PF_RotateObjectByEuler(int32_t objectId, float x, float y, float z, int32_t time)
{
    return 0;
}

// 331: GetObjectRotation
static int32_t PF_GetObjectRotation(int32_t objectId, float* x, float* y, float* z, float* w)
{
    return 0;
}

// 332: GetObjectRotationEuler
static int32_t PF_GetObjectRotationEuler(int32_t objectId, float* x, float* y, float* z)
{
    return 0;
}

// 333: SetObjectShotReportEnabled
static int32_t PF_SetObjectShotReportEnabled(int32_t objectId, int32_t on)
{
    return 0;
}

// 334: IsObjectShotReportEnabled
static int32_t PF_IsObjectShotReportEnabled(int32_t objectId)
{
    return 0;
}

// 335: SetObjectBumpReportEnabled
static int32_t PF_SetObjectBumpReportEnabled(int32_t objectId, int32_t on)
{
    return 0;
}

// 336: IsObjectBumpReportEnabled
static int32_t PF_IsObjectBumpReportEnabled(int32_t objectId)
{
    return 0;
}

} // extern "C"

// Puts the pickup and object entries into the table.
void FillPickupsObjectsFunctions(ServerFunctionTable* pTable)
{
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
