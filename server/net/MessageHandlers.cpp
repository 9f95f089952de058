#include "net/MessageHandlers.h"

#include "net/ClientHandlers.h"
#include "net/ConnectionHandlers.h"
#include "net/FileHandlers.h"
#include "net/JoinHandshake.h"
#include "net/SyncHandlers.h"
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
    // After the handlers of 153 to 184, before the client rate (186).
    pNetwork->RegisterHandler(ID_FILE_REQUEST, &HandleFileRequest);
    pNetwork->RegisterHandler(ID_INTERNAL_FILES_SENT, &HandleFilesSent);
}
