// A RakNet client for robustness tests: it connects to a server and joins it like
// an honest client, measures the server's answers, and can write crafted datagrams
// of the reliability layer from its own socket, so that the server takes them as
// the datagrams of this connected system.
#pragma once

#include "shared/Types.h"

#include <string>
#include <vector>

#include "RakNetTypes.h"

namespace RakNet
{
class RakPeerInterface;
class RakNetSocket2;
struct Packet;
}

class CHostileClient
{
public:
    // One range of datagram numbers of an acknowledgement or negative acknowledgement.
    struct AckRange
    {
        u32 nMin;
        u32 nMax;
    };

    CHostileClient();
    ~CHostileClient();

    CHostileClient(const CHostileClient&) = delete;
    CHostileClient& operator=(const CHostileClient&) = delete;

    // The password bytes a server wants for a join password: its characters and the
    // terminating NUL (an empty password is the single NUL byte).
    static std::string JoinPasswordBytes(const char* szPassword);

    bool Connect(u16 nPort, const std::string& szPasswordBytes, u32 nTimeoutMs);
    // Sends the join request of a current client with this nickname and waits for
    // the server's answer; true when it accepted the join.
    bool Join(const std::string& strName, u32 nTimeoutMs);
    // Sends a message of the game protocol (its id framed as the server frames it)
    // and waits for a message of nReplyId from the server; true when one came.
    bool RequestAndAwait(u32 nId, const std::vector<u8>& payload, u8 nReplyId, u32 nTimeoutMs);
    bool IsConnected();
    // One unconnected ping answered by the server's network thread: the round trip in
    // milliseconds, or -1 when no answer came within the timeout.
    i32 MeasureRoundTrip(u32 nTimeoutMs);
    // Sends a reliable message through the library and waits for a message from the
    // server whose bytes equal it (an echoing server); true when it came back.
    bool SendAndAwaitEcho(const std::vector<u8>& data, u32 nTimeoutMs);
    // Sends one message through the library without waiting.
    void SendMessage(const std::vector<u8>& data);
    // Takes every waiting message; returns those that begin with nFirstByte.
    std::vector<std::vector<u8>> Drain(u8 nFirstByte);

    // Writes raw bytes to the server from the connection's own socket.
    bool SendRawDatagram(const u8* pData, u32 nLength);
    // A data datagram holding one fragment of a split message; bReliable uses and
    // advances this client's crafted reliable message number.
    bool SendSplitFragment(bool bReliable, u16 nSplitId, u32 nSplitCount, u32 nSplitIndex, const u8* pData, u32 nLength);
    // An acknowledgement (or, with bNak, negative acknowledgement) datagram of these ranges.
    bool SendAckRanges(bool bNak, const std::vector<AckRange>& ranges);

    // Crafted reliable messages number from here on; numbers the server has already
    // seen are dropped by it as duplicates, so starting low never opens a hole.
    void SetNextReliableNumber(u32 nNumber) { m_nNextReliableNumber = nNumber; }

private:
    // Waits for a message that begins with one of the ids; that id, or -1 on timeout.
    int AwaitAnyOf(const std::vector<u8>& ids, u32 nTimeoutMs);
    RakNet::Packet* ReceiveTracked();
    RakNet::SystemAddress ServerAddress() const;

    RakNet::RakPeerInterface* m_pPeer;
    // The library's socket of the connection, looked up once (the look-up waits for its thread).
    RakNet::RakNetSocket2* m_pSocket;
    u16 m_nServerPort;
    u32 m_nNextReliableNumber;
    // The connection to the server as its messages have told it.
    bool m_bConnected;
};
