// CNetwork's store push: the file-list transfer with its one read thread and
// its progress callback, the send of a push and the completion queue.
#include "shared/network/CNetwork.h"

#include "shared/network/CFileListHolder.h"
#include "shared/network/CStoreFileReader.h"
#include "shared/network/ServerFileListCB.h"

#include "FileListTransfer.h"
#include "MessageIdentifiers.h"
#include "PluginInterface2.h"
#include "RakPeerInterface.h"

#include <new>

namespace
{
constexpr unsigned int FILE_PART_SIZE = 1048576;
constexpr char FILE_CHANNEL = 1;

// Parts are read through this reader (stateless, so one serves every push).
CStoreFileReader s_StoreFileReader;

// The library's receiving side answers its messages from anybody and asserts
// on short ones; the server receives no files, so they stop here. An
// acknowledgement that answers no part sent stops here too. Attached before
// the transfer, which therefore never sees them.
class CFileReceiveFilter : public RakNet::PluginInterface2
{
public:
    RakNet::PluginReceiveResult OnReceive(RakNet::Packet* pPacket) override
    {
        if (!pPacket || pPacket->length == 0)
            return RakNet::RR_CONTINUE_PROCESSING;
        switch (pPacket->data[0])
        {
        case ID_FILE_LIST_TRANSFER_HEADER:
        case ID_FILE_LIST_TRANSFER_FILE:
        case ID_FILE_LIST_REFERENCE_PUSH:
        case ID_DOWNLOAD_PROGRESS:
            return RakNet::RR_STOP_PROCESSING_AND_DEALLOCATE;
        case ID_FILE_LIST_REFERENCE_PUSH_ACK:
            // The id and the set id.
            return pPacket->length >= 3 && g_ServerFileListCB.TakeAcknowledgement(pPacket->systemAddress) ? RakNet::RR_CONTINUE_PROCESSING
                                                                                  : RakNet::RR_STOP_PROCESSING_AND_DEALLOCATE;
        default:
            return RakNet::RR_CONTINUE_PROCESSING;
        }
    }

    // A recipient that left after its last part but before answering it
    // would keep its count for good (the library reports no aborted push
    // then), and a newcomer on its address would inherit it.
    void OnClosedConnection(const RakNet::SystemAddress& address, RakNet::RakNetGUID,
                            RakNet::PI2_LostConnectionReason) override
    {
        g_ServerFileListCB.OnSendAborted(address);
    }
};
} // namespace

/*
==================
CNetwork::StartFilePush

One transfer attached to the peer, the process's one progress callback, one
read thread.
==================
*/
void CNetwork::StartFilePush()
{
    m_pFileReceiveFilter = new (std::nothrow) CFileReceiveFilter();
    if (m_pFileReceiveFilter)
        m_pPeer->AttachPlugin(m_pFileReceiveFilter);
    m_pFileTransfer = RakNet::FileListTransfer::GetInstance();
    m_pPeer->AttachPlugin(m_pFileTransfer);
    g_ServerFileListCB.SetNetwork(this);
    m_pFileTransfer->AddCallback(&g_ServerFileListCB);
    m_pFileTransfer->StartIncrementalReadThreads(1);
}

/*
==================
CNetwork::StopFilePush

After the peer's shutdown, which has stopped the read thread.
==================
*/
void CNetwork::StopFilePush()
{
    if (m_pFileTransfer)
    {
        RakNet::FileListTransfer::DestroyInstance(m_pFileTransfer);
        m_pFileTransfer = nullptr;
        g_ServerFileListCB.SetNetwork(nullptr);
    }
    delete m_pFileReceiveFilter;
    m_pFileReceiveFilter = nullptr;
}

/*
==================
CNetwork::SendFileList
==================
*/
bool CNetwork::SendFileList(u16 nSetId, u32 nPlayerIndex, CFileListHolder* pHolder)
{
    if (!m_pPeer || !m_pFileTransfer || !pHolder || !pHolder->GetList())
        return false;
    const RakNet::SystemAddress address = GetPlayerAddress(nPlayerIndex);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return false;
    m_pFileTransfer->Send(pHolder->GetList(), m_pPeer, address, nSetId, HIGH_PRIORITY, FILE_CHANNEL, &s_StoreFileReader, FILE_PART_SIZE);
    return true;
}

/*
==================
CNetwork::QueueFilePushComplete

Runs on the library's read thread: only records the push.
==================
*/
void CNetwork::QueueFilePushComplete(const RakNet::SystemAddress& address, u16 nSetId)
{
    SFilePushCompletion completion;
    completion.address = address;
    completion.nSetId = nSetId;
    completion.bHasAddress = true;
    std::lock_guard<std::mutex> lock(m_CompletedPushesLock);
    m_CompletedPushes.push_back(completion);
}
