// The log and bounded string copies. LogPrintf is the one path by which the
// server writes a line to the console and to "server_log.txt".
#pragma once

#include "shared/Types.h"

#include <cstdio>

// "server_log.txt" opened for append by the process entry; null without a log.
extern FILE* g_pLogFile;

// printf-style: at most 511 characters, written with a newline to standard
// output and, when it is open, to the log file.
void LogPrintf(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// Called once per frame with the frame's tick: hands the log file's buffered
// lines to the system at most once a second (the first call at once), so a
// crash or a kill loses at most the last second of the log.
void FlushLogFileEverySecond(u32 nNow);

// Copies at most nSize - 1 characters (padding with NULs) and always
// terminates; a size of 0 or less copies nothing. Returns szDest.
char* CopyString(char* szDest, const char* szSource, i32 nSize);
