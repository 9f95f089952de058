// CServer: construction (the start-up), one frame, destruction (the shutdown),
// the tick cache, the profiler, kicks and bans of a connection slot, and the
// connection state of each slot.
#include "core/CServer.h"

#include "core/Log.h"
#include "core/ServerMain.h"
#include "net/MessageHandlers.h"
#include "net/QuerySnapshot.h"
#include "platform/Clock.h"
#include "entities/CVehiclePool.h"
#include "players/CPlayerPool.h"
#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "streaming/CKeyBinds.h"
#include "streaming/CRadioStreamList.h"
#include "streaming/CStreamer.h"
#include "shared/network/CNetwork.h"
#include "net/FileHandlers.h"
#include "store/CCustomWeapons.h"
#include "store/CServerFileList.h"
#include "store/CWeaponDataOverrides.h"

#include "GetTime.h"

#include <cstdio>
#include <cstring>

CServer* g_pServer = nullptr;

namespace
{
// Handed to plugins with the performance report: one constant table.
const char* const g_szProfilerNames[CServer::PROFILER_SLOTS] = {
    "Streaming",
    "Vehicle proximity checks",
    "Processing players",
    "Processing vehicles",
    "Processing pickups",
    "Processing objects",
    "Packet processing",
    "Plugin frame event",
    "unused",
    "unused",
};

// The port fits the socket layer's 16 bits; anything else cannot be bound.
bool IsUsablePort(i32 nPort)
{
    return nPort >= 1 && nPort <= 65535;
}
} // namespace

/*
==================
GetFrameDeltaSeconds

Its own state: the first call takes the counter as the previous value and so
returns about 0.
==================
*/
f32 GetFrameDeltaSeconds()
{
    static u64 s_nFrequency = 0;
    static u64 s_nPrevious = 0;
    if (s_nFrequency == 0)
    {
        s_nFrequency = Platform::GetHighResFrequency();
        s_nPrevious = Platform::GetHighResCounter();
    }
    const u64 nNow = Platform::GetHighResCounter();
    const f32 fDelta = static_cast<f32>(static_cast<f64>(nNow - s_nPrevious) / static_cast<f64>(s_nFrequency));
    s_nPrevious = nNow;
    return fDelta;
}

/*
==================
CServer::CServer

The whole start-up, in its fixed order.
==================
*/
CServer::CServer()
{
    // 1. Built-in defaults.
    // Packed records: zeroed by bytes, never through a misaligned vector.
    std::memset(m_Classes, 0, sizeof(m_Classes));
    m_bUseClasses = 1;
    m_nClassCount = 0;
    CopyString(m_szVersion, "04pb400", sizeof(m_szVersion));
    std::memset(m_nConnectionState, 0, sizeof(m_nConnectionState));
    std::memset(m_nJoinDeadline, 0, sizeof(m_nJoinDeadline));
    m_nLastJoinSweep = 0;
    m_vSpawnPlayerPosition = CVector(475.755f, -1717.149f, 63.102f);
    m_vSpawnCameraPosition = CVector(477.508f, -1720.071f, 65.049f);
    m_vSpawnCameraLookAt = m_vSpawnPlayerPosition;
    m_Options.nOptionFlags = 0x2620;
    m_Options.nWorldByte = 0;
    m_Options.fWorldFloatSettings[0] = 0.008f;
    m_Options.fWorldFloatSettings[1] = 1.0f;
    m_Options.fWorldFloatSettings[2] = 6.0f;
    m_Options.fWorldFloatSettings[3] = 10000.0f;
    m_TimeBlock.nTimeByteSetting = 1;
    m_TimeBlock.nHour = 12;
    m_TimeBlock.nMinute = 0;
    m_TimeBlock.nTimeRate = 0;
    m_SevenValues = {4096, 2048, 2.0f, 3.0f, 0xC8C8C8, 4000, 2000};
    m_bDeathLines = 1;
    m_bJoinLines = 1;
    m_bPlayerOption256Default = 0;
    m_fWorldBounds[0] = 1550.0f;
    m_fWorldBounds[1] = -2350.0f;
    m_fWorldBounds[2] = 1950.0f;
    m_fWorldBounds[3] = -1950.0f;
    m_fVehicleRespawnHeight = 200.0f;
    UpdateTicks();
    m_nTimeRate = 0;
    m_nClockBaseTick = m_nTickCache;
    m_nLastTimeBroadcast = 0;
    m_nMaxPlayers = 50;
    m_nPort = 8192;
    m_szPassword[0] = '\0';
    CopyString(m_szServerName, "Zelk Server", sizeof(m_szServerName));
    CopyString(m_szMapName, "Palmora", sizeof(m_szMapName));
    CopyString(m_szGameMode, "Default", sizeof(m_szGameMode));
    // No built-in administrator password: while empty, log-ins are refused.
    m_szAdminPassword[0] = '\0';
    m_szPlugins[0] = '\0';
    m_bPluginsCutInName = 0;
    m_szBindHost[0] = '\0';
    m_bRunning = 0;
    std::memset(m_nProfiler, 0, sizeof(m_nProfiler));
    m_nLastPerformanceReport = 0;

    // 2. The configuration file.
    ReadConfig("server.cfg");

    // 3. The plugins named in the configuration; their init entries run
    // now, while g_pServer is still null.
    if (g_pPluginManager)
        g_pPluginManager->LoadConfiguredPlugins(m_szPlugins, m_bPluginsCutInName != 0);
    // 4. The key binds: no network yet, so nobody is told.
    CKeyBinds::RemoveAll();
    // 5. The store catalogue and the custom weapon definitions read from it.
    // A server made anew in the same process starts from its own store.
    delete g_pServerFileList;
    g_pServerFileList = new CServerFileList("./store");
    CCustomWeapons::Load(*g_pServerFileList);
    CWeaponDataOverrides::Clear();
    ResetFilePushes();

    // 6. The query responder answers from the snapshot as soon as the socket
    // is open, so it is filled first.
    QuerySnapshot snapshot;
    FillQuerySnapshot(snapshot);
    PublishQuerySnapshot(snapshot);
    m_bQuerySnapshotStale = 0;

    // A port or bind address that no socket can take fails here, on the
    // road of a port in use, with a line that says why.
    g_pNetwork = new CNetwork();
    bool bUsable = true;
    if (!IsUsablePort(m_nPort))
    {
        LogPrintf("Error: 'port' in config must be 1 to 65535, not %d", m_nPort);
        bUsable = false;
    }
    char szBindAddress[CNetwork::BIND_ADDRESS_SIZE];
    if (!CNetwork::ReadBindAddress(m_szBindHost, szBindAddress))
    {
        LogPrintf("Error: 'bindhost' in config must be a dotted IPv4 address, not '%s'", m_szBindHost);
        bUsable = false;
    }
    if (!bUsable ||
        !g_pNetwork->StartServer(static_cast<u32>(m_nMaxPlayers), static_cast<u16>(m_nPort), m_szPassword, m_szBindHost))
    {
        LogPrintf("Unable to start server on host: %s port: %d. Port in use?", m_szBindHost, m_nPort);
        CloseFilesAndExit(1);
    }

    // 7. The ban list file.
    LoadBanList();

    // 8. The client message handlers.
    RegisterMessageHandlers(g_pNetwork);

    // 9. The player, vehicle, pickup and object pools and the radio stream
    // list are created here.
    m_pPlayerPool = new CPlayerPool();
    m_pVehiclePool = new CVehiclePool();
    m_pPickupPool = new CPickupPool();
    m_pObjectPool = new CObjectPool();
    m_pRadioStreamList = new CRadioStreamList();

    // 10. Console only.
    std::printf("** Started Zelk 0.4 Server **\n");
    std::printf(" Port: %d\n Max players: %d\n\n", m_nPort, m_nMaxPlayers);

    // 11. The profiler starts from here.
    std::memset(m_nProfiler, 0, sizeof(m_nProfiler));
    m_nLastPerformanceReport = Platform::GetTickCount();

    // 12. The streamer, with player and proximity rounds of 1000 ms.
    m_pStreamer = new CStreamer(1000, 1000);

    // 13.
    m_bRunning = 1;
}

/*
==================
CServer::~CServer

The shutdown: the entities and their pools go first (pickups, objects,
vehicles, players), then the streamer and the radio stream list, last the
network.
==================
*/
CServer::~CServer()
{
    std::printf("** Shutting down server **\n");

    // Pickups, then objects: their destruction events find no pool of their
    // kind from the moment each DeleteAll begins.
    if (m_pPickupPool)
    {
        m_pPickupPool->DeleteAll();
        delete m_pPickupPool;
        m_pPickupPool = nullptr;
    }
    if (m_pObjectPool)
    {
        m_pObjectPool->DeleteAll();
        delete m_pObjectPool;
        m_pObjectPool = nullptr;
    }

    // Every vehicle goes, then every player leaves with reason 0; their
    // events still reach the plugins. The vehicle entries find no pool once
    // its destruction has begun.
    if (m_pVehiclePool)
        m_pVehiclePool->DeleteAll();
    if (m_pPlayerPool)
        m_pPlayerPool->DeleteAll();
    delete m_pVehiclePool;
    m_pVehiclePool = nullptr;
    delete m_pPlayerPool;
    m_pPlayerPool = nullptr;

    delete m_pStreamer;
    m_pStreamer = nullptr;
    delete m_pRadioStreamList;
    m_pRadioStreamList = nullptr;

    delete g_pNetwork;
    g_pNetwork = nullptr;
}

/*
==================
CServer::Process

One frame. Every tick comparison is wrap-safe unsigned arithmetic: "more than
n ms have passed" is now - last > n.
==================
*/
void CServer::Process()
{
    const f32 fDeltaSeconds = GetFrameDeltaSeconds();
    UpdateTicks();
    const u32 nNow = m_nTickCache;

    u64 nStart = GetTimeUS();
    if (g_pNetwork)
        g_pNetwork->Process();
    AddProfileTime(PROFILE_PACKETS, GetTimeUS() - nStart);

    if (nNow - m_nLastPerformanceReport > PERFORMANCE_REPORT_INTERVAL_MS)
    {
        if (g_pPluginManager)
            g_pPluginManager->OnServerPerformanceReport(static_cast<i32>(PROFILER_REPORTED_SLOTS), GetProfilerNames(), m_nProfiler);
        std::memset(m_nProfiler, 0, sizeof(m_nProfiler));
        m_nLastPerformanceReport = nNow;
    }

    if (nNow - m_nLastJoinSweep > JOIN_SWEEP_INTERVAL_MS)
        SweepSilentConnections();

    if (m_bRunning)
    {
        nStart = GetTimeUS();
        m_pPlayerPool->Process();
        AddProfileTime(PROFILE_PLAYERS, GetTimeUS() - nStart);
        nStart = GetTimeUS();
        m_pVehiclePool->Process();
        AddProfileTime(PROFILE_VEHICLES, GetTimeUS() - nStart);
        nStart = GetTimeUS();
        m_pPickupPool->Process();
        AddProfileTime(PROFILE_PICKUPS, GetTimeUS() - nStart);
        nStart = GetTimeUS();
        m_pObjectPool->Process();
        AddProfileTime(PROFILE_OBJECTS, GetTimeUS() - nStart);
        // The streamer times its own two passes (slots 0 and 1).
        m_pStreamer->Process();
        UpdateClock();
        CKeyBinds::SyncChanges();
        nStart = GetTimeUS();
        if (g_pPluginManager)
            g_pPluginManager->OnServerFrame(fDeltaSeconds);
        AddProfileTime(PROFILE_PLUGIN_FRAME, GetTimeUS() - nStart);
    }

    // Rebuilt only when something it holds has changed; whatever changed it
    // in this frame, running or not, is published now, as the frame's last
    // step, so the next query answers with it.
    if (m_bQuerySnapshotStale)
    {
        m_bQuerySnapshotStale = 0;
        QuerySnapshot snapshot;
        FillQuerySnapshot(snapshot);
        PublishQuerySnapshot(snapshot);
    }
}

/*
==================
CServer::SweepSilentConnections

Drops, without a notice, every connection that has not asked to join by its
deadline. A connection the library holds but the server never heard of gets
the same deadline from the sweep that first sees it, so that no such
connection keeps a slot.
==================
*/
void CServer::SweepSilentConnections()
{
    const u32 nNow = m_nTickCache;
    for (u32 nSlot = 0; nSlot < MAX_CONNECTIONS; ++nSlot)
    {
        if (m_nConnectionState[nSlot] == CONNECTION_NONE)
        {
            if (!g_pNetwork || !g_pNetwork->IsConnected(nSlot))
                m_nJoinDeadline[nSlot] = 0;
            else if (m_nJoinDeadline[nSlot] == 0)
                m_nJoinDeadline[nSlot] = (nNow + JOIN_TIMEOUT_MS) | 1u;
        }
        // The deadline has passed: now is later than it, wrap-safe.
        const bool bAwaiting = m_nConnectionState[nSlot] == CONNECTION_AWAITING_JOIN ||
                               (m_nConnectionState[nSlot] == CONNECTION_NONE && m_nJoinDeadline[nSlot] != 0);
        if (bAwaiting && static_cast<i32>(nNow - m_nJoinDeadline[nSlot]) > 0)
        {
            // The server's own lines go through the plugins' log entry.
            if (g_pServerFunctions)
                g_pServerFunctions->LogMessage("Disconnecting client at ID %d - hasn't told us who he is.", static_cast<int>(nSlot));
            else
                LogPrintf("Disconnecting client at ID %d - hasn't told us who he is.", static_cast<int>(nSlot));
            KickPlayer(nSlot, true);
        }
    }
    m_nLastJoinSweep = nNow;
}

/*
==================
CServer::UpdateTicks
==================
*/
void CServer::UpdateTicks()
{
    m_nTickCache = Platform::GetTickCount();
}

/*
==================
CServer::GetTimeUS

The network library's microsecond clock.
==================
*/
u64 CServer::GetTimeUS()
{
    return static_cast<u64>(RakNet::GetTimeUS());
}

/*
==================
CServer::AddProfileTime
==================
*/
void CServer::AddProfileTime(u32 nSlot, u64 nMicroseconds)
{
    if (nSlot < PROFILER_SLOTS)
        m_nProfiler[nSlot] += nMicroseconds;
}

/*
==================
CServer::GetProfilerNames
==================
*/
const char* const* CServer::GetProfilerNames()
{
    return g_szProfilerNames;
}

/*
==================
CServer::KickPlayer

A player in the slot gets the kick notice (unless silent) and is deleted
first; the connection is closed whether or not there is one.
==================
*/
void CServer::KickPlayer(u32 nSlot, bool bSilent)
{
    CPlayer* pPlayer = m_pPlayerPool ? m_pPlayerPool->GetPlayer(nSlot) : nullptr;
    if (pPlayer && !pPlayer->m_bDeletePending)
    {
        if (!bSilent)
            pPlayer->SendKickNotice(false);
        m_pPlayerPool->Delete(static_cast<i32>(nSlot), 2);
    }

    if (g_pNetwork)
        g_pNetwork->KickPlayer(nSlot, bSilent);
    if (nSlot < MAX_CONNECTIONS)
    {
        m_nConnectionState[nSlot] = CONNECTION_NONE;
        m_nJoinDeadline[nSlot] = 0;
    }
}

/*
==================
CServer::BanPlayer

Without a player there is no address to ban: only the connection closes,
with the disconnection notice.
==================
*/
void CServer::BanPlayer(u32 nSlot)
{
    CPlayer* pPlayer = m_pPlayerPool ? m_pPlayerPool->GetPlayer(nSlot) : nullptr;
    if (pPlayer && !pPlayer->m_bDeletePending)
    {
        char szAddress[20];
        pPlayer->GetIPString(szAddress, sizeof(szAddress));
        BanIP(szAddress);
        pPlayer->SendKickNotice(true);
        m_pPlayerPool->Delete(static_cast<i32>(nSlot), 2);
    }

    if (g_pNetwork)
        g_pNetwork->KickPlayer(nSlot, false);
    if (nSlot < MAX_CONNECTIONS)
    {
        m_nConnectionState[nSlot] = CONNECTION_NONE;
        m_nJoinDeadline[nSlot] = 0;
    }
}

/*
==================
CServer::SetConnectionState

Only the network's connection slots, only states 0..2. The bound is the slots
the network was started with rather than the current connection limit:
lowering the limit keeps the players already joined, so their slots must keep
their state.
==================
*/
void CServer::SetConnectionState(i32 nSlot, u8 nState)
{
    if (!g_pNetwork || nSlot < 0 || static_cast<u32>(nSlot) >= g_pNetwork->GetSlotCount() ||
        static_cast<u32>(nSlot) >= MAX_CONNECTIONS || nState > CONNECTION_JOINED)
        return;
    m_nConnectionState[nSlot] = nState;
}

/*
==================
CServer::GetConnectionState
==================
*/
u8 CServer::GetConnectionState(i32 nSlot) const
{
    if (!g_pNetwork || nSlot < 0 || static_cast<u32>(nSlot) >= g_pNetwork->GetSlotCount() ||
        static_cast<u32>(nSlot) >= MAX_CONNECTIONS)
        return CONNECTION_NONE;
    return m_nConnectionState[nSlot];
}

/*
==================
CServer::SetJoinDeadline
==================
*/
void CServer::SetJoinDeadline(i32 nSlot, u32 nTick)
{
    if (nSlot >= 0 && static_cast<u32>(nSlot) < MAX_CONNECTIONS)
        m_nJoinDeadline[nSlot] = nTick;
}

/*
==================
CServer::GetJoinDeadline
==================
*/
u32 CServer::GetJoinDeadline(i32 nSlot) const
{
    if (nSlot < 0 || static_cast<u32>(nSlot) >= MAX_CONNECTIONS)
        return 0;
    return m_nJoinDeadline[nSlot];
}

/*
==================
CServer::FillQuerySnapshot

The player count and names join in once there is a player pool.
==================
*/
void CServer::FillQuerySnapshot(QuerySnapshot& snapshot) const
{
    CopyString(snapshot.szVersion, m_szVersion, sizeof(snapshot.szVersion));
    snapshot.bPassworded = IsPassworded() ? 1 : 0;
    snapshot.nPlayers = 0;
    for (u32 i = 0; i < QuerySnapshot::MAX_SLOTS; ++i)
        snapshot.szPlayerNames[i][0] = '\0';
    if (m_pPlayerPool)
    {
        snapshot.nPlayers = static_cast<u16>(m_pPlayerPool->GetCount());
        for (u32 i = 0; i < QuerySnapshot::MAX_SLOTS; ++i)
        {
            if (const CPlayer* pPlayer = m_pPlayerPool->GetPlayer(i))
                CopyString(snapshot.szPlayerNames[i], pPlayer->GetName(), sizeof(snapshot.szPlayerNames[i]));
        }
    }
    snapshot.nMaxPlayers = static_cast<u16>(m_nMaxPlayers);
    CopyString(snapshot.szServerName, m_szServerName, sizeof(snapshot.szServerName));
    CopyString(snapshot.szGameMode, m_szGameMode, sizeof(snapshot.szGameMode));
    CopyString(snapshot.szMapName, m_szMapName, sizeof(snapshot.szMapName));
}
