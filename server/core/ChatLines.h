// ChatLines: the names that the server's death lines use. The lines
// themselves (deaths, joins, leaves) and the client and game messages are
// CServer operations, defined in ChatLines.cpp.
#pragma once

#include "shared/Types.h"

// The colour of the server's own chat lines.
constexpr u32 SERVER_CHAT_COLOUR = 0xB0B0B0FF;

// The weapon or cause of a death reason; "unknown" for 70 and above.
const char* GetWeaponName(u32 nCode);

// "to head" and so on; "unknown" outside 0..7.
const char* GetBodyPartName(i32 nCode);

// False for the reasons whose death line names no body part.
bool WeaponReportsBodyPart(i32 nReason);
