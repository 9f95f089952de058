// The automatic pickup effects (see PickupEffects.h).
#include "entities/PickupEffects.h"

#include "players/CPlayer.h"

namespace
{
// Weapons of models 270..290 (weapon 13 has no model).
constexpr u8 GIVEN_WEAPONS[21] = {12, 14, 15, 16, 17, 18, 27, 19, 20, 21, 26, 22, 23, 24, 25, 28, 29, 30, 31, 32, 33};

// Health and armour rise to at most 100 and never fall: the sum is taken
// in 64 bits, so a large quantity cannot overflow it.
bool RaiseTo100(u8 nCurrent, u32 nQuantity, u32& nTarget)
{
    const i64 nSum = static_cast<i64>(nCurrent) + static_cast<i64>(static_cast<i32>(nQuantity));
    const i64 nCapped = nSum < 100 ? nSum : 100;
    if (static_cast<i64>(nCurrent) >= nCapped)
        return false;
    nTarget = static_cast<u32>(nCapped);
    return true;
}
} // namespace

/*
==================
GetPickupEffect

The quantity of a health or armour pickup counts as the signed 32-bit value
a plugin gave; any model not listed has no effect.
==================
*/
SPickupEffect GetPickupEffect(u32 nModel, u32 nQuantity, u8 nHealth, u8 nArmour, u32 nMoney)
{
    SPickupEffect effect;
    if (nModel >= 259 && nModel <= 269)
    {
        effect.eKind = EPickupEffect::SetWeapon;
        effect.nWeapon = static_cast<u8>(nModel - 258);
        effect.nAmmo = 1;
    }
    else if (nModel >= 270 && nModel <= 290)
    {
        effect.eKind = EPickupEffect::GiveWeapon;
        effect.nWeapon = GIVEN_WEAPONS[nModel - 270];
        effect.nAmmo = static_cast<u16>(nQuantity < PICKUP_MAX_AMMO ? nQuantity : PICKUP_MAX_AMMO);
    }
    else if (nModel == 337)
    {
        effect.eKind = EPickupEffect::SetMoney;
        effect.nValue = nMoney + nQuantity;
    }
    else if (nModel == 366)
    {
        if (RaiseTo100(nHealth, nQuantity, effect.nValue))
            effect.eKind = EPickupEffect::SetHealth;
    }
    else if (nModel == 368)
    {
        if (RaiseTo100(nArmour, nQuantity, effect.nValue))
            effect.eKind = EPickupEffect::SetArmour;
    }
    return effect;
}

/*
==================
ApplyPickupEffect
==================
*/
void ApplyPickupEffect(CPlayer* pPlayer, u32 nModel, u32 nQuantity)
{
    const u32 nMoney = pPlayer->GetMoney();
    const SPickupEffect effect = GetPickupEffect(nModel, nQuantity, pPlayer->GetHealth(), pPlayer->GetArmour(), nMoney);
    switch (effect.eKind)
    {
    case EPickupEffect::SetWeapon:
        pPlayer->SetWeapon(effect.nWeapon, effect.nAmmo, true);
        break;
    case EPickupEffect::GiveWeapon:
        pPlayer->GiveWeapon(effect.nWeapon, effect.nAmmo, true);
        break;
    case EPickupEffect::SetMoney:
        pPlayer->SetMoney(effect.nValue, true);
        break;
    case EPickupEffect::SetHealth:
        pPlayer->SetHealth(static_cast<u8>(effect.nValue), true);
        break;
    case EPickupEffect::SetArmour:
        pPlayer->SetArmour(static_cast<u8>(effect.nValue), true);
        break;
    default:
        break;
    }
}
