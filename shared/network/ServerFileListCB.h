// ServerFileListCB: the progress callback of the server's store pushes. Its
// completion runs on the library's read thread (or inside the send, for an
// empty list) and only records the push for the next receive step.
#pragma once

#include "FileList.h"

#include <atomic>

class CNetwork;

class ServerFileListCB : public RakNet::FileListProgress
{
public:
    ~ServerFileListCB() override = default;

    void OnFilePush(const char* szFileName, unsigned int nFileLength, unsigned int nOffset, unsigned int nBytes, bool bDone,
                    RakNet::SystemAddress target, unsigned short nSetId) override;
    void OnFilePushesComplete(RakNet::SystemAddress address, unsigned short nSetId) override;
    void OnSendAborted(RakNet::SystemAddress address) override;

    // The network whose queue receives the completions.
    void SetNetwork(CNetwork* pNetwork);

private:
    std::atomic<CNetwork*> m_pNetwork{nullptr};
};

// The one callback object of the process, registered when the server starts.
extern ServerFileListCB g_ServerFileListCB;
