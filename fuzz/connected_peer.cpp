// Fuzz target: arbitrary datagrams from a connected client through the whole
// receive path of the server's peer: the datagram hook, the reliability layer,
// the peer's handling of a connected system's messages (the library's own ids
// among them) and CNetwork's dispatch to the server's handlers. Input: a
// sequence of datagrams, each a little-endian u16 length and its bytes, handed
// to the peer as if its socket had read them from the client's address.
#include "FuzzServer.h"

#include "shared/network/CNetwork.h"

#include "GetTime.h"
#include "MessageIdentifiers.h"
#include "RakNetSocket2.h"
#include "RakPeer.h"
#include "RakPeerInterface.h"
#include "RakSleep.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace
{
u16 s_nServerPort = 0;
RakNet::RakPeerInterface* s_pClient = nullptr;
RakNet::SystemAddress s_ClientAddress;
// A plain socket whose unconnected pings tell when the server's peer has
// handled what came before.
int s_nPinger = -1;
// The library's mark of a message between unconnected systems.
const u8 kOfflineMessageId[16] = {0x00, 0xFF, 0xFF, 0x00, 0xFE, 0xFE, 0xFE, 0xFE, 0xFD, 0xFD, 0xFD, 0xFD, 0x12, 0x34, 0x56, 0x78};

void StartServer()
{
    s_nServerPort = static_cast<u16>(FuzzServer::StartServer({.szName = "peer", .szConfig = "maxplayers 4\n", .bQuiet = true}));

    s_nPinger = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(s_nServerPort);
    timeval timeout{2, 0};
    if (s_nPinger < 0 || setsockopt(s_nPinger, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0 ||
        connect(s_nPinger, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        abort();
}

/*
==================
IsClientConnected

As the server's peer sees it: a datagram from an address it no longer holds
would never reach the connected path.
==================
*/
bool IsClientConnected()
{
    return s_pClient && g_pNetwork->GetPeer()->GetConnectionState(s_ClientAddress) == RakNet::IS_CONNECTED;
}

/*
==================
ConnectClient

A fresh client whenever the input before closed the connection; the server's
frames run meanwhile so that it hears of the new connection.
==================
*/
void ConnectClient()
{
    if (s_pClient)
    {
        s_pClient->Shutdown(0);
        RakNet::RakPeerInterface::DestroyInstance(s_pClient);
    }
    s_pClient = RakNet::RakPeerInterface::GetInstance();
    RakNet::SocketDescriptor socket(0, "127.0.0.1");
    if (s_pClient->Startup(1, &socket, 1) != RakNet::RAKNET_STARTED ||
        s_pClient->Connect("127.0.0.1", s_nServerPort, "", 1) != RakNet::CONNECTION_ATTEMPT_STARTED)
        abort();
    s_ClientAddress = RakNet::SystemAddress("127.0.0.1", s_pClient->GetMyBoundAddress().GetPort());
    for (int i = 0; i < 5000 && !IsClientConnected(); ++i)
    {
        for (RakNet::Packet* p = s_pClient->Receive(); p; p = s_pClient->Receive())
            s_pClient->DeallocatePacket(p);
        g_pNetwork->Process();
        RakSleep(1);
    }
    g_pNetwork->Process();
}

/*
==================
AwaitServerPeer

One unconnected ping and its answer: the server's peer handles datagrams in
the order they arrive, so everything handed to it before has been through the
reliability layer once the answer comes.
==================
*/
void AwaitServerPeer()
{
    RakNet::BitStream ping;
    ping.Write(static_cast<RakNet::MessageID>(ID_UNCONNECTED_PING));
    ping.Write(RakNet::GetTime());
    ping.WriteAlignedBytes(kOfflineMessageId, sizeof(kOfflineMessageId));
    ping.Write(RakNet::RakNetGUID(1));
    if (send(s_nPinger, ping.GetData(), ping.GetNumberOfBytesUsed(), 0) < 0)
        return;
    u8 answer[2048];
    for (int i = 0; i < 4; ++i)
    {
        const ssize_t nRead = recv(s_nPinger, answer, sizeof(answer), 0);
        if (nRead < 0 || (nRead > 0 && answer[0] == ID_UNCONNECTED_PONG))
            return;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bStarted = false;
    if (!s_bStarted)
    {
        StartServer();
        s_bStarted = true;
    }
    if (!IsClientConnected())
        ConnectClient();
    // The library may still refuse the address for a while (it bans a sender
    // of nonsense during its handshake); the next input tries again.
    if (!IsClientConnected())
        return 0;

    RakNet::RakPeer* pPeer = static_cast<RakNet::RakPeer*>(g_pNetwork->GetPeer());
    RakNet::RNS2EventHandler* pHandler = pPeer;
    DataStructures::List<RakNet::RakNetSocket2*> sockets;
    pPeer->GetSockets(sockets);
    if (sockets.Size() == 0)
        abort();

    size_t nOffset = 0;
    while (nOffset + 2 <= nSize)
    {
        size_t nLength = pData[nOffset] | (pData[nOffset + 1] << 8);
        nOffset += 2;
        if (nLength > nSize - nOffset)
            nLength = nSize - nOffset;
        if (nLength > MAXIMUM_MTU_SIZE)
            nLength = MAXIMUM_MTU_SIZE;
        RakNet::RNS2RecvStruct* pRecv = pHandler->AllocRNS2RecvStruct(__FILE__, __LINE__);
        std::memcpy(pRecv->data, pData + nOffset, nLength);
        pRecv->bytesRead = static_cast<int>(nLength);
        pRecv->systemAddress = s_ClientAddress;
        pRecv->timeRead = RakNet::GetTimeUS();
        pRecv->socket = sockets[0];
        pHandler->OnRNS2Recv(pRecv);
        nOffset += nLength;
    }

    // Twice: the peer reads datagrams at the start of an update cycle and hands
    // their messages on at its end, so the answer from a later cycle comes
    // after them.
    AwaitServerPeer();
    AwaitServerPeer();
    g_pNetwork->Process();
    for (RakNet::Packet* p = s_pClient->Receive(); p; p = s_pClient->Receive())
        s_pClient->DeallocatePacket(p);
    FuzzServer::g_nTick += 10;
    return 0;
}
