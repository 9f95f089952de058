#include "net/MessageHandlers.h"

#include "net/ClientHandlers.h"
#include "net/ConnectionHandlers.h"
#include "net/JoinHandshake.h"
#include "net/SyncHandlers.h"
#include "net/VehicleHandlers.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"

/*
==================
RegisterMessageHandlers
==================
*/
void RegisterMessageHandlers(CNetwork* pNetwork)
{
    if (!pNetwork)
        return;
    pNetwork->RegisterHandler(ID_INTERNAL_DISCONNECTED, &HandleDisconnected);
    pNetwork->RegisterHandler(ID_INTERNAL_CONNECTED, &HandleConnected);
    pNetwork->RegisterHandler(ID_JOIN_REQUEST, &HandleJoinRequest);
    pNetwork->RegisterHandler(ID_QUIT, &HandleQuit);
    pNetwork->RegisterHandler(ID_CLASS_REQUEST, &HandleClassRequest);
    pNetwork->RegisterHandler(ID_SPAWN_REQUEST, &HandleSpawnRequest);
    pNetwork->RegisterHandler(ID_PLAYER_SPAWNED, &HandlePlayerSpawned);
    pNetwork->RegisterHandler(ID_DEATH, &HandleDeath);
    RegisterSyncHandlers(pNetwork);
    pNetwork->RegisterHandler(ID_VEHICLE_ENTER_REQUEST, &HandleVehicleEnterRequest);
    pNetwork->RegisterHandler(ID_ENTRY_HOLD_CLEAR, &HandleEntryHoldClear);
    pNetwork->RegisterHandler(ID_VEHICLE_EXPLODED, &HandleVehicleExploded);
    pNetwork->RegisterHandler(ID_VEHICLE_FLAG_REPORT, &HandleVehicleFlagReport);
    pNetwork->RegisterHandler(ID_VEHICLE_RADIO_CHANGE, &HandleVehicleRadioChange);
}
