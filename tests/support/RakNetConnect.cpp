#include "support/RakNetConnect.h"

#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <chrono>
#include <thread>

namespace
{
// The ids by which the library answers a connection attempt.
bool IsConnectAnswer(u8 nId)
{
    switch (nId)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_ALREADY_CONNECTED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD:
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
    case ID_IP_RECENTLY_CONNECTED:
        return true;
    default:
        return false;
    }
}
} // namespace

/*
==================
ConnectAndWaitForAnswer

Polls with short pauses until the answer or the deadline: a slow machine
only makes the wait longer.
==================
*/
int ConnectAndWaitForAnswer(RakNet::RakPeerInterface* pPeer, u16 nPort, u32 nTimeoutMs, const char* pPassword, u32 nPasswordLength)
{
    const char* pBytes = nPasswordLength ? pPassword : nullptr;
    if (pPeer->Connect("127.0.0.1", nPort, pBytes, static_cast<int>(nPasswordLength)) != RakNet::CONNECTION_ATTEMPT_STARTED)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (RakNet::Packet* pPacket = pPeer->Receive(); pPacket; pPacket = pPeer->Receive())
        {
            const u8 nId = pPacket->length > 0 ? pPacket->data[0] : 0;
            pPeer->DeallocatePacket(pPacket);
            if (IsConnectAnswer(nId))
                return nId;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}
