// Fuzz target: message-id decoding and dispatch of arbitrary packets into
// handlers that read every kind of payload field.
#include "shared/network/CNetwork.h"
#include "shared/network/PayloadReader.h"

#include <cstddef>
#include <cstdint>

namespace
{
/*
==================
ReadEverything

Reads fields of every kind until the payload is spent; the first byte picks
the order so that the fuzzer reaches each kind at every bit offset.
==================
*/
void ReadEverything(u32, u32 nRawId, const u8* pPayload, u32 nLength)
{
    CPayloadReader reader(pPayload, nLength);
    u32 nStep = nRawId;
    char szText[32];
    f32 afVec[3];
    f32 afQuat[4];
    u8 aBlock[37];
    while (!reader.HasError())
    {
        switch (nStep++ % 14)
        {
        case 0: reader.ReadBit(); break;
        case 1: reader.ReadU8(); break;
        case 2: reader.ReadI16(); break;
        case 3: reader.ReadU32(); break;
        case 4: reader.ReadF32(); break;
        case 5: reader.ReadF64(); break;
        case 6: reader.ReadVec3(afVec); break;
        case 7: reader.ReadQuat(afQuat); break;
        case 8: reader.ReadBlock(aBlock, sizeof(aBlock)); break;
        case 9: reader.ReadStr8(szText, sizeof(szText)); break;
        case 10: reader.ReadStr16(szText, sizeof(szText)); break;
        case 11: reader.ReadStr32(szText, sizeof(szText)); break;
        case 12: reader.ReadStr8(szText, 1); break;
        default: reader.ReadI8(); break;
        }
    }
}

CNetwork* CreateNetwork()
{
    static CNetwork network;
    for (u32 nId = CNetwork::FIRST_HANDLER_ID; nId <= CNetwork::LAST_HANDLER_ID; ++nId)
        network.RegisterHandler(nId, &ReadEverything);
    return &network;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CNetwork* pNetwork = CreateNetwork();
    u32 nId = 0;
    const u8* pPayload = nullptr;
    u32 nLength = 0;
    if (CNetwork::DecodeMessageId(pData, static_cast<u32>(nSize), nId, pPayload, nLength))
        pNetwork->DispatchPacket(0, nId, pPayload, nLength);
    return 0;
}
