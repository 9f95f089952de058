// The vehicle entries of the plugin function table.
//
// These entries need the vehicle pool (CVehiclePool), CVehicle and the handling rules.
// Until that code exists each entry does what an entry does without its
// subsystem (as during a plugin's init): nothing, and it returns its failure
// result. Whoever builds the subsystem replaces the body of an entry here and
// keeps the rest of the conventions (see FunctionTable.h):
//   - while g_pServer is null (plugin init, or pools being dismantled) the
//     entry returns exactly the failure result written below;
//   - an id that names nothing gives the same failure result.
#include "plugins/FunctionTable.h"

#include <cstdint>

#include "core/CServer.h"
#include "entities/CVehiclePool.h"

namespace
{
// Lookups of the handling entries: null while the server or its vehicle
// pool does not exist and for ids that name no vehicle.
CVehiclePool* HandlingPool()
{
    return g_pServer ? g_pServer->GetVehiclePool() : nullptr;
}

CVehicle* HandlingVehicle(int32_t vehicleId)
{
    CVehiclePool* pPool = HandlingPool();
    return pPool ? pPool->GetAt(vehicleId) : nullptr;
}
} // namespace

extern "C" {

// 228: CreateVehicle
static int32_t PF_CreateVehicle(int32_t model, int32_t worldId, float x, float y, float z, float angle, int32_t colour1, int32_t colour2)
{
    return 0;
}

// 229: DeleteVehicle
static int32_t PF_DeleteVehicle(int32_t vehicleId)
{
    return 0;
}

// 230: GetVehicleSyncer
static int32_t PF_GetVehicleSyncer(int32_t vehicleId)
{
    return -1;
}

// 231: GetVehicleSyncType
static int32_t PF_GetVehicleSyncType(int32_t vehicleId)
{
    return -1;
}

// 232: IsVehicleStreamedForPlayer
static int32_t PF_IsVehicleStreamedForPlayer(int32_t vehicleId, int32_t playerId)
{
    return 0;
}

// 233: SetVehicleWorld
static int32_t PF_SetVehicleWorld(int32_t vehicleId, int32_t worldId)
{
    return 0;
}

// 234: GetVehicleWorld
static int32_t PF_GetVehicleWorld(int32_t vehicleId)
{
    return -1;
}

// 235: GetVehicleModel
static int32_t PF_GetVehicleModel(int32_t vehicleId)
{
    return 0;
}

// 236: GetVehicleOccupant
static int32_t PF_GetVehicleOccupant(int32_t vehicleId, int32_t slot)
{
    return -1;
}

// 237: RespawnVehicle
static int32_t PF_RespawnVehicle(int32_t vehicleId)
{
    return 0;
}

// 238: SetVehicleSpecialFlags
static int32_t PF_SetVehicleSpecialFlags(int32_t vehicleId, int32_t flags)
{
    return 0;
}

// 239: GetVehicleSpecialFlags
static int32_t PF_GetVehicleSpecialFlags(int32_t vehicleId)
{
    return 0;
}

// 240: ExplodeVehicle
static int32_t PF_ExplodeVehicle(int32_t vehicleId)
{
    return 0;
}

// 241: IsVehicleWrecked
static int32_t PF_IsVehicleWrecked(int32_t vehicleId)
{
    return 0;
}

// 242: SetVehiclePosition
static int32_t PF_SetVehiclePosition(int32_t vehicleId, float x, float y, float z, int32_t removeOccupants)
{
    return 0;
}

// 243: GetVehiclePosition
static int32_t PF_GetVehiclePosition(int32_t vehicleId, float* x, float* y, float* z)
{
    return 0;
}

// 244: SetVehicleRotation
static int32_t PF_SetVehicleRotation(int32_t vehicleId, float x, float y, float z, float w)
{
    return 0;
}

// 245: SetVehicleRotationEuler
static int32_t PF_SetVehicleRotationEuler(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 246: GetVehicleRotation
static int32_t PF_GetVehicleRotation(int32_t vehicleId, float* x, float* y, float* z, float* w)
{
    return 0;
}

// 247: GetVehicleRotationEuler
static int32_t PF_GetVehicleRotationEuler(int32_t vehicleId, float* x, float* y, float* z)
{
    return 0;
}

// 248: SetVehicleSpeed
static int32_t PF_SetVehicleSpeed(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 249: GetVehicleSpeed
static int32_t PF_GetVehicleSpeed(int32_t vehicleId, float* x, float* y, float* z)
{
    return 0;
}

// 250: AddVehicleSpeed
static int32_t PF_AddVehicleSpeed(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 251: SetVehicleRelSpeed
static int32_t PF_SetVehicleRelSpeed(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 252: GetVehicleRelSpeed
static int32_t PF_GetVehicleRelSpeed(int32_t vehicleId, float* x, float* y, float* z)
{
    return 0;
}

// 253: AddVehicleRelSpeed
static int32_t PF_AddVehicleRelSpeed(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 254: SetVehicleTurnSpeed
static int32_t PF_SetVehicleTurnSpeed(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 255: GetVehicleTurnSpeed
static int32_t PF_GetVehicleTurnSpeed(int32_t vehicleId, float* x, float* y, float* z)
{
    return 0;
}

// 256: AddVehicleTurnSpeed
static int32_t PF_AddVehicleTurnSpeed(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 257: SetVehicleRelTurnSpeed
static int32_t PF_SetVehicleRelTurnSpeed(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 258: GetVehicleRelTurnSpeed
static int32_t PF_GetVehicleRelTurnSpeed(int32_t vehicleId, float* x, float* y, float* z)
{
    return 0;
}

// 259: AddVehicleRelTurnSpeed
static int32_t PF_AddVehicleRelTurnSpeed(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 260: SetVehicleSpawnPosition
static int32_t PF_SetVehicleSpawnPosition(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 261: GetVehicleSpawnPosition
static int32_t PF_GetVehicleSpawnPosition(int32_t vehicleId, float* x, float* y, float* z, float* fourth)
{
    return 0;
}

// 262: SetVehicleSpawnRotation
static int32_t PF_SetVehicleSpawnRotation(int32_t vehicleId, float x, float y, float z, float w)
{
    return 0;
}

// 263: SetVehicleSpawnRotationEuler
static int32_t PF_SetVehicleSpawnRotationEuler(int32_t vehicleId, float x, float y, float z)
{
    return 0;
}

// 264: GetVehicleSpawnRotation
static int32_t PF_GetVehicleSpawnRotation(int32_t vehicleId, float* x, float* y, float* z, float* w)
{
    return 0;
}

// 265: GetVehicleSpawnRotationEuler
static int32_t PF_GetVehicleSpawnRotationEuler(int32_t vehicleId, float* x, float* y, float* z)
{
    return 0;
}

// 266: SetVehicleIdleRespawnTimer
static int32_t PF_SetVehicleIdleRespawnTimer(int32_t vehicleId, uint32_t ms)
{
    return 0;
}

// 267: GetVehicleIdleRespawnTimer
static uint32_t PF_GetVehicleIdleRespawnTimer(int32_t vehicleId)
{
    return 0;
}

// 268: SetVehicleHealth
static int32_t PF_SetVehicleHealth(int32_t vehicleId, float health)
{
    return 0;
}

// 269: GetVehicleHealth
static float PF_GetVehicleHealth(int32_t vehicleId)
{
    return 0.0f;
}

// 270: SetVehicleColour
static int32_t PF_SetVehicleColour(int32_t vehicleId, int32_t colour1, int32_t colour2)
{
    return 0;
}

// 271: GetVehicleColour
static int32_t PF_GetVehicleColour(int32_t vehicleId, int32_t* colour1, int32_t* colour2)
{
    return 0;
}

// 272: SetVehicleLocked
static int32_t PF_SetVehicleLocked(int32_t vehicleId, int32_t on)
{
    return 0;
}

// 273: GetVehicleLocked
static int32_t PF_GetVehicleLocked(int32_t vehicleId)
{
    return 0;
}

// 274: SetVehiclePartStatus
static int32_t PF_SetVehiclePartStatus(int32_t vehicleId, int32_t part, int32_t status)
{
    return 0;
}

// 275: GetVehiclePartStatus
static int32_t PF_GetVehiclePartStatus(int32_t vehicleId, int32_t part)
{
    return 0;
}

// 276: SetVehicleHighPartStatus
static int32_t PF_SetVehicleHighPartStatus(int32_t vehicleId, int32_t index, int32_t status)
{
    return 0;
}

// 277: GetVehicleHighPartStatus
static int32_t PF_GetVehicleHighPartStatus(int32_t vehicleId, int32_t index)
{
    return 0;
}

// 278: SetVehicleDamageData
static int32_t PF_SetVehicleDamageData(int32_t vehicleId, uint32_t damage)
{
    return 0;
}

// 279: GetVehicleDamageData
static uint32_t PF_GetVehicleDamageData(int32_t vehicleId)
{
    return 0;
}

// 280: SetVehicleStatusFlag2
static int32_t PF_SetVehicleStatusFlag2(int32_t vehicleId, int32_t on)
{
    return 0;
}

// 281: GetVehicleStatusFlag2
static int32_t PF_GetVehicleStatusFlag2(int32_t vehicleId)
{
    return 0;
}

// 282: SetVehicleStatusFlag1
static int32_t PF_SetVehicleStatusFlag1(int32_t vehicleId, int32_t on)
{
    return 0;
}

// 283: GetVehicleStatusFlag1
static int32_t PF_GetVehicleStatusFlag1(int32_t vehicleId)
{
    return 0;
}

// 284: SetVehicleRadio
static int32_t PF_SetVehicleRadio(int32_t vehicleId, int32_t station)
{
    return 0;
}

// 285: GetVehicleRadio
static int32_t PF_GetVehicleRadio(int32_t vehicleId)
{
    return -1;
}

// 286: SetVehicleRadioLocked
static int32_t PF_SetVehicleRadioLocked(int32_t vehicleId, int32_t on)
{
    return 0;
}

// 287: GetVehicleRadioLocked
static int32_t PF_GetVehicleRadioLocked(int32_t vehicleId)
{
    return -1;
}

// 288: ResetAllVehicleHandling: tells every player, also when nothing was
// set.
static int32_t PF_ResetAllVehicleHandling(void)
{
    CVehiclePool* pPool = HandlingPool();
    if (!pPool)
        return 0;
    pPool->ResetAllHandling();
    return 1;
}

// 289: IsModelHandlingRuleSet
static int32_t PF_IsModelHandlingRuleSet(int32_t model, int32_t rule)
{
    CVehiclePool* pPool = HandlingPool();
    return pPool && pPool->IsHandlingRuleSet(model, rule) ? 1 : 0;
}

// 290: SetModelHandlingRule: 1 also when the model or rule is out of range
// and nothing was stored; plugins may rely on that.
static int32_t PF_SetModelHandlingRule(int32_t model, int32_t rule, double value)
{
    CVehiclePool* pPool = HandlingPool();
    if (!pPool)
        return 0;
    pPool->SetHandlingRule(model, rule, value);
    return 1;
}

// 291: GetModelHandlingRule: the override, else the stock value.
static double PF_GetModelHandlingRule(int32_t model, int32_t rule)
{
    CVehiclePool* pPool = HandlingPool();
    return pPool ? pPool->GetHandlingRule(model, rule) : 0.0;
}

// 292: ResetModelHandlingRule
static int32_t PF_ResetModelHandlingRule(int32_t model, int32_t rule)
{
    CVehiclePool* pPool = HandlingPool();
    if (!pPool)
        return 0;
    pPool->ResetHandlingRule(model, rule);
    return 1;
}

// 293: ResetModelHandling
static int32_t PF_ResetModelHandling(int32_t model)
{
    CVehiclePool* pPool = HandlingPool();
    if (!pPool)
        return 0;
    pPool->ResetHandling(model);
    return 1;
}

// 294: IsVehicleHandlingRuleSet
static int32_t PF_IsVehicleHandlingRuleSet(int32_t vehicleId, int32_t rule)
{
    CVehicle* pVehicle = HandlingVehicle(vehicleId);
    return pVehicle && HandlingPool()->IsInstHandlingRuleSet(pVehicle, rule) ? 1 : 0;
}

// 295: SetVehicleHandlingRule: 1 also when the rule is out of range and
// nothing was stored; plugins may rely on that. Acts on a vehicle pending
// deletion too.
static int32_t PF_SetVehicleHandlingRule(int32_t vehicleId, int32_t rule, double value)
{
    CVehicle* pVehicle = HandlingVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    HandlingPool()->SetInstHandlingRule(pVehicle, rule, value);
    return 1;
}

// 296: GetVehicleHandlingRule: the vehicle's override, else its model's value.
static double PF_GetVehicleHandlingRule(int32_t vehicleId, int32_t rule)
{
    CVehicle* pVehicle = HandlingVehicle(vehicleId);
    return pVehicle ? HandlingPool()->GetInstHandlingRule(pVehicle, rule) : 0.0;
}

// 297: ResetVehicleHandlingRule (acts on a vehicle pending deletion too)
static int32_t PF_ResetVehicleHandlingRule(int32_t vehicleId, int32_t rule)
{
    CVehicle* pVehicle = HandlingVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    HandlingPool()->ResetInstHandlingRule(pVehicle, rule);
    return 1;
}

// 298: ResetVehicleHandling (acts on a vehicle pending deletion too)
static int32_t PF_ResetVehicleHandling(int32_t vehicleId)
{
    CVehicle* pVehicle = HandlingVehicle(vehicleId);
    if (!pVehicle)
        return 0;
    HandlingPool()->ResetInstHandling(pVehicle);
    return 1;
}

} // extern "C"

// Puts the vehicle entries into the table.
void FillVehiclesFunctions(ServerFunctionTable* pTable)
{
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
    pTable->SetVehicleStatusFlag2 = PF_SetVehicleStatusFlag2;
    pTable->GetVehicleStatusFlag2 = PF_GetVehicleStatusFlag2;
    pTable->SetVehicleStatusFlag1 = PF_SetVehicleStatusFlag1;
    pTable->GetVehicleStatusFlag1 = PF_GetVehicleStatusFlag1;
    pTable->SetVehicleRadio = PF_SetVehicleRadio;
    pTable->GetVehicleRadio = PF_GetVehicleRadio;
    pTable->SetVehicleRadioLocked = PF_SetVehicleRadioLocked;
    pTable->GetVehicleRadioLocked = PF_GetVehicleRadioLocked;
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
