// QuerySnapshot: the values the server-query responder answers with. The main
// thread publishes one before the network starts, and then a fresh copy at
// the end of each frame in which something it holds has changed
// (CServer::MarkQuerySnapshotStale); the responder, on a thread of the
// network library, reads one consistent copy. Both go through the snapshot's
// lock.
#pragma once

#include "shared/Types.h"

struct QuerySnapshot
{
    static constexpr u32 MAX_SLOTS = 100;
    static constexpr u32 NAME_SIZE = 32;

    char szVersion[12] = {};
    u8 bPassworded = 0;
    u16 nPlayers = 0;
    u16 nMaxPlayers = 0;
    char szServerName[64] = {};
    char szGameMode[64] = {};
    char szMapName[64] = {};
    // Name of the player in each slot; empty for an empty slot.
    char szPlayerNames[MAX_SLOTS][NAME_SIZE] = {};
};

// Main thread: replaces the published snapshot.
void PublishQuerySnapshot(const QuerySnapshot& snapshot);

// Any thread: copies the published snapshot.
void ReadQuerySnapshot(QuerySnapshot& out);
