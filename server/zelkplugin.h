/*
 * zelkplugin.h: everything a plugin library needs to talk to the Zelk server.
 *
 * A plugin is a shared library ("plugins/<name>.so", named in the "plugins"
 * line of server.cfg: at most 255 characters in all, each name cut to 31,
 * at most 50 plugins) that exports one function, ZelkPluginInit. The server
 * calls it once, on its main thread, with three records that stay valid for
 * the life of the process:
 *
 *   - the ServerFunctionTable: every function the server offers plugins;
 *   - the plugin's own PluginCallbackTable, zeroed: fill in the events you
 *     want (a null slot is skipped); the server reads the slots anew at every
 *     event, so you may change them later;
 *   - the plugin's own PluginInfoRecord: structSize, pluginId and name are
 *     filled in; whatever you write into it is what other plugins see.
 *
 * Return non-zero to be accepted, 0 to be refused (the library then stays
 * loaded but takes no plugin id).
 *
 * During ZelkPluginInit the server object does not exist yet: only entries 1
 * and 3 to 10 work; every other entry does nothing and returns its failure
 * result. Do world set-up in OnServerInitialise. Call the table only on the
 * main thread, from within the callbacks that the server raises.
 *
 * Plain C (C11 or C++11 and later); every function crossing the boundary uses
 * the platform's C calling convention. Each record begins with its size in
 * bytes; on a 32-bit platform the layouts are the fixed binary ones (148, 44,
 * 144 and 1360 bytes), on a 64-bit platform the natural C layout of the same
 * fields in the same order.
 *
 * Conventions of the function table: a setter returns 1, or 0 when the id
 * names no entity; a getter returns the value, or 0 (some -1, float and
 * double getters 0.0) when the entity is missing; creating entries return the
 * new id or -1 (vehicles 0); out-pointers may be null unless noted; string
 * getters take (buffer, size) and copy at most size - 1 characters and a
 * terminator. Entries 9 to 12 take a printf format; the formatted text holds
 * at most 4095 characters. The comments at the entries below give only what
 * differs from these rules or cannot be guessed from the names.
 *
 * Ids: player ids are the connection slots 0..99 whatever the maxplayers
 * setting (a player may hold a slot at or above maxplayers), so walk 0..99
 * and test IsPlayerConnected; vehicle ids are 1..1000, pickup ids 0..1999,
 * object ids 0..2999. The pools hand out the lowest free id.
 *
 * Deletion: an entity stays in its slot while the server or an event holds
 * it. Deleting (or kicking) one inside one of its own events takes effect
 * when the event ends: the deletion entries then return 0, lookups still
 * find the entity until the event returns, and its setters return 1 without
 * doing anything (the few that act anyway say so).
 *
 * Worlds: players and vehicles are always in a world of 1..65535 (a world
 * below 1 becomes 1; players start in world 1). A pickup, object or marker
 * is seen by a player when its world is 0, the player's world, its secondary
 * world or 10000 + its player id (GetPlayerUniqueWorld).
 *
 * Colours: a player's colour keeps only its low 24 bits, 0xRRGGBB (the
 * server's death lines print it as RRGGBB); a new player's reads 0xFFFFFFFF
 * until one is set. Chat-line colours (entry 11) and screen-text colours go
 * to the clients as the 32 bits given; the server's own chat lines use
 * 0xB0B0B0FF.
 */
#ifndef ZELKPLUGIN_H
#define ZELKPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What entry 1 (GetServerVersion) returns. */
#define ZELK_SERVER_VERSION 66010u

/* The most plugins one server holds. */
#define ZELK_MAX_PLUGINS 50

/* Entries in the ServerFunctionTable and slots in the PluginCallbackTable. */
#define ZELK_FUNCTION_COUNT 339
#define ZELK_CALLBACK_COUNT 36

#if defined(_WIN32)
#define ZELK_PLUGIN_EXPORT __declspec(dllexport)
#elif defined(__GNUC__) || defined(__clang__)
#define ZELK_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define ZELK_PLUGIN_EXPORT
#endif

/* One per plugin; filled by the server before ZelkPluginInit is called. */
typedef struct PluginInfoRecord
{
    uint32_t structSize; /* sizeof(PluginInfoRecord) */
    int32_t pluginId;    /* load index, 0..49 */
    char name[32];       /* as configured, NUL-padded: its first 30 characters (the library was loaded by the first 31) */
    uint32_t reserved;   /* 0; the server never reads it */
} PluginInfoRecord;

/*
 * The plugin's event functions. Ids are passed, never pointers: player ids
 * 0..99, vehicle ids 1..1000, object ids 0..2999, pickup ids 0..1999. Strings
 * belong to the server and are valid only during the call. Where an event
 * returns int32_t, only 0 versus non-zero counts; events declared void have
 * their result ignored.
 */
typedef struct PluginCallbackTable
{
    uint32_t structSize; /* sizeof(PluginCallbackTable) */

    /*  1 */ int32_t (*OnServerInitialise)(void);                                   /* 0 stops the server */
    /*  2 */ void (*OnServerShutdown)(void);
    /*  3 */ void (*OnServerFrame)(float elapsedSeconds);
    /*  4 */ void (*OnPlayerConnect)(int32_t playerId);
    /*  5 */ void (*OnPlayerDisconnect)(int32_t playerId, int32_t reason);          /* 0 timeout or shutdown, 1 left, 2 kicked or banned; a client's quit message passes its own byte (0..255) */
    /*  6 */ void (*OnPlayerClientFlagOn)(int32_t playerId);
    /*  7 */ void (*OnPlayerClientFlagOff)(int32_t playerId);
    /*  8 */ int32_t (*OnPlayerRequestClass)(int32_t playerId, int32_t classIndex); /* class 0..49, or the step -1, 0, +1 without classes */
    /*  9 */ int32_t (*OnPlayerRequestSpawn)(int32_t playerId);                     /* 0 refuses the spawn */
    /* 10 */ void (*OnPlayerSpawn)(int32_t playerId);
    /* 11 */ void (*OnPlayerDeath)(int32_t playerId, int32_t killerId, int32_t reason, int32_t bodyPart); /* killerId 255: none */
    /* 12 */ void (*OnPlayerUpdate)(int32_t playerId, int32_t updateType);         /* 0 on foot, 1 aiming, 2 driver, 3 passenger */
    /* 13 */ int32_t (*OnPlayerRequestEnterVehicle)(int32_t playerId, int32_t vehicleId, int32_t slotIndex); /* 0 refuses; slot 0 driver, n + 1 seat n */
    /* 14 */ void (*OnPlayerEnterVehicle)(int32_t playerId, int32_t vehicleId, int32_t slotIndex);
    /* 15 */ void (*OnPlayerExitVehicle)(int32_t playerId, int32_t vehicleId);
    /* 16 */ int32_t (*OnPickupPickAttempt)(int32_t pickupId, int32_t playerId);    /* 0 refuses the pick-up */
    /* 17 */ void (*OnPickupPickedUp)(int32_t pickupId, int32_t playerId);
    /* 18 */ void (*Reserved18)(void);                                             /* never called */
    /* 19 */ void (*OnVehicleUpdate)(int32_t vehicleId, int32_t updateType);       /* 0 driver report, 1 unoccupied relay, 2 position, 4 health, 5 colours, 6 rotation */
    /* 20 */ void (*OnVehicleExplode)(int32_t vehicleId);
    /* 21 */ void (*OnVehicleRespawn)(int32_t vehicleId);
    /* 22 */ void (*OnObjectShot)(int32_t objectId, int32_t playerId, int32_t weaponId);
    /* 23 */ void (*OnObjectBump)(int32_t objectId, int32_t playerId);
    /* 24 */ int32_t (*OnPlayerMessage)(int32_t playerId, const char* text);        /* 0 keeps the chat line from being relayed; text at most 511 bytes */
    /* 25 */ int32_t (*OnPlayerCommand)(int32_t playerId, const char* text);        /* text as the client sent it (leading '/' kept), at most 511 bytes; result unused */
    /* 26 */ int32_t (*OnPlayerPrivateMessage)(int32_t playerId, int32_t targetId, const char* text); /* 0 keeps it from being delivered */
    /* 27 */ int32_t (*OnPluginCommand)(uint32_t commandId, const char* text);      /* from entry 10; result unused */
    /* 28 */ int32_t (*OnLoginAttempt)(const char* name, const char* password, const char* ipAddress); /* 0 refuses the join */
    /* 29 */ void (*OnEntityPoolChange)(int32_t entityType, int32_t entityId, int32_t deleted); /* type 1 vehicle, 2 object, 3 pickup */
    /* 30 */ void (*OnKeyBindDown)(int32_t playerId, int32_t bindId);
    /* 31 */ void (*OnKeyBindUp)(int32_t playerId, int32_t bindId);
    /* 32 */ void (*OnPlayerAwayChange)(int32_t playerId, int32_t isAway);
    /* 33 */ void (*OnPlayerSpectate)(int32_t playerId, int32_t targetId);         /* -1: stopped spectating */
    /* 34 */ void (*OnPlayerClientData)(int32_t playerId, const char* data);       /* at most 15000 bytes, NUL after them */
    /* 35 */ void (*OnServerPerformanceReport)(int32_t count, const char* const* descriptions, const uint64_t* totals); /* microseconds */
    /* 36 */ void (*OnPlayerNameChange)(int32_t playerId, const char* oldName, const char* newName);
} PluginCallbackTable;

/* Filled by entry 2 (GetServerSettings); structSize is left as you set it. */
typedef struct ServerSettings
{
    uint32_t structSize;
    char serverName[128];
    int32_t maxPlayers;
    int32_t port;
    uint32_t flags; /* always 0 */
} ServerSettings;

/* The server's functions; entry k follows structSize at position k. */
typedef struct ServerFunctionTable
{
    uint32_t structSize; /* sizeof(ServerFunctionTable) */

    /* Core: version, settings record, plugin list and exports, clock, log, plugin commands, chat and game messages */
    /*   1 */ uint32_t (*GetServerVersion)(void);
    /*   2 */ int32_t (*GetServerSettings)(ServerSettings* settings); /* fills a record of at least 144 bytes; structSize untouched */
    /*   3 */ int32_t (*ExportFunctions)(int32_t pluginId, const void* list, uint32_t count);
    /*   4 */ int32_t (*GetNumberOfPlugins)(void);
    /*   5 */ int32_t (*GetPluginInfo)(int32_t pluginId, PluginInfoRecord* info); /* copies info->structSize bytes, at most 44: set it first */
    /*   6 */ int32_t (*FindPlugin)(const char* name); /* ASCII case ignored; -1 when none */
    /*   7 */ const void* (*GetPluginExports)(int32_t pluginId, uint32_t* count); /* null and *count = 0 for an unknown id */
    /*   8 */ int32_t (*GetTime)(uint64_t* out); /* the network library's millisecond clock */
    /*   9 */ int32_t (*LogMessage)(const char* format, ...); /* one log line: at most 511 of the 4095 characters reach the log */
    /*  10 */ int32_t (*SendPluginCommand)(uint32_t commandId, const char* format, ...); /* raises OnPluginCommand in every plugin, the caller included */
    /* 11: playerId -1 or 255: every player; 0 when it names nobody */
    /*  11 */ int32_t (*SendClientMessage)(int32_t playerId, uint32_t colour, const char* format, ...);
    /*  12 */ int32_t (*SendGameMessage)(int32_t playerId, int32_t type, const char* format, ...); /* playerId as entry 11 */

    /* Server settings */
    /*  13 */ int32_t (*SetServerName)(const char* name); /* at most 63 characters; sent to everybody */
    /*  14 */ int32_t (*GetServerName)(char* buffer, uint32_t size);
    /*  15 */ int32_t (*SetMaxPlayers)(int32_t count); /* clamped to 1..100; joined players stay */
    /*  16 */ int32_t (*GetMaxPlayers)(void);
    /*  17 */ int32_t (*SetServerPassword)(const char* password); /* at most 63 characters; also the connection password (README) */
    /*  18 */ int32_t (*GetServerPassword)(char* buffer, uint32_t size);
    /*  19 */ int32_t (*SetGameModeText)(const char* text); /* at most 63 characters */
    /*  20 */ int32_t (*GetGameModeText)(char* buffer, uint32_t size);
    /*  21 */ int32_t (*SetWorldBounds)(float maxX, float minX, float maxY, float minY); /* stored only: players joining from now on receive them */
    /*  22 */ int32_t (*GetWorldBounds)(float* maxX, float* minX, float* maxY, float* minY);
    /*  23 */ int32_t (*SetSevenValueSettings)(uint32_t a, uint32_t b, float c, float d, uint32_t e, uint32_t f, uint32_t g);
    /*  24 */ int32_t (*GetSevenValueSettings)(uint32_t* a, uint32_t* b, float* c, float* d, uint32_t* e, uint32_t* f, uint32_t* g);
    /*  25 */ int32_t (*SetTimeRate)(uint32_t msPerGameMinute); /* the clock keeps 32 bits; clients are sent the low 16 */
    /*  26 */ uint32_t (*GetTimeRate)(void);
    /*  27 */ int32_t (*SetHour)(uint8_t hour); /* not range-checked */
    /*  28 */ int32_t (*GetHour)(void);
    /*  29 */ int32_t (*SetMinute)(uint8_t minute); /* not range-checked */
    /*  30 */ int32_t (*GetMinute)(void);
    /*  31 */ int32_t (*SetTimeByteSetting)(uint8_t value);
    /*  32 */ int32_t (*GetTimeByteSetting)(void);
    /*  33 */ int32_t (*SetWorldFloatSetting1)(float value);
    /*  34 */ float (*GetWorldFloatSetting1)(void);
    /*  35 */ int32_t (*SetWorldFloatSetting2)(float value);
    /*  36 */ float (*GetWorldFloatSetting2)(void);
    /*  37 */ int32_t (*SetWorldFloatSetting3)(float value);
    /*  38 */ float (*GetWorldFloatSetting3)(void);
    /*  39 */ int32_t (*SetWorldFloatSetting4)(float value);
    /*  40 */ float (*GetWorldFloatSetting4)(void);
    /*  41 */ int32_t (*SetWorldByteSetting)(uint8_t value);
    /*  42 */ int32_t (*GetWorldByteSetting)(void);
    /*  43 */ int32_t (*SetServerOptionFlag1)(int32_t on);
    /*  44 */ int32_t (*GetServerOptionFlag1)(void);
    /*  45 */ int32_t (*SetServerOptionFlag2)(int32_t on);
    /*  46 */ int32_t (*GetServerOptionFlag2)(void);
    /*  47 */ int32_t (*SetServerOptionFlag4)(int32_t on);
    /*  48 */ int32_t (*GetServerOptionFlag4)(void);
    /*  49 */ int32_t (*SetServerOptionFlag8)(int32_t on);
    /*  50 */ int32_t (*GetServerOptionFlag8)(void);
    /*  51 */ int32_t (*SetServerOptionFlag16)(int32_t on);
    /*  52 */ int32_t (*GetServerOptionFlag16)(void);
    /*  53 */ int32_t (*SetServerOptionFlag32)(int32_t on);
    /*  54 */ int32_t (*GetServerOptionFlag32)(void);
    /*  55 */ int32_t (*SetServerOptionFlag64)(int32_t on);
    /*  56 */ int32_t (*GetServerOptionFlag64)(void);
    /*  57 */ int32_t (*SetServerOptionFlag128)(int32_t on);
    /*  58 */ int32_t (*GetServerOptionFlag128)(void);
    /*  59 */ int32_t (*SetServerOptionFlag256)(int32_t on);
    /*  60 */ int32_t (*GetServerOptionFlag256)(void);
    /*  61 */ int32_t (*SetServerOptionFlag512)(int32_t on);
    /*  62 */ int32_t (*GetServerOptionFlag512)(void);
    /*  63 */ int32_t (*SetServerOptionFlag1024)(int32_t on);
    /*  64 */ int32_t (*GetServerOptionFlag1024)(void);
    /*  65 */ int32_t (*SetServerOptionFlag2048)(int32_t on);
    /*  66 */ int32_t (*GetServerOptionFlag2048)(void);
    /*  67 */ int32_t (*SetServerOptionFlag4096)(int32_t on);
    /*  68 */ int32_t (*GetServerOptionFlag4096)(void);
    /*  69 */ int32_t (*SetServerOptionFlag8192)(int32_t on);
    /*  70 */ int32_t (*GetServerOptionFlag8192)(void);
    /*  71 */ int32_t (*SetJoinMessages)(int32_t on);
    /*  72 */ int32_t (*GetJoinMessages)(void);
    /*  73 */ int32_t (*SetDeathMessages)(int32_t on);
    /*  74 */ int32_t (*GetDeathMessages)(void);
    /*  75 */ int32_t (*SetPlayerOptionFlag256OffByDefault)(int32_t on); /* on: new players start with player option bit 256 clear */
    /*  76 */ int32_t (*GetPlayerOptionFlag256OffByDefault)(void); /* 1 while new players start with bit 256 clear */

    /* World: explosions and point events, hidden map objects, weapon data, key binds, markers, screen images and texts, radio streams, classes, spawn screen */
    /* 77: to the players near (x, y) who see the world; no exact distance test */
    /*  77 */ int32_t (*CreateExplosion)(int32_t worldId, int32_t type, float x, float y, float z, int32_t responsiblePlayerId, int32_t flag);
    /*  78 */ int32_t (*SendPointEvent)(int32_t worldId, int32_t eventId, float x, float y, float z); /* as entry 77 */
    /*  79 */ int32_t (*HideMapObject)(int32_t model, int32_t x, int32_t y, int32_t z); /* the low 16 bits of each argument form the key */
    /*  80 */ int32_t (*ShowMapObject)(int32_t model, int32_t x, int32_t y, int32_t z);
    /*  81 */ int32_t (*ShowAllMapObjects)(void);
    /*  82 */ int32_t (*SetWeaponDataValue)(int32_t weaponId, int32_t field, double value); /* 0 for a weapon outside 0..33 or a field outside 1..25 */
    /*  83 */ double (*GetWeaponDataValue)(int32_t weaponId, int32_t field); /* the override, else the stock value; 0.0 out of range */
    /*  84 */ int32_t (*ResetWeaponDataValue)(int32_t weaponId, int32_t field);
    /*  85 */ int32_t (*IsWeaponDataValueModified)(int32_t weaponId, int32_t field);
    /*  86 */ int32_t (*ResetWeaponData)(int32_t weaponId);
    /*  87 */ int32_t (*ResetAllWeaponData)(void);
    /*  88 */ int32_t (*GetKeyBindUnusedSlot)(void); /* -1 when all 50 binds (0..49) are in use */
    /* 89: any bind 0..49, used or not; 0 (outputs 0) for another id */
    /*  89 */ int32_t (*GetKeyBindData)(int32_t bindId, int32_t* canRelease, int32_t* key1, int32_t* key2, int32_t* key3);
    /* 90: bind 0..49; everybody is told in the frame's send */
    /*  90 */ int32_t (*RegisterKeyBind)(int32_t bindId, int32_t canRelease, int32_t key1, int32_t key2, int32_t key3);
    /*  91 */ int32_t (*RemoveKeyBind)(int32_t bindId);
    /*  92 */ void (*RemoveAllKeyBinds)(void);
    /* 93: index 0..99, or -1 for the lowest free one: returns the index, -1 when none; a marker at the index is replaced */
    /*  93 */ int32_t (*CreateMarker)(int32_t index, int32_t worldId, float x, float y, float z, int32_t scale, uint32_t colour, int32_t sprite);
    /*  94 */ void (*DestroyMarker)(int32_t index);
    /* 95: 0 and nothing written for an unused index */
    /*  95 */ int32_t (*GetMarkerInfo)(int32_t index, int32_t* worldId, float* x, float* y, float* z, int32_t* scale, uint32_t* colour, int32_t* sprite);
    /*
     * Screen images (96 to 109) and screen texts (110 to 119): creating one
     * only stores it, and nothing reaches a client until a Show entry sends
     * it. The ForAll entries store the change and tell every player now; the
     * ForPlayer entries tell that one player and store nothing. Neither table
     * is sent to players who join later: show it to them yourself. An id
     * outside the table does nothing; the Show entries and the ForAll
     * changes also do nothing for an unused id.
     */
    /* 96: id 0..127, or -1 for the lowest free one: returns the id, -1 when none; stored only, nothing is sent until it is shown */
    /*  96 */ int32_t (*CreateScreenImage)(int32_t index, const char* fileName, int32_t x, int32_t y, int32_t centreX, int32_t centreY, float rotation, int32_t alpha);
    /*  97 */ void (*DestroyScreenImage)(int32_t index);
    /*  98 */ void (*ShowScreenImageForAll)(int32_t index);
    /*  99 */ void (*ShowScreenImageForPlayer)(int32_t index, int32_t playerId);
    /* 100 */ void (*HideScreenImageForAll)(int32_t index); /* sent also for an unused id */
    /* 101 */ void (*HideScreenImageForPlayer)(int32_t index, int32_t playerId);
    /* 102 */ void (*MoveScreenImageForAll)(int32_t index, int32_t x, int32_t y);
    /* 103 */ void (*MoveScreenImageForPlayer)(int32_t index, int32_t playerId, int32_t x, int32_t y);
    /* 104 */ void (*SetScreenImageCentreForAll)(int32_t index, int32_t x, int32_t y);
    /* 105 */ void (*SetScreenImageCentreForPlayer)(int32_t index, int32_t playerId, int32_t x, int32_t y);
    /* 106 */ void (*RotateScreenImageForAll)(int32_t index, float rotation);
    /* 107 */ void (*RotateScreenImageForPlayer)(int32_t index, int32_t playerId, float rotation);
    /* 108 */ void (*SetScreenImageAlphaForAll)(int32_t index, int32_t alpha);
    /* 109 */ void (*SetScreenImageAlphaForPlayer)(int32_t index, int32_t playerId, int32_t alpha);
    /* 110: id 0..255, or -1 for the lowest free one: returns the id, -1 when none; stored only, nothing is sent until it is shown */
    /* 110 */ int32_t (*CreateScreenText)(int32_t index, const char* text, int32_t x, int32_t y, uint32_t colour);
    /* 111 */ void (*DestroyScreenText)(int32_t index);
    /* 112 */ void (*ShowScreenTextForAll)(int32_t index);
    /* 113 */ void (*ShowScreenTextForPlayer)(int32_t index, int32_t playerId);
    /* 114 */ void (*HideScreenTextForAll)(int32_t index); /* sent also for an unused id */
    /* 115 */ void (*HideScreenTextForPlayer)(int32_t index, int32_t playerId);
    /* 116 */ void (*MoveScreenTextForAll)(int32_t index, int32_t x, int32_t y);
    /* 117 */ void (*MoveScreenTextForPlayer)(int32_t index, int32_t playerId, int32_t x, int32_t y);
    /* 118 */ void (*SetScreenTextColourForAll)(int32_t index, uint32_t colour);
    /* 119 */ void (*SetScreenTextColourForPlayer)(int32_t index, int32_t playerId, uint32_t colour);
    /* 120: stream ids 11..30 (another id: nothing, still 1); replaces; sent to everybody */
    /* 120 */ int32_t (*AddRadioStream)(int32_t streamId, const char* name, const char* url, int32_t listed);
    /* 121 */ int32_t (*RemoveRadioStream)(int32_t streamId); /* an empty or other id: nothing, still 1 */
    /* 122 */ int32_t (*SetUseClasses)(int32_t on);
    /* 123 */ int32_t (*GetUseClasses)(void);
    /* 124 */ int32_t (*GetPlayerClass)(int32_t playerId); /* the class index the player last chose; 0 when none */
    /* 125: at most 50 classes: returns the class index 0..49, -1 when full; stored as given */
    /* 125 */ int32_t (*AddPlayerClass)(uint8_t team, uint32_t colour, uint8_t skin, float x, float y, float z, float angle, uint8_t weapon1, uint16_t ammo1, uint8_t weapon2, uint16_t ammo2, uint8_t weapon3, uint16_t ammo3);
    /* 126 */ int32_t (*SetSpawnPlayerPosition)(float x, float y, float z); /* clamped like every position */
    /* 127 */ int32_t (*SetSpawnCameraPosition)(float x, float y, float z);
    /* 128 */ int32_t (*SetSpawnCameraLookAt)(float x, float y, float z);

    /* Players */
    /* 129 */ int32_t (*IsPlayerAdmin)(int32_t playerId);
    /* 130 */ int32_t (*SetPlayerAdmin)(int32_t playerId, int32_t on);
    /* 131 */ int32_t (*GetPlayerIP)(int32_t playerId, char* buffer, uint32_t size); /* "a.b.c.d"; empty string and 0 when no player */
    /* 132 */ int32_t (*KickPlayer)(int32_t playerId); /* always 1; closes whatever connection slot 0..99 holds */
    /* 133 */ int32_t (*BanPlayer)(int32_t playerId); /* always 1; bans the player's address, then closes the slot as entry 132 */
    /* 134: 1 (while the server runs), also for an address it ignores: one that is not dotted IPv4 (each part 0..255 or *); banning twice lists twice */
    /* 134 */ int32_t (*BanIP)(const char* address);
    /* 135: 1 when the address was unbanned and the list written (a missing list counts as written), 0 otherwise; an address that is not dotted IPv4 is ignored */
    /* 135 */ int32_t (*UnbanIP)(const char* address);
    /* 136 */ int32_t (*IsIPBanned)(const char* address); /* 0 also for an address that is not dotted IPv4 */
    /* 137 */ int32_t (*GetPlayerIDFromName)(const char* name); /* exact name, case counts; -1 when none */
    /* 138 */ int32_t (*IsPlayerConnected)(int32_t playerId); /* 1 also while the player's deletion is pending */
    /* 139 */ int32_t (*IsPlayerSpawned)(int32_t playerId);
    /* 140 */ int32_t (*IsPlayerStreamedForPlayer)(int32_t otherId, int32_t playerId);
    /* 141 */ uint32_t (*GetPlayerKey)(int32_t playerId);
    /* 142 */ int32_t (*SetPlayerWorld)(int32_t playerId, int32_t worldId); /* a world below 1 becomes 1 */
    /* 143 */ int32_t (*GetPlayerWorld)(int32_t playerId);
    /* 144 */ int32_t (*SetPlayerSecondaryWorld)(int32_t playerId, int32_t worldId);
    /* 145 */ int32_t (*GetPlayerSecondaryWorld)(int32_t playerId);
    /* 146 */ int32_t (*GetPlayerUniqueWorld)(int32_t playerId); /* 10000 + playerId */
    /* 147 */ int32_t (*IsPlayerWorldCompatible)(int32_t playerId, int32_t worldId); /* 1 for world 0, its world, its secondary world or its unique world */
    /* 148 */ int32_t (*GetPlayerState)(int32_t playerId); /* 1 on foot, 2 aiming, 3 driver, 4 passenger, 8 not spawned or dead */
    /* 149 */ int32_t (*GetPlayerName)(int32_t playerId, char* buffer, uint32_t size); /* at most 23 characters; empty string and 0 when no player */
    /* 150 */ int32_t (*SetPlayerTeam)(int32_t playerId, int32_t team);
    /* 151 */ int32_t (*GetPlayerTeam)(int32_t playerId);
    /* 152 */ int32_t (*SetPlayerSkin)(int32_t playerId, int32_t skin);
    /* 153 */ int32_t (*GetPlayerSkin)(int32_t playerId);
    /* 154 */ int32_t (*SetPlayerColour)(int32_t playerId, uint32_t colour); /* keeps the low 24 bits (0xRRGGBB) */
    /* 155 */ uint32_t (*GetPlayerColour)(int32_t playerId); /* 0xFFFFFFFF when no player (and for a new player) */
    /* 156 */ int32_t (*ForcePlayerSpawn)(int32_t playerId); /* sends the spawn grant unless already spawned or downloading */
    /* 157 */ int32_t (*ForcePlayerClassSelection)(int32_t playerId); /* out of any vehicle (OnPlayerExitVehicle), else no event */
    /* 158 */ int32_t (*ForceAllClassSelection)(void); /* entry 157 for every player */
    /* 159 */ int32_t (*GivePlayerMoney)(int32_t playerId, int32_t amount);
    /* 160 */ int32_t (*SetPlayerMoney)(int32_t playerId, int32_t amount);
    /* 161 */ int32_t (*GetPlayerMoney)(int32_t playerId);
    /* 162 */ int32_t (*SetPlayerScore)(int32_t playerId, int32_t score); /* no message: clients see it in the scoreboard */
    /* 163 */ int32_t (*GetPlayerScore)(int32_t playerId);
    /* 164 */ int32_t (*GetPlayerPing)(int32_t playerId); /* -1 when no player */
    /* 165 */ int32_t (*GetPlayerClientFlag)(int32_t playerId);
    /* 166 */ double (*GetPlayerClientRate)(int32_t playerId);
    /* 167 */ int32_t (*GetPlayerUID)(int32_t playerId, char* buffer, uint32_t size); /* at most 40 characters; empty string and 0 when no player */
    /* 168 */ int32_t (*SetPlayerHealth)(int32_t playerId, float health); /* truncated toward zero, low 8 bits kept (300.0 gives 44) */
    /* 169 */ float (*GetPlayerHealth)(int32_t playerId);
    /* 170 */ int32_t (*SetPlayerArmour)(int32_t playerId, float armour); /* as entry 168 */
    /* 171 */ float (*GetPlayerArmour)(int32_t playerId);
    /* 172 */ int32_t (*SetPlayerSecondaryFlags)(int32_t playerId, int32_t flags);
    /* 173 */ int32_t (*GetPlayerSecondaryFlags)(int32_t playerId);
    /* 174 */ int32_t (*SetPlayerPosition)(int32_t playerId, float x, float y, float z);
    /* 175 */ int32_t (*GetPlayerPosition)(int32_t playerId, float* x, float* y, float* z); /* 0.0 into each non-null output when no player */
    /* 176 */ int32_t (*SetPlayerSpeed)(int32_t playerId, float x, float y, float z);
    /* 177 */ int32_t (*GetPlayerSpeed)(int32_t playerId, float* x, float* y, float* z); /* as entry 175 */
    /* 178 */ int32_t (*AddPlayerSpeed)(int32_t playerId, float x, float y, float z);
    /* 179 */ int32_t (*SetPlayerHeading)(int32_t playerId, float angle);
    /* 180 */ float (*GetPlayerHeading)(int32_t playerId);
    /* 181 */ int32_t (*SetPlayerAlpha)(int32_t playerId, int32_t alpha, int32_t fadeTime); /* alpha clamped to 0..255, fadeTime (ms) to 0..50000 */
    /* 182 */ int32_t (*GetPlayerAlpha)(int32_t playerId);
    /*
     * 183: slot 0 driver, 1..3 passenger; makeRoom exactly 1 takes a driver
     * out first; warp asks for the instant form. Returns 0 when the entry
     * request was accepted, and also when none was made (an id names
     * nothing, the seat does not exist on that vehicle, the driver's seat is
     * taken without makeRoom 1, the player is pending deletion); minus the
     * refusal code of message 163 when refused (-1 not spawned, -2 wrecked
     * or gone, -50 locked, -70 refused by a plugin, ...). The player is
     * seated, and OnPlayerEnterVehicle raised, once its client confirms from
     * the seat.
     */
    /* 183 */ int32_t (*PutPlayerInVehicle)(int32_t playerId, int32_t vehicleId, int32_t slot, int32_t makeRoom, int32_t warp);
    /* 184 */ int32_t (*RemovePlayerFromVehicle)(int32_t playerId); /* 0 also when the player is neither in nor entering a vehicle */
    /* 185 */ int32_t (*GetPlayerVehicleEntryState)(int32_t playerId); /* 0 none, 1 entering, 3 seated */
    /* 186 */ int32_t (*GetPlayerInVehicleSlot)(int32_t playerId); /* 0 driver, seat + 1 passenger; -1 on foot or no player */
    /* 187 */ int32_t (*GetPlayerVehicleId)(int32_t playerId); /* the vehicle entered or sat in; 0 for none */
    /*
     * Option flags (188 to 207): each setter changes one bit of the player's
     * option flags and, when it changes, tells the player (and its viewers
     * too for bit 4096); they act on a player pending deletion too. A new
     * player has bits 1, 2, 32, 64 and 4096 set, and bit 256 as entries 75
     * and 76 say.
     */
    /* 188 */ int32_t (*SetPlayerOptionFlag1)(int32_t playerId, int32_t on);
    /* 189 */ int32_t (*GetPlayerOptionFlag1)(int32_t playerId);
    /* 190 */ int32_t (*SetPlayerOptionFlag2)(int32_t playerId, int32_t on);
    /* 191 */ int32_t (*GetPlayerOptionFlag2)(int32_t playerId);
    /* 192 */ int32_t (*SetPlayerOptionFlag4)(int32_t playerId, int32_t on);
    /* 193 */ int32_t (*GetPlayerOptionFlag4)(int32_t playerId);
    /* 194 */ int32_t (*SetPlayerOptionFlag8)(int32_t playerId, int32_t on);
    /* 195 */ int32_t (*GetPlayerOptionFlag8)(int32_t playerId);
    /* 196 */ int32_t (*SetPlayerOptionFlag16)(int32_t playerId, int32_t on);
    /* 197 */ int32_t (*GetPlayerOptionFlag16)(int32_t playerId);
    /* 198 */ int32_t (*SetPlayerOptionFlag32)(int32_t playerId, int32_t on);
    /* 199 */ int32_t (*GetPlayerOptionFlag32)(int32_t playerId);
    /* 200 */ int32_t (*SetPlayerOptionFlag64)(int32_t playerId, int32_t on);
    /* 201 */ int32_t (*GetPlayerOptionFlag64)(int32_t playerId);
    /* 202 */ int32_t (*SetPlayerOptionFlag4096)(int32_t playerId, int32_t on);
    /* 203 */ int32_t (*GetPlayerOptionFlag4096)(int32_t playerId);
    /* 204 */ int32_t (*SetPlayerOptionFlag256)(int32_t playerId, int32_t on); /* inverted: on clears bit 256 */
    /* 205 */ int32_t (*GetPlayerOptionFlag256)(int32_t playerId); /* inverted: 1 while bit 256 is clear */
    /* 206 */ int32_t (*SetPlayerOptionFlag128)(int32_t playerId, int32_t on); /* on sets bit 128 */
    /* 207 */ int32_t (*GetPlayerOptionFlag128)(int32_t playerId); /* 1 while bit 128 is set */
    /* 208 */ int32_t (*GivePlayerWeapon)(int32_t playerId, int32_t weaponId, int32_t ammo); /* selected on the client */
    /* 209 */ int32_t (*SetPlayerWeapon)(int32_t playerId, int32_t weaponId, int32_t ammo); /* selected on the client */
    /* 210 */ int32_t (*GetPlayerWeapon)(int32_t playerId);
    /* 211 */ int32_t (*GetPlayerWeaponAmmo)(int32_t playerId);
    /* 212 */ int32_t (*SetPlayerWeaponSlot)(int32_t playerId, int32_t slot); /* a slot outside 0..9 is ignored */
    /* 213 */ int32_t (*GetPlayerWeaponSlot)(int32_t playerId);
    /* 214 */ int32_t (*GetPlayerWeaponAtSlot)(int32_t playerId, int32_t slot); /* 0 for a slot outside 0..9 */
    /* 215 */ int32_t (*GetPlayerAmmoAtSlot)(int32_t playerId, int32_t slot); /* 0 for a slot outside 0..9 */
    /* 216 */ int32_t (*RemovePlayerWeapon)(int32_t playerId, int32_t weaponId);
    /* 217 */ int32_t (*RemoveAllWeapons)(int32_t playerId);
    /* 218 */ int32_t (*SetPlayerCameraView)(int32_t playerId, float posX, float posY, float posZ, float lookX, float lookY, float lookZ);
    /* 219 */ int32_t (*ReleasePlayerCamera)(int32_t playerId);
    /* 220 */ int32_t (*IsPlayerCameraHeld)(int32_t playerId);
    /* 221 */ int32_t (*SendPlayerAction)(int32_t playerId, int32_t a, int32_t b);
    /* 222 */ int32_t (*SetPlayerPrivateByte)(int32_t playerId, int32_t value);
    /* 223 */ int32_t (*GetPlayerStandingOnVehicle)(int32_t playerId); /* -1 when none or no player */
    /* 224 */ int32_t (*GetPlayerStandingOnObject)(int32_t playerId); /* -1 when none or no player */
    /* 225 */ int32_t (*IsPlayerAway)(int32_t playerId);
    /* 226 */ int32_t (*GetPlayerSpectateTarget)(int32_t playerId); /* -1 when none; 0 when playerId names nobody (so check it first) */
    /* 227: a target that names nobody, is in another world or is the player itself clears it */
    /* 227 */ int32_t (*SetPlayerSpectateTarget)(int32_t playerId, int32_t targetId);

    /* Vehicles (288 to 298: handling rules) */
    /* 228: models 130..236 but 165, 180 and 181; colours 8 bits; 0 for another model or when all 1000 ids are taken */
    /* 228 */ int32_t (*CreateVehicle)(int32_t model, int32_t worldId, float x, float y, float z, float angle, int32_t colour1, int32_t colour2);
    /* 229 */ int32_t (*DeleteVehicle)(int32_t vehicleId); /* 1 when destroyed at once; 0 when deferred (see Deletion above) or no vehicle */
    /* 230 */ int32_t (*GetVehicleSyncer)(int32_t vehicleId); /* -1 when no vehicle or no syncer */
    /* 231 */ int32_t (*GetVehicleSyncType)(int32_t vehicleId); /* 0 none, 1 driver, 3 passenger, 4 proximity; -1 when no vehicle */
    /* 232 */ int32_t (*IsVehicleStreamedForPlayer)(int32_t vehicleId, int32_t playerId);
    /* 233 */ int32_t (*SetVehicleWorld)(int32_t vehicleId, int32_t worldId); /* low 16 bits; 0 becomes 1 */
    /* 234 */ int32_t (*GetVehicleWorld)(int32_t vehicleId); /* -1 when no vehicle */
    /* 235 */ int32_t (*GetVehicleModel)(int32_t vehicleId);
    /* 236: slot 0 driver, 1..8 passenger seat slot - 1; 255 empty; -1 bad slot or no vehicle */
    /* 236 */ int32_t (*GetVehicleOccupant)(int32_t vehicleId, int32_t slot);
    /* 237 */ int32_t (*RespawnVehicle)(int32_t vehicleId); /* OnVehicleRespawn follows in the vehicle's next pass */
    /* 238 */ int32_t (*SetVehicleSpecialFlags)(int32_t vehicleId, int32_t flags);
    /* 239 */ int32_t (*GetVehicleSpecialFlags)(int32_t vehicleId);
    /* 240 */ int32_t (*ExplodeVehicle)(int32_t vehicleId); /* nothing when already wrecked */
    /* 241 */ int32_t (*IsVehicleWrecked)(int32_t vehicleId);
    /* 242: removeOccupants non-zero ejects them first */
    /* 242 */ int32_t (*SetVehiclePosition)(int32_t vehicleId, float x, float y, float z, int32_t removeOccupants);
    /* 243 */ int32_t (*GetVehiclePosition)(int32_t vehicleId, float* x, float* y, float* z);
    /* 244 */ int32_t (*SetVehicleRotation)(int32_t vehicleId, float x, float y, float z, float w);
    /* 245 */ int32_t (*SetVehicleRotationEuler)(int32_t vehicleId, float x, float y, float z);
    /* 246 */ int32_t (*GetVehicleRotation)(int32_t vehicleId, float* x, float* y, float* z, float* w);
    /* 247 */ int32_t (*GetVehicleRotationEuler)(int32_t vehicleId, float* x, float* y, float* z);
    /* 248 to 259: the speed and turn-speed setters tell only the vehicle's syncer */
    /* 248 */ int32_t (*SetVehicleSpeed)(int32_t vehicleId, float x, float y, float z);
    /* 249 */ int32_t (*GetVehicleSpeed)(int32_t vehicleId, float* x, float* y, float* z);
    /* 250 */ int32_t (*AddVehicleSpeed)(int32_t vehicleId, float x, float y, float z);
    /* 251 */ int32_t (*SetVehicleRelSpeed)(int32_t vehicleId, float x, float y, float z);
    /* 252 */ int32_t (*GetVehicleRelSpeed)(int32_t vehicleId, float* x, float* y, float* z);
    /* 253 */ int32_t (*AddVehicleRelSpeed)(int32_t vehicleId, float x, float y, float z);
    /* 254 */ int32_t (*SetVehicleTurnSpeed)(int32_t vehicleId, float x, float y, float z);
    /* 255 */ int32_t (*GetVehicleTurnSpeed)(int32_t vehicleId, float* x, float* y, float* z);
    /* 256 */ int32_t (*AddVehicleTurnSpeed)(int32_t vehicleId, float x, float y, float z);
    /* 257 */ int32_t (*SetVehicleRelTurnSpeed)(int32_t vehicleId, float x, float y, float z);
    /* 258 */ int32_t (*GetVehicleRelTurnSpeed)(int32_t vehicleId, float* x, float* y, float* z);
    /* 259 */ int32_t (*AddVehicleRelTurnSpeed)(int32_t vehicleId, float x, float y, float z);
    /* 260 */ int32_t (*SetVehicleSpawnPosition)(int32_t vehicleId, float x, float y, float z);
    /* 261 */ int32_t (*GetVehicleSpawnPosition)(int32_t vehicleId, float* x, float* y, float* z, float* fourth); /* *fourth always receives 0.0 */
    /* 262 */ int32_t (*SetVehicleSpawnRotation)(int32_t vehicleId, float x, float y, float z, float w);
    /* 263 */ int32_t (*SetVehicleSpawnRotationEuler)(int32_t vehicleId, float x, float y, float z);
    /* 264 */ int32_t (*GetVehicleSpawnRotation)(int32_t vehicleId, float* x, float* y, float* z, float* w);
    /* 265 */ int32_t (*GetVehicleSpawnRotationEuler)(int32_t vehicleId, float* x, float* y, float* z);
    /* 266 */ int32_t (*SetVehicleIdleRespawnTimer)(int32_t vehicleId, uint32_t ms); /* 0 turns it off */
    /* 267 */ uint32_t (*GetVehicleIdleRespawnTimer)(int32_t vehicleId);
    /* 268 */ int32_t (*SetVehicleHealth)(int32_t vehicleId, float health);
    /* 269 */ float (*GetVehicleHealth)(int32_t vehicleId);
    /* 270 */ int32_t (*SetVehicleColour)(int32_t vehicleId, int32_t colour1, int32_t colour2);
    /* 271 */ int32_t (*GetVehicleColour)(int32_t vehicleId, int32_t* colour1, int32_t* colour2);
    /* 272: no message; entry requests to a locked vehicle are refused (50), but for models 136, 160, 166, 176, 178, 182 to 184, 190 to 193, 198, 202, 203, 214 and 223 */
    /* 272 */ int32_t (*SetVehicleLocked)(int32_t vehicleId, int32_t on);
    /* 273 */ int32_t (*GetVehicleLocked)(int32_t vehicleId);
    /* 274 */ int32_t (*SetVehiclePartStatus)(int32_t vehicleId, int32_t part, int32_t status);
    /* 275 */ int32_t (*GetVehiclePartStatus)(int32_t vehicleId, int32_t part);
    /* 276 */ int32_t (*SetVehicleHighPartStatus)(int32_t vehicleId, int32_t index, int32_t status);
    /* 277 */ int32_t (*GetVehicleHighPartStatus)(int32_t vehicleId, int32_t index);
    /* 278 */ int32_t (*SetVehicleDamageData)(int32_t vehicleId, uint32_t damage);
    /* 279 */ uint32_t (*GetVehicleDamageData)(int32_t vehicleId);
    /* 280 */ int32_t (*SetVehicleStatusFlag2)(int32_t vehicleId, int32_t on);
    /* 281 */ int32_t (*GetVehicleStatusFlag2)(int32_t vehicleId);
    /* 282 */ int32_t (*SetVehicleStatusFlag1)(int32_t vehicleId, int32_t on);
    /* 283 */ int32_t (*GetVehicleStatusFlag1)(int32_t vehicleId);
    /* 284 */ int32_t (*SetVehicleRadio)(int32_t vehicleId, int32_t station); /* capped at 30; acts on a vehicle pending deletion too */
    /* 285 */ int32_t (*GetVehicleRadio)(int32_t vehicleId); /* -1 when no vehicle */
    /* 286 */ int32_t (*SetVehicleRadioLocked)(int32_t vehicleId, int32_t on); /* acts on a vehicle pending deletion too */
    /* 287 */ int32_t (*GetVehicleRadioLocked)(int32_t vehicleId); /* -1 when no vehicle */
    /* 288 */ int32_t (*ResetAllVehicleHandling)(void);
    /* 289 */ int32_t (*IsModelHandlingRuleSet)(int32_t model, int32_t rule);
    /* 290: models 130..236, rules 1..33; 1 also when out of range (nothing stored) */
    /* 290 */ int32_t (*SetModelHandlingRule)(int32_t model, int32_t rule, double value);
    /* 291 */ double (*GetModelHandlingRule)(int32_t model, int32_t rule); /* the override, else the stock value */
    /* 292 */ int32_t (*ResetModelHandlingRule)(int32_t model, int32_t rule);
    /* 293 */ int32_t (*ResetModelHandling)(int32_t model);
    /* 294 */ int32_t (*IsVehicleHandlingRuleSet)(int32_t vehicleId, int32_t rule);
    /* 295 */ int32_t (*SetVehicleHandlingRule)(int32_t vehicleId, int32_t rule, double value); /* 1 also for a rule out of range (nothing stored) */
    /* 296 */ double (*GetVehicleHandlingRule)(int32_t vehicleId, int32_t rule); /* the vehicle's override, else its model's value */
    /* 297 */ int32_t (*ResetVehicleHandlingRule)(int32_t vehicleId, int32_t rule);
    /* 298 */ int32_t (*ResetVehicleHandling)(int32_t vehicleId);

    /* Pickups */
    /* 299: the lowest free id 0..1999, -1 when full */
    /* 299 */ int32_t (*CreatePickup)(int32_t model, int32_t worldId, int32_t quantity, float x, float y, float z, int32_t alpha, int32_t automatic);
    /* 300 */ int32_t (*DeletePickup)(int32_t pickupId); /* 1 when destroyed at once; 0 when deferred (see Deletion above) or no pickup */
    /* 301 */ int32_t (*IsPickupStreamedForPlayer)(int32_t pickupId, int32_t playerId);
    /* 302 */ int32_t (*SetPickupWorld)(int32_t pickupId, int32_t worldId);
    /* 303 */ int32_t (*GetPickupWorld)(int32_t pickupId); /* -1 when no pickup */
    /* 304 */ int32_t (*GetPickupAlpha)(int32_t pickupId);
    /* 305 */ int32_t (*SetPickupAlpha)(int32_t pickupId, int32_t alpha);
    /* 306 */ int32_t (*GetPickupAutomatic)(int32_t pickupId);
    /* 307 */ int32_t (*SetPickupAutomatic)(int32_t pickupId, int32_t on);
    /* 308 */ int32_t (*SetPickupAutoTimer)(int32_t pickupId, int32_t ms); /* a delay of 0 or below switches the timer off */
    /* 309 */ int32_t (*GetPickupAutoTimer)(int32_t pickupId); /* 0 when off; -1 when no pickup */
    /* 310 */ int32_t (*RefreshPickup)(int32_t pickupId); /* gives it a new key */
    /* 311 */ int32_t (*GetPickupPosition)(int32_t pickupId, float* x, float* y, float* z);
    /* 312 */ int32_t (*SetPickupPosition)(int32_t pickupId, float x, float y, float z);
    /* 313 */ int32_t (*GetPickupModel)(int32_t pickupId);
    /* 314 */ int32_t (*GetPickupQuantity)(int32_t pickupId);

    /* Objects */
    /* 315 */ int32_t (*CreateObject)(int32_t model, int32_t worldId, float x, float y, float z, int32_t alpha); /* the lowest free id 0..2999, -1 when full */
    /* 316 */ int32_t (*DeleteObject)(int32_t objectId); /* 1 when destroyed at once; 0 when deferred (see Deletion above) or no object */
    /* 317 */ int32_t (*IsObjectStreamedForPlayer)(int32_t objectId, int32_t playerId);
    /* 318 */ int32_t (*GetObjectModel)(int32_t objectId);
    /* 319 */ int32_t (*SetObjectWorld)(int32_t objectId, int32_t worldId);
    /* 320 */ int32_t (*GetObjectWorld)(int32_t objectId); /* -1 when no object */
    /* 321 */ int32_t (*SetObjectAlpha)(int32_t objectId, int32_t alpha, int32_t fadeTime); /* the fade time is sent, not stored */
    /* 322 */ int32_t (*GetObjectAlpha)(int32_t objectId);
    /* 323 */ int32_t (*MoveObjectTo)(int32_t objectId, float x, float y, float z, int32_t time); /* time in ms: 0 or below moves at once; capped at 65535 */
    /* 324 */ int32_t (*MoveObjectBy)(int32_t objectId, float dx, float dy, float dz, int32_t time); /* relative to a running move's target; time as entry 323 */
    /* 325 */ int32_t (*SetObjectPosition)(int32_t objectId, float x, float y, float z);
    /* 326 */ int32_t (*GetObjectPosition)(int32_t objectId, float* x, float* y, float* z);
    /* 327 */ int32_t (*RotateObjectTo)(int32_t objectId, float x, float y, float z, float w, int32_t time); /* time as entry 323 */
    /* 328 */ int32_t (*RotateObjectToEuler)(int32_t objectId, float x, float y, float z, int32_t time);
    /* 329 */ int32_t (*RotateObjectBy)(int32_t objectId, float x, float y, float z, float w, int32_t time); /* time as entry 323 */
    /* 330 */ int32_t (*RotateObjectByEuler)(int32_t objectId, float x, float y, float z, int32_t time);
    /* 331 */ int32_t (*GetObjectRotation)(int32_t objectId, float* x, float* y, float* z, float* w);
    /* 332 */ int32_t (*GetObjectRotationEuler)(int32_t objectId, float* x, float* y, float* z);
    /* 333 */ int32_t (*SetObjectShotReportEnabled)(int32_t objectId, int32_t on); /* tells clients whether to report; the server raises OnObjectShot for every report whatever it says */
    /* 334 */ int32_t (*IsObjectShotReportEnabled)(int32_t objectId);
    /* 335 */ int32_t (*SetObjectBumpReportEnabled)(int32_t objectId, int32_t on); /* tells clients whether to report; the server raises OnObjectBump for every report whatever it says */
    /* 336 */ int32_t (*IsObjectBumpReportEnabled)(int32_t objectId);

    /* Server settings: vehicle respawn height */
    /* 337 */ int32_t (*SetVehiclesForcedRespawnHeight)(float height);
    /* 338 */ float (*GetVehiclesForcedRespawnHeight)(void);

    /* Players: name change */
    /* 339 */ int32_t (*SetPlayerName)(int32_t playerId, const char* name); /* 1 when valid, free, stored and sent; acts on a player pending deletion too */
} ServerFunctionTable;

/* The one function every plugin library exports. */
typedef uint32_t (*ZelkPluginInitFunc)(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info);
ZELK_PLUGIN_EXPORT uint32_t ZelkPluginInit(ServerFunctionTable* functions, PluginCallbackTable* callbacks, PluginInfoRecord* info);

/* The layouts above are a binary interface: hold them at compile time. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
#ifdef __cplusplus
#define ZELK_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define ZELK_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif
/* The slot width: a pointer, 4 bytes on 32-bit platforms. */
#define ZELK_SLOT sizeof(void*)

ZELK_STATIC_ASSERT(sizeof(PluginInfoRecord) == 44, "PluginInfoRecord is 44 bytes");
ZELK_STATIC_ASSERT(offsetof(PluginInfoRecord, pluginId) == 4, "PluginInfoRecord.pluginId at 4");
ZELK_STATIC_ASSERT(offsetof(PluginInfoRecord, name) == 8, "PluginInfoRecord.name at 8");
ZELK_STATIC_ASSERT(offsetof(PluginInfoRecord, reserved) == 40, "PluginInfoRecord.reserved at 40");

ZELK_STATIC_ASSERT(sizeof(ServerSettings) == 144, "ServerSettings is 144 bytes");
ZELK_STATIC_ASSERT(offsetof(ServerSettings, serverName) == 4, "ServerSettings.serverName at 4");
ZELK_STATIC_ASSERT(offsetof(ServerSettings, maxPlayers) == 132, "ServerSettings.maxPlayers at 132");
ZELK_STATIC_ASSERT(offsetof(ServerSettings, port) == 136, "ServerSettings.port at 136");
ZELK_STATIC_ASSERT(offsetof(ServerSettings, flags) == 140, "ServerSettings.flags at 140");

ZELK_STATIC_ASSERT(sizeof(PluginCallbackTable) == (ZELK_CALLBACK_COUNT + 1) * ZELK_SLOT, "PluginCallbackTable: size word and 36 slots");
ZELK_STATIC_ASSERT(sizeof(void*) != 4 || sizeof(PluginCallbackTable) == 148, "PluginCallbackTable is 148 bytes on 32-bit");
ZELK_STATIC_ASSERT(offsetof(PluginCallbackTable, OnServerInitialise) == 1 * ZELK_SLOT, "slot 1");
ZELK_STATIC_ASSERT(offsetof(PluginCallbackTable, OnPickupPickedUp) == 17 * ZELK_SLOT, "slot 17");
ZELK_STATIC_ASSERT(offsetof(PluginCallbackTable, Reserved18) == 18 * ZELK_SLOT, "slot 18");
ZELK_STATIC_ASSERT(offsetof(PluginCallbackTable, OnPluginCommand) == 27 * ZELK_SLOT, "slot 27");
ZELK_STATIC_ASSERT(offsetof(PluginCallbackTable, OnServerPerformanceReport) == 35 * ZELK_SLOT, "slot 35");
ZELK_STATIC_ASSERT(offsetof(PluginCallbackTable, OnPlayerNameChange) == 36 * ZELK_SLOT, "slot 36");

ZELK_STATIC_ASSERT(sizeof(ServerFunctionTable) == (ZELK_FUNCTION_COUNT + 1) * ZELK_SLOT, "ServerFunctionTable: size word and 339 entries");
ZELK_STATIC_ASSERT(sizeof(void*) != 4 || sizeof(ServerFunctionTable) == 1360, "ServerFunctionTable is 1360 bytes on 32-bit");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, GetServerVersion) == 1 * ZELK_SLOT, "entry 1");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, SendGameMessage) == 12 * ZELK_SLOT, "entry 12");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, SetServerName) == 13 * ZELK_SLOT, "entry 13");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, GetPlayerOptionFlag256OffByDefault) == 76 * ZELK_SLOT, "entry 76");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, CreateExplosion) == 77 * ZELK_SLOT, "entry 77");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, AddPlayerClass) == 125 * ZELK_SLOT, "entry 125");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, IsPlayerAdmin) == 129 * ZELK_SLOT, "entry 129");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, GetPlayerUID) == 167 * ZELK_SLOT, "entry 167");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, SetPlayerSpectateTarget) == 227 * ZELK_SLOT, "entry 227");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, CreateVehicle) == 228 * ZELK_SLOT, "entry 228");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, ResetAllVehicleHandling) == 288 * ZELK_SLOT, "entry 288");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, CreatePickup) == 299 * ZELK_SLOT, "entry 299");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, CreateObject) == 315 * ZELK_SLOT, "entry 315");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, SetVehiclesForcedRespawnHeight) == 337 * ZELK_SLOT, "entry 337");
ZELK_STATIC_ASSERT(offsetof(ServerFunctionTable, SetPlayerName) == 339 * ZELK_SLOT, "entry 339");

#undef ZELK_SLOT
#undef ZELK_STATIC_ASSERT
#endif

#ifdef __cplusplus
}
#endif

#endif /* ZELKPLUGIN_H */
