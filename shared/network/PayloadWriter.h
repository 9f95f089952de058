// CPayloadWriter: writes the fields of a message into a RakNet BitStream in
// the wire form of the client protocol: numbers big-endian, bits unaligned,
// blocks reversed as a whole, texts as a u8/u16/u32 length and the bytes.
#pragma once

#include "shared/Types.h"

#include "BitStream.h"

class CPayloadWriter
{
public:
    // Writes into the caller's stream (usually right after the message id).
    explicit CPayloadWriter(RakNet::BitStream* pStream) : m_pStream(pStream) {}

    void WriteU8(u8 nValue);
    void WriteI8(i8 nValue);
    void WriteU16(u16 nValue);
    void WriteI16(i16 nValue);
    void WriteU32(u32 nValue);
    void WriteI32(i32 nValue);
    void WriteF32(f32 fValue);
    void WriteF64(f64 fValue);
    void WriteBit(bool bValue);

    // vec3 (x, y, z) and quat (x, y, z, w) reversed: z / w first.
    void WriteVec3(const f32 afValue[3]);
    void WriteQuat(const f32 afValue[4]);
    // A record of nSize bytes, its bytes reversed as a whole.
    void WriteBlock(const void* pData, u32 nSize);

    // Length and bytes, no terminator; a text longer than the length field
    // can count is cut to its maximum (255 / 65535).
    void WriteStr8(const char* pText, u32 nLength);
    void WriteStr16(const char* pText, u32 nLength);
    void WriteStr32(const char* pText, u32 nLength);
    // The same for a NUL-terminated text.
    void WriteStr8(const char* szText);
    void WriteStr16(const char* szText);
    void WriteStr32(const char* szText);

    // Raw bytes as they stand, unreversed.
    void WriteBytes(const void* pData, u32 nSize);

    RakNet::BitStream* GetStream() { return m_pStream; }

private:
    RakNet::BitStream* m_pStream;
};
