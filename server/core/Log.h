// The log and bounded string copies. LogPrintf is the one path by which the
// server writes a line to the console and to "server_log.txt".
#pragma once

#include "shared/Types.h"

#include <cstdio>

// "server_log.txt" opened for append by the process entry; null without a log.
// Its buffered lines reach the file once a second (CLogFlusher).
extern FILE* g_pLogFile;

// printf-style: at most 511 characters, written with a newline to standard
// output and, when it is open, to the log file.
void LogPrintf(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// Copies at most nSize - 1 characters (padding with NULs) and always
// terminates; a size of 0 or less copies nothing. Returns szDest.
char* CopyString(char* szDest, const char* szSource, i32 nSize);
