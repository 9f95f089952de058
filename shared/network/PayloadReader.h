// CPayloadReader: reads the fields of a client message's payload in order,
// bit by bit, big-endian (the library's BitStream in network byte order).
// The error flag is sticky: a read past the end fails, gives a defined zero
// (vectors zero, quaternions identity, strings empty, blocks zeroed), sets the
// flag, and every later read fails the same way. Nothing is ever read past
// the end of the payload.
#pragma once

#include "shared/Types.h"

#include "BitStream.h"

class CPayloadReader
{
public:
    // The payload must stay valid while the reader is used; it is not copied.
    CPayloadReader(const u8* pData, u32 nLength);

    u8 ReadU8();
    i8 ReadI8();
    u16 ReadU16();
    i16 ReadI16();
    u32 ReadU32();
    i32 ReadI32();
    f32 ReadF32();
    f64 ReadF64();
    bool ReadBit();

    // Reversed blocks: vec3 (x, y, z; z first on the wire), quat (x, y, z, w;
    // w first) and a record of nSize bytes whose bytes come reversed.
    void ReadVec3(f32 afOut[3]);
    void ReadQuat(f32 afOut[4]);
    void ReadBlock(void* pOut, u32 nSize);

    // u8/u16/u32 length and text, copied into szOut (nSize bytes) cut to
    // nSize - 1 and terminated. Returns the length on the wire (0 on error);
    // a length beyond the payload's end is an error.
    u32 ReadStr8(char* szOut, u32 nSize);
    u32 ReadStr16(char* szOut, u32 nSize);
    u32 ReadStr32(char* szOut, u32 nSize);

    // A u16/u32 length and a text cut to nLimit: only the bytes kept are read
    // (and must be present), the rest of the message is left unread. szOut
    // holds nLimit + 1 bytes and is always terminated. Returns the length
    // kept (0 on error).
    u32 ReadStr16Cut(char* szOut, u32 nLimit);
    u32 ReadStr32Cut(char* szOut, u32 nLimit);

    // Skips whole bytes (an error when fewer remain).
    void Skip(u32 nBytes);

    bool HasError() const { return m_bError; }
    u32 GetUnreadBits() const;

private:
    bool ReadRaw(void* pOut, u32 nBytes, bool bSwap);
    u32 ReadText(u32 nLength, char* szOut, u32 nSize);
    u32 ReadCutText(u32 nLength, char* szOut, u32 nLimit);
    void Fail();

    RakNet::BitStream m_Stream;
    bool m_bError = false;
};
