// CUdpSocket: socket, bind to an ephemeral loopback port, sendto and a poll
// bounded receive.
#include "support/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

/*
==================
CUdpSocket::CUdpSocket
==================
*/
CUdpSocket::CUdpSocket(bool bAnyAddress)
{
    m_nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    // A failed open is not thrown: the descriptor stays negative, the port stays 0 and IsOpen
    // gives false.
    if (m_nSocket < 0)
        return;
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(bAnyAddress ? INADDR_ANY : INADDR_LOOPBACK);
    local.sin_port = 0;
    socklen_t nSize = sizeof(local);
    // Binding to port 0 makes the system choose one, and getsockname then writes the chosen port
    // back into local.
    if (bind(m_nSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&local), &nSize) != 0)
    {
        close(m_nSocket);
        // Marks the socket as closed so that the destructor doesn't close the same descriptor
        // again.
        m_nSocket = -1;
        return;
    }
    m_nPort = ntohs(local.sin_port);
}

/*
==================
CUdpSocket::~CUdpSocket
==================
*/
CUdpSocket::~CUdpSocket()
{
    if (m_nSocket >= 0)
        close(m_nSocket);
}

/*
==================
CUdpSocket::SendTo
==================
*/
bool CUdpSocket::SendTo(u16 nPort, const void* pData, u32 nLength)
{
    if (m_nSocket < 0)
        return false;
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(nPort);
    return sendto(m_nSocket, pData, nLength, 0, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == static_cast<ssize_t>(nLength);
}

/*
==================
CUdpSocket::Receive
==================
*/
bool CUdpSocket::Receive(std::vector<u8>& out, u32 nTimeoutMs)
{
    // Cleared before any check, so a failed call never leaves the previous datagram in out.
    out.clear();
    if (m_nSocket < 0)
        return false;
    pollfd entry = {m_nSocket, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(nTimeoutMs)) <= 0)
        return false;
    // Larger than the biggest UDP payload over IPv4, 65507 bytes, so no datagram is cut short.
    u8 aBuffer[65536];
    const ssize_t nRead = recv(m_nSocket, aBuffer, sizeof(aBuffer), 0);
    // A result of 0 is an empty datagram, not an end of stream, and counts as received with out
    // left empty.
    if (nRead < 0)
        return false;
    out.assign(aBuffer, aBuffer + nRead);
    return true;
}

/*
==================
CUdpSocket::Drain
==================
*/
u32 CUdpSocket::Drain()
{
    u32 nCount = 0;
    u8 aBuffer[65536];
    // MSG_DONTWAIT makes recv fail once the queue is empty, which ends the loop. With three
    // datagrams waiting, the fourth call fails and the result is 3.
    while (m_nSocket >= 0 && recv(m_nSocket, aBuffer, sizeof(aBuffer), MSG_DONTWAIT) >= 0)
        ++nCount;
    return nCount;
}
