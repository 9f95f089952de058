// The world number that players and vehicles store for a requested one.
#pragma once

#include "shared/Types.h"

// Values below 1 become 1; others keep their low 16 bits, and a result of 0
// becomes 1 too, so that 65536 does not land in world 0, where nobody is.
inline u16 NormaliseWorldNumber(i32 nWorld)
{
    if (nWorld < 1)
        return 1;
    const u16 nLow = static_cast<u16>(static_cast<u32>(nWorld) & 0xFFFFu);
    return nLow == 0 ? static_cast<u16>(1) : nLow;
}
