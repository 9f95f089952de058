/*
 * Connects message ids to the functions that handle them, so that the network wrapper can call the
 * right one for each incoming message or internal event. Registration attaches no check of the
 * connection state; handlers such as HandleJoinRequest and HandleKeyBind call their guard
 * themselves. A new client message therefore needs both a line here and a guard at the start of
 * its handler.
 */
#include "net/MessageHandlers.h"

#include "net/ClientHandlers.h"
#include "net/ConnectionHandlers.h"
#include "net/FileHandlers.h"
#include "net/JoinHandshake.h"
#include "net/KeyBindHandlers.h"
#include "net/PickupObjectHandlers.h"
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
    // Without a network there is nothing to register with; the call then does nothing and reports
    // nothing to its caller.
    if (!pNetwork)
        return;
    pNetwork->RegisterHandler(ID_INTERNAL_DISCONNECTED, &HandleDisconnected);
    pNetwork->RegisterHandler(ID_INTERNAL_CONNECTED, &HandleConnected);
    // The sync messages are registered by their own function, so their ids do not appear in this
    // list; look there before giving an id a handler.
    RegisterSyncHandlers(pNetwork);
    // The one message here that is meant for a sender in state 1; its handler uses
    // CheckJoinAllowed, where the others for joined clients need CheckJoined.
    pNetwork->RegisterHandler(ID_JOIN_REQUEST, &HandleJoinRequest);
    pNetwork->RegisterHandler(ID_QUIT, &HandleQuit);
    pNetwork->RegisterHandler(ID_CLIENT_DATA, &HandleClientData);
    pNetwork->RegisterHandler(ID_CLIENT_FLAG_ON, &HandleClientFlagOn);
    pNetwork->RegisterHandler(ID_CLIENT_FLAG_OFF, &HandleClientFlagOff);
    pNetwork->RegisterHandler(ID_SCOREBOARD_REQUEST, &HandleScoreboardRequest);
    pNetwork->RegisterHandler(ID_ADMIN_LOGIN, &HandleAdminLogin);
    pNetwork->RegisterHandler(ID_ADMIN_KICK, &HandleAdminKick);
    pNetwork->RegisterHandler(ID_ADMIN_BAN, &HandleAdminBan);
    pNetwork->RegisterHandler(ID_CHAT, &HandleChat);
    pNetwork->RegisterHandler(ID_PRIVATE_MESSAGE, &HandlePrivateMessage);
    pNetwork->RegisterHandler(ID_COMMAND, &HandleCommand);
    pNetwork->RegisterHandler(ID_CLASS_REQUEST, &HandleClassRequest);
    pNetwork->RegisterHandler(ID_SPAWN_REQUEST, &HandleSpawnRequest);
    pNetwork->RegisterHandler(ID_PLAYER_SPAWNED, &HandlePlayerSpawned);
    pNetwork->RegisterHandler(ID_DEATH, &HandleDeath);
    pNetwork->RegisterHandler(ID_ACTION, &HandleAction);
    pNetwork->RegisterHandler(ID_ACTION_EX, &HandleActionEx);
    pNetwork->RegisterHandler(ID_VEHICLE_ENTER_REQUEST, &HandleVehicleEnterRequest);
    pNetwork->RegisterHandler(ID_ENTRY_HOLD_CLEAR, &HandleEntryHoldClear);
    pNetwork->RegisterHandler(ID_ACTION_TRIPLE, &HandleActionTriple);
    pNetwork->RegisterHandler(ID_SNIPER_SHOT, &HandleSniperShot);
    pNetwork->RegisterHandler(ID_PROJECTILE_LAUNCH, &HandleProjectileLaunch);
    pNetwork->RegisterHandler(ID_PROJECTILE_EXPLOSION, &HandleProjectileExplosion);
    pNetwork->RegisterHandler(ID_WEAPON_REMOVED, &HandleWeaponRemoved);
    pNetwork->RegisterHandler(ID_PICKUP_CLAIM, &HandlePickupClaim);
    pNetwork->RegisterHandler(ID_VEHICLE_EXPLODED, &HandleVehicleExploded);
    pNetwork->RegisterHandler(ID_VEHICLE_FLAG_REPORT, &HandleVehicleFlagReport);
    pNetwork->RegisterHandler(ID_VEHICLE_RADIO_CHANGE, &HandleVehicleRadioChange);
    pNetwork->RegisterHandler(ID_OBJECT_SHOT, &HandleObjectShot);
    pNetwork->RegisterHandler(ID_OBJECT_BUMP, &HandleObjectBump);
    pNetwork->RegisterHandler(ID_KEY_BIND, &HandleKeyBind);
    pNetwork->RegisterHandler(ID_FILE_REQUEST, &HandleFileRequest);
    // An event of the server's own, not a client message. It belongs with the file request above:
    // only one push runs per player, and this event reports its end.
    pNetwork->RegisterHandler(ID_INTERNAL_FILES_SENT, &HandleFilesSent);
    pNetwork->RegisterHandler(ID_CLIENT_RATE, &HandleClientRate);
}
