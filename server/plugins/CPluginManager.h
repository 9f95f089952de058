// CPluginManager: the server's side of the plugin boundary. It loads the
// plugin libraries named in server.cfg, keeps each plugin's info record,
// callback table, export list and library handle, owns the one function
// table handed to every plugin, and raises every plugin event (one operation
// per callback slot, with the entity locking that makes it safe for a plugin
// to delete the entity the event names).
#pragma once

#include "shared/Types.h"
#include "zelkplugin.h"


class IRefCounter;
class CPlayer;
class CVehicle;
class CPickup;
class CObject;

// How a dispatch combines the plugins' results.
enum class EPluginResult
{
    Ignored,   // the result is not read
    All,       // 0 when any called plugin returned 0; later plugins still run
    AlwaysOne, // results ignored, the dispatch returns 1
    FirstZero, // the loop ends at the first 0, which the dispatch returns
};

class CPluginManager
{
public:
    static constexpr i32 MAX_PLUGINS = ZELK_MAX_PLUGINS;
    // A configured name keeps this many characters.
    static constexpr u32 MAX_NAME_LENGTH = 31;

    CPluginManager();

    CPluginManager(const CPluginManager&) = delete;
    CPluginManager& operator=(const CPluginManager&) = delete;

    // Loads every name of the list in order: spaces and tabs separate names,
    // each keeps its first 31 characters and is used as written.
    void LoadPlugins(const char* szList);
    // The plugins line of server.cfg: as LoadPlugins, but a name cut to its
    // 31 characters is reported, and a name whose library path came earlier
    // in the list is skipped with a line (the one library image would run
    // its init twice and share its state between two plugin ids). With
    // bLastNameCut the list's last name is the head of a longer one that the
    // setting had no room for: it names no library anybody wrote, and is not
    // loaded (the config reader has named it among the dropped).
    void LoadConfiguredPlugins(const char* szList, bool bLastNameCut = false);
    u32 LoadPlugin(const char* szName);

    i32 GetPluginCount() const { return m_nPluginCount; }
    PluginInfoRecord* GetPluginInfo(i32 nPluginId);
    i32 SetPluginExports(i32 nPluginId, const void* pList, u32 nCount);
    const void* GetPluginExports(i32 nPluginId, u32* pnCount) const;
    ServerFunctionTable* GetFunctionTable() { return &m_FunctionTable; }

    // Events without an entity.
    i32 OnServerInitialise();
    void OnServerShutdown();
    void OnServerFrame(f32 fElapsedSeconds);
    i32 OnPluginCommand(u32 nCommandId, const char* szText);
    i32 OnLoginAttempt(const char* szName, const char* szPassword, const char* szIpAddress);
    void OnEntityPoolChange(i32 nEntityType, i32 nEntityId, i32 nDeleted);
    void OnServerPerformanceReport(i32 nCount, const char* const* pszDescriptions, const u64* pTotals);

    // Entity events, named like their slot. Each takes the entity object and
    // is a one-line forward to the Raise operation below; they are defined
    // with the entity classes (see the top of CPluginManagerDispatch.cpp).
    // A call may destroy an entity it was given: a caller that still uses the
    // entity afterwards holds a lock of its own across the call.
    void OnPlayerConnect(CPlayer* pPlayer);
    void OnPlayerDisconnect(CPlayer* pPlayer, i32 nReason);
    void OnPlayerClientFlagOn(CPlayer* pPlayer);
    void OnPlayerClientFlagOff(CPlayer* pPlayer);
    i32 OnPlayerRequestClass(CPlayer* pPlayer, i32 nClassIndex);
    i32 OnPlayerRequestSpawn(CPlayer* pPlayer);
    void OnPlayerSpawn(CPlayer* pPlayer);
    void OnPlayerDeath(CPlayer* pPlayer, CPlayer* pKiller, i32 nReason, i32 nBodyPart);
    void OnPlayerUpdate(CPlayer* pPlayer, i32 nUpdateType);
    i32 OnPlayerRequestEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSlotIndex);
    void OnPlayerEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSlotIndex);
    void OnPlayerExitVehicle(CPlayer* pPlayer, CVehicle* pVehicle);
    i32 OnPickupPickAttempt(CPickup* pPickup, CPlayer* pPlayer);
    void OnPickupPickedUp(CPickup* pPickup, CPlayer* pPlayer);
    void OnVehicleUpdate(CVehicle* pVehicle, i32 nUpdateType);
    void OnVehicleExplode(CVehicle* pVehicle);
    void OnVehicleRespawn(CVehicle* pVehicle);
    void OnObjectShot(CObject* pObject, CPlayer* pPlayer, i32 nWeaponId);
    void OnObjectBump(CObject* pObject, CPlayer* pPlayer);
    i32 OnPlayerMessage(CPlayer* pPlayer, const char* szText);
    i32 OnPlayerCommand(CPlayer* pPlayer, const char* szText);
    i32 OnPlayerPrivateMessage(CPlayer* pPlayer, i32 nTargetId, const char* szText);
    void OnKeyBindDown(CPlayer* pPlayer, i32 nBindId);
    void OnKeyBindUp(CPlayer* pPlayer, i32 nBindId);
    void OnPlayerAwayChange(CPlayer* pPlayer, i32 nIsAway);
    void OnPlayerSpectate(CPlayer* pPlayer, CPlayer* pTarget);
    void OnPlayerClientData(CPlayer* pPlayer, const char* pData);
    void OnPlayerNameChange(CPlayer* pPlayer, const char* szOldName, const char* szNewName);

    // The same events over the entities' lock base and their ids: these carry
    // each slot's locking kind and result rule. An optional entity (killer,
    // spectate target) may be null; the plugins then receive 255 or -1.
    void RaisePlayerConnect(IRefCounter* pPlayer, i32 nPlayerId);
    void RaisePlayerDisconnect(IRefCounter* pPlayer, i32 nPlayerId, i32 nReason);
    void RaisePlayerClientFlagOn(IRefCounter* pPlayer, i32 nPlayerId);
    void RaisePlayerClientFlagOff(IRefCounter* pPlayer, i32 nPlayerId);
    i32 RaisePlayerRequestClass(IRefCounter* pPlayer, i32 nPlayerId, i32 nClassIndex);
    i32 RaisePlayerRequestSpawn(IRefCounter* pPlayer, i32 nPlayerId);
    void RaisePlayerSpawn(IRefCounter* pPlayer, i32 nPlayerId);
    void RaisePlayerDeath(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pKiller, i32 nKillerId, i32 nReason, i32 nBodyPart);
    void RaisePlayerUpdate(IRefCounter* pPlayer, i32 nPlayerId, i32 nUpdateType);
    i32 RaisePlayerRequestEnterVehicle(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pVehicle, i32 nVehicleId, i32 nSlotIndex);
    void RaisePlayerEnterVehicle(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pVehicle, i32 nVehicleId, i32 nSlotIndex);
    void RaisePlayerExitVehicle(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pVehicle, i32 nVehicleId);
    i32 RaisePickupPickAttempt(IRefCounter* pPickup, i32 nPickupId, IRefCounter* pPlayer, i32 nPlayerId);
    void RaisePickupPickedUp(IRefCounter* pPickup, i32 nPickupId, IRefCounter* pPlayer, i32 nPlayerId);
    void RaiseVehicleUpdate(IRefCounter* pVehicle, i32 nVehicleId, i32 nUpdateType);
    void RaiseVehicleExplode(IRefCounter* pVehicle, i32 nVehicleId);
    void RaiseVehicleRespawn(IRefCounter* pVehicle, i32 nVehicleId);
    void RaiseObjectShot(IRefCounter* pObject, i32 nObjectId, IRefCounter* pPlayer, i32 nPlayerId, i32 nWeaponId);
    void RaiseObjectBump(IRefCounter* pObject, i32 nObjectId, IRefCounter* pPlayer, i32 nPlayerId);
    i32 RaisePlayerMessage(IRefCounter* pPlayer, i32 nPlayerId, const char* szText);
    i32 RaisePlayerCommand(IRefCounter* pPlayer, i32 nPlayerId, const char* szText);
    i32 RaisePlayerPrivateMessage(IRefCounter* pPlayer, i32 nPlayerId, i32 nTargetId, const char* szText);
    void RaiseKeyBindDown(IRefCounter* pPlayer, i32 nPlayerId, i32 nBindId);
    void RaiseKeyBindUp(IRefCounter* pPlayer, i32 nPlayerId, i32 nBindId);
    void RaisePlayerAwayChange(IRefCounter* pPlayer, i32 nPlayerId, i32 nIsAway);
    void RaisePlayerSpectate(IRefCounter* pPlayer, i32 nPlayerId, IRefCounter* pTarget, i32 nTargetId);
    void RaisePlayerClientData(IRefCounter* pPlayer, i32 nPlayerId, const char* pData);
    void RaisePlayerNameChange(IRefCounter* pPlayer, i32 nPlayerId, const char* szOldName, const char* szNewName);

private:
    void LoadPluginList(const char* szList, bool bConfigured, bool bLastNameCut);

    // The locking kinds; each calls the slot of every plugin that filled it,
    // in load order, and combines the results by eRule. Defined in
    // PluginLocking.h.
    template <typename Slot, typename... Args>
    i32 DispatchNone(Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args);
    template <typename Slot, typename... Args>
    i32 DispatchSingle(IRefCounter* pEntity, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args);
    template <typename Slot, typename... Args>
    i32 DispatchNeverStop(IRefCounter* pEntity, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args);
    template <typename Slot, typename... Args>
    i32 DispatchPair(IRefCounter* pPlayer, IRefCounter* pOther, bool bExitPair, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args);
    template <typename Slot, typename... Args>
    i32 DispatchOuter(IRefCounter* pEntity, IRefCounter* pOuter, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args);
    template <typename Slot, typename... Args>
    i32 DispatchWhole(IRefCounter* pEntity, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args);

    i32 m_nPluginCount;
    ServerFunctionTable m_FunctionTable;
    PluginInfoRecord m_aInfoRecords[MAX_PLUGINS];
    PluginCallbackTable m_aCallbackTables[MAX_PLUGINS];
    const void* m_apExportLists[MAX_PLUGINS];
    u32 m_anExportCounts[MAX_PLUGINS];
    void* m_apLibraries[MAX_PLUGINS];
};

// The one plugin manager, created first by main and never destroyed.
extern CPluginManager* g_pPluginManager;
