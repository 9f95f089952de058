/*
 * A plugin that records every event it receives into its RecorderControl
 * record and returns what the test set. Several copies of the library under
 * different file names load as independent plugins.
 */
#include "RecorderControl.h"

#include <stdio.h>
#include <string.h>

/* One record per loaded library, shared by init and all callbacks. Static storage starts it
   zeroed, which is how the first init recognises itself, and keeps the exported address valid
   while the library stays loaded. */
static RecorderControl s_Control;

/* Records one call and runs the test's hook; returns the slot's result. */
static int32_t Record(int32_t slot, int32_t a0, int32_t a1, int32_t a2, int32_t a3, const char* text)
{
    /* The count accumulates, but the arguments and text below hold only the latest call of the
       slot. */
    s_Control.calls[slot]++;
    s_Control.args[slot][0] = a0;
    s_Control.args[slot][1] = a1;
    s_Control.args[slot][2] = a2;
    s_Control.args[slot][3] = a3;
    /* A NULL text leaves the slot's earlier text in place; a longer one is cut to
       RECORDER_TEXT_SIZE - 1 characters plus the NUL. */
    if (text)
        snprintf(s_Control.text[slot], RECORDER_TEXT_SIZE, "%s", text);
    /* The hook runs once the call is stored, so it can read the arguments and text, and before the
       result is fetched, so it can still change results[slot] for this very call. */
    if (s_Control.pfnHook)
        s_Control.pfnHook(&s_Control, slot);
    return s_Control.results[slot];
}

/* The literal is the slot's index into calls, args, text and results, so it must be unique and at
   most ZELK_CALLBACK_COUNT. Callbacks returning void drop the result. */
static int32_t OnServerInitialise(void) { return Record(1, 0, 0, 0, 0, NULL); }
static void OnServerShutdown(void) { Record(2, 0, 0, 0, 0, NULL); }
static void OnServerFrame(float elapsedSeconds)
{
    /* Stored apart because args holds only integers, and before Record so that the hook already
       sees this frame's value. */
    s_Control.frameSeconds = elapsedSeconds;
    Record(3, 0, 0, 0, 0, NULL);
}
static void OnPlayerConnect(int32_t p) { Record(4, p, 0, 0, 0, NULL); }
/* Arguments fill from the left and the rest are 0: a call with 3 and 1 leaves {3, 1, 0, 0} in
   args[5]. */
static void OnPlayerDisconnect(int32_t p, int32_t r) { Record(5, p, r, 0, 0, NULL); }
static void OnPlayerClientFlagOn(int32_t p) { Record(6, p, 0, 0, 0, NULL); }
static void OnPlayerClientFlagOff(int32_t p) { Record(7, p, 0, 0, 0, NULL); }
static int32_t OnPlayerRequestClass(int32_t p, int32_t c) { return Record(8, p, c, 0, 0, NULL); }
static int32_t OnPlayerRequestSpawn(int32_t p) { return Record(9, p, 0, 0, 0, NULL); }
static void OnPlayerSpawn(int32_t p) { Record(10, p, 0, 0, 0, NULL); }
static void OnPlayerDeath(int32_t p, int32_t k, int32_t r, int32_t b) { Record(11, p, k, r, b, NULL); }
static void OnPlayerUpdate(int32_t p, int32_t t) { Record(12, p, t, 0, 0, NULL); }
static int32_t OnPlayerRequestEnterVehicle(int32_t p, int32_t v, int32_t s) { return Record(13, p, v, s, 0, NULL); }
static void OnPlayerEnterVehicle(int32_t p, int32_t v, int32_t s) { Record(14, p, v, s, 0, NULL); }
static void OnPlayerExitVehicle(int32_t p, int32_t v) { Record(15, p, v, 0, 0, NULL); }
static int32_t OnPickupPickAttempt(int32_t k, int32_t p) { return Record(16, k, p, 0, 0, NULL); }
static void OnPickupPickedUp(int32_t k, int32_t p) { Record(17, k, p, 0, 0, NULL); }
static void Reserved18(void) { Record(18, 0, 0, 0, 0, NULL); }
static void OnVehicleUpdate(int32_t v, int32_t t) { Record(19, v, t, 0, 0, NULL); }
static void OnVehicleExplode(int32_t v) { Record(20, v, 0, 0, 0, NULL); }
static void OnVehicleRespawn(int32_t v) { Record(21, v, 0, 0, 0, NULL); }
static void OnObjectShot(int32_t o, int32_t p, int32_t w) { Record(22, o, p, w, 0, NULL); }
static void OnObjectBump(int32_t o, int32_t p) { Record(23, o, p, 0, 0, NULL); }
static int32_t OnPlayerMessage(int32_t p, const char* t) { return Record(24, p, 0, 0, 0, t); }
static int32_t OnPlayerCommand(int32_t p, const char* t) { return Record(25, p, 0, 0, 0, t); }
static int32_t OnPlayerPrivateMessage(int32_t p, int32_t t, const char* s) { return Record(26, p, t, 0, 0, s); }
/* The unsigned id is kept as a signed value, so 0xFFFFFFFF reads back as -1; a test has to cast it
   back before comparing. */
static int32_t OnPluginCommand(uint32_t id, const char* t) { return Record(27, (int32_t)id, 0, 0, 0, t); }
static int32_t OnLoginAttempt(const char* n, const char* pw, const char* ip)
{
    char joined[256];
    snprintf(joined, sizeof(joined), "%s|%s|%s", n, pw, ip);
    return Record(28, 0, 0, 0, 0, joined);
}
static void OnEntityPoolChange(int32_t t, int32_t id, int32_t d) { Record(29, t, id, d, 0, NULL); }
static void OnKeyBindDown(int32_t p, int32_t b) { Record(30, p, b, 0, 0, NULL); }
static void OnKeyBindUp(int32_t p, int32_t b) { Record(31, p, b, 0, 0, NULL); }
static void OnPlayerAwayChange(int32_t p, int32_t a) { Record(32, p, a, 0, 0, NULL); }
static void OnPlayerSpectate(int32_t p, int32_t t) { Record(33, p, t, 0, 0, NULL); }
static void OnPlayerClientData(int32_t p, const char* d) { Record(34, p, 0, 0, 0, d); }
static void OnServerPerformanceReport(int32_t count, const char* const* names, const uint64_t* totals)
{
    char line[512];
    int used = 0;
    int i;
    /* Keeps the text a valid empty string when count is 0 and the loop never runs. */
    line[0] = '\0';
    /* Builds "a=5;b=7" from two entries: the first adds 3 characters, the second 4 with its
       semicolon. snprintf returns the length it wanted to write, so a cut entry pushes used to 512
       or more; the loop condition then stops before the remaining size could wrap around. */
    for (i = 0; i < count && used < (int)sizeof(line); ++i)
        used += snprintf(line + used, sizeof(line) - (size_t)used, "%s%s=%llu", i ? ";" : "", names[i], (unsigned long long)totals[i]);
    Record(35, count, 0, 0, 0, line);
}
static void OnPlayerNameChange(int32_t p, const char* o, const char* n)
{
    char joined[128];
    /* Joined with ">" into one text, cut to 127 characters. */
    snprintf(joined, sizeof(joined), "%s>%s", o, n);
    Record(36, p, 0, 0, 0, joined);
}

ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info)
{
    char upper[32];
    PluginInfoRecord copy;
    int i;

    /* A library loaded twice keeps one record: only the first init resets it. */
    if (s_Control.initCalls == 0)
    {
        /* Must come before initCalls is raised, or the count would be wiped. On a later init the
           recorded calls, the results and the hook survive, while the fields assigned below take
           the newest values. */
        memset(&s_Control, 0, sizeof(s_Control));
        s_Control.structSize = sizeof(s_Control);
        /* The bound is inclusive because the array has ZELK_CALLBACK_COUNT + 1 elements and is
           indexed by slot number. */
        for (i = 0; i <= ZELK_CALLBACK_COUNT; ++i)
            s_Control.results[i] = 1;
    }
    s_Control.initCalls++;
    s_Control.pluginId = info->pluginId;
    s_Control.functions = functions;
    s_Control.callbacks = callbacks;
    s_Control.initPluginCount = functions->GetNumberOfPlugins();

    /* Only ASCII a to z change, so "rec_2" becomes "REC_2". Stopping at 31 characters leaves room
       for the NUL. */
    for (i = 0; i < 31 && info->name[i]; ++i)
        upper[i] = (info->name[i] >= 'a' && info->name[i] <= 'z') ? (char)(info->name[i] - 'a' + 'A') : info->name[i];
    upper[i] = '\0';
    s_Control.initFindSelf = functions->FindPlugin(upper);
    memset(&copy, 0, sizeof(copy));
    copy.structSize = sizeof(copy);
    /* Only the return value is kept; the filled copy is dropped. */
    s_Control.initInfoResult = functions->GetPluginInfo(info->pluginId, &copy);

    /* Entries that need the server object: each must fail during init. */
    {
        ServerSettings settings;
        /* The "x" is a marker: entry 7 below reads 120 if GetPlayerName left the buffer alone and
           0 if it emptied it. */
        char buffer[8] = "x";
        settings.structSize = sizeof(settings);
        /* Tests read these results by index, so a new probe must not shift the existing ones. */
        s_Control.initOutOfRange[0] = functions->GetServerSettings(&settings);
        s_Control.initOutOfRange[1] = functions->GetMaxPlayers();
        s_Control.initOutOfRange[2] = functions->SetServerName("init");
        s_Control.initOutOfRange[3] = functions->CreateVehicle(130, 1, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1);
        s_Control.initOutOfRange[4] = functions->CreatePickup(1, 1, 1, 0.0f, 0.0f, 0.0f, 255, 0);
        s_Control.initOutOfRange[5] = functions->SendClientMessage(-1, 0xFFFFFFFFu, "%s", "init");
        s_Control.initOutOfRange[6] = functions->GetPlayerName(0, buffer, sizeof(buffer));
        s_Control.initOutOfRange[7] = buffer[0];
    }

    /* The record itself takes the place of an export list, so whoever looks it up must treat the
       pointer as a RecorderControl. */
    functions->ExportFunctions(info->pluginId, &s_Control, 1);

    /* Nothing checks that a function's literal slot number fits the member it is assigned to; a
       new callback needs both its own number and an assignment here. */
    callbacks->OnServerInitialise = OnServerInitialise;
    callbacks->OnServerShutdown = OnServerShutdown;
    callbacks->OnServerFrame = OnServerFrame;
    callbacks->OnPlayerConnect = OnPlayerConnect;
    callbacks->OnPlayerDisconnect = OnPlayerDisconnect;
    callbacks->OnPlayerClientFlagOn = OnPlayerClientFlagOn;
    callbacks->OnPlayerClientFlagOff = OnPlayerClientFlagOff;
    callbacks->OnPlayerRequestClass = OnPlayerRequestClass;
    callbacks->OnPlayerRequestSpawn = OnPlayerRequestSpawn;
    callbacks->OnPlayerSpawn = OnPlayerSpawn;
    callbacks->OnPlayerDeath = OnPlayerDeath;
    callbacks->OnPlayerUpdate = OnPlayerUpdate;
    callbacks->OnPlayerRequestEnterVehicle = OnPlayerRequestEnterVehicle;
    callbacks->OnPlayerEnterVehicle = OnPlayerEnterVehicle;
    callbacks->OnPlayerExitVehicle = OnPlayerExitVehicle;
    callbacks->OnPickupPickAttempt = OnPickupPickAttempt;
    callbacks->OnPickupPickedUp = OnPickupPickedUp;
    callbacks->Reserved18 = Reserved18;
    callbacks->OnVehicleUpdate = OnVehicleUpdate;
    callbacks->OnVehicleExplode = OnVehicleExplode;
    callbacks->OnVehicleRespawn = OnVehicleRespawn;
    callbacks->OnObjectShot = OnObjectShot;
    callbacks->OnObjectBump = OnObjectBump;
    callbacks->OnPlayerMessage = OnPlayerMessage;
    callbacks->OnPlayerCommand = OnPlayerCommand;
    callbacks->OnPlayerPrivateMessage = OnPlayerPrivateMessage;
    callbacks->OnPluginCommand = OnPluginCommand;
    callbacks->OnLoginAttempt = OnLoginAttempt;
    callbacks->OnEntityPoolChange = OnEntityPoolChange;
    callbacks->OnKeyBindDown = OnKeyBindDown;
    callbacks->OnKeyBindUp = OnKeyBindUp;
    callbacks->OnPlayerAwayChange = OnPlayerAwayChange;
    callbacks->OnPlayerSpectate = OnPlayerSpectate;
    callbacks->OnPlayerClientData = OnPlayerClientData;
    callbacks->OnServerPerformanceReport = OnServerPerformanceReport;
    callbacks->OnPlayerNameChange = OnPlayerNameChange;
    /* Accepts the plugin whatever the probes returned; their outcome is only in the record. */
    return 1;
}
