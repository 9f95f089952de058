// The player entries of the plugin function table.
//
// These entries need the player pool (CPlayerPool) and CPlayer.
// Until that code exists each entry does what an entry does without its
// subsystem (as during a plugin's init): nothing, and it returns its failure
// result. Whoever builds the subsystem replaces the body of an entry here and
// keeps the rest of the conventions (see FunctionTable.h):
//   - while g_pServer is null (plugin init, or pools being dismantled) the
//     entry returns exactly the failure result written below;
//   - an id that names nothing gives the same failure result.
#include "plugins/FunctionTable.h"

#include "core/CServer.h"
#include "players/CPlayerPool.h"
#include "streaming/CStreamer.h"

#include <cstdint>

#include "entities/CVehiclePool.h"
#include "players/CPlayer.h"

namespace
{
// Lookups of the vehicle entry entries: null while the server or its pools
// do not exist and for ids that name nothing.
CPlayer* VehicleEntryPlayer(int32_t playerId)
{
    if (!g_pServer || playerId < 0 || !g_pServer->GetPlayerPool())
        return nullptr;
    return g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId));
}

// Once the pool is destroying its vehicles at shutdown, no player can be put
// into one.
CVehicle* VehicleEntryVehicle(int32_t vehicleId)
{
    CVehiclePool* pPool = g_pServer ? g_pServer->GetVehiclePool() : nullptr;
    if (!pPool || pPool->IsDeletingAll())
        return nullptr;
    return pPool->GetAt(vehicleId);
}
} // namespace

extern "C" {

// 129: IsPlayerAdmin
static int32_t PF_IsPlayerAdmin(int32_t playerId)
{
    return 0;
}

// 130: SetPlayerAdmin
static int32_t PF_SetPlayerAdmin(int32_t playerId, int32_t on)
{
    return 0;
}

// 131: GetPlayerIP
static int32_t PF_GetPlayerIP(int32_t playerId, char* buffer, uint32_t size)
{
    ClearStringBuffer(buffer, size);
    return 0;
}

// 132: KickPlayer
static int32_t PF_KickPlayer(int32_t playerId)
{
    return 0;
}

// 133: BanPlayer
static int32_t PF_BanPlayer(int32_t playerId)
{
    return 0;
}

// 134: BanIP
static int32_t PF_BanIP(const char* address)
{
    return 0;
}

// 135: UnbanIP
static int32_t PF_UnbanIP(const char* address)
{
    return 0;
}

// 136: IsIPBanned
static int32_t PF_IsIPBanned(const char* address)
{
    return 0;
}

// 137: GetPlayerIDFromName
static int32_t PF_GetPlayerIDFromName(const char* name)
{
    return -1;
}

// 138: IsPlayerConnected
static int32_t PF_IsPlayerConnected(int32_t playerId)
{
    return 0;
}

// 139: IsPlayerSpawned
static int32_t PF_IsPlayerSpawned(int32_t playerId)
{
    return 0;
}

// 140: IsPlayerStreamedForPlayer
static int32_t PF_IsPlayerStreamedForPlayer(int32_t otherId, int32_t playerId)
{
    if (!g_pServer || otherId < 0 || playerId < 0)
        return 0;
    CPlayer* pOther = g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(otherId));
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId));
    if (!pOther || !pPlayer)
        return 0;
    return g_pServer->GetStreamer()->IsPlayerStreamedFor(pPlayer, pOther) ? 1 : 0;
}

// 141: GetPlayerKey
static uint32_t PF_GetPlayerKey(int32_t playerId)
{
    return 0;
}

// 142: SetPlayerWorld
static int32_t PF_SetPlayerWorld(int32_t playerId, int32_t worldId)
{
    return 0;
}

// 143: GetPlayerWorld
static int32_t PF_GetPlayerWorld(int32_t playerId)
{
    return 0;
}

// 144: SetPlayerSecondaryWorld
static int32_t PF_SetPlayerSecondaryWorld(int32_t playerId, int32_t worldId)
{
    return 0;
}

// 145: GetPlayerSecondaryWorld
static int32_t PF_GetPlayerSecondaryWorld(int32_t playerId)
{
    return 0;
}

// 146: GetPlayerUniqueWorld
static int32_t PF_GetPlayerUniqueWorld(int32_t playerId)
{
    return 0;
}

// 147: IsPlayerWorldCompatible
static int32_t PF_IsPlayerWorldCompatible(int32_t playerId, int32_t worldId)
{
    return 0;
}

// 148: GetPlayerState
static int32_t PF_GetPlayerState(int32_t playerId)
{
    return 0;
}

// 149: GetPlayerName
static int32_t PF_GetPlayerName(int32_t playerId, char* buffer, uint32_t size)
{
    ClearStringBuffer(buffer, size);
    return 0;
}

// 150: SetPlayerTeam
static int32_t PF_SetPlayerTeam(int32_t playerId, int32_t team)
{
    return 0;
}

// 151: GetPlayerTeam
static int32_t PF_GetPlayerTeam(int32_t playerId)
{
    return 0;
}

// 152: SetPlayerSkin
static int32_t PF_SetPlayerSkin(int32_t playerId, int32_t skin)
{
    return 0;
}

// 153: GetPlayerSkin
static int32_t PF_GetPlayerSkin(int32_t playerId)
{
    return 0;
}

// 154: SetPlayerColour
static int32_t PF_SetPlayerColour(int32_t playerId, uint32_t colour)
{
    return 0;
}

// 155: GetPlayerColour
static uint32_t PF_GetPlayerColour(int32_t playerId)
{
    return UINT32_MAX;
}

// 156: ForcePlayerSpawn
static int32_t PF_ForcePlayerSpawn(int32_t playerId)
{
    return 0;
}

// 157: ForcePlayerClassSelection
static int32_t PF_ForcePlayerClassSelection(int32_t playerId)
{
    return 0;
}

// 158: ForceAllClassSelection
static int32_t PF_ForceAllClassSelection(void)
{
    return 0;
}

// 159: GivePlayerMoney
static int32_t PF_GivePlayerMoney(int32_t playerId, int32_t amount)
{
    return 0;
}

// 160: SetPlayerMoney
static int32_t PF_SetPlayerMoney(int32_t playerId, int32_t amount)
{
    return 0;
}

// 161: GetPlayerMoney
static int32_t PF_GetPlayerMoney(int32_t playerId)
{
    return 0;
}

// 162: SetPlayerScore
static int32_t PF_SetPlayerScore(int32_t playerId, int32_t score)
{
    return 0;
}

// 163: GetPlayerScore
static int32_t PF_GetPlayerScore(int32_t playerId)
{
    return 0;
}

// 164: GetPlayerPing
static int32_t PF_GetPlayerPing(int32_t playerId)
{
    return -1;
}

// 165: GetPlayerClientFlag
static int32_t PF_GetPlayerClientFlag(int32_t playerId)
{
    return 0;
}

// 166: GetPlayerClientRate
static double PF_GetPlayerClientRate(int32_t playerId)
{
    return 0.0;
}

// 167: GetPlayerUID
static int32_t PF_GetPlayerUID(int32_t playerId, char* buffer, uint32_t size)
{
    ClearStringBuffer(buffer, size);
    return 0;
}

// 168: SetPlayerHealth
static int32_t PF_SetPlayerHealth(int32_t playerId, float health)
{
    return 0;
}

// 169: GetPlayerHealth
static float PF_GetPlayerHealth(int32_t playerId)
{
    return 0.0f;
}

// 170: SetPlayerArmour
static int32_t PF_SetPlayerArmour(int32_t playerId, float armour)
{
    return 0;
}

// 171: GetPlayerArmour
static float PF_GetPlayerArmour(int32_t playerId)
{
    return 0.0f;
}

// 172: SetPlayerSecondaryFlags
static int32_t PF_SetPlayerSecondaryFlags(int32_t playerId, int32_t flags)
{
    return 0;
}

// 173: GetPlayerSecondaryFlags
static int32_t PF_GetPlayerSecondaryFlags(int32_t playerId)
{
    return 0;
}

// 174: SetPlayerPosition
static int32_t PF_SetPlayerPosition(int32_t playerId, float x, float y, float z)
{
    return 0;
}

// 175: GetPlayerPosition
static int32_t PF_GetPlayerPosition(int32_t playerId, float* x, float* y, float* z)
{
    WriteOutput(x, 0.0f);
    WriteOutput(y, 0.0f);
    WriteOutput(z, 0.0f);
    return 0;
}

// 176: SetPlayerSpeed
static int32_t PF_SetPlayerSpeed(int32_t playerId, float x, float y, float z)
{
    return 0;
}

// 177: GetPlayerSpeed
static int32_t PF_GetPlayerSpeed(int32_t playerId, float* x, float* y, float* z)
{
    WriteOutput(x, 0.0f);
    WriteOutput(y, 0.0f);
    WriteOutput(z, 0.0f);
    return 0;
}

// 178: AddPlayerSpeed
static int32_t PF_AddPlayerSpeed(int32_t playerId, float x, float y, float z)
{
    return 0;
}

// 179: SetPlayerHeading
static int32_t PF_SetPlayerHeading(int32_t playerId, float angle)
{
    return 0;
}

// 180: GetPlayerHeading
static float PF_GetPlayerHeading(int32_t playerId)
{
    return 0.0f;
}

// 181: SetPlayerAlpha
static int32_t PF_SetPlayerAlpha(int32_t playerId, int32_t alpha, int32_t fadeTime)
{
    return 0;
}

// 182: GetPlayerAlpha
static int32_t PF_GetPlayerAlpha(int32_t playerId)
{
    return 0;
}

// 183: PutPlayerInVehicle: 0 when the request was accepted or none was
// made, minus the refusal code when refused.
static int32_t PF_PutPlayerInVehicle(int32_t playerId, int32_t vehicleId, int32_t slot, int32_t makeRoom, int32_t warp)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    CVehicle* pVehicle = VehicleEntryVehicle(vehicleId);
    if (!pPlayer || !pVehicle)
        return 0;
    return pPlayer->PutInVehicle(pVehicle, slot, makeRoom, warp);
}

// 184: RemovePlayerFromVehicle: the position set with its message takes the
// player out; the leave still acts on a player pending deletion.
static int32_t PF_RemovePlayerFromVehicle(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    if (!pPlayer || pPlayer->GetEntryState() == 0)
        return 0;
    pPlayer->Lock();
    pPlayer->SetPositionVec(*pPlayer->GetPositionPtr(), true);
    pPlayer->LeaveVehicle(true);
    pPlayer->Unlock();
    return 1;
}

// 185: GetPlayerVehicleEntryState
static int32_t PF_GetPlayerVehicleEntryState(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    return pPlayer ? pPlayer->GetEntryState() : 0;
}

// 186: GetPlayerInVehicleSlot
static int32_t PF_GetPlayerInVehicleSlot(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    if (!pPlayer || pPlayer->GetEntryState() == 0)
        return -1;
    return pPlayer->GetPassengerSeat() == 255 ? 0 : pPlayer->GetPassengerSeat() + 1;
}

// 187: GetPlayerVehicleId: the vehicle the player is entering or sits in.
static int32_t PF_GetPlayerVehicleId(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    return pPlayer ? pPlayer->GetTargetVehicleId() : 0;
}

// 188: SetPlayerOptionFlag1
static int32_t PF_SetPlayerOptionFlag1(int32_t playerId, int32_t on)
{
    return 0;
}

// 189: GetPlayerOptionFlag1
static int32_t PF_GetPlayerOptionFlag1(int32_t playerId)
{
    return 0;
}

// 190: SetPlayerOptionFlag2
static int32_t PF_SetPlayerOptionFlag2(int32_t playerId, int32_t on)
{
    return 0;
}

// 191: GetPlayerOptionFlag2
static int32_t PF_GetPlayerOptionFlag2(int32_t playerId)
{
    return 0;
}

// 192: SetPlayerOptionFlag4
static int32_t PF_SetPlayerOptionFlag4(int32_t playerId, int32_t on)
{
    return 0;
}

// 193: GetPlayerOptionFlag4
static int32_t PF_GetPlayerOptionFlag4(int32_t playerId)
{
    return 0;
}

// 194: SetPlayerOptionFlag8
static int32_t PF_SetPlayerOptionFlag8(int32_t playerId, int32_t on)
{
    return 0;
}

// 195: GetPlayerOptionFlag8
static int32_t PF_GetPlayerOptionFlag8(int32_t playerId)
{
    return 0;
}

// 196: SetPlayerOptionFlag16
static int32_t PF_SetPlayerOptionFlag16(int32_t playerId, int32_t on)
{
    return 0;
}

// 197: GetPlayerOptionFlag16
static int32_t PF_GetPlayerOptionFlag16(int32_t playerId)
{
    return 0;
}

// 198: SetPlayerOptionFlag32
static int32_t PF_SetPlayerOptionFlag32(int32_t playerId, int32_t on)
{
    return 0;
}

// 199: GetPlayerOptionFlag32
static int32_t PF_GetPlayerOptionFlag32(int32_t playerId)
{
    return 0;
}

// 200: SetPlayerOptionFlag64
static int32_t PF_SetPlayerOptionFlag64(int32_t playerId, int32_t on)
{
    return 0;
}

// 201: GetPlayerOptionFlag64
static int32_t PF_GetPlayerOptionFlag64(int32_t playerId)
{
    return 0;
}

// 202: SetPlayerOptionFlag4096
static int32_t PF_SetPlayerOptionFlag4096(int32_t playerId, int32_t on)
{
    return 0;
}

// 203: GetPlayerOptionFlag4096
static int32_t PF_GetPlayerOptionFlag4096(int32_t playerId)
{
    return 0;
}

// 204: SetPlayerOptionFlag256
static int32_t PF_SetPlayerOptionFlag256(int32_t playerId, int32_t on)
{
    return 0;
}

// 205: GetPlayerOptionFlag256
static int32_t PF_GetPlayerOptionFlag256(int32_t playerId)
{
    return 0;
}

// 206: SetPlayerOptionFlag128
static int32_t PF_SetPlayerOptionFlag128(int32_t playerId, int32_t on)
{
    return 0;
}

// 207: GetPlayerOptionFlag128
static int32_t PF_GetPlayerOptionFlag128(int32_t playerId)
{
    return 0;
}

// 208: GivePlayerWeapon
static int32_t PF_GivePlayerWeapon(int32_t playerId, int32_t weaponId, int32_t ammo)
{
    return 0;
}

// 209: SetPlayerWeapon
static int32_t PF_SetPlayerWeapon(int32_t playerId, int32_t weaponId, int32_t ammo)
{
    return 0;
}

// 210: GetPlayerWeapon
static int32_t PF_GetPlayerWeapon(int32_t playerId)
{
    return 0;
}

// 211: GetPlayerWeaponAmmo
static int32_t PF_GetPlayerWeaponAmmo(int32_t playerId)
{
    return 0;
}

// 212: SetPlayerWeaponSlot
static int32_t PF_SetPlayerWeaponSlot(int32_t playerId, int32_t slot)
{
    return 0;
}

// 213: GetPlayerWeaponSlot
static int32_t PF_GetPlayerWeaponSlot(int32_t playerId)
{
    return 0;
}

// 214: GetPlayerWeaponAtSlot
static int32_t PF_GetPlayerWeaponAtSlot(int32_t playerId, int32_t slot)
{
    return 0;
}

// 215: GetPlayerAmmoAtSlot
static int32_t PF_GetPlayerAmmoAtSlot(int32_t playerId, int32_t slot)
{
    return 0;
}

// 216: RemovePlayerWeapon
static int32_t PF_RemovePlayerWeapon(int32_t playerId, int32_t weaponId)
{
    return 0;
}

// 217: RemoveAllWeapons
static int32_t PF_RemoveAllWeapons(int32_t playerId)
{
    return 0;
}

// 218: SetPlayerCameraView
static int32_t PF_SetPlayerCameraView(int32_t playerId, float posX, float posY, float posZ, float lookX, float lookY, float lookZ)
{
    return 0;
}

// 219: ReleasePlayerCamera
static int32_t PF_ReleasePlayerCamera(int32_t playerId)
{
    return 0;
}

// 220: IsPlayerCameraHeld
static int32_t PF_IsPlayerCameraHeld(int32_t playerId)
{
    return 0;
}

// 221: SendPlayerAction
static int32_t PF_SendPlayerAction(int32_t playerId, int32_t a, int32_t b)
{
    return 0;
}

// 222: SetPlayerPrivateByte
static int32_t PF_SetPlayerPrivateByte(int32_t playerId, int32_t value)
{
    return 0;
}

// 223: GetPlayerStandingOnVehicle: the vehicle contact of the last on-foot
// report.
static int32_t PF_GetPlayerStandingOnVehicle(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    if (!pPlayer)
        return -1;
    const u16 nContact = pPlayer->GetContactId();
    return nContact >= 1 && nContact <= CVehiclePool::MAX_VEHICLES ? nContact : -1;
}

// 224: GetPlayerStandingOnObject
static int32_t PF_GetPlayerStandingOnObject(int32_t playerId)
{
    return -1;
}

// 225: IsPlayerAway
static int32_t PF_IsPlayerAway(int32_t playerId)
{
    return 0;
}

// 226: GetPlayerSpectateTarget
static int32_t PF_GetPlayerSpectateTarget(int32_t playerId)
{
    return 0;
}

// 227: SetPlayerSpectateTarget
static int32_t PF_SetPlayerSpectateTarget(int32_t playerId, int32_t targetId)
{
    return 0;
}

// 339: SetPlayerName
static int32_t PF_SetPlayerName(int32_t playerId, const char* name)
{
    return 0;
}

} // extern "C"

// Puts the player entries into the table.
void FillPlayersFunctions(ServerFunctionTable* pTable)
{
    pTable->IsPlayerAdmin = PF_IsPlayerAdmin;
    pTable->SetPlayerAdmin = PF_SetPlayerAdmin;
    pTable->GetPlayerIP = PF_GetPlayerIP;
    pTable->KickPlayer = PF_KickPlayer;
    pTable->BanPlayer = PF_BanPlayer;
    pTable->BanIP = PF_BanIP;
    pTable->UnbanIP = PF_UnbanIP;
    pTable->IsIPBanned = PF_IsIPBanned;
    pTable->GetPlayerIDFromName = PF_GetPlayerIDFromName;
    pTable->IsPlayerConnected = PF_IsPlayerConnected;
    pTable->IsPlayerSpawned = PF_IsPlayerSpawned;
    pTable->IsPlayerStreamedForPlayer = PF_IsPlayerStreamedForPlayer;
    pTable->GetPlayerKey = PF_GetPlayerKey;
    pTable->SetPlayerWorld = PF_SetPlayerWorld;
    pTable->GetPlayerWorld = PF_GetPlayerWorld;
    pTable->SetPlayerSecondaryWorld = PF_SetPlayerSecondaryWorld;
    pTable->GetPlayerSecondaryWorld = PF_GetPlayerSecondaryWorld;
    pTable->GetPlayerUniqueWorld = PF_GetPlayerUniqueWorld;
    pTable->IsPlayerWorldCompatible = PF_IsPlayerWorldCompatible;
    pTable->GetPlayerState = PF_GetPlayerState;
    pTable->GetPlayerName = PF_GetPlayerName;
    pTable->SetPlayerTeam = PF_SetPlayerTeam;
    pTable->GetPlayerTeam = PF_GetPlayerTeam;
    pTable->SetPlayerSkin = PF_SetPlayerSkin;
    pTable->GetPlayerSkin = PF_GetPlayerSkin;
    pTable->SetPlayerColour = PF_SetPlayerColour;
    pTable->GetPlayerColour = PF_GetPlayerColour;
    pTable->ForcePlayerSpawn = PF_ForcePlayerSpawn;
    pTable->ForcePlayerClassSelection = PF_ForcePlayerClassSelection;
    pTable->ForceAllClassSelection = PF_ForceAllClassSelection;
    pTable->GivePlayerMoney = PF_GivePlayerMoney;
    pTable->SetPlayerMoney = PF_SetPlayerMoney;
    pTable->GetPlayerMoney = PF_GetPlayerMoney;
    pTable->SetPlayerScore = PF_SetPlayerScore;
    pTable->GetPlayerScore = PF_GetPlayerScore;
    pTable->GetPlayerPing = PF_GetPlayerPing;
    pTable->GetPlayerClientFlag = PF_GetPlayerClientFlag;
    pTable->GetPlayerClientRate = PF_GetPlayerClientRate;
    pTable->GetPlayerUID = PF_GetPlayerUID;
    pTable->SetPlayerHealth = PF_SetPlayerHealth;
    pTable->GetPlayerHealth = PF_GetPlayerHealth;
    pTable->SetPlayerArmour = PF_SetPlayerArmour;
    pTable->GetPlayerArmour = PF_GetPlayerArmour;
    pTable->SetPlayerSecondaryFlags = PF_SetPlayerSecondaryFlags;
    pTable->GetPlayerSecondaryFlags = PF_GetPlayerSecondaryFlags;
    pTable->SetPlayerPosition = PF_SetPlayerPosition;
    pTable->GetPlayerPosition = PF_GetPlayerPosition;
    pTable->SetPlayerSpeed = PF_SetPlayerSpeed;
    pTable->GetPlayerSpeed = PF_GetPlayerSpeed;
    pTable->AddPlayerSpeed = PF_AddPlayerSpeed;
    pTable->SetPlayerHeading = PF_SetPlayerHeading;
    pTable->GetPlayerHeading = PF_GetPlayerHeading;
    pTable->SetPlayerAlpha = PF_SetPlayerAlpha;
    pTable->GetPlayerAlpha = PF_GetPlayerAlpha;
    pTable->PutPlayerInVehicle = PF_PutPlayerInVehicle;
    pTable->RemovePlayerFromVehicle = PF_RemovePlayerFromVehicle;
    pTable->GetPlayerVehicleEntryState = PF_GetPlayerVehicleEntryState;
    pTable->GetPlayerInVehicleSlot = PF_GetPlayerInVehicleSlot;
    pTable->GetPlayerVehicleId = PF_GetPlayerVehicleId;
    pTable->SetPlayerOptionFlag1 = PF_SetPlayerOptionFlag1;
    pTable->GetPlayerOptionFlag1 = PF_GetPlayerOptionFlag1;
    pTable->SetPlayerOptionFlag2 = PF_SetPlayerOptionFlag2;
    pTable->GetPlayerOptionFlag2 = PF_GetPlayerOptionFlag2;
    pTable->SetPlayerOptionFlag4 = PF_SetPlayerOptionFlag4;
    pTable->GetPlayerOptionFlag4 = PF_GetPlayerOptionFlag4;
    pTable->SetPlayerOptionFlag8 = PF_SetPlayerOptionFlag8;
    pTable->GetPlayerOptionFlag8 = PF_GetPlayerOptionFlag8;
    pTable->SetPlayerOptionFlag16 = PF_SetPlayerOptionFlag16;
    pTable->GetPlayerOptionFlag16 = PF_GetPlayerOptionFlag16;
    pTable->SetPlayerOptionFlag32 = PF_SetPlayerOptionFlag32;
    pTable->GetPlayerOptionFlag32 = PF_GetPlayerOptionFlag32;
    pTable->SetPlayerOptionFlag64 = PF_SetPlayerOptionFlag64;
    pTable->GetPlayerOptionFlag64 = PF_GetPlayerOptionFlag64;
    pTable->SetPlayerOptionFlag4096 = PF_SetPlayerOptionFlag4096;
    pTable->GetPlayerOptionFlag4096 = PF_GetPlayerOptionFlag4096;
    pTable->SetPlayerOptionFlag256 = PF_SetPlayerOptionFlag256;
    pTable->GetPlayerOptionFlag256 = PF_GetPlayerOptionFlag256;
    pTable->SetPlayerOptionFlag128 = PF_SetPlayerOptionFlag128;
    pTable->GetPlayerOptionFlag128 = PF_GetPlayerOptionFlag128;
    pTable->GivePlayerWeapon = PF_GivePlayerWeapon;
    pTable->SetPlayerWeapon = PF_SetPlayerWeapon;
    pTable->GetPlayerWeapon = PF_GetPlayerWeapon;
    pTable->GetPlayerWeaponAmmo = PF_GetPlayerWeaponAmmo;
    pTable->SetPlayerWeaponSlot = PF_SetPlayerWeaponSlot;
    pTable->GetPlayerWeaponSlot = PF_GetPlayerWeaponSlot;
    pTable->GetPlayerWeaponAtSlot = PF_GetPlayerWeaponAtSlot;
    pTable->GetPlayerAmmoAtSlot = PF_GetPlayerAmmoAtSlot;
    pTable->RemovePlayerWeapon = PF_RemovePlayerWeapon;
    pTable->RemoveAllWeapons = PF_RemoveAllWeapons;
    pTable->SetPlayerCameraView = PF_SetPlayerCameraView;
    pTable->ReleasePlayerCamera = PF_ReleasePlayerCamera;
    pTable->IsPlayerCameraHeld = PF_IsPlayerCameraHeld;
    pTable->SendPlayerAction = PF_SendPlayerAction;
    pTable->SetPlayerPrivateByte = PF_SetPlayerPrivateByte;
    pTable->GetPlayerStandingOnVehicle = PF_GetPlayerStandingOnVehicle;
    pTable->GetPlayerStandingOnObject = PF_GetPlayerStandingOnObject;
    pTable->IsPlayerAway = PF_IsPlayerAway;
    pTable->GetPlayerSpectateTarget = PF_GetPlayerSpectateTarget;
    pTable->SetPlayerSpectateTarget = PF_SetPlayerSpectateTarget;
    pTable->SetPlayerName = PF_SetPlayerName;
}
