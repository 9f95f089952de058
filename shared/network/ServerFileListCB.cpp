#include "shared/network/ServerFileListCB.h"

#include "shared/network/CNetwork.h"

ServerFileListCB g_ServerFileListCB;

/*
==================
ServerFileListCB::OnFilePush
==================
*/
void ServerFileListCB::OnFilePush(const char* szFileName, unsigned int nFileLength, unsigned int nOffset, unsigned int nBytes,
                                  bool bDone, RakNet::SystemAddress target, unsigned short nSetId)
{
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

The connection closed: its player is leaving, the flag does not matter.
==================
*/
void ServerFileListCB::OnSendAborted(RakNet::SystemAddress address)
{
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
