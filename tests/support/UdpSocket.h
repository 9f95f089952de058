// CUdpSocket: a plain UDP socket on 127.0.0.1 with a port of its own, for
// server-query datagrams.
#pragma once

#include "shared/Types.h"

#include <vector>

class CUdpSocket
{
public:
    // Bound to 127.0.0.1, or to every local address (to receive what is sent
    // to any 127.x.y.z) when bAnyAddress is set.
    explicit CUdpSocket(bool bAnyAddress = false);
    ~CUdpSocket();
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    bool IsOpen() const { return m_nSocket >= 0; }
    u16 GetPort() const { return m_nPort; }
    int GetSocket() const { return m_nSocket; }

    // One datagram to 127.0.0.1:nPort.
    bool SendTo(u16 nPort, const void* pData, u32 nLength);
    // The next datagram, waiting at most nTimeoutMs; false when none came.
    bool Receive(std::vector<u8>& out, u32 nTimeoutMs);
    // Takes every datagram already waiting; their number.
    u32 Drain();

private:
    int m_nSocket = -1;
    u16 m_nPort = 0;
};
