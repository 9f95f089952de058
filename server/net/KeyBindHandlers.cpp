#include "net/KeyBindHandlers.h"

#include "net/JoinHandshake.h"
#include "shared/network/PayloadReader.h"
#include "streaming/CKeyBinds.h"

/*
==================
DecodeKeyBind
==================
*/
bool DecodeKeyBind(const u8* pPayload, u32 nLength, SKeyBindReport& report)
{
    CPayloadReader reader(pPayload, nLength);
    report.nBindId = reader.ReadU8();
    report.nDown = reader.ReadU8();
    return !reader.HasError();
}

/*
==================
HandleKeyBind

The key table decides: an unknown player or an unused bind is dropped
without a word. A report shorter than its two bytes is dropped too.
==================
*/
void HandleKeyBind(u32 nPlayerIndex, u32 nRawId, const u8* pPayload, u32 nLength)
{
    if (CheckJoined(nPlayerIndex))
        return;
    SKeyBindReport report;
    if (!DecodeKeyBind(pPayload, nLength, report))
        return;
    CKeyBinds::OnClientKey(nPlayerIndex, report.nBindId, report.nDown);
}
