// ServerFileListCB: the progress callback of the server's store pushes. Its
// completion runs on the library's read thread (or inside the send, for an
// empty list) and only records the push for the next receive step. It also
// counts the parts each recipient has yet to acknowledge: the library sends
// the next part whenever an acknowledgement arrives, so one that answers no
// part would make it read and queue the file ahead of the recipient.
#pragma once

#include "shared/Types.h"

#include "FileList.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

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

    // An acknowledgement from the address: true (and counted) when a part
    // sent to it is still unanswered.
    bool TakeAcknowledgement(const RakNet::SystemAddress& address);

private:
    std::mutex m_PartsLock;
    std::vector<std::pair<RakNet::SystemAddress, u32>> m_UnansweredParts;

    std::atomic<CNetwork*> m_pNetwork{nullptr};
};

// The one callback object of the process, registered when the server starts.
extern ServerFileListCB g_ServerFileListCB;
