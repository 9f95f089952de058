#include "net/FileHandlers.h"

#include "core/CServer.h"
#include "net/JoinHandshake.h"
#include "platform/DirectoryList.h"
#include "players/CPlayerPool.h"
#include "plugins/FunctionTable.h"
#include "shared/network/CFileListHolder.h"
#include "shared/network/CNetwork.h"
#include "store/CServerFileList.h"

#include "RakPeerInterface.h"

#include <deque>
#include <string>
#include <vector>

namespace
{
// count, set id, then the hashes.
constexpr u32 REQUEST_HEADER_SIZE = 3;

struct SPushFile
{
    std::string strPath;
    const char* szName;
    u32 nSize;
};

struct SPushRequest
{
    u16 nSetId = 0;
    std::vector<SPushFile> files;
};

// The running push of a slot, recorded when it starts, against which its
// completion is matched: the player's key, its address and the set id.
struct SPushSlot
{
    bool bRunning = false;
    u32 nKey = 0;
    RakNet::SystemAddress address;
    u16 nSetId = 0;
    std::deque<SPushRequest> waiting;
};

SPushSlot s_Pushes[CPlayerPool::MAX_PLAYERS];

/*
==================
StartPush

The record is made before the send: an empty list completes inside it.
==================
*/
void StartPush(u32 nPlayerIndex, const CPlayer* pPlayer, const SPushRequest& request)
{
    SPushSlot& slot = s_Pushes[nPlayerIndex];
    CFileListHolder holder;
    if (!holder.GetList())
        return;
    for (const SPushFile& file : request.files)
        holder.AddFile(file.strPath.c_str(), file.szName, file.nSize);

    const RakNet::SystemAddress address = g_pNetwork->GetPlayerAddress(nPlayerIndex);
    slot.bRunning = true;
    slot.nKey = pPlayer->GetKey();
    slot.address = address;
    slot.nSetId = request.nSetId;
    if (!g_pNetwork->SendFileList(request.nSetId, nPlayerIndex, &holder))
        slot.bRunning = false;
}

/*
==================
ReadRequest

Known hashes whose file still has its listed size; a file that changed on
disk since start-up is left out and logged. A hash named twice gives one
entry (the library keeps one entry per name).
==================
*/
void ReadRequest(const SFileRequest& decoded, SPushRequest& request)
{
    for (const u8* pHash : decoded.hashes)
    {
        char szPath[MAX_PATH_SIZE];
        const char* szName = nullptr;
        u32 nSize = 0;
        if (!g_pServerFileList || !g_pServerFileList->GetFileInfo(pHash, szPath, sizeof(szPath), szName, nSize))
            continue;
        u64 nOnDisk = 0;
        if (!Platform::GetRegularFileSize(szPath, nOnDisk) || nOnDisk != nSize)
        {
            g_pServerFunctions->LogMessage("[STORE] '%s' has changed since start-up and is not sent.", szName);
            continue;
        }
        request.files.push_back({szPath, szName, nSize});
    }
}
} // namespace

/*
==================
DecodeFileRequest
==================
*/
bool DecodeFileRequest(const u8* pPayload, u32 nLength, SFileRequest& request)
{
    request = SFileRequest();
    if (!pPayload || nLength < REQUEST_HEADER_SIZE)
        return false;
    request.nCount = pPayload[0];
    request.nSetId = static_cast<u16>((pPayload[1] << 8) | pPayload[2]);
    for (u32 i = 0; i < request.nCount; ++i)
    {
        const u32 nAt = REQUEST_HEADER_SIZE + i * SHA1_SIZE;
        if (nAt > nLength || nLength - nAt < SHA1_SIZE)
            break;
        request.hashes.push_back(pPayload + nAt);
    }
    return true;
}

/*
==================
HandleFileRequest

A request shorter than its count and set id is dropped; one whose hashes end
early is served for those it holds. Count 0 clears the download-pending flag
at once; otherwise the flag waits for the push's completion.
==================
*/
void HandleFileRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    SFileRequest decoded;
    if (!DecodeFileRequest(pPayload, nLength, decoded))
        return;
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    CPlayer* pPlayer = pPool ? pPool->GetPlayer(nPlayerIndex) : nullptr;
    if (!pPlayer)
        return;
    if (decoded.nCount == 0)
    {
        pPlayer->SetDownloadPending(false);
        return;
    }
    if (!g_pNetwork)
        return;

    SPushRequest request;
    request.nSetId = decoded.nSetId;
    ReadRequest(decoded, request);

    SPushSlot& slot = s_Pushes[nPlayerIndex];
    if (slot.bRunning && slot.nKey != pPlayer->GetKey())
        slot = SPushSlot();
    if (slot.bRunning)
    {
        if (slot.waiting.size() < MAX_WAITING_FILE_REQUESTS)
            slot.waiting.push_back(std::move(request));
        return;
    }
    StartPush(nPlayerIndex, pPlayer, request);
}

/*
==================
HandleFilesSent

Clears the flag only for the push recorded for this slot: the same player
(key), address and set id. The next waiting request of the player starts.
==================
*/
void HandleFilesSent(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (nPlayerIndex >= CPlayerPool::MAX_PLAYERS || !pPayload || nLength != sizeof(SFilePushCompletion) || !g_pServer)
        return;
    const SFilePushCompletion& completion = *reinterpret_cast<const SFilePushCompletion*>(pPayload);
    SPushSlot& slot = s_Pushes[nPlayerIndex];
    if (!slot.bRunning || slot.address != completion.address || slot.nSetId != completion.nSetId)
        return;
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    CPlayer* pPlayer = pPool ? pPool->GetPlayer(nPlayerIndex) : nullptr;
    if (!pPlayer || pPlayer->GetKey() != slot.nKey)
    {
        slot = SPushSlot();
        return;
    }
    slot.bRunning = false;
    pPlayer->SetDownloadPending(false);
    if (slot.waiting.empty() || !g_pNetwork)
        return;
    SPushRequest next = std::move(slot.waiting.front());
    slot.waiting.pop_front();
    StartPush(nPlayerIndex, pPlayer, next);
}

/*
==================
ResetFilePushes
==================
*/
void ResetFilePushes()
{
    for (SPushSlot& slot : s_Pushes)
        slot = SPushSlot();
}
