#include "net/MessageHandlers.h"

#include "net/ConnectionHandlers.h"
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
}
