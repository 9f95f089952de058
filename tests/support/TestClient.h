// CTestClient: a real RakNet client on loopback, speaking the server's wire
// format. Connects with exact password bytes, sends framed messages, waits
// (bounded real time, polling) for messages by id and tells how a connection
// ended. Every wait is bounded; nothing here sleeps for a fixed time.
#pragma once

#include "shared/Types.h"

#include "PacketPriority.h"

#include <deque>
#include <vector>

namespace RakNet
{
class RakPeerInterface;
}

class CTestClient
{
public:
    enum class EConnectResult
    {
        Accepted,
        Refused, // the library refused the password
        Banned,
        Full,
        Failed, // no answer, or any other refusal
    };

    enum class EDisconnectState
    {
        Connected,
        Notified, // the server closed the connection and said so
        Lost,     // the connection timed out (a silent close)
    };

    CTestClient();
    ~CTestClient();
    CTestClient(const CTestClient&) = delete;
    CTestClient& operator=(const CTestClient&) = delete;

    // The connection-lost time of this client's connections (default 10 s);
    // set it before Connect.
    void SetTimeout(u32 nMilliseconds);

    // Connects to 127.0.0.1:nPort with exactly nPasswordLength bytes of
    // password (0 bytes: none at all). Waits at most nTimeoutMs.
    EConnectResult Connect(u16 nPort, const void* pPassword, u32 nPasswordLength, u32 nTimeoutMs = 5000);

    // One message: the id framed as the server frames it, then the payload.
    bool Send(u32 nId, const u8* pPayload, u32 nLength, PacketReliability eReliability = RELIABLE_ORDERED);
    bool Send(u32 nId, const std::vector<u8>& payload, PacketReliability eReliability = RELIABLE_ORDERED);
    // Bytes exactly as given, id included (a time-stamp header, a bad id...).
    bool SendRaw(const u8* pData, u32 nLength, PacketReliability eReliability = RELIABLE_ORDERED);

    // Waits for the next message with that id (earlier messages of other ids
    // stay queued) and gives its payload, the bytes after the id.
    bool WaitForMessage(u32 nId, std::vector<u8>& payload, u32 nTimeoutMs = 5000);
    // True when a message of that id has arrived by now (takes nothing).
    bool HasMessage(u32 nId);
    // Takes every message received so far.
    void ClearMessages();

    // Waits until the connection ends or nTimeoutMs pass; the state then.
    EDisconnectState WaitForDisconnect(u32 nTimeoutMs = 5000);
    EDisconnectState GetDisconnectState();

    // Closes with a disconnection notice to the server.
    void Disconnect();
    // Goes away without a word: the server sees the connection lost.
    void Vanish();

    RakNet::RakPeerInterface* GetPeer() { return m_pPeer; }

private:
    struct SMessage
    {
        u32 nId;
        std::vector<u8> payload;
    };

    void Pump();

    RakNet::RakPeerInterface* m_pPeer = nullptr;
    std::deque<SMessage> m_Messages;
    EDisconnectState m_eState = EDisconnectState::Connected;
    bool m_bConnected = false;
    int m_nConnectAnswer = -1;
    u32 m_nTimeoutMs = 0;
    u16 m_nServerPort = 0;
};
