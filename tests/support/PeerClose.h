// Stopping a test peer without reading the library's connection list from the
// test's thread: the library's own Shutdown with a wait reads that list while
// its update thread writes it.
#pragma once

#include "shared/Types.h"

#include <vector>

#include "RakNetTypes.h"

namespace RakNet
{
class RakPeerInterface;
}

// Closes each connection with the disconnection notice, takes the peer's
// messages until each has its closing message or nBlockMs have passed, then
// stops the peer at once. Other waiting messages are dropped.
void CloseNotifiedAndShutdown(RakNet::RakPeerInterface* pPeer, const std::vector<RakNet::SystemAddress>& connections, u32 nBlockMs);
