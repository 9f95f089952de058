// CKeyBinds: the one server-wide table of 50 key binds. Plugins set binds;
// every joining client receives the binds in use, every change reaches all
// clients once per frame, and the clients' key reports become the plugin
// events OnKeyBindDown and OnKeyBindUp. The table is not an object: it lives
// for the whole process and is cleared during start-up. Main thread only.
#pragma once

#include "shared/Types.h"

struct KeyBind
{
    u8 bChanged;
    u8 nReleaseFlag;
    u32 nKey1;
    u32 nKey2;
    u32 nKey3;
};

class CKeyBinds
{
public:
    static constexpr u32 MAX_BINDS = 50;
    // The count of message 221 that means every bind was removed.
    static constexpr u8 ALL_REMOVED = 255;

    CKeyBinds() = delete;

    static bool Set(u32 nBindId, u8 nReleaseFlag, u32 nKey1, u32 nKey2, u32 nKey3);
    static i32 GetFreeSlot();
    static bool Get(u32 nBindId, KeyBind& out);
    static void RemoveAll();
    static void SendAllToPlayer(u32 nPlayerId);
    static void SyncChanges();
    static bool OnClientKey(u32 nPlayerId, u32 nBindId, u8 nDown);

    static bool IsInUse(const KeyBind& bind) { return bind.nKey1 != 0 || bind.nKey2 != 0 || bind.nKey3 != 0; }
};
