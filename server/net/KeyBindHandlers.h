// Handler of the clients' key-bind reports (ID_KEY_BIND, 184): a bound key
// pressed or released becomes the plugins' OnKeyBindDown or OnKeyBindUp.
#pragma once

#include "shared/Types.h"

struct SKeyBindReport
{
    u8 nBindId = 0;
    u8 nDown = 0;
};

// False for a payload shorter than its two bytes, which the handler drops.
bool DecodeKeyBind(const u8* pPayload, u32 nLength, SKeyBindReport& report);

void HandleKeyBind(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
