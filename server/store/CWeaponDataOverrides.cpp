/*
 * Holds a sparse map from (weapon, field) to a 32-bit value, in the same form that goes over the
 * wire. A read looks in that map first and otherwise falls back to the default rows or the
 * per-field rules. A write is checked, converted by ToStored, stored and sent to all players at
 * once, while the resets drop entries and send marker entries that no valid set can produce.
 * SendAllToPlayer brings one player up to date by sending the whole map in batches.
 */
#include "store/CWeaponDataOverrides.h"

#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "store/CCustomWeapons.h"

#include "BitStream.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// Pair keys sort by weapon, then field; ResetWeapon's range erase and the send order of SendBatch
// rest on this.
CWeaponDataOverrides::Map CWeaponDataOverrides::s_Overrides;

namespace
{
// Default rows that the clients' built-in table holds in full; every other
// weapon has its fields 1, 22, 23 and 25 by rule and 0.0 elsewhere.
struct SDefaultRow
{
    i32 nWeapon;
    // Field n sits at index n - 1, as fields count from 1.
    float afFields[25];
};
constexpr SDefaultRow DEFAULT_ROWS[] = {
    {0, {0, 2.4f, 250, 100, 1000, 8, -1, 0.6f, -1, -1, 0.1f, 0.65f, 0.3f, 7, 0, 99, 6, 0, 99, 12, 99, -1, -1, 1056768, 0}},
    {12, {2, 30, 100, 1, 1, 75, 0.25f, -1, 800, 1, 0, 0, 0, 22, 0, 99, 10, 0, 99, 6, 99, 270, -1, 9252, 2}},
    {22, {1, 30, 119, 500, 50, 20, -1, -1, -1, -1, 0.45f, -0.05f, 0.11f, 14, 11, 15, 14, 11, 15, 12, 99, 281, -1, 164032, 5}},
    {28, {1, 100, 89, 1401, 1, 125, -1, -1, -1, -1, 0, 0.66f, 0.05f, 7, 12, 15, 14, 0, 10, 3, 99, 285, -1, 256, 8}},
    {31, {3, 5.1f, 100, 100, 500, 25, 0.65f, 0.075f, 1000, 3, 1.3f, 0, 0.56f, 23, 12, 13, 12, 6, 7, 7, 25, 288, -1, 30, 7}},
    {33, {1, 75, 30, 350, 500, 140, -1, -1, -1, -1, 1.28f, 0, 0.5f, 23, 11, 12, 11, 11, 12, 11, 35, 290, 294, 512, 7}},
};

// The pickup model that gives weapons 12..33 (13 shares 270 with 12).
constexpr i32 PICKUP_MODELS_FROM_12[] = {270, 270, 271, 272, 273, 274, 275, 277, 278, 279, 281,
                                         282, 283, 284, 280, 276, 285, 286, 287, 288, 289, 290};

// Expects a key that passed IsValidKey: a weapon above 33 would index past the end of the pickup
// table.
double RuleDefault(i32 nWeapon, i32 nField)
{
    switch (nField)
    {
    case 1:
        if (nWeapon <= 11)
            return 0;
        if (nWeapon == 31)
            return 3;
        if (nWeapon <= 16 || nWeapon == 30)
            return 2;
        return 1;
    case 22:
        if (nWeapon == 0)
            return -1;
        // Weapons 1..11 map to 259..269.
        if (nWeapon <= 11)
            return 258 + nWeapon;
        // 22 entries cover 12..33: weapon 14 reads index 2, which is 271, and weapon 33 the last
        // one, 290.
        return PICKUP_MODELS_FROM_12[nWeapon - 12];
    case 23:
        return nWeapon == 13 ? 291 : (nWeapon == 33 ? 294 : -1);
    case 25:
        return CCustomWeapons::GetSlot(nWeapon);
    default:
        return 0.0;
    }
}

// The 64-bit parameters take both signed and unsigned callers without wrapping: an unsigned
// 4294967295 stays large and fails the upper bound, a signed -1 fails the lower one.
bool IsValidKey(i64 nWeapon, i64 nField)
{
    return nWeapon >= 0 && nWeapon < CWeaponDataOverrides::WEAPON_COUNT && nField >= 1 && nField <= CWeaponDataOverrides::FIELD_COUNT;
}

void WriteEntry(CPayloadWriter& writer, u8 nWeapon, u8 nField, u32 nValue)
{
    writer.WriteU8(nWeapon);
    writer.WriteU8(nField);
    writer.WriteU32(nValue);
}
} // namespace

/*
==================
CWeaponDataOverrides::IsIntegerField
==================
*/
bool CWeaponDataOverrides::IsIntegerField(i32 nField)
{
    switch (nField)
    {
    case 1: case 3: case 4: case 5: case 6: case 14: case 22: case 23: case 24: case 25:
        return true;
    default:
        return false;
    }
}

/*
==================
CWeaponDataOverrides::ToStored

Integer fields: truncated toward zero to 64 bits, the low 32 kept; a value
that has no such integer (not a number, infinite, beyond 64 bits) stores 0.
Other fields: the bits of the nearest float, a finite value beyond the float
range rounding to the infinity of its sign as the hardware would.
==================
*/
u32 CWeaponDataOverrides::ToStored(i32 nField, double fValue)
{
    if (IsIntegerField(nField))
    {
        // 2^63: the first value a 64-bit integer cannot hold.
        constexpr double LIMIT = 9223372036854775808.0;
        // This must come before the cast, which is undefined for a value outside the 64-bit range.
        // The lower test is strict because -2^63 itself still fits.
        if (!std::isfinite(fValue) || fValue >= LIMIT || fValue < -LIMIT)
            return 0;
        const i64 nWhole = static_cast<i64>(fValue);
        // Negative values keep their two's complement bits: -1.9 becomes -1 and is stored as
        // 0xFFFFFFFF, while 4294967297.0 wraps to 1.
        return static_cast<u32>(static_cast<u64>(nWhole) & 0xFFFFFFFFu);
    }
    float f = 0.0f;
    // NaN is tested first because it compares false with everything and would otherwise reach the
    // plain cast below.
    if (std::isnan(fValue))
        f = std::numeric_limits<float>::quiet_NaN();
    else if (fValue > static_cast<double>(std::numeric_limits<float>::max()))
        f = std::numeric_limits<float>::infinity();
    else if (fValue < -static_cast<double>(std::numeric_limits<float>::max()))
        f = -std::numeric_limits<float>::infinity();
    else
        f = static_cast<float>(fValue);
    u32 nBits = 0;
    std::memcpy(&nBits, &f, sizeof(nBits));
    return nBits;
}

/*
==================
CWeaponDataOverrides::FromStored
==================
*/
double CWeaponDataOverrides::FromStored(i32 nField, u32 nStored)
{
    // Integer fields come back unsigned and without their fraction: 7.9 was stored as 7 and reads
    // as 7.0.
    if (IsIntegerField(nField))
        return static_cast<double>(nStored);
    float f = 0.0f;
    std::memcpy(&f, &nStored, sizeof(f));
    return static_cast<double>(f);
}

/*
==================
CWeaponDataOverrides::GetDefault
==================
*/
double CWeaponDataOverrides::GetDefault(u32 nWeapon, i32 nField)
{
    if (!IsValidKey(nWeapon, nField))
        return 0.0;
    // A listed weapon takes all 25 fields from its row, so the rules, including the slot lookup
    // for field 25, apply only to the others.
    for (const SDefaultRow& row : DEFAULT_ROWS)
        if (row.nWeapon == static_cast<i32>(nWeapon))
            return static_cast<double>(row.afFields[nField - 1]);
    return RuleDefault(static_cast<i32>(nWeapon), nField);
}

/*
==================
CWeaponDataOverrides::Get
==================
*/
double CWeaponDataOverrides::Get(i32 nWeapon, i32 nField)
{
    // No validity check is needed here: only Set adds entries and it refuses bad keys, so such a
    // key misses the map and ends as 0.0.
    auto it = s_Overrides.find({nWeapon, nField});
    if (it != s_Overrides.end())
        return FromStored(nField, it->second);
    if (nWeapon < 0)
        return 0.0;
    return GetDefault(static_cast<u32>(nWeapon), nField);
}

/*
==================
CWeaponDataOverrides::IsModified
==================
*/
bool CWeaponDataOverrides::IsModified(i32 nWeapon, i32 nField)
{
    // Tells whether an override exists, not whether it differs: a field set to its default value
    // still counts as modified.
    return s_Overrides.count({nWeapon, nField}) != 0;
}

/*
==================
CWeaponDataOverrides::Set
==================
*/
bool CWeaponDataOverrides::Set(u32 nWeapon, u32 nField, double fValue)
{
    // Checked before the narrowing below, so the casts to i32 and u8 lose nothing.
    if (!IsValidKey(nWeapon, nField))
        return false;
    const i32 nW = static_cast<i32>(nWeapon);
    const i32 nF = static_cast<i32>(nField);
    const u32 nStored = ToStored(nF, fValue);
    s_Overrides[{nW, nF}] = nStored;
    SendChange(-1, static_cast<u8>(nW), static_cast<u8>(nF), nStored);
    return true;
}

/*
==================
CWeaponDataOverrides::Reset

The reset marker goes out only for an override that existed.
==================
*/
bool CWeaponDataOverrides::Reset(i32 nWeapon, i32 nField)
{
    auto it = s_Overrides.find({nWeapon, nField});
    if (it == s_Overrides.end())
        return true;
    // The added 0x80 tells a reset from a set: field 22 goes out as 150. The value alone could
    // not, since setting an integer field to -1 also sends 0xFFFFFFFF.
    SendChange(-1, static_cast<u8>(nWeapon), static_cast<u8>(nField + 0x80), RESET_MARKER);
    s_Overrides.erase(it);
    return true;
}

/*
==================
CWeaponDataOverrides::ResetWeapon
==================
*/
bool CWeaponDataOverrides::ResetWeapon(i32 nWeapon)
{
    // The extreme field numbers bracket every key of this weapon, so the range is empty exactly
    // when it has no override.
    auto first = s_Overrides.lower_bound({nWeapon, std::numeric_limits<i32>::min()});
    auto last = s_Overrides.upper_bound({nWeapon, std::numeric_limits<i32>::max()});
    if (first == last)
        return true;
    s_Overrides.erase(first, last);
    // Field 0 is never a valid field, so one entry can stand for the whole weapon instead of one
    // message per field.
    SendChange(-1, static_cast<u8>(nWeapon), 0, RESET_MARKER);
    return true;
}

/*
==================
CWeaponDataOverrides::ResetAll

Always tells every player, whether or not anything was overridden.
==================
*/
void CWeaponDataOverrides::ResetAll()
{
    s_Overrides.clear();
    // Weapon 0xFF lies outside 0..33 and so cannot be mistaken for a single weapon's reset.
    SendChange(-1, 0xFF, 0, RESET_MARKER);
}

/*
==================
CWeaponDataOverrides::SendChange
==================
*/
void CWeaponDataOverrides::SendChange(i32 nPlayer, u8 nWeapon, u8 nField, u32 nValue)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_WEAPON_DATA);
    CPayloadWriter writer(&bs);
    // The entry count leads, as in SendBatch, so single changes and batches share one layout.
    writer.WriteU8(1);
    WriteEntry(writer, nWeapon, nField, nValue);
    if (nPlayer == -1)
        PlayerMessages::SendToAll(bs, ID_WEAPON_DATA);
    else
        PlayerMessages::SendTo(nPlayer, bs, ID_WEAPON_DATA);
}

/*
==================
CWeaponDataOverrides::SendAllToPlayer
==================
*/
void CWeaponDataOverrides::SendAllToPlayer(i32 nPlayer)
{
    if (s_Overrides.empty())
        return;
    // SendBatch walks this copy, so a change to s_Overrides during the sends could not invalidate
    // its iterator.
    const Map copy = s_Overrides;
    SendBatch(nPlayer, copy);
}

/*
==================
CWeaponDataOverrides::SendBatch

Key order, at most 20 entries a message, every message full but the last.
==================
*/
void CWeaponDataOverrides::SendBatch(i32 nPlayer, const Map& overrides)
{
    size_t nLeft = overrides.size();
    auto it = overrides.begin();
    while (nLeft > 0)
    {
        // 45 overrides go out as 20, 20 and 5; a full table of 34 * 25 = 850 takes 43 messages.
        const u32 nCount = nLeft < BATCH_SIZE ? static_cast<u32>(nLeft) : BATCH_SIZE;
        RakNet::BitStream bs;
        PlayerMessages::Begin(bs, ID_WEAPON_DATA);
        CPayloadWriter writer(&bs);
        writer.WriteU8(static_cast<u8>(nCount));
        // The iterator is declared outside the while loop and carries on where the previous
        // message stopped; the entries written here must match the count sent before them.
        for (u32 i = 0; i < nCount; ++i, ++it)
            WriteEntry(writer, static_cast<u8>(it->first.first), static_cast<u8>(it->first.second), it->second);
        PlayerMessages::SendTo(nPlayer, bs, ID_WEAPON_DATA);
        nLeft -= nCount;
    }
}
