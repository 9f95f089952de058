// CPayloadWriter: the wire form of every payload field. Numbers are put
// together byte by byte, so the form does not depend on the host's order.
#include "shared/network/PayloadWriter.h"

#include <cstring>

/*
==================
CPayloadWriter::WriteBytes
==================
*/
void CPayloadWriter::WriteBytes(const void* pData, u32 nSize)
{
    // Byte-wise fields all end here, so a writer without a stream drops them silently, and the
    // text methods may pass a null pointer with length 0.
    if (!m_pStream || nSize == 0 || !pData)
        return;
    m_pStream->Write(static_cast<const char*>(pData), nSize);
}

void CPayloadWriter::WriteU8(u8 nValue)
{
    WriteBytes(&nValue, 1);
}

void CPayloadWriter::WriteI8(i8 nValue)
{
    WriteU8(static_cast<u8>(nValue));
}

void CPayloadWriter::WriteU16(u16 nValue)
{
    const u8 a[2] = {static_cast<u8>(nValue >> 8), static_cast<u8>(nValue)};
    WriteBytes(a, 2);
}

void CPayloadWriter::WriteI16(i16 nValue)
{
    WriteU16(static_cast<u16>(nValue));
}

void CPayloadWriter::WriteU32(u32 nValue)
{
    const u8 a[4] = {static_cast<u8>(nValue >> 24), static_cast<u8>(nValue >> 16), static_cast<u8>(nValue >> 8), static_cast<u8>(nValue)};
    WriteBytes(a, 4);
}

void CPayloadWriter::WriteI32(i32 nValue)
{
    WriteU32(static_cast<u32>(nValue));
}

void CPayloadWriter::WriteF32(f32 fValue)
{
    u32 nBits;
    // The bit pattern is copied, not the value converted: 1.0f (0x3F800000) is sent as 3F 80 00
    // 00.
    std::memcpy(&nBits, &fValue, sizeof(nBits));
    WriteU32(nBits);
}

void CPayloadWriter::WriteF64(f64 fValue)
{
    u64 nBits;
    std::memcpy(&nBits, &fValue, sizeof(nBits));
    // High half first keeps all eight bytes big-endian, since WriteU32 orders only the four it is
    // given.
    WriteU32(static_cast<u32>(nBits >> 32));
    WriteU32(static_cast<u32>(nBits));
}

/*
==================
CPayloadWriter::WriteBit
==================
*/
void CPayloadWriter::WriteBit(bool bValue)
{
    // Bits bypass WriteBytes, so the null stream is tested here too.
    if (!m_pStream)
        return;
    if (bValue)
        m_pStream->Write1();
    else
        m_pStream->Write0();
}

/*
==================
CPayloadWriter::WriteVec3
==================
*/
void CPayloadWriter::WriteVec3(const f32 afValue[3])
{
    // On a little-endian host this gives the same twelve bytes that WriteBlock would send for the
    // array.
    WriteF32(afValue[2]);
    WriteF32(afValue[1]);
    WriteF32(afValue[0]);
}

/*
==================
CPayloadWriter::WriteQuat
==================
*/
void CPayloadWriter::WriteQuat(const f32 afValue[4])
{
    WriteF32(afValue[3]);
    WriteF32(afValue[2]);
    WriteF32(afValue[1]);
    WriteF32(afValue[0]);
}

/*
==================
CPayloadWriter::WriteBlock

The record's bytes from the last to the first.
==================
*/
void CPayloadWriter::WriteBlock(const void* pData, u32 nSize)
{
    if (!m_pStream || !pData)
        return;
    const u8* pBytes = static_cast<const u8*>(pData);
    u8 aChunk[64];
    u32 nLeft = nSize;
    // nLeft counts the bytes still to send and also marks their end in the record. For 100 bytes
    // the first round sends indexes 99 to 36, the second 35 to 0.
    while (nLeft > 0)
    {
        const u32 nTake = nLeft < sizeof(aChunk) ? nLeft : static_cast<u32>(sizeof(aChunk));
        for (u32 i = 0; i < nTake; ++i)
            aChunk[i] = pBytes[nLeft - 1 - i];
        WriteBytes(aChunk, nTake);
        nLeft -= nTake;
    }
}

void CPayloadWriter::WriteStr8(const char* pText, u32 nLength)
{
    if (!pText)
        nLength = 0;
    // The cut must come before the cast: 300 would otherwise be announced as 44 while 300 bytes
    // follow.
    if (nLength > 0xFF)
        nLength = 0xFF;
    WriteU8(static_cast<u8>(nLength));
    WriteBytes(pText, nLength);
}

void CPayloadWriter::WriteStr16(const char* pText, u32 nLength)
{
    if (!pText)
        nLength = 0;
    if (nLength > 0xFFFF)
        nLength = 0xFFFF;
    WriteU16(static_cast<u16>(nLength));
    WriteBytes(pText, nLength);
}

void CPayloadWriter::WriteStr32(const char* pText, u32 nLength)
{
    if (!pText)
        nLength = 0;
    // No cut is needed, as the field holds every u32 length. A null text still sends its zero
    // length, so later fields keep their place.
    WriteU32(nLength);
    WriteBytes(pText, nLength);
}

void CPayloadWriter::WriteStr8(const char* szText)
{
    // strlen must not be given null, so a null text goes on as length 0.
    WriteStr8(szText, szText ? static_cast<u32>(std::strlen(szText)) : 0);
}

void CPayloadWriter::WriteStr16(const char* szText)
{
    WriteStr16(szText, szText ? static_cast<u32>(std::strlen(szText)) : 0);
}

void CPayloadWriter::WriteStr32(const char* szText)
{
    WriteStr32(szText, szText ? static_cast<u32>(std::strlen(szText)) : 0);
}
