// CPayloadReader: the defined behaviour for short payloads, on top of the
// library's BitStream (which fails a short read but leaves the value as it
// was; here the value is always defined).
#include "shared/network/PayloadReader.h"

#include <cstring>

namespace
{
/*
==================
ReverseBytes
==================
*/
void ReverseBytes(u8* p, u32 nSize)
{
    for (u32 i = 0, j = nSize; i + 1 < j; ++i, --j)
    {
        const u8 nTemp = p[i];
        p[i] = p[j - 1];
        p[j - 1] = nTemp;
    }
}
} // namespace

/*
==================
CPayloadReader::CPayloadReader

The stream reads the caller's bytes in place (no copy).
==================
*/
CPayloadReader::CPayloadReader(const u8* pData, u32 nLength)
    : m_Stream(const_cast<unsigned char*>(pData ? pData : reinterpret_cast<const u8*>("")), pData ? nLength : 0, false)
{
}

/*
==================
CPayloadReader::Fail

From here on every read fails.
==================
*/
void CPayloadReader::Fail()
{
    m_bError = true;
}

/*
==================
CPayloadReader::GetUnreadBits
==================
*/
u32 CPayloadReader::GetUnreadBits() const
{
    return m_bError ? 0 : static_cast<u32>(m_Stream.GetNumberOfUnreadBits());
}

/*
==================
CPayloadReader::ReadRaw

nBytes as they stand on the wire, optionally reversed (a big-endian number on
this little-endian host, or a reversed block). Zeroed on failure.
==================
*/
bool CPayloadReader::ReadRaw(void* pOut, u32 nBytes, bool bSwap)
{
    if (m_bError || static_cast<u64>(nBytes) * 8 > m_Stream.GetNumberOfUnreadBits())
    {
        Fail();
        std::memset(pOut, 0, nBytes);
        return false;
    }
    if (nBytes == 0)
        return true;
    if (!m_Stream.Read(static_cast<char*>(pOut), nBytes))
    {
        Fail();
        std::memset(pOut, 0, nBytes);
        return false;
    }
    if (bSwap)
        ReverseBytes(static_cast<u8*>(pOut), nBytes);
    return true;
}

u8 CPayloadReader::ReadU8()
{
    u8 nValue;
    ReadRaw(&nValue, 1, false);
    return nValue;
}

i8 CPayloadReader::ReadI8()
{
    return static_cast<i8>(ReadU8());
}

u16 CPayloadReader::ReadU16()
{
    u8 a[2];
    ReadRaw(a, 2, false);
    return static_cast<u16>((a[0] << 8) | a[1]);
}

i16 CPayloadReader::ReadI16()
{
    return static_cast<i16>(ReadU16());
}

u32 CPayloadReader::ReadU32()
{
    u8 a[4];
    ReadRaw(a, 4, false);
    return (static_cast<u32>(a[0]) << 24) | (static_cast<u32>(a[1]) << 16) | (static_cast<u32>(a[2]) << 8) | a[3];
}

i32 CPayloadReader::ReadI32()
{
    return static_cast<i32>(ReadU32());
}

f32 CPayloadReader::ReadF32()
{
    const u32 nBits = ReadU32();
    f32 fValue;
    std::memcpy(&fValue, &nBits, sizeof(fValue));
    return fValue;
}

f64 CPayloadReader::ReadF64()
{
    const u64 nHigh = ReadU32();
    const u64 nLow = ReadU32();
    const u64 nBits = (nHigh << 32) | nLow;
    f64 fValue;
    std::memcpy(&fValue, &nBits, sizeof(fValue));
    return m_bError ? 0.0 : fValue;
}

/*
==================
CPayloadReader::ReadBit
==================
*/
bool CPayloadReader::ReadBit()
{
    if (m_bError || m_Stream.GetNumberOfUnreadBits() < 1)
    {
        Fail();
        return false;
    }
    return m_Stream.ReadBit();
}

/*
==================
CPayloadReader::ReadVec3

z, y, x big-endian on the wire; zero vector on failure.
==================
*/
void CPayloadReader::ReadVec3(f32 afOut[3])
{
    if (m_bError || m_Stream.GetNumberOfUnreadBits() < 96)
    {
        Fail();
        afOut[0] = afOut[1] = afOut[2] = 0.0f;
        return;
    }
    afOut[2] = ReadF32();
    afOut[1] = ReadF32();
    afOut[0] = ReadF32();
}

/*
==================
CPayloadReader::ReadQuat

w, z, y, x big-endian on the wire; identity on failure.
==================
*/
void CPayloadReader::ReadQuat(f32 afOut[4])
{
    if (m_bError || m_Stream.GetNumberOfUnreadBits() < 128)
    {
        Fail();
        afOut[0] = afOut[1] = afOut[2] = 0.0f;
        afOut[3] = 1.0f;
        return;
    }
    afOut[3] = ReadF32();
    afOut[2] = ReadF32();
    afOut[1] = ReadF32();
    afOut[0] = ReadF32();
}

/*
==================
CPayloadReader::ReadBlock

A record whose bytes come reversed as a whole; zeroed on failure.
==================
*/
void CPayloadReader::ReadBlock(void* pOut, u32 nSize)
{
    ReadRaw(pOut, nSize, true);
}

/*
==================
CPayloadReader::ReadText

Copies what fits, skips the rest of the text.
==================
*/
u32 CPayloadReader::ReadText(u32 nLength, char* szOut, u32 nSize)
{
    if (szOut && nSize > 0)
        szOut[0] = '\0';
    if (m_bError || static_cast<u64>(nLength) * 8 > m_Stream.GetNumberOfUnreadBits())
    {
        Fail();
        return 0;
    }
    u32 nKeep = 0;
    if (szOut && nSize > 0)
    {
        nKeep = nLength < nSize - 1 ? nLength : nSize - 1;
        if (nKeep > 0)
            ReadRaw(szOut, nKeep, false);
        szOut[nKeep] = '\0';
    }
    Skip(nLength - nKeep);
    return nLength;
}

u32 CPayloadReader::ReadStr8(char* szOut, u32 nSize)
{
    const u32 nLength = ReadU8();
    return ReadText(nLength, szOut, nSize);
}

u32 CPayloadReader::ReadStr16(char* szOut, u32 nSize)
{
    const u32 nLength = ReadU16();
    return ReadText(nLength, szOut, nSize);
}

u32 CPayloadReader::ReadStr32(char* szOut, u32 nSize)
{
    const u32 nLength = ReadU32();
    return ReadText(nLength, szOut, nSize);
}

/*
==================
CPayloadReader::ReadCutText

The kept part only: a length field above the limit does not make the reader
demand bytes it would throw away.
==================
*/
u32 CPayloadReader::ReadCutText(u32 nLength, char* szOut, u32 nLimit)
{
    if (szOut)
        szOut[0] = '\0';
    const u32 nKeep = nLength < nLimit ? nLength : nLimit;
    if (m_bError || !szOut || static_cast<u64>(nKeep) * 8 > m_Stream.GetNumberOfUnreadBits())
    {
        Fail();
        return 0;
    }
    if (nKeep > 0)
        ReadRaw(szOut, nKeep, false);
    szOut[nKeep] = '\0';
    return nKeep;
}

u32 CPayloadReader::ReadStr16Cut(char* szOut, u32 nLimit)
{
    const u32 nLength = ReadU16();
    return ReadCutText(nLength, szOut, nLimit);
}

u32 CPayloadReader::ReadStr32Cut(char* szOut, u32 nLimit)
{
    const u32 nLength = ReadU32();
    return ReadCutText(nLength, szOut, nLimit);
}

/*
==================
CPayloadReader::Skip
==================
*/
void CPayloadReader::Skip(u32 nBytes)
{
    if (m_bError || static_cast<u64>(nBytes) * 8 > m_Stream.GetNumberOfUnreadBits())
    {
        Fail();
        return;
    }
    m_Stream.IgnoreBytes(nBytes);
}
