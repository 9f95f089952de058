#include "support/HostileClient.h"
#include "support/RakNetConnect.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "net/JoinHandshake.h"
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "support/PeerClose.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "PacketPriority.h"
#include "RakNetSocket2.h"
#include "RakNetTypes.h"
#include "RakPeerInterface.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Milliseconds since tStart.
i64 ElapsedMs(Clock::time_point tStart)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tStart).count();
}

// First byte of a data datagram: valid, neither acknowledgement nor negative
// acknowledgement, no packet pair, continuous send off, no bandwidth request.
constexpr u8 kDataDatagramFlags = 0x80;
// Reliability values of the wire (3 bits).
constexpr u8 kWireUnreliable = 0;
constexpr u8 kWireReliable = 2;
} // namespace

/*
==================
CHostileClient::CHostileClient
==================
*/
CHostileClient::CHostileClient()
    : m_pPeer(RakNet::RakPeerInterface::GetInstance()), m_pSocket(nullptr), m_nServerPort(0), m_nNextReliableNumber(0), m_bConnected(false)
{
    RakNet::SocketDescriptor socketDescriptor(0, "127.0.0.1");
    m_pPeer->Startup(1, &socketDescriptor, 1);
}

/*
==================
CHostileClient::~CHostileClient

Tells the server, as the library's own shutdown would.
==================
*/
CHostileClient::~CHostileClient()
{
    std::vector<RakNet::SystemAddress> connections;
    if (m_bConnected)
        connections.push_back(ServerAddress());
    CloseNotifiedAndShutdown(m_pPeer, connections, 100);
    RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
}

/*
==================
CHostileClient::JoinPasswordBytes
==================
*/
std::string CHostileClient::JoinPasswordBytes(const char* szPassword)
{
    // The NUL is part of the password the server compares.
    return std::string(szPassword, std::strlen(szPassword) + 1);
}

/*
==================
CHostileClient::Connect

Connects to the server on loopback and waits for the library's acceptance.
==================
*/
bool CHostileClient::Connect(u16 nPort, const std::string& szPasswordBytes, u32 nTimeoutMs)
{
    m_nServerPort = nPort;
    if (ConnectAndWaitForAnswer(m_pPeer, nPort, nTimeoutMs, szPasswordBytes.data(), static_cast<u32>(szPasswordBytes.size())) !=
        ID_CONNECTION_REQUEST_ACCEPTED)
        return false;
    // The acceptance was taken by the wait.
    m_bConnected = true;
    m_pSocket = m_pPeer->GetSocket(RakNet::SystemAddress("127.0.0.1", nPort));
    return true;
}

/*
==================
CHostileClient::Join

The payload in order: join magic, client version, then nickname, password and
unique id as texts with a length byte; numbers big-endian.
==================
*/
bool CHostileClient::Join(const std::string& strName, u32 nTimeoutMs)
{
    std::vector<u8> payload;
    for (u32 nValue : {JOIN_MAGIC, CURRENT_CLIENT_VERSION})
        for (int nShift = 24; nShift >= 0; nShift -= 8)
            payload.push_back(static_cast<u8>(nValue >> nShift));
    for (const std::string& strText : {strName, std::string(), std::string("hostile-test")})
    {
        payload.push_back(static_cast<u8>(strText.size()));
        payload.insert(payload.end(), strText.begin(), strText.end());
    }
    Drain(0);
    RakNet::BitStream stream;
    CNetwork::EncodeMessageId(&stream, ID_JOIN_REQUEST);
    stream.Write(reinterpret_cast<const char*>(payload.data()), static_cast<unsigned int>(payload.size()));
    m_pPeer->Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, RakNet::SystemAddress("127.0.0.1", m_nServerPort), false);
    return AwaitAnyOf({ID_JOIN_ACCEPTED, ID_JOIN_REFUSED}, nTimeoutMs) == ID_JOIN_ACCEPTED;
}

/*
==================
CHostileClient::RequestAndAwait
==================
*/
bool CHostileClient::RequestAndAwait(u32 nId, const std::vector<u8>& payload, u8 nReplyId, u32 nTimeoutMs)
{
    Drain(0);
    RakNet::BitStream stream;
    CNetwork::EncodeMessageId(&stream, nId);
    if (!payload.empty())
        stream.Write(reinterpret_cast<const char*>(payload.data()), static_cast<unsigned int>(payload.size()));
    m_pPeer->Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, RakNet::SystemAddress("127.0.0.1", m_nServerPort), false);
    return AwaitAnyOf({nReplyId}, nTimeoutMs) == nReplyId;
}

/*
==================
CHostileClient::AwaitAnyOf
==================
*/
int CHostileClient::AwaitAnyOf(const std::vector<u8>& ids, u32 nTimeoutMs)
{
    const Clock::time_point tStart = Clock::now();
    while (ElapsedMs(tStart) < nTimeoutMs)
    {
        for (RakNet::Packet* pPacket = ReceiveTracked(); pPacket; pPacket = ReceiveTracked())
        {
            const int nFirst = pPacket->length > 0 ? pPacket->data[0] : -1;
            m_pPeer->DeallocatePacket(pPacket);
            for (u8 nId : ids)
                if (nFirst == nId)
                    return nFirst;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

/*
==================
CHostileClient::IsConnected

As the connection messages taken so far tell it; the waiting ones are taken
(and dropped) first.
==================
*/
bool CHostileClient::IsConnected()
{
    Drain(0);
    return m_bConnected;
}

/*
==================
CHostileClient::ReceiveTracked

The library's Receive, keeping the connection's state from its messages: the
library's own state lives in a list that its update thread writes.
==================
*/
RakNet::Packet* CHostileClient::ReceiveTracked()
{
    RakNet::Packet* pPacket = m_pPeer->Receive();
    if (pPacket && pPacket->length > 0 && pPacket->systemAddress == ServerAddress())
    {
        if (pPacket->data[0] == ID_CONNECTION_REQUEST_ACCEPTED)
            m_bConnected = true;
        else if (pPacket->data[0] == ID_DISCONNECTION_NOTIFICATION || pPacket->data[0] == ID_CONNECTION_LOST)
            m_bConnected = false;
    }
    return pPacket;
}

/*
==================
CHostileClient::ServerAddress
==================
*/
RakNet::SystemAddress CHostileClient::ServerAddress() const
{
    return RakNet::SystemAddress("127.0.0.1", m_nServerPort);
}

/*
==================
CHostileClient::MeasureRoundTrip
==================
*/
i32 CHostileClient::MeasureRoundTrip(u32 nTimeoutMs)
{
    Drain(ID_UNCONNECTED_PONG); // a late pong of an earlier ping must not count
    const Clock::time_point tStart = Clock::now();
    m_pPeer->Ping("127.0.0.1", m_nServerPort, false);
    while (ElapsedMs(tStart) < nTimeoutMs)
    {
        if (!Drain(ID_UNCONNECTED_PONG).empty())
            return static_cast<i32>(ElapsedMs(tStart));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

/*
==================
CHostileClient::SendMessage
==================
*/
void CHostileClient::SendMessage(const std::vector<u8>& data)
{
    m_pPeer->Send(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                  RakNet::SystemAddress("127.0.0.1", m_nServerPort), false);
}

/*
==================
CHostileClient::SendAndAwaitEcho
==================
*/
bool CHostileClient::SendAndAwaitEcho(const std::vector<u8>& data, u32 nTimeoutMs)
{
    SendMessage(data);
    const Clock::time_point tStart = Clock::now();
    while (ElapsedMs(tStart) < nTimeoutMs)
    {
        for (const std::vector<u8>& message : Drain(data[0]))
            if (message == data)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

/*
==================
CHostileClient::Drain
==================
*/
std::vector<std::vector<u8>> CHostileClient::Drain(u8 nFirstByte)
{
    std::vector<std::vector<u8>> messages;
    for (RakNet::Packet* pPacket = ReceiveTracked(); pPacket; pPacket = ReceiveTracked())
    {
        if (pPacket->length > 0 && pPacket->data[0] == nFirstByte)
            messages.emplace_back(pPacket->data, pPacket->data + pPacket->length);
        m_pPeer->DeallocatePacket(pPacket);
    }
    return messages;
}

/*
==================
CHostileClient::SendRawDatagram

Goes out through the library's own socket, so the server sees the address and
port of this connected system.
==================
*/
bool CHostileClient::SendRawDatagram(const u8* pData, u32 nLength)
{
    if (!m_pSocket)
        return false;
    RakNet::RNS2_SendParameters params;
    std::vector<char> buffer(pData, pData + nLength);
    params.data = buffer.data();
    params.length = static_cast<int>(nLength);
    params.systemAddress = RakNet::SystemAddress("127.0.0.1", m_nServerPort);
    return m_pSocket->Send(&params, __FILE__, __LINE__) >= 0;
}

/*
==================
CHostileClient::SendSplitFragment

Layout of the reliability layer: the datagram flags byte and a 24-bit datagram
number (0: the server takes a number behind its expected one as late and
processes it), then one message: 3 bits reliability, 1 bit split flag, the
16-bit data length in bits, the 24-bit reliable message number when reliable,
the split count (32), id (16) and index (32), then the data.
==================
*/
bool CHostileClient::SendSplitFragment(bool bReliable, u16 nSplitId, u32 nSplitCount, u32 nSplitIndex, const u8* pData, u32 nLength)
{
    RakNet::BitStream stream;
    stream.Write(kDataDatagramFlags);
    stream.Write(RakNet::uint24_t(0u));
    const u8 nReliability = bReliable ? kWireReliable : kWireUnreliable;
    stream.WriteBits(&nReliability, 3, true);
    stream.Write(true);
    stream.AlignWriteToByteBoundary();
    const u16 nBits = static_cast<u16>(nLength * 8);
    stream.WriteAlignedVar16(reinterpret_cast<const char*>(&nBits));
    if (bReliable)
        stream.Write(RakNet::uint24_t(m_nNextReliableNumber++));
    stream.AlignWriteToByteBoundary();
    stream.WriteAlignedVar32(reinterpret_cast<const char*>(&nSplitCount));
    stream.WriteAlignedVar16(reinterpret_cast<const char*>(&nSplitId));
    stream.WriteAlignedVar32(reinterpret_cast<const char*>(&nSplitIndex));
    stream.WriteAlignedBytes(pData, nLength);
    return SendRawDatagram(stream.GetData(), stream.GetNumberOfBytesUsed());
}

/*
==================
CHostileClient::SendAckRanges

Layout: flags (valid, acknowledgement, no bandwidth values; or valid, not an
acknowledgement, negative acknowledgement), then the range list: a 16-bit count
and per range a byte "min equals max", the 24-bit min and, when they differ,
the 24-bit max.
==================
*/
bool CHostileClient::SendAckRanges(bool bNak, const std::vector<AckRange>& ranges)
{
    RakNet::BitStream stream;
    stream.Write(true);
    stream.Write(!bNak);
    stream.Write(bNak ? true : false); // for an acknowledgement this bit is "has bandwidth values": no
    stream.AlignWriteToByteBoundary();
    stream.Write(static_cast<unsigned short>(ranges.size()));
    for (const AckRange& range : ranges)
    {
        const unsigned char nMinEqualsMax = range.nMin == range.nMax ? 1 : 0;
        stream.Write(nMinEqualsMax);
        stream.Write(RakNet::uint24_t(range.nMin));
        if (!nMinEqualsMax)
            stream.Write(RakNet::uint24_t(range.nMax));
    }
    return SendRawDatagram(stream.GetData(), stream.GetNumberOfBytesUsed());
}
