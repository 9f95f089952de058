// RakNetConnect: a bare RakNet peer's connection to a server on loopback,
// for tests that drive the peer themselves rather than through CTestClient.
#pragma once

#include "shared/Types.h"

namespace RakNet
{
class RakPeerInterface;
}

// Connects a started peer to 127.0.0.1:nPort with the password's bytes (the
// server's empty join password is its single NUL byte) and waits up to
// nTimeoutMs for the library's answer; packets before it are dropped. The
// answer's id: ID_CONNECTION_REQUEST_ACCEPTED, or the refusal the library
// sent instead (banned, no free slot, wrong password, attempt failed...); -1
// when the attempt cannot start or nothing answers in time.
int ConnectAndWaitForAnswer(RakNet::RakPeerInterface* pPeer, u16 nPort, u32 nTimeoutMs = 5000, const char* pPassword = "",
                            u32 nPasswordLength = 1);
