// The log and bounded-copy helpers that the plugin host uses, from the log
// facility of the server core.
#pragma once

#include "shared/Types.h"

void LogPrintf(const char* szFormat, ...);
char* CopyString(char* szDestination, const char* szSource, i32 nSize);
