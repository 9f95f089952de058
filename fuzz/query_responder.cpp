// Fuzz target: QueryRespond on arbitrary datagrams. Replies go to a socket
// that is never read (the kernel drops them once its queue is full); the
// replaced clock moves a second per run so that the budget never stops the
// reply builders from being reached.
#include "net/QueryResponder.h"
#include "net/QuerySnapshot.h"
#include "platform/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
u32 g_nTick = 0;
u32 AdvancingTick()
{
    return g_nTick;
}

struct SSink
{
    int nSocket = -1;
    u16 nPort = 0;
};

/*
==================
CreateSink

One socket to send from and a bound port on loopback nobody reads.
==================
*/
SSink CreateSink()
{
    SSink sink;
    sink.nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    const int nDrop = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nSize = sizeof(local);
    bind(nDrop, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    getsockname(nDrop, reinterpret_cast<sockaddr*>(&local), &nSize);
    sink.nPort = ntohs(local.sin_port);

    QuerySnapshot snapshot;
    std::memset(&snapshot, 'A', sizeof(snapshot)); // nothing terminated: the limits must hold
    snapshot.nPlayers = 100;
    PublishQuerySnapshot(snapshot);
    Platform::SetTickSource(&AdvancingTick);
    return sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static SSink sink = CreateSink();
    g_nTick += QUERY_BUDGET_WINDOW_MS;
    QueryRespond(sink.nSocket, htonl(INADDR_LOOPBACK), sink.nPort, pData, static_cast<u32>(nSize));
    return 0;
}
