// CServer: the one server object. Its construction is the whole start-up, its
// Process is one frame, its destruction the shutdown. It keeps the settings
// read from "server.cfg", the per-slot connection state with its join
// deadline, the world and class data, the profiler and the frame's tick.
#pragma once

#include "core/PlayerClass.h"
#include "core/Vector.h"
#include "net/CAdminLoginLimit.h"
#include "shared/Types.h"

struct QuerySnapshot;
class CPlayer;
class CPlayerPool;
class CRadioStreamList;
class CPickupPool;
class CObjectPool;
class CStreamer;
class CVehicle;
class CVehiclePool;

class CServer
{
public:
    static constexpr u32 MAX_CONNECTIONS = 100;
    static constexpr i32 MAX_PLAYER_CLASSES = 50;
    static constexpr u32 PROFILER_SLOTS = 10;
    // Slots handed to plugins in the performance report.
    static constexpr u32 PROFILER_REPORTED_SLOTS = 8;
    static constexpr u32 JOIN_TIMEOUT_MS = 2500;
    static constexpr u32 JOIN_SWEEP_INTERVAL_MS = 100;
    static constexpr u32 PERFORMANCE_REPORT_INTERVAL_MS = 30000;
    // Half-widths of the player-grid squares that area effects reach.
    static constexpr f32 EXPLOSION_RANGE = 150.0f;
    static constexpr f32 POINT_EVENT_RANGE = 200.0f;

    enum EProfilerSlot : u32
    {
        PROFILE_STREAMING = 0,
        PROFILE_VEHICLE_PROXIMITY = 1,
        PROFILE_PLAYERS = 2,
        PROFILE_VEHICLES = 3,
        PROFILE_PICKUPS = 4,
        PROFILE_OBJECTS = 5,
        PROFILE_PACKETS = 6,
        PROFILE_PLUGIN_FRAME = 7,
    };

    enum EConnectionState : u8
    {
        CONNECTION_NONE = 0,
        CONNECTION_AWAITING_JOIN = 1,
        CONNECTION_JOINED = 2,
    };

    CServer();
    ~CServer();

    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    void Process();

    // The frame's tick cache.
    void UpdateTicks();
    u32 GetTicks() const { return m_nTickCache; }
    static u64 GetTimeUS();

    // Profiler.
    void AddProfileTime(u32 nSlot, u64 nMicroseconds);
    const u64* GetProfileCounters() const { return m_nProfiler; }
    static const char* const* GetProfilerNames();

    // Removing a connection slot's client.
    void KickPlayer(u32 nSlot, bool bSilent);
    void BanPlayer(u32 nSlot);

    void SetConnectionState(i32 nSlot, u8 nState);
    u8 GetConnectionState(i32 nSlot) const;
    // The tick before which a slot in state 1 must send its join request.
    void SetJoinDeadline(i32 nSlot, u32 nTick);
    u32 GetJoinDeadline(i32 nSlot) const;

    void SetRunning(u8 bRunning) { m_bRunning = bRunning; }
    u8 IsRunning() const { return m_bRunning; }

    // Configuration (CServerConfig.cpp).
    void ReadConfig(const char* szPath);
    void ParseConfigLine(const char* szLine);

    i32 GetMaxPlayers() const { return m_nMaxPlayers; }
    void SetMaxPlayers(i32 nMaxPlayers);
    i32 GetPort() const { return m_nPort; }
    void SetPassword(const char* szPassword);
    void GetPassword(char* szBuffer, i32 nSize) const;
    bool IsPassworded() const { return m_szPassword[0] != '\0'; }
    void SetMapName(const char* szMapName);
    void GetMapName(char* szBuffer, i32 nSize) const;
    void SetGameMode(const char* szGameMode);
    void GetGameMode(char* szBuffer, i32 nSize) const;
    void SetAdminPassword(const char* szAdminPassword);
    void GetAdminPassword(char* szBuffer, i32 nSize) const;
    void GetServerName(char* szBuffer, i32 nSize) const;
    void GetBindHost(char* szBuffer, i32 nSize) const;
    void GetPlugins(char* szBuffer, i32 nSize) const;
    const char* GetVersion() const { return m_szVersion; }
    void SetVersion(const char* szVersion);
    void SetVehicleRespawnHeight(f32 fHeight) { m_fVehicleRespawnHeight = fHeight; }
    f32 GetVehicleRespawnHeight() const { return m_fVehicleRespawnHeight; }

    // Ban list file (CServerBanList.cpp).
    void BanIP(const char* szAddress);
    // True once neither the network nor the list holds the address.
    bool UnbanIP(const char* szAddress);
    bool IsBanned(const char* szAddress) const;
    void LoadBanList();

    // The owned pools (players so far).
    CPlayerPool* GetPlayerPool() const { return m_pPlayerPool; }
    CStreamer* GetStreamer() const { return m_pStreamer; }
    // The vehicle pool; see CVehiclePool::IsDeletingAll for shutdown.
    CVehiclePool* GetVehiclePool() const { return m_pVehiclePool; }
    CRadioStreamList* GetRadioStreamList() const { return m_pRadioStreamList; }
    CPickupPool* GetPickupPool() const { return m_pPickupPool; }
    CObjectPool* GetObjectPool() const { return m_pObjectPool; }

    // World settings and their messages (CServerWorld.cpp).
    static void ClampPosition(CVector& v);
    bool IsOptionSet(u32 nMask) const { return (m_Options.nOptionFlags & nMask) != 0; }
    void SetOption(u32 nMask, bool bOn);
    u32 GetOptionFlags() const { return m_Options.nOptionFlags; }
    // IsOptionSet and SetOption with their fixed masks.
    bool IsOptionSet1() const { return IsOptionSet(1); }
    bool IsOptionSet2() const { return IsOptionSet(2); }
    bool IsOptionSet4() const { return IsOptionSet(4); }
    bool IsOptionSet8() const { return IsOptionSet(8); }
    bool IsOptionSet16() const { return IsOptionSet(16); }
    bool IsOptionSet32() const { return IsOptionSet(32); }
    bool IsOptionSet64() const { return IsOptionSet(64); }
    bool IsOptionSet128() const { return IsOptionSet(128); }
    bool IsOptionSet256() const { return IsOptionSet(256); }
    bool IsOptionSet512() const { return IsOptionSet(512); }
    bool IsOptionSet1024() const { return IsOptionSet(1024); }
    bool IsOptionSet2048() const { return IsOptionSet(2048); }
    bool IsOptionSet4096() const { return IsOptionSet(4096); }
    bool IsOptionSet8192() const { return IsOptionSet(8192); }
    void SetOption1(bool bOn) { SetOption(1, bOn); }
    void SetOption2(bool bOn) { SetOption(2, bOn); }
    void SetOption4(bool bOn) { SetOption(4, bOn); }
    void SetOption8(bool bOn) { SetOption(8, bOn); }
    void SetOption16(bool bOn) { SetOption(16, bOn); }
    void SetOption32(bool bOn) { SetOption(32, bOn); }
    void SetOption64(bool bOn) { SetOption(64, bOn); }
    void SetOption128(bool bOn) { SetOption(128, bOn); }
    void SetOption256(bool bOn) { SetOption(256, bOn); }
    void SetOption512(bool bOn) { SetOption(512, bOn); }
    void SetOption1024(bool bOn) { SetOption(1024, bOn); }
    void SetOption2048(bool bOn) { SetOption(2048, bOn); }
    void SetOption4096(bool bOn) { SetOption(4096, bOn); }
    void SetOption8192(bool bOn) { SetOption(8192, bOn); }
    // The world float settings 1 to 4 by index, and their named forms.
    void SetWorldFloatSetting(u32 nIndex, f32 fValue);
    f32 GetWorldFloatSetting(u32 nIndex) const;
    void SetWorldFloatSetting1(f32 fValue) { SetWorldFloatSetting(1, fValue); }
    void SetWorldFloatSetting2(f32 fValue) { SetWorldFloatSetting(2, fValue); }
    void SetWorldFloatSetting3(f32 fValue) { SetWorldFloatSetting(3, fValue); }
    void SetWorldFloatSetting4(f32 fValue) { SetWorldFloatSetting(4, fValue); }
    f32 GetWorldFloatSetting1() const { return GetWorldFloatSetting(1); }
    f32 GetWorldFloatSetting2() const { return GetWorldFloatSetting(2); }
    f32 GetWorldFloatSetting3() const { return GetWorldFloatSetting(3); }
    f32 GetWorldFloatSetting4() const { return GetWorldFloatSetting(4); }
    void SetWorldByteSetting(u8 nValue);
    u8 GetWorldByteSetting() const { return m_Options.nWorldByte; }
    void SendOptions(CPlayer* pPlayer);
    void SetTimeRate(u32 nRate);
    u32 GetTimeRate() const { return m_nTimeRate; }
    void SetHour(u8 nHour);
    u8 GetHour() const { return m_TimeBlock.nHour; }
    void SetMinute(u8 nMinute);
    u8 GetMinute() const { return m_TimeBlock.nMinute; }
    void SetTimeByteSetting(u8 nValue);
    u8 GetTimeByteSetting() const { return m_TimeBlock.nTimeByteSetting; }
    void UpdateClock();
    void SendTime(CPlayer* pPlayer);
    void SetSevenValueSettings(const u32* pValues);
    void GetSevenValueSettings(u32* pValues) const;
    void SendSevenValueSettings(CPlayer* pPlayer);
    void SetServerName(const char* szName);
    void SetWorldBounds(f32 fMaxX, f32 fMinX, f32 fMaxY, f32 fMinY);
    void GetWorldBounds(f32& fMaxX, f32& fMinX, f32& fMaxY, f32& fMinY) const;
    void SetSpawnPlayerPosition(f32 x, f32 y, f32 z);
    void SetSpawnCameraPosition(f32 x, f32 y, f32 z);
    void SetSpawnCameraLookAt(f32 x, f32 y, f32 z);
    const CVector& GetSpawnPlayerPosition() const { return m_vSpawnPlayerPosition; }
    const CVector& GetSpawnCameraPosition() const { return m_vSpawnCameraPosition; }
    const CVector& GetSpawnCameraLookAt() const { return m_vSpawnCameraLookAt; }
    void SetPlayerOption256Default(u8 nOn) { m_bPlayerOption256Default = nOn; }
    u8 GetPlayerOption256Default() const { return m_bPlayerOption256Default; }
    void SendJoinInfo(CPlayer* pPlayer);

    // Area effects: every player of the player grid's square around the
    // point that can see the world (CServerWorld.cpp).
    void CreateExplosion(u32 nWorld, u32 nType, f32 x, f32 y, f32 z, i32 nResponsiblePlayer, u32 nFlag);
    void CreateExplosionAtVehicle(CVehicle* pVehicle, u32 nType, f32 fOffsetX, f32 fOffsetY, f32 fOffsetZ, i32 nResponsiblePlayer);
    void SendPointEvent(u32 nWorld, u32 nEventId, f32 x, f32 y, f32 z);

    // Player classes (CServerClasses.cpp).
    i32 AddPlayerClass(const PlayerClass& cls);
    i32 GetPlayerClassCount() const { return m_nClassCount; }
    const PlayerClass* GetPlayerClass(i32 nIndex) const;
    void SetUseClasses(u8 nOn) { m_bUseClasses = nOn; }
    u8 GetUseClasses() const { return m_bUseClasses; }

    // Server chat lines and client messages (ChatLines.cpp).
    void SendDeathMessage(CPlayer* pPlayer, CPlayer* pKiller, i32 nReason, i32 nBodyPart);
    void SendConnectMessage(CPlayer* pPlayer);
    void SendDisconnectMessage(CPlayer* pPlayer, u8 nReason);
    void SetDeathMessages(u8 nOn) { m_bDeathLines = nOn; }
    u8 GetDeathMessages() const { return m_bDeathLines; }
    void SetJoinMessages(u8 nOn) { m_bJoinLines = nOn; }
    u8 GetJoinMessages() const { return m_bJoinLines; }
    void SendClientMessage(CPlayer* pPlayer, u32 nColour, const char* szText);
    void SendGameMessage(CPlayer* pPlayer, u32 nType, const char* szText);

    // Wrong administrator passwords counted per address (ClientCommandHandlers.cpp).
    CAdminLoginLimit& GetAdminLoginLimit() { return m_AdminLoginLimit; }

    // The values the server-query responder answers with, as of now.
    void FillQuerySnapshot(QuerySnapshot& snapshot) const;
    // Something the query answers with has changed (a player joined, left or
    // was renamed, or a setting the query shows): the frame's last step
    // publishes a fresh snapshot. Every other frame leaves it as it is.
    void MarkQuerySnapshotStale() { m_bQuerySnapshotStale = 1; }

private:
    void SweepSilentConnections();

    // What a line does to the plugins setting, for ReadConfig to report.
    struct SPluginsCut
    {
        // The line set the plugins setting.
        bool bStored = false;
        // The names of the value that the setting has no room for, inside
        // the line (a name the limit falls in is dropped whole).
        const char* pDropped = nullptr;
        u32 nDropped = 0;
    };
    void ApplyConfigLine(const char* szLine, SPluginsCut& cut);

    // Settings.
    i32 m_nMaxPlayers;
    i32 m_nPort;
    char m_szPassword[64];
    char m_szServerName[64];
    char m_szMapName[64];
    char m_szGameMode[64];
    char m_szAdminPassword[64];
    char m_szPlugins[256];
    char m_szBindHost[64];
    // The plugins setting ends in the head of a longer name: not loaded.
    u8 m_bPluginsCutInName;

    u8 m_bRunning;

    // The owned pools, the streamer and the radio stream list.
    CPlayerPool* m_pPlayerPool = nullptr;
    CVehiclePool* m_pVehiclePool = nullptr;
    CStreamer* m_pStreamer = nullptr;
    CRadioStreamList* m_pRadioStreamList = nullptr;
    CPickupPool* m_pPickupPool = nullptr;
    CObjectPool* m_pObjectPool = nullptr;

    u8 m_nConnectionState[MAX_CONNECTIONS];
    u32 m_nJoinDeadline[MAX_CONNECTIONS];
    u32 m_nLastJoinSweep;

    // Player classes.
    u8 m_bUseClasses;
    i32 m_nClassCount;
    PlayerClass m_Classes[MAX_PLAYER_CLASSES];

    // World and game settings.
    f32 m_fWorldBounds[4]; // max x, min x, max y, min y
    f32 m_fVehicleRespawnHeight;
    u8 m_bDeathLines;
    u8 m_bJoinLines;
    u8 m_bPlayerOption256Default;
#pragma pack(push, 1)
    struct TimeBlock
    {
        u8 nTimeByteSetting;
        u8 nHour;
        u8 nMinute;
        u16 nTimeRate;
    } m_TimeBlock;
#pragma pack(pop)
    u32 m_nTimeRate;
    u32 m_nClockBaseTick;
    u32 m_nLastTimeBroadcast;

    CAdminLoginLimit m_AdminLoginLimit;

    u64 m_nProfiler[PROFILER_SLOTS];
    u32 m_nLastPerformanceReport;
    u32 m_nTickCache;

#pragma pack(push, 1)
    struct OptionsBlock
    {
        u32 nOptionFlags;
        f32 fWorldFloatSettings[4];
        u8 nWorldByte;
    } m_Options;
    struct SevenValueBlock
    {
        u32 nValue1;
        u32 nValue2;
        f32 fValue3;
        f32 fValue4;
        u32 nValue5;
        u32 nValue6;
        u32 nValue7;
    } m_SevenValues;
#pragma pack(pop)
    // The three blocks are message payloads as they stand.
    static_assert(sizeof(TimeBlock) == 5 && sizeof(OptionsBlock) == 21 && sizeof(SevenValueBlock) == 28);

    char m_szVersion[12];

    CVector m_vSpawnPlayerPosition;
    CVector m_vSpawnCameraPosition;
    CVector m_vSpawnCameraLookAt;

    // Set by MarkQuerySnapshotStale, cleared when the frame publishes.
    u8 m_bQuerySnapshotStale = 1;
};

// A dotted IPv4 address (octets 0..255 or the wildcard "*"), the only form
// the ban list takes (CServerBanList.cpp).
bool IsBanAddress(const char* szAddress);

// Seconds since the previous call from the high-resolution counter; the first
// call returns about 0.
f32 GetFrameDeltaSeconds();

extern CServer* g_pServer;
