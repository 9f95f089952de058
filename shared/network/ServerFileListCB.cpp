#include "shared/network/ServerFileListCB.h"

#include "shared/network/CNetwork.h"

ServerFileListCB g_ServerFileListCB;

/*
==================
ServerFileListCB::OnFilePush

One part that the recipient is to acknowledge.
==================
*/
void ServerFileListCB::OnFilePush(const char* szFileName, unsigned int nFileLength, unsigned int nOffset, unsigned int nBytes,
                                  bool bDone, RakNet::SystemAddress target, unsigned short nSetId)
{
    std::lock_guard<std::mutex> lock(m_PartsLock);
    for (auto& entry : m_UnansweredParts)
    {
        if (entry.first == target)
        {
            ++entry.second;
            return;
        }
    }
    m_UnansweredParts.emplace_back(target, 1);
}

/*
==================
ServerFileListCB::OnFilePushesComplete

Touches no game state: the push is matched to its player on the main thread.
==================
*/
void ServerFileListCB::OnFilePushesComplete(RakNet::SystemAddress address, unsigned short nSetId)
{
    CNetwork* pNetwork = m_pNetwork.load();
    if (pNetwork)
        pNetwork->QueueFilePushComplete(address, nSetId);
}

/*
==================
ServerFileListCB::OnSendAborted

The connection closed: its player is leaving, the flag does not matter; its
unanswered parts are forgotten.
==================
*/
void ServerFileListCB::OnSendAborted(RakNet::SystemAddress address)
{
    std::lock_guard<std::mutex> lock(m_PartsLock);
    for (size_t i = 0; i < m_UnansweredParts.size(); ++i)
    {
        if (m_UnansweredParts[i].first == address)
        {
            m_UnansweredParts.erase(m_UnansweredParts.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

/*
==================
ServerFileListCB::TakeAcknowledgement

On the main thread, in the receive step.
==================
*/
bool ServerFileListCB::TakeAcknowledgement(const RakNet::SystemAddress& address)
{
    std::lock_guard<std::mutex> lock(m_PartsLock);
    for (size_t i = 0; i < m_UnansweredParts.size(); ++i)
    {
        if (m_UnansweredParts[i].first != address)
            continue;
        if (--m_UnansweredParts[i].second == 0)
            m_UnansweredParts.erase(m_UnansweredParts.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

/*
==================
ServerFileListCB::SetNetwork
==================
*/
void ServerFileListCB::SetNetwork(CNetwork* pNetwork)
{
    m_pNetwork.store(pNetwork);
}
