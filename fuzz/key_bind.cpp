// Fuzz target: the key-bind report (184) on arbitrary payloads, decoded and
// handed to the key table as the handler hands it, for any player slot and
// with a few binds in use. The first byte picks the sender's slot.
#include "net/KeyBindHandlers.h"
#include "streaming/CKeyBinds.h"

#include "FuzzServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bStarted = false;
    if (!s_bStarted)
    {
        FuzzServer::StartServerInTempFolder();
        CKeyBinds::Set(0, 1, 65, 0, 0);
        CKeyBinds::Set(49, 0, 0, 0, 300);
        s_bStarted = true;
    }
    if (nSize == 0)
        return 0;
    SKeyBindReport report;
    if (DecodeKeyBind(pData + 1, static_cast<u32>(nSize - 1), report))
        CKeyBinds::OnClientKey(pData[0], report.nBindId, report.nDown);
    return 0;
}
