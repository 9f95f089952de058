// The automatic effects of collected pickups, decided from the model, the
// quantity and the player's values.
#include "entities/PickupEffects.h"

#include <gtest/gtest.h>

TEST(PickupEffect, ModelsDecideTheEffect)
{
    struct SCase
    {
        u32 nModel;
        u32 nQuantity;
        u8 nHealth;
        u8 nArmour;
        u32 nMoney;
        EPickupEffect eKind;
        u32 nWeapon;
        u32 nAmmo;
        u32 nValue;
    };
    const SCase cases[] = {
        // Weapons: 259..269 set weapons 1..11 with one round; 270..290 give
        // the table's weapon with the quantity, at most 50000.
        {259, 500, 100, 0, 0, EPickupEffect::SetWeapon, 1, 1, 0},
        {269, 500, 100, 0, 0, EPickupEffect::SetWeapon, 11, 1, 0},
        {270, 40, 100, 0, 0, EPickupEffect::GiveWeapon, 12, 40, 0},
        {276, 40, 100, 0, 0, EPickupEffect::GiveWeapon, 27, 40, 0},
        {280, 40, 100, 0, 0, EPickupEffect::GiveWeapon, 26, 40, 0},
        {290, 0xFFFFFFFF, 100, 0, 0, EPickupEffect::GiveWeapon, 33, 50000, 0},
        // Money wraps in 32 bits.
        {337, 100, 100, 0, 0xFFFFFFF0u, EPickupEffect::SetMoney, 0, 0, 84},
        // Health: up to 100, only upwards.
        {366, 30, 90, 0, 0, EPickupEffect::SetHealth, 0, 0, 100},
        {366, 5, 50, 0, 0, EPickupEffect::SetHealth, 0, 0, 55},
        {366, 30, 100, 0, 0, EPickupEffect::None, 0, 0, 0},
        {366, 0x7FFFFFFF, 99, 0, 0, EPickupEffect::SetHealth, 0, 0, 100},
        {366, 0xFFFFFFF0u, 90, 0, 0, EPickupEffect::None, 0, 0, 0},
        // Armour follows the same rule with the armour.
        {368, 30, 100, 80, 0, EPickupEffect::SetArmour, 0, 0, 100},
        {368, 30, 0, 100, 0, EPickupEffect::None, 0, 0, 0},
        // Anything else has no effect.
        {300, 30, 10, 10, 0, EPickupEffect::None, 0, 0, 0},
        {258, 30, 10, 10, 0, EPickupEffect::None, 0, 0, 0},
        {291, 30, 10, 10, 0, EPickupEffect::None, 0, 0, 0},
    };
    for (const SCase& c : cases)
    {
        const SPickupEffect effect = GetPickupEffect(c.nModel, c.nQuantity, c.nHealth, c.nArmour, c.nMoney);
        EXPECT_EQ(effect.eKind, c.eKind) << c.nModel << " " << c.nQuantity;
        if (effect.eKind == EPickupEffect::SetWeapon || effect.eKind == EPickupEffect::GiveWeapon)
        {
            EXPECT_EQ(effect.nWeapon, c.nWeapon) << c.nModel;
            EXPECT_EQ(effect.nAmmo, c.nAmmo) << c.nModel;
        }
        else if (effect.eKind != EPickupEffect::None)
        {
            EXPECT_EQ(effect.nValue, c.nValue) << c.nModel << " " << c.nQuantity;
        }
    }
}
