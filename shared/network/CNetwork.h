// CNetwork: the one object through which the server talks to its clients. It
// owns the RakNet peer and its file-list transfer plugin, pulls every received
// message once per frame, maps the library's connection events to the internal
// ids and calls the handler registered for each id.
#pragma once

#include "shared/Types.h"

#include <mutex>
#include <vector>

#include "BitStream.h"
#include "IncrementalReadInterface.h"
#include "PacketPriority.h"
#include "RakNetTypes.h"

class CFileListHolder;

namespace RakNet
{
class PluginInterface2;
class RakPeerInterface;
class FileListTransfer;
class FileListProgress;
struct Packet;
} // namespace RakNet

// A client message handler: (player index, raw id, payload, payload length).
// The raw id is the id as decoded, before the connection events are mapped;
// the payload is valid only during the call.
using MessageHandler = void (*)(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);

// The library's traffic figures summed over every connection.
struct NetworkStatistics
{
    u64 nBytesSentLastSecond;
    u64 nBytesReceivedLastSecond;
    u64 nUserBytesSentLastSecond;
    u64 nUserBytesResentLastSecond;
    u64 nUserBytesProcessedLastSecond;
    u64 nUserBytesIgnoredLastSecond;
    u64 nBytesSentTotal;
    u64 nBytesReceivedTotal;
    u64 nUserBytesSentTotal;
    u64 nUserBytesResentTotal;
    u64 nUserBytesProcessedTotal;
    u64 nUserBytesIgnoredTotal;
    u32 nMessagesInSendBuffers;
    u32 nMessagesInResendBuffer;
    u64 nBytesInResendBuffer;
    f32 fPacketLossLastSecond;
    f32 fPacketLossTotal;
};

// A finished store push as the library reported it: the recipient's address
// and the set id; handed to the ID_INTERNAL_FILES_SENT handler as its payload
// so that the handler can match it with the push it started.
struct SFilePushCompletion
{
    RakNet::SystemAddress address;
    u16 nSetId = 0;
    u32 nPlayerIndex = 0;
    bool bHasAddress = false;
};

class CNetwork
{
public:
    static constexpr u32 FIRST_HANDLER_ID = 145;
    static constexpr u32 LAST_HANDLER_ID = 344;
    static constexpr u32 HANDLER_COUNT = LAST_HANDLER_ID - FIRST_HANDLER_ID + 1;
    // Connection slots the library is started with, whatever the player
    // limit: a limit raised at run time can only be reached within them.
    static constexpr u32 CONNECTION_SLOTS = 100;

    CNetwork();
    ~CNetwork();

    // Starts the UDP server with every connection slot and nMaxPlayers as its
    // limit of incoming connections; false when the library cannot start
    // (port in use) or when the bind address is not a dotted IPv4 address.
    bool StartServer(u32 nMaxPlayers, u16 nPort, const char* szPassword, const char* szBindAddress);

    // The bind address as the socket is given it: empty (every address), or
    // four dotted decimal numbers, trailing blanks ignored. False for any
    // other text, which the library would read as 255.255.255.255.
    static constexpr u32 BIND_ADDRESS_SIZE = 16;
    static bool ReadBindAddress(const char* szText, char (&szAddress)[BIND_ADDRESS_SIZE]);

    // Receives and dispatches every waiting message (the frame's receive step).
    void Process();

    bool RegisterHandler(u32 nId, MessageHandler pfnHandler);
    void CallHandler(u32 nId, u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength);
    void DispatchPacket(u32 nPlayerIndex, u32 nId, const u8* pPayload, u32 nLength);

    void SendToPlayer(i32 nPlayerIndex, RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability, u8 nChannel);
    void SendToAll(RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability, u8 nChannel);
    void SendToAllExcept(i32 nPlayerIndex, RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability, u8 nChannel);
    void SendBytes(const u8* pData, u32 nLength, PacketPriority ePriority, PacketReliability eReliability, u8 nChannel);

    void KickPlayer(u32 nPlayerIndex, bool bSilent);
    void BanIP(const char* szAddress);
    void UnbanIP(const char* szAddress);
    bool IsIPBanned(const char* szAddress);
    i32 GetPlayerPing(u32 nPlayerIndex);
    // IPv4 address as the socket layer stores it: the first octet in the lowest byte.
    u32 GetPlayerIP(u32 nPlayerIndex);
    void SetMaxPlayers(u32 nMaxPlayers);
    u32 GetMaxPlayers();
    u32 GetSlotCount();
    // True while the slot holds a completed connection that this side has not
    // closed, as the receive step has heard of it.
    bool IsConnected(u32 nPlayerIndex) const;
    // True while the slot holds a connection, open or being closed, as the
    // receive step has heard of it: false once its closing message has been
    // handled (the library posts that message as it drops the connection).
    bool IsSlotInUse(u32 nPlayerIndex) const;
    // The address of the slot's open connection; UNASSIGNED_SYSTEM_ADDRESS for
    // a slot that is free or closing.
    RakNet::SystemAddress GetPlayerAddress(u32 nPlayerIndex) const;
    void SetPassword(const char* szPassword);
    NetworkStatistics* GetStatistics();

    // Message ids (framing rules): ids below 256 are one byte, 256..3071 two.
    static bool EncodeMessageId(RakNet::BitStream* pStream, u32 nId);
    void WriteMessageId(RakNet::BitStream* pStream, u32 nId);
    static bool DecodeMessageId(const RakNet::Packet* pPacket, u32& nId, const u8*& pPayload, u32& nLength);
    // The same on a plain byte buffer (what DecodeMessageId reads of a packet).
    static bool DecodeMessageId(const u8* pData, u32 nDataLength, u32& nId, const u8*& pPayload, u32& nLength);

    // Recorded on the library's read thread when a file push completes;
    // handed to the ID_INTERNAL_FILES_SENT handler at the next receive step,
    // with the completion record as its payload. The index-only form carries
    // no record (no payload), which matches no push.
    void QueueFilePushComplete(u32 nPlayerIndex);
    void QueueFilePushComplete(const RakNet::SystemAddress& address, u16 nSetId);

    // Pushes the holder's files to the player with the client's set id, on
    // channel 1 in parts of 1 MiB; false when the index has no connection.
    // The holder may go as soon as this returns.
    bool SendFileList(u16 nSetId, u32 nPlayerIndex, CFileListHolder* pHolder);

    RakNet::RakPeerInterface* GetPeer() { return m_pPeer; }
    RakNet::FileListTransfer* GetFileTransfer() { return m_pFileTransfer; }
    RakNet::IncrementalReadInterface* GetIncrementalReader() { return &m_IncrementalReader; }
    bool IsServer() const { return m_bServer != 0; }
    // The port the server is bound to (the chosen one when started on port 0).
    u16 GetBoundPort();

private:
    u8 m_bServer = 0;
    RakNet::RakPeerInterface* m_pPeer = nullptr;
    RakNet::FileListTransfer* m_pFileTransfer = nullptr;
    MessageHandler m_pHandlers[HANDLER_COUNT] = {};
    RakNet::SystemAddress m_ServerAddress;
    RakNet::IncrementalReadInterface m_IncrementalReader;
    std::mutex m_CompletedPushesLock;
    std::vector<SFilePushCompletion> m_CompletedPushes;
    // Drops the library's file-receiving messages: the server only sends files.
    RakNet::PluginInterface2* m_pFileReceiveFilter = nullptr;

    // Each connection slot as the main thread knows it, kept from the
    // library's connection messages as the receive step takes them: the
    // library's own connection list is written by its update thread, so
    // nothing here calls a library function that reads it (sends and closes
    // are queued for that thread; the ping is read from what it publishes).
    // The slot index is the library's.
    enum EConnectionSlotState : u8
    {
        SLOT_FREE,
        SLOT_CONNECTED,
        // Closed by this side, or its closing message being handled: nothing
        // more is sent to it, but what it sent before still finds its slot.
        SLOT_CLOSING,
    };
    struct SConnectionSlot
    {
        RakNet::SystemAddress address;
        EConnectionSlotState eState = SLOT_FREE;
    };
    SConnectionSlot m_aSlots[CONNECTION_SLOTS];

    // The slot a packet comes from (-1 for none), with the connection
    // messages applied to the slots.
    int TrackPacket(const RakNet::Packet* pPacket, u32 nId);
    void ForgetSlot(int nSlot, const RakNet::SystemAddress& address);
    void CloseAllConnections(u32 nBlockMs);
    int FindSlot(const RakNet::SystemAddress& address, u32 nHint) const;

    void StartFilePush();
    void StopFilePush();
    NetworkStatistics m_Statistics = {};
};

extern CNetwork* g_pNetwork;
