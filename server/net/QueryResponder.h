// QueryResponder: answers server-browser query datagrams ("ZELK" + address,
// port and opcode 'i', 'c' or 'p') straight from the socket's receive thread,
// in front of the network library, from one copy of the QuerySnapshot.
// Replies are rationed per source address and in total, so that the port
// cannot be used to multiply spoofed traffic.
#pragma once

#include "shared/Types.h"

namespace RakNet
{
struct RNS2RecvStruct;
class RakNetSocket2;
class RNS2EventHandler;
} // namespace RakNet

// Reply budget: one-second windows of the platform's millisecond tick.
constexpr u32 QUERY_BUDGET_WINDOW_MS = 1000;
// Replies per window to one source address.
constexpr u32 QUERY_REPLIES_PER_SOURCE = 20;
// Replies per window to everybody together.
constexpr u32 QUERY_REPLIES_GLOBAL = 500;
// Per-source counters: a fixed table with one entry per address that was
// answered within its window. The global budget bounds how many there can be
// (at most two global windows' replies are within any source's window, and
// one more window's are added before expired entries are cleared out), so the
// table never fills and no source ever shares another's count.
constexpr u32 QUERY_SOURCE_SLOTS = 4096;
static_assert(QUERY_SOURCE_SLOTS > 3 * QUERY_REPLIES_GLOBAL, "the source table must outgrow every window's entries");

// Answers a query datagram on the socket it came in on, to its real source
// (address in network byte order, port in host byte order). 1 when the
// datagram was a query and is consumed (answered, or dropped by the budget);
// 0 when it is left to the library.
int QueryRespond(int nSocket, u32 nSenderAddress, u16 nSenderPort, const u8* pData, u32 nLength);

// Forgets every count of the reply budget (tests, a restarted server).
void ResetQueryBudget();

// The library's incoming-datagram hook (socket receive thread): hands the
// datagram to QueryRespond; a consumed datagram's receive record goes back to
// the peer that owns the socket and false tells the library to stop there.
bool QueryDatagramHook(RakNet::RNS2RecvStruct* pRecv);

// The sockets whose records the hook may give back, and their peer. A socket
// that is not registered is never consumed.
void RegisterQuerySocket(RakNet::RakNetSocket2* pSocket, RakNet::RNS2EventHandler* pPeer);
void UnregisterQueryPeer(RakNet::RNS2EventHandler* pPeer);
