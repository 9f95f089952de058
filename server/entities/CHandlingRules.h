// Handling rules: the numbers of the clients' vehicle simulation that plugins
// may override per model (key = model) or per vehicle (key = vehicle id +
// 10000). Rules 1..33; rules 12, 15, 16, 28, 29 and 30 hold integers, the
// others f32. Every value is kept and sent as a u32 "stored value"; the
// stock values come from DefaultHandlingTable and, for rules 31..33, from
// server option bits 128, 256 and 8 at the moment of the query.
//
// Message 220 carries entries of (u16 key, u8 rule, u32 value), at most 20
// per message; the value 0xFFFFFFFF returns a rule (rule 0: every rule of the
// key; key 0 and rule 0: every rule of every key) to its stock value.
#pragma once

#include "shared/Types.h"

#include "entities/CVehicle.h"

class CPlayer;

namespace HandlingRules
{
constexpr i32 MIN_RULE = 1;
constexpr i32 MAX_RULE = 33;
constexpr i32 TABLE_RULES = 30;
constexpr i32 MIN_MODEL = 130;
constexpr i32 MAX_MODEL = 236;
constexpr i32 VEHICLE_KEY_BASE = 10000;
constexpr u32 RESET_VALUE = 0xFFFFFFFFu;
constexpr u32 BATCH_SIZE = 20;
// The one pattern every NaN float rule is stored as.
constexpr u32 CANONICAL_NAN = 0x7FC00000u;

bool IsValidRule(i32 nRule);
bool IsIntegerRule(i32 nRule);
}

// The stock values: row model - 130, column rule - 1.
extern const f64 DefaultHandlingTable[HandlingRules::MAX_MODEL - HandlingRules::MIN_MODEL + 1][HandlingRules::TABLE_RULES];

u32 HandlingToStored(i32 nRule, f64 fValue);
f64 HandlingFromStored(i32 nRule, u32 nStored);
f64 GetDefaultHandling(u32 nModel, i32 nRule);

// One message 220 with one entry, to one player or (null) to every player.
void SendHandlingRule(CPlayer* pPlayer, u16 nKey, u8 nRule, u32 nStored);
// A whole map in ascending (key, rule) order, in batches of 20; nothing for
// an empty map.
void SendHandlingMap(CPlayer* pPlayer, const CHandlingMap& map);
// Viewer callback: one entry of the vehicle's key to one viewer. The context
// points at a HandlingEntry.
struct HandlingEntry
{
    u8 nRule;
    u32 nStored;
};
bool SendVehicleHandlingRuleCallback(CPlayer* pViewer, CVehicle* pVehicle, void* pContext);
