// The automatic effect of a collected pickup, by model: weapons, money,
// health and armour. The decision is a plain function of the model, the
// quantity and the player's values, so it can be checked on its own.
#pragma once

#include "shared/Types.h"

class CPlayer;

enum class EPickupEffect : u8
{
    None,
    SetWeapon,  // weapon with ammunition 1, selected
    GiveWeapon, // weapon with ammunition = quantity (at most 50000), selected
    SetMoney,   // money + quantity, 32 bits wrapping
    SetHealth,
    SetArmour,
};

struct SPickupEffect
{
    EPickupEffect eKind = EPickupEffect::None;
    u8 nWeapon = 0;
    u16 nAmmo = 0;
    u32 nValue = 0; // money, health or armour to set
};

constexpr u32 PICKUP_MAX_AMMO = 50000;

SPickupEffect GetPickupEffect(u32 nModel, u32 nQuantity, u8 nHealth, u8 nArmour, u32 nMoney);

// The effect applied to the player with the setters that send its message.
void ApplyPickupEffect(CPlayer* pPlayer, u32 nModel, u32 nQuantity);
