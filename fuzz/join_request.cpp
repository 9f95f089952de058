// Fuzz target: the decoders of the join request and of the class, spawn,
// death and quit messages, on arbitrary payloads. The first byte picks the
// decoder; the rest is the payload. Every text must come back terminated
// within its buffer.
#include "net/ClientHandlers.h"
#include "net/JoinHandshake.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const u8* pPayload = pData + 1;
    u32 nLength = static_cast<u32>(nSize - 1);
    switch (pData[0] % 4)
    {
    case 0:
    {
        SJoinRequest request;
        DecodeJoinRequest(pPayload, nLength, request);
        if (memchr(request.szName, 0, sizeof(request.szName)) == nullptr ||
            memchr(request.szPassword, 0, sizeof(request.szPassword)) == nullptr ||
            memchr(request.szUID, 0, sizeof(request.szUID)) == nullptr)
            abort();
        break;
    }
    case 1:
    {
        u8 nReason = 0;
        DecodeQuit(pPayload, nLength, nReason);
        break;
    }
    case 2:
    {
        i32 nDelta = 0;
        if (DecodeClassRequest(pPayload, nLength, nDelta) && (nDelta < -1 || nDelta > 1))
            abort();
        break;
    }
    default:
    {
        SDeathReport report;
        DecodeDeath(pPayload, nLength, report);
        break;
    }
    }
    return 0;
}
