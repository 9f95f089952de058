// The world entries of the plugin function table: explosions and point
// events, hidden map objects, weapon data, key binds, map markers, screen
// images and texts, radio streams, classes and the spawn screen. While
// g_pServer is null (plugin init, or the server being dismantled) each
// entry returns the failure result written at it, and an id that names
// nothing gives the same result (see FunctionTable.h).
#include "plugins/FunctionTable.h"

#include "core/CServer.h"
#include "core/PlayerClass.h"
#include "players/CPlayer.h"
#include "players/CPlayerPool.h"
#include "streaming/CKeyBinds.h"
#include "streaming/CMarkers.h"
#include "streaming/CRadioStreamList.h"
#include "streaming/CScreenImages.h"
#include "streaming/CScreenTexts.h"
#include "streaming/CStreamer.h"
#include "store/CWeaponDataOverrides.h"

#include <cstdint>
#include <cstring>

namespace
{
// The player that an id names, compared as unsigned (a negative id names
// nobody); null without a server.
CPlayer* FindPlayer(int32_t playerId)
{
    CPlayerPool* pPool = g_pServer ? g_pServer->GetPlayerPool() : nullptr;
    return pPool ? pPool->GetPlayer(static_cast<u32>(playerId)) : nullptr;
}

// Arguments used as 16 or 8 bits keep their low bits.
u16 Low16(int32_t nValue)
{
    return static_cast<u16>(static_cast<u32>(nValue) & 0xFFFF);
}

u8 Low8(int32_t nValue)
{
    return static_cast<u8>(static_cast<u32>(nValue) & 0xFF);
}
} // namespace

extern "C" {

// 77: CreateExplosion: message 200 to the players near (x, y) that can see
// the world; a responsible id that names no player is sent as none.
static int32_t PF_CreateExplosion(int32_t worldId, int32_t type, float x, float y, float z, int32_t responsiblePlayerId, int32_t flag)
{
    if (!g_pServer)
        return 0;
    g_pServer->CreateExplosion(static_cast<u32>(worldId), static_cast<u32>(type), x, y, z, responsiblePlayerId, static_cast<u32>(flag));
    return 1;
}

// 78: SendPointEvent: message 201 to the players near (x, y) that can see
// the world.
static int32_t PF_SendPointEvent(int32_t worldId, int32_t eventId, float x, float y, float z)
{
    if (!g_pServer)
        return 0;
    g_pServer->SendPointEvent(static_cast<u32>(worldId), static_cast<u32>(eventId), x, y, z);
    return 1;
}

// 79: HideMapObject: the low 16 bits of each argument form the key; a new
// key goes to every connection (219).
static int32_t PF_HideMapObject(int32_t model, int32_t x, int32_t y, int32_t z)
{
    if (!g_pServer)
        return 0;
    g_pServer->GetStreamer()->HideMapObject(Low16(model), Low16(x), Low16(y), Low16(z));
    return 1;
}

// 80: ShowMapObject: only a hidden key is shown again.
static int32_t PF_ShowMapObject(int32_t model, int32_t x, int32_t y, int32_t z)
{
    if (!g_pServer)
        return 0;
    g_pServer->GetStreamer()->ShowMapObject(Low16(model), Low16(x), Low16(y), Low16(z));
    return 1;
}

// 81: ShowAllMapObjects: every hidden key shown, ten per message; the set
// empties.
static int32_t PF_ShowAllMapObjects(void)
{
    if (!g_pServer)
        return 0;
    g_pServer->GetStreamer()->ShowAllMapObjects();
    return 1;
}

// 82: SetWeaponDataValue: stores the override and sends it to every player;
// 0 for a weapon outside 0..33 or a field outside 1..25.
static int32_t PF_SetWeaponDataValue(int32_t weaponId, int32_t field, double value)
{
    if (!g_pServer || weaponId < 0 || field < 0)
        return 0;
    return CWeaponDataOverrides::Set(static_cast<u32>(weaponId), static_cast<u32>(field), value) ? 1 : 0;
}

// 83: GetWeaponDataValue: the override, else the default; 0.0 out of range.
static double PF_GetWeaponDataValue(int32_t weaponId, int32_t field)
{
    if (!g_pServer || weaponId < 0 || weaponId >= CWeaponDataOverrides::WEAPON_COUNT || field < 1 ||
        field > CWeaponDataOverrides::FIELD_COUNT)
        return 0.0;
    return CWeaponDataOverrides::Get(weaponId, field);
}

// 84: ResetWeaponDataValue: tells every player only when an override existed.
static int32_t PF_ResetWeaponDataValue(int32_t weaponId, int32_t field)
{
    if (!g_pServer)
        return 0;
    return CWeaponDataOverrides::Reset(weaponId, field) ? 1 : 0;
}

// 85: IsWeaponDataValueModified
static int32_t PF_IsWeaponDataValueModified(int32_t weaponId, int32_t field)
{
    if (!g_pServer)
        return 0;
    return CWeaponDataOverrides::IsModified(weaponId, field) ? 1 : 0;
}

// 86: ResetWeaponData: tells every player only when an override existed.
static int32_t PF_ResetWeaponData(int32_t weaponId)
{
    if (!g_pServer)
        return 0;
    return CWeaponDataOverrides::ResetWeapon(weaponId) ? 1 : 0;
}

// 87: ResetAllWeaponData: always tells every player.
static int32_t PF_ResetAllWeaponData(void)
{
    if (!g_pServer)
        return 0;
    CWeaponDataOverrides::ResetAll();
    return 1;
}

// 88: GetKeyBindUnusedSlot
static int32_t PF_GetKeyBindUnusedSlot(void)
{
    return g_pServer ? CKeyBinds::GetFreeSlot() : -1;
}

// 89: GetKeyBindData: any bind 0..49, used or not (an unused one reads as
// zeros); another id writes 0 to every output and fails.
static int32_t PF_GetKeyBindData(int32_t bindId, int32_t* canRelease, int32_t* key1, int32_t* key2, int32_t* key3)
{
    KeyBind bind = {};
    const bool bFound = g_pServer && CKeyBinds::Get(static_cast<u32>(bindId), bind);
    if (!bFound)
        bind = KeyBind{};
    WriteOutput(canRelease, bind.nReleaseFlag != 0 ? 1 : 0);
    WriteOutput(key1, bind.nKey1);
    WriteOutput(key2, bind.nKey2);
    WriteOutput(key3, bind.nKey3);
    return bFound ? 1 : 0;
}

// 90: RegisterKeyBind: stored and marked changed; the frame's send tells
// everybody.
static int32_t PF_RegisterKeyBind(int32_t bindId, int32_t canRelease, int32_t key1, int32_t key2, int32_t key3)
{
    if (!g_pServer)
        return 0;
    const bool bSet = CKeyBinds::Set(static_cast<u32>(bindId), static_cast<u8>(canRelease != 0 ? 1 : 0), static_cast<u32>(key1),
                                     static_cast<u32>(key2), static_cast<u32>(key3));
    return bSet ? 1 : 0;
}

// 91: RemoveKeyBind: the bind set to zeros, a change like any other.
static int32_t PF_RemoveKeyBind(int32_t bindId)
{
    if (!g_pServer)
        return 0;
    return CKeyBinds::Set(static_cast<u32>(bindId), 0, 0, 0, 0) ? 1 : 0;
}

// 92: RemoveAllKeyBinds: at once, 221 with the count 255 to everybody.
static void PF_RemoveAllKeyBinds(void)
{
    if (g_pServer)
        CKeyBinds::RemoveAll();
}

// 93: CreateMarker: -1 for an index outside 0..99 (other than -1) or a full
// table; a marker at the index is destroyed first.
static int32_t PF_CreateMarker(int32_t index, int32_t worldId, float x, float y, float z, int32_t scale, uint32_t colour, int32_t sprite)
{
    if (!g_pServer)
        return -1;
    return CMarkers::Create(index, static_cast<u32>(worldId), x, y, z, static_cast<u32>(scale), colour, static_cast<u32>(sprite));
}

// 94: DestroyMarker
static void PF_DestroyMarker(int32_t index)
{
    if (g_pServer)
        CMarkers::Destroy(index);
}

// 95: GetMarkerInfo: nothing written for an unused index.
static int32_t PF_GetMarkerInfo(int32_t index, int32_t* worldId, float* x, float* y, float* z, int32_t* scale, uint32_t* colour, int32_t* sprite)
{
    const CMarker* pMarker = g_pServer ? CMarkers::Get(index) : nullptr;
    if (!pMarker)
        return 0;
    WriteOutput(worldId, pMarker->nWorld);
    WriteOutput(x, pMarker->vecPosition.x);
    WriteOutput(y, pMarker->vecPosition.y);
    WriteOutput(z, pMarker->vecPosition.z);
    WriteOutput(scale, pMarker->nScale);
    WriteOutput(colour, pMarker->nColour);
    WriteOutput(sprite, pMarker->nSprite);
    return 1;
}

// Screen images (96 to 109) and texts (110 to 119): the ForAll entries store
// and tell every player, the ForPlayer entries tell one player and store
// nothing; an id outside the table's range does nothing anywhere.

// 96: CreateScreenImage: stored only, nothing sent until it is shown.
static int32_t PF_CreateScreenImage(int32_t index, const char* fileName, int32_t x, int32_t y, int32_t centreX, int32_t centreY, float rotation, int32_t alpha)
{
    if (!g_pServer)
        return -1;
    return CScreenImages::Create(index, fileName, x, y, centreX, centreY, rotation, Low8(alpha));
}

// 97: DestroyScreenImage
static void PF_DestroyScreenImage(int32_t index)
{
    if (g_pServer)
        CScreenImages::Destroy(index);
}

// 98: ShowScreenImageForAll
static void PF_ShowScreenImageForAll(int32_t index)
{
    if (g_pServer)
        CScreenImages::ShowForAll(index, CScreenImages::Get(index));
}

// 99: ShowScreenImageForPlayer
static void PF_ShowScreenImageForPlayer(int32_t index, int32_t playerId)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenImages::SendShow(index, CScreenImages::Get(index), pPlayer);
}

// 100: HideScreenImageForAll: also for an unused index.
static void PF_HideScreenImageForAll(int32_t index)
{
    if (g_pServer)
        CScreenImages::HideForAll(index);
}

// 101: HideScreenImageForPlayer
static void PF_HideScreenImageForPlayer(int32_t index, int32_t playerId)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenImages::SendHide(index, pPlayer);
}

// 102: MoveScreenImageForAll
static void PF_MoveScreenImageForAll(int32_t index, int32_t x, int32_t y)
{
    if (g_pServer)
        CScreenImages::SetPosition(index, x, y);
}

// 103: MoveScreenImageForPlayer
static void PF_MoveScreenImageForPlayer(int32_t index, int32_t playerId, int32_t x, int32_t y)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenImages::SendPosition(index, x, y, pPlayer);
}

// 104: SetScreenImageCentreForAll
static void PF_SetScreenImageCentreForAll(int32_t index, int32_t x, int32_t y)
{
    if (g_pServer)
        CScreenImages::SetCentre(index, x, y);
}

// 105: SetScreenImageCentreForPlayer
static void PF_SetScreenImageCentreForPlayer(int32_t index, int32_t playerId, int32_t x, int32_t y)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenImages::SendCentre(index, x, y, pPlayer);
}

// 106: RotateScreenImageForAll
static void PF_RotateScreenImageForAll(int32_t index, float rotation)
{
    if (g_pServer)
        CScreenImages::SetRotation(index, rotation);
}

// 107: RotateScreenImageForPlayer
static void PF_RotateScreenImageForPlayer(int32_t index, int32_t playerId, float rotation)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenImages::SendRotation(index, rotation, pPlayer);
}

// 108: SetScreenImageAlphaForAll
static void PF_SetScreenImageAlphaForAll(int32_t index, int32_t alpha)
{
    if (g_pServer)
        CScreenImages::SetAlpha(index, Low8(alpha));
}

// 109: SetScreenImageAlphaForPlayer
static void PF_SetScreenImageAlphaForPlayer(int32_t index, int32_t playerId, int32_t alpha)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenImages::SendAlpha(index, Low8(alpha), pPlayer);
}

// 110: CreateScreenText: stored only, nothing sent until it is shown.
static int32_t PF_CreateScreenText(int32_t index, const char* text, int32_t x, int32_t y, uint32_t colour)
{
    if (!g_pServer)
        return -1;
    return CScreenTexts::Create(index, text, x, y, colour);
}

// 111: DestroyScreenText
static void PF_DestroyScreenText(int32_t index)
{
    if (g_pServer)
        CScreenTexts::Destroy(index);
}

// 112: ShowScreenTextForAll
static void PF_ShowScreenTextForAll(int32_t index)
{
    if (g_pServer)
        CScreenTexts::ShowForAll(index, CScreenTexts::Get(index));
}

// 113: ShowScreenTextForPlayer
static void PF_ShowScreenTextForPlayer(int32_t index, int32_t playerId)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenTexts::SendShow(index, CScreenTexts::Get(index), pPlayer);
}

// 114: HideScreenTextForAll: also for an unused index.
static void PF_HideScreenTextForAll(int32_t index)
{
    if (g_pServer)
        CScreenTexts::HideForAll(index);
}

// 115: HideScreenTextForPlayer
static void PF_HideScreenTextForPlayer(int32_t index, int32_t playerId)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenTexts::SendHide(index, pPlayer);
}

// 116: MoveScreenTextForAll
static void PF_MoveScreenTextForAll(int32_t index, int32_t x, int32_t y)
{
    if (g_pServer)
        CScreenTexts::SetPosition(index, x, y);
}

// 117: MoveScreenTextForPlayer
static void PF_MoveScreenTextForPlayer(int32_t index, int32_t playerId, int32_t x, int32_t y)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenTexts::SendPosition(index, x, y, pPlayer);
}

// 118: SetScreenTextColourForAll
static void PF_SetScreenTextColourForAll(int32_t index, uint32_t colour)
{
    if (g_pServer)
        CScreenTexts::SetColour(index, colour);
}

// 119: SetScreenTextColourForPlayer
static void PF_SetScreenTextColourForPlayer(int32_t index, int32_t playerId, uint32_t colour)
{
    if (CPlayer* pPlayer = FindPlayer(playerId))
        CScreenTexts::SendColour(index, colour, pPlayer);
}

// 120: AddRadioStream: replaces the station (11..30; another id does
// nothing) and tells every connection (225).
static int32_t PF_AddRadioStream(int32_t streamId, const char* name, const char* url, int32_t listed)
{
    if (!g_pServer)
        return 0;
    g_pServer->GetRadioStreamList()->Set(streamId, name, url, static_cast<u8>(listed != 0 ? 1 : 0));
    return 1;
}

// 121: RemoveRadioStream: an empty station or another id does nothing.
static int32_t PF_RemoveRadioStream(int32_t streamId)
{
    if (!g_pServer)
        return 0;
    g_pServer->GetRadioStreamList()->Remove(streamId);
    return 1;
}

// 122: SetUseClasses
static int32_t PF_SetUseClasses(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetUseClasses(on != 0 ? 1 : 0);
    return 1;
}

// 123: GetUseClasses
static int32_t PF_GetUseClasses(void)
{
    return g_pServer && g_pServer->GetUseClasses() ? 1 : 0;
}

// 124: GetPlayerClass: the class the player last chose.
static int32_t PF_GetPlayerClass(int32_t playerId)
{
    const CPlayer* pPlayer = FindPlayer(playerId);
    return pPlayer ? pPlayer->GetClassIndex() : 0;
}

// 125: AddPlayerClass: appends a class built from the arguments, stored as
// given (no checks, no clamping); -1 when 50 classes exist.
static int32_t PF_AddPlayerClass(uint8_t team, uint32_t colour, uint8_t skin, float x, float y, float z, float angle, uint8_t weapon1, uint16_t ammo1, uint8_t weapon2, uint16_t ammo2, uint8_t weapon3, uint16_t ammo3)
{
    if (!g_pServer)
        return -1;
    PlayerClass playerClass = {};
    playerClass.nTeam = team;
    playerClass.nSkin = skin;
    playerClass.nColour = colour;
    // The record is packed: its vector is copied in by bytes.
    const CVector vPosition(x, y, z);
    std::memcpy(&playerClass.vPosition, &vPosition, sizeof(vPosition));
    playerClass.fAngle = angle;
    playerClass.nWeapons[0] = weapon1;
    playerClass.nAmmo[0] = ammo1;
    playerClass.nWeapons[1] = weapon2;
    playerClass.nAmmo[1] = ammo2;
    playerClass.nWeapons[2] = weapon3;
    playerClass.nAmmo[2] = ammo3;
    return g_pServer->AddPlayerClass(playerClass);
}

// 126: SetSpawnPlayerPosition: clamped like every position.
static int32_t PF_SetSpawnPlayerPosition(float x, float y, float z)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetSpawnPlayerPosition(x, y, z);
    return 1;
}

// 127: SetSpawnCameraPosition
static int32_t PF_SetSpawnCameraPosition(float x, float y, float z)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetSpawnCameraPosition(x, y, z);
    return 1;
}

// 128: SetSpawnCameraLookAt
static int32_t PF_SetSpawnCameraLookAt(float x, float y, float z)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetSpawnCameraLookAt(x, y, z);
    return 1;
}

} // extern "C"

// Puts the world entries into the table.
void FillWorldFunctions(ServerFunctionTable* pTable)
{
    pTable->CreateExplosion = PF_CreateExplosion;
    pTable->SendPointEvent = PF_SendPointEvent;
    pTable->HideMapObject = PF_HideMapObject;
    pTable->ShowMapObject = PF_ShowMapObject;
    pTable->ShowAllMapObjects = PF_ShowAllMapObjects;
    pTable->SetWeaponDataValue = PF_SetWeaponDataValue;
    pTable->GetWeaponDataValue = PF_GetWeaponDataValue;
    pTable->ResetWeaponDataValue = PF_ResetWeaponDataValue;
    pTable->IsWeaponDataValueModified = PF_IsWeaponDataValueModified;
    pTable->ResetWeaponData = PF_ResetWeaponData;
    pTable->ResetAllWeaponData = PF_ResetAllWeaponData;
    pTable->GetKeyBindUnusedSlot = PF_GetKeyBindUnusedSlot;
    pTable->GetKeyBindData = PF_GetKeyBindData;
    pTable->RegisterKeyBind = PF_RegisterKeyBind;
    pTable->RemoveKeyBind = PF_RemoveKeyBind;
    pTable->RemoveAllKeyBinds = PF_RemoveAllKeyBinds;
    pTable->CreateMarker = PF_CreateMarker;
    pTable->DestroyMarker = PF_DestroyMarker;
    pTable->GetMarkerInfo = PF_GetMarkerInfo;
    pTable->CreateScreenImage = PF_CreateScreenImage;
    pTable->DestroyScreenImage = PF_DestroyScreenImage;
    pTable->ShowScreenImageForAll = PF_ShowScreenImageForAll;
    pTable->ShowScreenImageForPlayer = PF_ShowScreenImageForPlayer;
    pTable->HideScreenImageForAll = PF_HideScreenImageForAll;
    pTable->HideScreenImageForPlayer = PF_HideScreenImageForPlayer;
    pTable->MoveScreenImageForAll = PF_MoveScreenImageForAll;
    pTable->MoveScreenImageForPlayer = PF_MoveScreenImageForPlayer;
    pTable->SetScreenImageCentreForAll = PF_SetScreenImageCentreForAll;
    pTable->SetScreenImageCentreForPlayer = PF_SetScreenImageCentreForPlayer;
    pTable->RotateScreenImageForAll = PF_RotateScreenImageForAll;
    pTable->RotateScreenImageForPlayer = PF_RotateScreenImageForPlayer;
    pTable->SetScreenImageAlphaForAll = PF_SetScreenImageAlphaForAll;
    pTable->SetScreenImageAlphaForPlayer = PF_SetScreenImageAlphaForPlayer;
    pTable->CreateScreenText = PF_CreateScreenText;
    pTable->DestroyScreenText = PF_DestroyScreenText;
    pTable->ShowScreenTextForAll = PF_ShowScreenTextForAll;
    pTable->ShowScreenTextForPlayer = PF_ShowScreenTextForPlayer;
    pTable->HideScreenTextForAll = PF_HideScreenTextForAll;
    pTable->HideScreenTextForPlayer = PF_HideScreenTextForPlayer;
    pTable->MoveScreenTextForAll = PF_MoveScreenTextForAll;
    pTable->MoveScreenTextForPlayer = PF_MoveScreenTextForPlayer;
    pTable->SetScreenTextColourForAll = PF_SetScreenTextColourForAll;
    pTable->SetScreenTextColourForPlayer = PF_SetScreenTextColourForPlayer;
    pTable->AddRadioStream = PF_AddRadioStream;
    pTable->RemoveRadioStream = PF_RemoveRadioStream;
    pTable->SetUseClasses = PF_SetUseClasses;
    pTable->GetUseClasses = PF_GetUseClasses;
    pTable->GetPlayerClass = PF_GetPlayerClass;
    pTable->AddPlayerClass = PF_AddPlayerClass;
    pTable->SetSpawnPlayerPosition = PF_SetSpawnPlayerPosition;
    pTable->SetSpawnCameraPosition = PF_SetSpawnCameraPosition;
    pTable->SetSpawnCameraLookAt = PF_SetSpawnCameraLookAt;
}
