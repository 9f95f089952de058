/*
 * Downloads store files over loopback through RakNet's file-list transfer and records what
 * arrives, so that a test can inspect it. Connect must succeed first, since it sets the server
 * address that PrepareReceive needs. SendJoin then leads to an answer that Poll keeps and
 * StoreList parses into hashes, and PrepareReceive yields the set id that RequestFiles sends along
 * with the chosen hashes. The transfer plugin takes its own packets while Poll drains the peer and
 * reports files to the receive handler, so nothing progresses without polling. The datagram
 * counters are separate: the library's receive thread updates them under a lock.
 */
#include "support/StoreClient.h"
#include "support/RakNetConnect.h"

#include "net/JoinHandshake.h"
#include "shared/network/CNetwork.h"
#include "shared/store/FileSystem.h"

#include "BitStream.h"
#include "FileListTransfer.h"
#include "FileListTransferCBInterface.h"
#include "MessageIdentifiers.h"
#include "RakNetSocket2.h"
#include "RakPeerInterface.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
// Each client's datagram count by the port its socket is bound to: the
// library's datagram hook is a plain function, called on its receive thread.
std::mutex s_CountersLock;
std::map<u16, std::atomic<u64>*> s_Counters;

bool CountDatagram(RakNet::RNS2RecvStruct* pRecv)
{
    // Held through the addition, so that a client's destructor cannot free its counter while this
    // thread is using it.
    std::lock_guard<std::mutex> lock(s_CountersLock);
    auto it = s_Counters.find(pRecv->socket->GetBoundAddress().GetPort());
    if (it != s_Counters.end() && pRecv->bytesRead > 0)
        it->second->fetch_add(static_cast<u64>(pRecv->bytesRead));
    // True lets the library go on to process the datagram; false would drop it.
    return true;
}
} // namespace

// Records what the transfer hands over: every whole part and every file.
class CStoreClient::CReceiveHandler : public RakNet::FileListTransferCBInterface
{
public:
    // The size and hash are recorded even when the bytes are not kept, so large downloads can be
    // checked without holding them in memory.
    bool OnFile(OnFileStruct* pFile) override
    {
        SReceivedFile& file = Get(pFile->fileName);
        const bool bHasData = pFile->fileData && pFile->byteLengthOfThisFile > 0;
        if (bHasData && m_bKeepData)
            file.data.assign(pFile->fileData, pFile->fileData + pFile->byteLengthOfThisFile);
        file.nSize = pFile->byteLengthOfThisFile;
        // An empty file may come with a null pointer; it is hashed as zero bytes from an empty
        // literal.
        HashBufferSHA1(file.hash.data(), bHasData ? pFile->fileData : "", bHasData ? pFile->byteLengthOfThisFile : 0);
        file.bComplete = true;
        // True leaves the file's memory for the library to free, which is why the bytes were
        // copied above.
        return true;
    }
    void OnFileProgress(FileProgressStruct* pProgress) override
    {
        if (pProgress->iriDataChunk)
            Get(pProgress->onFileStruct->fileName).parts.emplace_back(pProgress->iriWriteOffset, pProgress->dataChunkLength);
    }
    bool OnDownloadComplete(DownloadCompleteStruct* pComplete) override
    {
        m_bComplete = true;
        ++m_nCompleteSets;
        // False tells the plugin that this set is done with the handler; each later set registers
        // it again through SetupReceive.
        return false;
    }

    // Finds the record by name or appends one, as a part can be reported before its file is
    // complete. The reference is good only until the next append, which may move the vector's
    // elements.
    SReceivedFile& Get(const char* szName)
    {
        for (SReceivedFile& file : m_Files)
            if (file.strName == szName)
                return file;
        m_Files.push_back({});
        m_Files.back().strName = szName;
        return m_Files.back();
    }

    std::vector<SReceivedFile> m_Files;
    bool m_bComplete = false;
    u32 m_nCompleteSets = 0;
    bool m_bKeepData = true;
};

CStoreClient::CStoreClient()
    : m_pPeer(RakNet::RakPeerInterface::GetInstance()), m_pTransfer(RakNet::FileListTransfer::GetInstance()),
      m_pHandler(std::make_unique<CReceiveHandler>())
{
    m_pPeer->AttachPlugin(m_pTransfer);
}

CStoreClient::~CStoreClient()
{
    // Shutdown ends the receive thread's work first, then the counter is unregistered. The peer
    // goes before the transfer because it holds a pointer to the attached plugin.
    m_pPeer->Shutdown(0);
    {
        std::lock_guard<std::mutex> lock(s_CountersLock);
        s_Counters.erase(m_nBoundPort);
    }
    RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
    RakNet::FileListTransfer::DestroyInstance(m_pTransfer);
}

bool CStoreClient::Connect(u16 nPort)
{
    // Port 0 lets the system choose a free port, so several clients can run side by side; the
    // chosen one is read back below as the counter's key.
    RakNet::SocketDescriptor socket(0, "127.0.0.1");
    m_pPeer->SetIncomingDatagramEventHandler(&CountDatagram);
    if (m_pPeer->Startup(1, &socket, 1) != RakNet::RAKNET_STARTED)
        return false;
    m_nBoundPort = m_pPeer->GetMyBoundAddress().GetPort();
    {
        std::lock_guard<std::mutex> lock(s_CountersLock);
        s_Counters[m_nBoundPort] = &m_nDatagramBytes;
    }
    m_pPeer->SetTimeoutTime(10000, RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    m_ServerAddress = RakNet::SystemAddress("127.0.0.1", nPort);
    return ConnectAndWaitForAnswer(m_pPeer, nPort) == ID_CONNECTION_REQUEST_ACCEPTED;
}

void CStoreClient::Poll()
{
    // The loop's step frees the current packet before it fetches the next, so the payload has to
    // be copied in the body.
    for (RakNet::Packet* p = m_pPeer->Receive(); p; m_pPeer->DeallocatePacket(p), p = m_pPeer->Receive())
    {
        if (p->length > 0 && (p->data[0] >= 134 || p->data[0] == ID_DISCONNECTION_NOTIFICATION || p->data[0] == ID_CONNECTION_LOST))
            m_Messages.push_back({p->data[0], std::vector<u8>(p->data + 1, p->data + p->length)});
        // Id 174 also passes the test above, so the last queued message is this very packet. The
        // copy survives Clear.
        if (p->length > 0 && p->data[0] == 174)
            m_JoinAnswer = m_Messages.back();
    }
}

void CStoreClient::Send(u32 nId, const std::vector<u8>& payload)
{
    RakNet::BitStream bs;
    CNetwork::EncodeMessageId(&bs, nId);
    if (!payload.empty())
        bs.Write(reinterpret_cast<const char*>(payload.data()), static_cast<unsigned int>(payload.size()));
    // An unassigned address with broadcast set means every connected system; the peer was started
    // with one connection, so that is the server alone.
    m_pPeer->Send(&bs, HIGH_PRIORITY, RELIABLE_ORDERED, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
}

void CStoreClient::SendJoin(const std::string& strName)
{
    // Join magic, the current client version, name, password, unique id.
    std::vector<u8> out;
    // Both values go out with the most significant byte first: 0x01020304 becomes 01 02 03 04.
    for (u32 nValue : {JOIN_MAGIC, CURRENT_CLIENT_VERSION})
        for (int i = 3; i >= 0; --i)
            out.push_back(static_cast<u8>(nValue >> (8 * i)));
    out.push_back(static_cast<u8>(strName.size()));
    out.insert(out.end(), strName.begin(), strName.end());
    // The password and the unique id are both sent empty, each as a zero length byte.
    out.push_back(0);
    out.push_back(0);
    Send(152, out);
}

std::vector<SStoreListEntry> CStoreClient::StoreList() const
{
    std::vector<SStoreListEntry> list;
    if (!HasJoined())
        return list;
    const std::vector<u8>& p = m_JoinAnswer.payload;
    // key and four bounds, then the server name and the player name.
    size_t nAt = 20;
    // Each name is a length byte followed by its characters. With names of 4 and 3 characters, nAt
    // goes from 20 to 25 to 29, where the entry count is.
    for (int i = 0; i < 2 && nAt < p.size(); ++i)
        nAt += 1 + p[nAt];
    if (nAt >= p.size())
        return list;
    const u32 nCount = p[nAt++];
    // An entry needs at least 21 bytes, 20 of hash and one of name length, so a list cut short
    // ends the loop early. A name that runs past the end is clipped to the payload.
    for (u32 i = 0; i < nCount && nAt + 21 <= p.size(); ++i)
    {
        SStoreListEntry entry;
        std::copy(p.begin() + static_cast<std::ptrdiff_t>(nAt), p.begin() + static_cast<std::ptrdiff_t>(nAt + 20), entry.hash.begin());
        nAt += 20;
        const u32 nLength = p[nAt++];
        entry.strName.assign(p.begin() + static_cast<std::ptrdiff_t>(nAt), p.begin() + static_cast<std::ptrdiff_t>(std::min(p.size(), nAt + nLength)));
        nAt += nLength;
        list.push_back(entry);
    }
    return list;
}

u16 CStoreClient::PrepareReceive(bool bKeepEarlier)
{
    // The count of completed sets is not reset here. When earlier files are kept the completion
    // flag stays as well, so a further set's completion shows in CompleteSets.
    if (!bKeepEarlier)
    {
        m_pHandler->m_Files.clear();
        m_pHandler->m_bComplete = false;
    }
    // False keeps the plugin from deleting the handler, which the client owns.
    return m_pTransfer->SetupReceive(m_pHandler.get(), false, m_ServerAddress);
}

void CStoreClient::RequestFiles(u16 nSetId, const std::vector<Sha1Hash>& hashes)
{
    std::vector<u8> out;
    // The count is a single byte, so one request can name at most 255 files. The set id follows
    // with its high byte first: 0x0102 is sent as 01 02.
    out.push_back(static_cast<u8>(hashes.size()));
    out.push_back(static_cast<u8>(nSetId >> 8));
    out.push_back(static_cast<u8>(nSetId & 0xFF));
    for (const Sha1Hash& hash : hashes)
        out.insert(out.end(), hash.begin(), hash.end());
    Send(185, out);
}

bool CStoreClient::IsSetComplete() const
{
    return m_pHandler->m_bComplete;
}

u32 CStoreClient::CompleteSets() const
{
    return m_pHandler->m_nCompleteSets;
}

const std::vector<SReceivedFile>& CStoreClient::Files() const
{
    return m_pHandler->m_Files;
}

void CStoreClient::SetKeepData(bool bKeep)
{
    m_pHandler->m_bKeepData = bKeep;
}

const SReceivedFile* CStoreClient::FindFile(const std::string& strName) const
{
    // The pointer refers into the handler's list; a Poll that adds a file or a PrepareReceive that
    // clears the list can invalidate it.
    for (const SReceivedFile& file : m_pHandler->m_Files)
        if (file.strName == strName)
            return &file;
    return nullptr;
}

const SStoreMessage* CStoreClient::Find(u32 nId, size_t nSkip) const
{
    // nSkip goes down only on a matching id, because the comparison before it short-circuits. For
    // queued ids 174, 185, 185, Find(185, 1) returns the last one. The pointer holds until Poll or
    // Clear changes the queue.
    for (const SStoreMessage& m : m_Messages)
        if (m.nId == nId && nSkip-- == 0)
            return &m;
    return nullptr;
}

size_t CStoreClient::Count(u32 nId) const
{
    return static_cast<size_t>(std::count_if(m_Messages.begin(), m_Messages.end(), [nId](const SStoreMessage& m) { return m.nId == nId; }));
}

std::vector<u32> CStoreClient::Ids() const
{
    std::vector<u32> ids;
    for (const SStoreMessage& m : m_Messages)
        ids.push_back(m.nId);
    return ids;
}

Sha1Hash Sha1Of(const std::string& strBytes)
{
    Sha1Hash hash;
    HashBufferSHA1(hash.data(), strBytes.data(), static_cast<u32>(strBytes.size()));
    return hash;
}
