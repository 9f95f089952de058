// CCustomWeapons: the custom weapons 100..249 that store files define by
// their names alone (weapons/w<id>_s<slot>_l<base>_<text>.7z), read once at
// start-up, and the slot rule of every weapon id.
#pragma once

#include "shared/Types.h"

class CNetFileList;

class CCustomWeapons
{
public:
    static constexpr i32 FIRST_CUSTOM_WEAPON = 100;
    static constexpr i32 LAST_CUSTOM_WEAPON = 249;
    static constexpr i32 NO_SLOT = 10;

    static void Reset();
    // The inventory slot 0..9 of any weapon id; 10 when it has none.
    static i32 GetSlot(i32 nWeapon);
    // A custom weapon's base weapon (-1 while undefined); any other id itself.
    static i32 GetBaseWeapon(i32 nWeapon);
    // Based on weapon 28 or 29.
    static bool IsSniper(i32 nWeapon);
    // The name grammar; the outputs are written as far as parsing got.
    static bool ParseFileName(const char* szName, i32& nWeapon, i32& nSlot, i32& nBaseWeapon);
    // Reads the definitions from the catalogue's names under "weapons/".
    static void Load(const CNetFileList& catalogue);

private:
    struct SRecord
    {
        u32 nSlot;
        i32 nBaseWeapon;
    };
    static constexpr u32 RECORD_COUNT = LAST_CUSTOM_WEAPON - FIRST_CUSTOM_WEAPON + 1;
    static SRecord s_Records[RECORD_COUNT];
};
