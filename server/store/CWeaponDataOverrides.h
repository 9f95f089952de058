// CWeaponDataOverrides: the plugins' overrides of the clients' weapon data
// (weapons 0..33, fields 1..25), kept for the whole server, sent to every
// player on change and to each joining player as a whole.
#pragma once

#include "shared/Types.h"

#include <map>
#include <utility>

class CWeaponDataOverrides
{
public:
    static constexpr i32 WEAPON_COUNT = 34;
    static constexpr i32 FIELD_COUNT = 25;
    // Entries per message at join.
    static constexpr u32 BATCH_SIZE = 20;
    static constexpr u32 RESET_MARKER = 0xFFFFFFFF;

    using Map = std::map<std::pair<i32, i32>, u32>;

    static double GetDefault(u32 nWeapon, i32 nField);
    static double Get(i32 nWeapon, i32 nField);
    static bool IsModified(i32 nWeapon, i32 nField);
    static bool Set(u32 nWeapon, u32 nField, double fValue);
    static bool Reset(i32 nWeapon, i32 nField);
    static bool ResetWeapon(i32 nWeapon);
    static void ResetAll();

    // The stored (and wire) form of a value for its field, and back.
    static u32 ToStored(i32 nField, double fValue);
    static double FromStored(i32 nField, u32 nStored);
    static bool IsIntegerField(i32 nField);

    // One 222 with a single entry; nPlayer -1 sends to every player.
    static void SendChange(i32 nPlayer, u8 nWeapon, u8 nField, u32 nValue);
    // The whole set to a joining player, in batches, when there is any.
    static void SendAllToPlayer(i32 nPlayer);
    static void SendBatch(i32 nPlayer, const Map& overrides);

    // Empties the map without telling anybody (a server started anew).
    static void Clear() { s_Overrides.clear(); }
    static size_t GetCount() { return s_Overrides.size(); }

private:
    static Map s_Overrides;
};
