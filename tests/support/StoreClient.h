// CStoreClient: a RakNet client on loopback that downloads store files the
// way a game client does: through the library's own file-list transfer,
// attached to its peer. It joins, reads the store list of its join answer,
// prepares a receive set and asks for files by hash with ID_FILE_REQUEST.
#pragma once

#include "shared/Types.h"

#include "RakNetTypes.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace RakNet
{
class RakPeerInterface;
class FileListTransfer;
} // namespace RakNet

using Sha1Hash = std::array<u8, 20>;

struct SStoreListEntry
{
    Sha1Hash hash;
    std::string strName;
};

struct SStoreMessage
{
    u32 nId;
    std::vector<u8> payload;
};

struct SReceivedFile
{
    std::string strName;
    std::vector<u8> data;
    // Offset and length of every part that arrived whole.
    std::vector<std::pair<u32, u32>> parts;
    bool bComplete = false;
    // Always kept, also when the data is not.
    u32 nSize = 0;
    Sha1Hash hash{};
};

class CStoreClient
{
public:
    CStoreClient();
    ~CStoreClient();
    CStoreClient(const CStoreClient&) = delete;
    CStoreClient& operator=(const CStoreClient&) = delete;

    // Connects with the empty join password; waits a bounded time.
    bool Connect(u16 nPort);
    // Reads every waiting message; the transfer's own are handled by it.
    void Poll();
    // One message framed as the server frames it (channel 0, reliable ordered).
    void Send(u32 nId, const std::vector<u8>& payload);
    void SendJoin(const std::string& strName);

    // The store list of the join answer (174), empty before it arrives.
    std::vector<SStoreListEntry> StoreList() const;
    bool HasJoined() const { return m_JoinAnswer.nId == 174; }
    // The player id of the join answer's key.
    u8 PlayerId() const { return HasJoined() && m_JoinAnswer.payload.size() >= 4 ? m_JoinAnswer.payload[3] : 0xFF; }

    // Prepares one receive set from the server and returns its id; the files
    // of earlier sets are forgotten unless kept.
    u16 PrepareReceive(bool bKeepEarlier = false);
    // 185: count, set id, hashes.
    void RequestFiles(u16 nSetId, const std::vector<Sha1Hash>& hashes);
    bool IsSetComplete() const;
    // Sets completed since the client started.
    u32 CompleteSets() const;
    const std::vector<SReceivedFile>& Files() const;
    const SReceivedFile* FindFile(const std::string& strName) const;
    // Whether received files keep their bytes (on by default); size and hash
    // are kept either way.
    void SetKeepData(bool bKeep);

    const SStoreMessage* Find(u32 nId, size_t nSkip = 0) const;
    size_t Count(u32 nId) const;
    std::vector<u32> Ids() const;
    void Clear() { m_Messages.clear(); }
    RakNet::RakPeerInterface* Peer() { return m_pPeer; }
    // The bytes of every datagram the client's socket has taken in, counted
    // on the library's receive thread before anything handles them: what has
    // reached the client without its answers going out (no Poll needed).
    u64 DatagramBytesReceived() const { return m_nDatagramBytes.load(); }

private:
    class CReceiveHandler;

    RakNet::RakPeerInterface* m_pPeer = nullptr;
    RakNet::FileListTransfer* m_pTransfer = nullptr;
    std::unique_ptr<CReceiveHandler> m_pHandler;
    std::vector<SStoreMessage> m_Messages;
    // The join answer, kept when the other messages are cleared.
    SStoreMessage m_JoinAnswer{0, {}};
    std::atomic<u64> m_nDatagramBytes{0};
    u16 m_nBoundPort = 0;
    // The server's address as connected to: the library's own list of
    // connections is its update thread's.
    RakNet::SystemAddress m_ServerAddress;
};

// The SHA-1 of a byte string, for a test's expectations.
Sha1Hash Sha1Of(const std::string& strBytes);
