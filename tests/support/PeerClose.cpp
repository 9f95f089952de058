#include "support/PeerClose.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "MessageIdentifiers.h"
#include "PacketPriority.h"
#include "RakPeerInterface.h"

/*
==================
CloseNotifiedAndShutdown

A close is queued for the update thread, which posts the closing message once
the notice is acknowledged (or the connection is lost).
==================
*/
void CloseNotifiedAndShutdown(RakNet::RakPeerInterface* pPeer, const std::vector<RakNet::SystemAddress>& connections, u32 nBlockMs)
{
    std::vector<RakNet::SystemAddress> open = connections;
    for (const RakNet::SystemAddress& address : open)
        pPeer->CloseConnection(address, true, 0, LOW_PRIORITY);
    const auto tStart = std::chrono::steady_clock::now();
    while (!open.empty() && std::chrono::steady_clock::now() - tStart < std::chrono::milliseconds(nBlockMs))
    {
        for (RakNet::Packet* pPacket = pPeer->Receive(); pPacket; pPacket = pPeer->Receive())
        {
            if (pPacket->length > 0 && (pPacket->data[0] == ID_DISCONNECTION_NOTIFICATION || pPacket->data[0] == ID_CONNECTION_LOST))
                open.erase(std::remove(open.begin(), open.end(), pPacket->systemAddress), open.end());
            pPeer->DeallocatePacket(pPacket);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pPeer->Shutdown(0);
}
