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

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <numeric>
#include <vector>

namespace
{
// count, set id, then the hashes.
constexpr u32 REQUEST_HEADER_SIZE = 3;

// A request as it waits: its set id and its distinct hashes, copied out of
// the message.
struct SPushRequest
{
    u16 nSetId = 0;
    std::vector<std::array<u8, SHA1_SIZE>> hashes;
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
ReadRequestHeader
==================
*/
bool ReadRequestHeader(const u8* pPayload, u32 nLength, u8& nCount, u16& nSetId)
{
    if (!pPayload || nLength < REQUEST_HEADER_SIZE)
        return false;
    nCount = pPayload[0];
    nSetId = static_cast<u16>((pPayload[1] << 8) | pPayload[2]);
    return true;
}

/*
==================
ReportChangedFiles

The files that the read thread found changed during a push, each logged once
and here, on the main thread.
==================
*/
void ReportChangedFiles()
{
    if (!g_pServerFileList || !g_pServerFunctions)
        return;
    std::vector<const char*> names;
    g_pServerFileList->TakeUnreportedChanges(names);
    for (const char* szName : names)
        g_pServerFunctions->LogMessage("[STORE] '%s' changed on disk during a push and went out padded with zeros; it is not sent again.",
                                       szName);
}

/*
==================
StartPush

Each distinct known file is checked on disk once: one whose size is not the
listed size any more is marked, logged the first time, and left out, as is
every file marked before (without a check). The record is made before the
send: an empty list completes inside it.
==================
*/
void StartPush(u32 nPlayerIndex, const CPlayer* pPlayer, const SPushRequest& request)
{
    ReportChangedFiles();
    SPushSlot& slot = s_Pushes[nPlayerIndex];
    CFileListHolder holder;
    if (!holder.GetList())
        return;
    for (const std::array<u8, SHA1_SIZE>& hash : request.hashes)
    {
        char szPath[MAX_PATH_SIZE];
        const char* szName = nullptr;
        u32 nSize = 0;
        if (!g_pServerFileList || !g_pServerFileList->GetFileInfo(hash.data(), szPath, sizeof(szPath), szName, nSize))
            continue;
        CStoreFileMark* pMark = g_pServerFileList->GetMark(hash.data());
        if (pMark && pMark->IsMarked())
            continue;
        u64 nOnDisk = 0;
        if (!Platform::GetRegularFileSize(szPath, nOnDisk) || nOnDisk != nSize)
        {
            if (!pMark || pMark->MarkReported())
                g_pServerFunctions->LogMessage("[STORE] '%s' has changed since start-up and is not sent.", szName);
            continue;
        }
        holder.AddFile(szPath, szName, nSize, pMark);
    }

    const RakNet::SystemAddress address = g_pNetwork->GetPlayerAddress(nPlayerIndex);
    slot.bRunning = true;
    slot.nKey = pPlayer->GetKey();
    slot.address = address;
    slot.nSetId = request.nSetId;
    if (!g_pNetwork->SendFileList(request.nSetId, nPlayerIndex, &holder))
        slot.bRunning = false;
}
} // namespace

/*
==================
DecodeFileRequest

A hash named again is folded into its first place, which keeps the order the
push lists the files in.
==================
*/
bool DecodeFileRequest(const u8* pPayload, u32 nLength, SFileRequest& request)
{
    request = SFileRequest();
    if (!ReadRequestHeader(pPayload, nLength, request.nCount, request.nSetId))
        return false;
    std::vector<const u8*> all;
    all.reserve(request.nCount);
    for (u32 i = 0; i < request.nCount; ++i)
    {
        const u32 nAt = REQUEST_HEADER_SIZE + i * SHA1_SIZE;
        if (nAt > nLength || nLength - nAt < SHA1_SIZE)
            break;
        all.push_back(pPayload + nAt);
    }
    // Sorted by hash, then by place: every later copy follows its first.
    std::vector<u8> order(all.size());
    std::iota(order.begin(), order.end(), static_cast<u8>(0));
    std::sort(order.begin(), order.end(), [&all](u8 a, u8 b) {
        const int nOrder = std::memcmp(all[a], all[b], SHA1_SIZE);
        return nOrder != 0 ? nOrder < 0 : a < b;
    });
    std::vector<bool> bCopy(all.size(), false);
    for (size_t i = 1; i < order.size(); ++i)
        bCopy[order[i]] = std::memcmp(all[order[i - 1]], all[order[i]], SHA1_SIZE) == 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (!bCopy[i])
            request.hashes.push_back(all[i]);
    return true;
}

/*
==================
HandleFileRequest

A request shorter than its count and set id is dropped; one whose hashes end
early is served for those it holds. Count 0 clears the download-pending flag
at once; otherwise the flag waits for the push's completion. Whether the
request can start or wait is decided from its header alone: one that can do
neither is dropped before its hashes are read, and nothing is looked up or
checked on disk until its push starts.
==================
*/
void HandleFileRequest(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    u8 nCount = 0;
    u16 nSetId = 0;
    if (!ReadRequestHeader(pPayload, nLength, nCount, nSetId))
        return;
    CPlayerPool* pPool = g_pServer->GetPlayerPool();
    CPlayer* pPlayer = pPool ? pPool->GetPlayer(nPlayerIndex) : nullptr;
    if (!pPlayer)
        return;
    if (nCount == 0)
    {
        pPlayer->SetDownloadPending(false);
        return;
    }
    if (!g_pNetwork)
        return;

    SPushSlot& slot = s_Pushes[nPlayerIndex];
    if (slot.bRunning && slot.nKey != pPlayer->GetKey())
        slot = SPushSlot();
    if (slot.bRunning && slot.waiting.size() >= MAX_WAITING_FILE_REQUESTS)
        return;

    SFileRequest decoded;
    DecodeFileRequest(pPayload, nLength, decoded);
    SPushRequest request;
    request.nSetId = decoded.nSetId;
    request.hashes.resize(decoded.hashes.size());
    for (size_t i = 0; i < decoded.hashes.size(); ++i)
        std::memcpy(request.hashes[i].data(), decoded.hashes[i], SHA1_SIZE);
    if (slot.bRunning)
    {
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
Any push's end first logs the files its reads found changed.
==================
*/
void HandleFilesSent(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    ReportChangedFiles();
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
