// Handlers of the client messages outside the join, the state reports, the
// file request and the vehicle, pickup, object and key-bind reports: quit,
// client data and flag, scoreboard, administrator log-in, kick and ban, chat,
// private messages, commands, class selection, spawning, death, actions,
// shots, projectiles, weapon loss and the client rate. Each but the client
// rate checks that the sender has joined, then works on its player with the
// player locked.
#pragma once

#include "shared/Types.h"

// Decoders of the payloads; false for a payload shorter than its fields,
// which the handlers drop.
bool DecodeQuit(const u8* pPayload, u32 nLength, u8& nReason);
// The step: +1 for byte 1, -1 for 255, 0 for any other byte.
bool DecodeClassRequest(const u8* pPayload, u32 nLength, i32& nDelta);

struct SDeathReport
{
    u8 nReason = 0;
    u8 nKillerId = 0;
    u8 nBodyPart = 0;
};
bool DecodeDeath(const u8* pPayload, u32 nLength, SDeathReport& report);

void HandleQuit(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleClassRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleSpawnRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandlePlayerSpawned(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleDeath(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);

// The longest client data handed to the plugins; longer data is dropped.
constexpr u32 CLIENT_DATA_LIMIT = 15000;
// The longest administrator password read.
constexpr u32 ADMIN_PASSWORD_LIMIT = 127;

// Whether a log-in attempt of nLength bytes matches the setting: equal length
// and equal bytes; an empty setting matches nothing.
bool IsAdminPasswordMatch(const char* szSetting, const char* pAttempt, u32 nLength);

void HandleClientData(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleClientFlagOn(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleClientFlagOff(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleScoreboardRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleAdminLogin(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleAdminKick(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleAdminBan(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleChat(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandlePrivateMessage(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleCommand(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleAction(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleActionEx(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleActionTriple(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleSniperShot(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleProjectileLaunch(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleProjectileExplosion(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleWeaponRemoved(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
void HandleClientRate(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
