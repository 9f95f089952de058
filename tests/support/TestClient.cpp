// CTestClient: a RakNet peer started as a client of one connection. Received
// messages are decoded with the server's own framing rules and queued by id.
#include "support/TestClient.h"

#include "shared/network/CNetwork.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <chrono>
#include <thread>

namespace
{
using CSteadyClock = std::chrono::steady_clock;

/*
==================
PollPause

The polling step of every bounded wait.
==================
*/
void PollPause()
{
    // Gives up the processor between polls, so that waiting does not spin while the library's
    // threads work.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}
} // namespace

/*
==================
CTestClient::CTestClient
==================
*/
CTestClient::CTestClient()
{
    m_pPeer = RakNet::RakPeerInterface::GetInstance();
    // Port 0 takes a free loopback port, so clients do not collide. The single connection slot
    // given to Startup is what lets the sends below broadcast and still reach just the server.
    RakNet::SocketDescriptor descriptor(0, "127.0.0.1");
    m_pPeer->Startup(1, &descriptor, 1);
}

/*
==================
CTestClient::~CTestClient
==================
*/
CTestClient::~CTestClient()
{
    if (m_pPeer)
    {
        m_pPeer->Shutdown(0);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
    }
}

/*
==================
CTestClient::SetTimeout
==================
*/
void CTestClient::SetTimeout(u32 nMilliseconds)
{
    m_nTimeoutMs = nMilliseconds;
    // The unassigned address applies the timeout to all connections rather than to one. It decides
    // how soon a silent server is reported as ID_CONNECTION_LOST.
    m_pPeer->SetTimeoutTime(nMilliseconds, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
}

/*
==================
CTestClient::Pump

Takes every waiting packet: connection answers and endings are noted, the
rest queued by decoded id.
==================
*/
void CTestClient::Pump()
{
    // The waiting and querying methods all come through here, so the connection state and the
    // queue change only when one of them is called, on the caller's thread.
    for (RakNet::Packet* pPacket = m_pPeer->Receive(); pPacket; pPacket = m_pPeer->Receive())
    {
        // An empty packet counts as id 0 and so goes to the default branch, where no byte of it is
        // read here.
        const u8 nFirst = pPacket->length > 0 ? pPacket->data[0] : 0;
        switch (nFirst)
        {
        case ID_CONNECTION_REQUEST_ACCEPTED:
        case ID_INVALID_PASSWORD:
        case ID_CONNECTION_BANNED:
        case ID_NO_FREE_INCOMING_CONNECTIONS:
        case ID_CONNECTION_ATTEMPT_FAILED:
        case ID_ALREADY_CONNECTED:
        case ID_INCOMPATIBLE_PROTOCOL_VERSION:
            // Refusals are stored as well as the acceptance, which ends the wait in Connect at
            // once instead of at its deadline.
            m_nConnectAnswer = nFirst;
            if (nFirst == ID_CONNECTION_REQUEST_ACCEPTED)
            {
                m_bConnected = true;
                m_eState = EDisconnectState::Connected;
            }
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            m_bConnected = false;
            // Notified means the connection closed with a notice, Lost that it ended without one;
            // tests can tell the two apart.
            m_eState = EDisconnectState::Notified;
            break;
        case ID_CONNECTION_LOST:
            m_bConnected = false;
            m_eState = EDisconnectState::Lost;
            break;
        default:
        {
            u32 nId = 0;
            const u8* pPayload = nullptr;
            u32 nLength = 0;
            // A packet that does not decode is dropped without a trace in the queue. The payload
            // is copied because the packet is freed right after the switch.
            if (CNetwork::DecodeMessageId(pPacket, nId, pPayload, nLength))
                m_Messages.push_back({nId, std::vector<u8>(pPayload, pPayload + nLength)});
            break;
        }
        }
        m_pPeer->DeallocatePacket(pPacket);
    }
}

/*
==================
CTestClient::Connect
==================
*/
CTestClient::EConnectResult CTestClient::Connect(u16 nPort, const void* pPassword, u32 nPasswordLength, u32 nTimeoutMs)
{
    // Clears the answer of an earlier attempt. Otherwise a retry after a wrong password would find
    // the old ID_INVALID_PASSWORD and return Refused without waiting.
    m_nConnectAnswer = -1;
    // A zero length is passed as a null pointer, meaning no password at all; this differs from a
    // password of one NUL byte.
    const char* pBytes = nPasswordLength ? static_cast<const char*>(pPassword) : nullptr;
    // Kept for Disconnect, which builds the server's address from it.
    m_nServerPort = nPort;
    if (m_pPeer->Connect("127.0.0.1", nPort, pBytes, static_cast<int>(nPasswordLength)) != RakNet::CONNECTION_ATTEMPT_STARTED)
        return EConnectResult::Failed;

    const auto deadline = CSteadyClock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (m_nConnectAnswer < 0 && CSteadyClock::now() < deadline)
    {
        Pump();
        // Checked again after pumping, so that an answer just received is returned without one
        // more pause.
        if (m_nConnectAnswer < 0)
            PollPause();
    }
    switch (m_nConnectAnswer)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        return EConnectResult::Accepted;
    case ID_INVALID_PASSWORD:
        return EConnectResult::Refused;
    case ID_CONNECTION_BANNED:
        return EConnectResult::Banned;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        return EConnectResult::Full;
    // Also covers a timeout, where the answer is still -1, as well as a failed attempt, an
    // existing connection and an incompatible protocol.
    default:
        return EConnectResult::Failed;
    }
}

/*
==================
CTestClient::Send
==================
*/
bool CTestClient::Send(u32 nId, const u8* pPayload, u32 nLength, PacketReliability eReliability)
{
    RakNet::BitStream stream;
    // An id that cannot be encoded sends nothing.
    if (!CNetwork::EncodeMessageId(&stream, nId))
        return false;
    // A message may consist of its id alone, so a null or empty payload is not an error.
    if (pPayload && nLength)
        stream.Write(reinterpret_cast<const char*>(pPayload), nLength);
    // The library returns 0 when it does not take the message. True therefore means queued for
    // sending, not delivered.
    return m_pPeer->Send(&stream, HIGH_PRIORITY, eReliability, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true) != 0;
}

bool CTestClient::Send(u32 nId, const std::vector<u8>& payload, PacketReliability eReliability)
{
    // An empty vector may give a null data pointer, which the overload above accepts.
    return Send(nId, payload.data(), static_cast<u32>(payload.size()), eReliability);
}

/*
==================
CTestClient::SendRaw
==================
*/
bool CTestClient::SendRaw(const u8* pData, u32 nLength, PacketReliability eReliability)
{
    if (!pData || nLength == 0)
        return false;
    // The bytes go out as given, without the id framing of Send, so a test can produce messages
    // that the encoder would not. The first byte is what the receiver's library reads as the
    // message id.
    return m_pPeer->Send(reinterpret_cast<const char*>(pData), static_cast<int>(nLength), HIGH_PRIORITY, eReliability, 0,
                         RakNet::UNASSIGNED_SYSTEM_ADDRESS, true) != 0;
}

/*
==================
CTestClient::WaitForMessage
==================
*/
bool CTestClient::WaitForMessage(u32 nId, std::vector<u8>& payload, u32 nTimeoutMs)
{
    const auto deadline = CSteadyClock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        // Pumping and searching come before the deadline test, so a timeout of 0 still looks once,
        // and a message that arrived during the last pause is found.
        Pump();
        for (auto it = m_Messages.begin(); it != m_Messages.end(); ++it)
        {
            if (it->nId == nId)
            {
                // Takes the oldest match and leaves the others in order: with ids 5, 7, 5 queued,
                // waiting for 5 leaves 7, 5. On a timeout the caller's payload is untouched.
                payload = std::move(it->payload);
                m_Messages.erase(it);
                // The erase has invalidated the iterator, so the loop must not go on.
                return true;
            }
        }
        if (CSteadyClock::now() >= deadline)
            return false;
        PollPause();
    }
}

/*
==================
CTestClient::HasMessage
==================
*/
bool CTestClient::HasMessage(u32 nId)
{
    // Unlike WaitForMessage, this neither waits nor removes the message, so a later wait can still
    // take it.
    Pump();
    for (const SMessage& message : m_Messages)
    {
        if (message.nId == nId)
            return true;
    }
    return false;
}

/*
==================
CTestClient::ClearMessages
==================
*/
void CTestClient::ClearMessages()
{
    // Messages that have arrived but are still in the library's queue are taken first; without
    // this they would turn up after the clear. Connection endings among them are still noted.
    Pump();
    m_Messages.clear();
}

/*
==================
CTestClient::WaitForDisconnect
==================
*/
CTestClient::EDisconnectState CTestClient::WaitForDisconnect(u32 nTimeoutMs)
{
    const auto deadline = CSteadyClock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        Pump();
        // Any state other than Connected returns at once, including that of a client that never
        // connected. A result of Connected means the time ran out with the connection still up.
        if (m_eState != EDisconnectState::Connected || CSteadyClock::now() >= deadline)
            return m_eState;
        PollPause();
    }
}

/*
==================
CTestClient::GetDisconnectState
==================
*/
CTestClient::EDisconnectState CTestClient::GetDisconnectState()
{
    Pump();
    return m_eState;
}

/*
==================
CTestClient::Disconnect

To the address connected to: the library's own list of connections is its
update thread's.
==================
*/
void CTestClient::Disconnect()
{
    // True sends the server a disconnection notice. The close is queued, so the peer must stay up
    // for the notice to go out; m_eState is left for Pump to change.
    m_pPeer->CloseConnection(RakNet::SystemAddress("127.0.0.1", m_nServerPort), true);
    m_bConnected = false;
}

/*
==================
CTestClient::Vanish

Shutdown without a block duration sends no disconnection notice.
==================
*/
void CTestClient::Vanish()
{
    // The server hears nothing and has to notice the silence by its own timeout. The peer is
    // stopped afterwards, and Connect does not start it again.
    m_pPeer->Shutdown(0);
    m_bConnected = false;
}
