// Message framing, payload notation and the dispatch table of the network
// wrapper, without a network: ids as bytes, fields as bits, short payloads.
#include "shared/network/CNetwork.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadReader.h"
#include "shared/network/PayloadWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The byte count is rounded up, so a partly filled last byte is included: 65 bits give 9 bytes.
std::vector<u8> StreamBytes(RakNet::BitStream& stream)
{
    return std::vector<u8>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

struct SIdCase
{
    u32 nId;
    std::vector<u8> bytes;
};

TEST(MessageId, EncodesOneAndTwoByteIds)
{
    // Ids up to 255 are their own byte. From 256 on, the first byte is 134 + (id - 256) / 256 and
    // the second the low byte: 3071 - 256 = 2815 = 10 * 256 + 255, hence 144, 255.
    const SIdCase cases[] = {
        {0, {0}}, {147, {147}}, {255, {255}}, {256, {134, 0}}, {257, {134, 1}}, {3071, {144, 255}},
    };
    for (const SIdCase& c : cases)
    {
        RakNet::BitStream stream;
        ASSERT_TRUE(CNetwork::EncodeMessageId(&stream, c.nId)) << c.nId;
        EXPECT_EQ(StreamBytes(stream), c.bytes) << c.nId;
    }
    RakNet::BitStream stream;
    // 3072 would need the prefix 145, which is already a plain one-byte id, so the range ends at
    // 3071. A refused id must leave the stream untouched.
    EXPECT_FALSE(CNetwork::EncodeMessageId(&stream, 3072));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
}

TEST(MessageId, EveryWritableIdDecodesToItself)
{
    for (u32 nId = 0; nId <= 3071; ++nId)
    {
        // The time-stamp byte is a header and 134..144 are prefixes: neither
        // is a one-byte id on the wire.
        if (nId == 27 || (nId >= 134 && nId <= 144))
            continue;
        RakNet::BitStream stream;
        ASSERT_TRUE(CNetwork::EncodeMessageId(&stream, nId));
        // One marker byte behind the id shows that decoding consumes exactly the id's own bytes:
        // the payload must be this byte and nothing else.
        stream.Write(static_cast<u8>(0xAB));
        u32 nDecoded = 0;
        const u8* pPayload = nullptr;
        u32 nLength = 0;
        ASSERT_TRUE(CNetwork::DecodeMessageId(stream.GetData(), stream.GetNumberOfBytesUsed(), nDecoded, pPayload, nLength)) << nId;
        EXPECT_EQ(nDecoded, nId);
        ASSERT_EQ(nLength, 1u);
        EXPECT_EQ(pPayload[0], 0xAB);
    }
}

// The id and payload columns count only when bOk is true; failing rows just fill them with zeros.
struct SDecodeCase
{
    const char* szName;
    std::vector<u8> packet;
    bool bOk;
    u32 nId;
    std::vector<u8> payload;
};

TEST(MessageId, DecodeTable)
{
    // A leading 27 is followed by four time-stamp bytes, and only then by the id. In {27, 1, 2, 3,
    // 4, 134, 5, 8} the id is 256 + 5 = 261 and the payload is the single 8. An id without payload
    // is valid, a prefix without its second byte is not.
    const SDecodeCase cases[] = {
        {"empty", {}, false, 0, {}},
        {"plain", {147, 1, 2}, true, 147, {1, 2}},
        {"time-stamped", {27, 9, 9, 9, 9, 147, 5, 6}, true, 147, {5, 6}},
        {"time-stamped, id only", {27, 9, 9, 9, 9, 147}, true, 147, {}},
        {"time-stamp of 4 bytes", {27, 1, 2, 3}, false, 0, {}},
        {"time-stamp without id", {27, 1, 2, 3, 4}, false, 0, {}},
        {"prefix alone", {134}, false, 0, {}},
        {"two-byte id, no payload", {134, 1}, true, 257, {}},
        {"two-byte 256", {134, 0, 7}, true, 256, {7}},
        {"two-byte 3071", {144, 255}, true, 3071, {}},
        {"time-stamped prefix alone", {27, 1, 2, 3, 4, 140}, false, 0, {}},
        {"time-stamped two-byte id", {27, 1, 2, 3, 4, 134, 5, 8}, true, 261, {8}},
        {"133 is one byte", {133, 1}, true, 133, {1}},
        {"145 is one byte", {145, 1}, true, 145, {1}},
    };
    for (const SDecodeCase& c : cases)
    {
        u32 nId = 0xFFFF;
        const u8* pPayload = nullptr;
        u32 nLength = 0xFFFF;
        const bool bOk = CNetwork::DecodeMessageId(c.packet.data(), static_cast<u32>(c.packet.size()), nId, pPayload, nLength);
        ASSERT_EQ(bOk, c.bOk) << c.szName;
        if (!bOk)
            continue;
        EXPECT_EQ(nId, c.nId) << c.szName;
        EXPECT_EQ(std::vector<u8>(pPayload, pPayload + nLength), c.payload) << c.szName;
        // The payload is a view into the packet, not a copy, so it lives only as long as the
        // packet's bytes. With no payload it points just past the end.
        EXPECT_EQ(pPayload + nLength, c.packet.data() + c.packet.size()) << c.szName;
    }
    u32 nId;
    const u8* pPayload;
    u32 nLength;
    EXPECT_FALSE(CNetwork::DecodeMessageId(static_cast<const RakNet::Packet*>(nullptr), nId, pPayload, nLength));
}

TEST(PayloadWriter, WireForms)
{
    {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        const f32 afVec[3] = {1.0f, 2.0f, 3.0f};
        writer.WriteVec3(afVec);
        // The components leave last first, each with its high byte first: 3.0 is 0x40400000, 2.0
        // is 0x40000000 and 1.0 is 0x3F800000.
        EXPECT_EQ(StreamBytes(stream), (std::vector<u8>{0x40, 0x40, 0, 0, 0x40, 0, 0, 0, 0x3F, 0x80, 0, 0}));
    }
    {
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        writer.WriteU16(4660);
        writer.WriteI32(-2);
        EXPECT_EQ(StreamBytes(stream), (std::vector<u8>{0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE}));
    }
    {
        // w, z, y, x
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        const f32 afQuat[4] = {0.0f, 0.0f, 2.0f, 1.0f};
        writer.WriteQuat(afQuat);
        EXPECT_EQ(StreamBytes(stream), (std::vector<u8>{0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    {
        // A record reversed as a whole: last byte first.
        RakNet::BitStream stream;
        CPayloadWriter writer(&stream);
        const u8 aRecord[3] = {1, 2, 3};
        // Reversing the whole block also reverses the order of a record's fields, so the reader
        // has to take it back with the same size in one piece.
        writer.WriteBlock(aRecord, sizeof(aRecord));
        EXPECT_EQ(StreamBytes(stream), (std::vector<u8>{3, 2, 1}));
    }
}

TEST(PayloadWriter, FieldsFollowBitByBitAndPadWithZeros)
{
    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    writer.WriteU32(0x01020304);
    writer.WriteBit(true);
    writer.WriteStr16("ab");
    // 32 + 1 + 16 + 16 bits: the length starts at bit 33, the last byte padded.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 65u);
    // The bit, then the length 0x0002 and 'a' 'b', all one bit further on.
    const std::vector<u8> expected = {1, 2, 3, 4, 0x80, 0x01, 0x30, 0xB1, 0x00};
    // The single bit shifts everything after it: 1 plus the top seven bits of 0x00 gives 0x80, the
    // next byte is 0x01, 'a' (0x61) straddles 0x30 and 0xB1, and the last bit of 'b' opens the
    // padded ninth byte.
    EXPECT_EQ(StreamBytes(stream), expected);

    CPayloadReader reader(stream.GetData(), stream.GetNumberOfBytesUsed());
    EXPECT_EQ(reader.ReadU32(), 0x01020304u);
    EXPECT_TRUE(reader.ReadBit());
    char szText[8];
    EXPECT_EQ(reader.ReadStr16(szText, sizeof(szText)), 2u);
    EXPECT_STREQ(szText, "ab");
    EXPECT_FALSE(reader.HasError());
    // The reader is given whole bytes, so 72 - 65 = 7 bits stay unread after a complete message.
    // Leftover bits below a byte are therefore no sign of a malformed payload.
    EXPECT_EQ(reader.GetUnreadBits(), 7u); // the zero padding
}

TEST(PayloadReader, ReadsWhatTheWriterWrote)
{
    RakNet::BitStream stream;
    CPayloadWriter writer(&stream);
    // A lone bit at the front puts every later field off the byte boundary, so all the reads below
    // are tested unaligned.
    writer.WriteBit(false);
    writer.WriteU8(200);
    writer.WriteI8(-3);
    writer.WriteU16(65000);
    writer.WriteI16(-300);
    writer.WriteI32(-70000);
    writer.WriteF32(1.5f);
    writer.WriteF64(-2.25);
    const f32 afVec[3] = {1.0f, -2.0f, 3.5f};
    const f32 afQuat[4] = {0.1f, 0.2f, 0.3f, 0.9f};
    writer.WriteVec3(afVec);
    writer.WriteQuat(afQuat);
    struct SRecord
    {
        u16 nA;
        u32 nB;
    } record = {0x1234, 0xCAFEBABE}, readBack = {};
    writer.WriteBlock(&record, sizeof(record));
    writer.WriteStr8("hello");
    writer.WriteStr32("x");

    // The stream carries no types or field marks, so the reads have to repeat the writes in the
    // same order and with the same widths.
    CPayloadReader reader(stream.GetData(), stream.GetNumberOfBytesUsed());
    EXPECT_FALSE(reader.ReadBit());
    EXPECT_EQ(reader.ReadU8(), 200);
    EXPECT_EQ(reader.ReadI8(), -3);
    EXPECT_EQ(reader.ReadU16(), 65000);
    EXPECT_EQ(reader.ReadI16(), -300);
    EXPECT_EQ(reader.ReadI32(), -70000);
    EXPECT_EQ(reader.ReadF32(), 1.5f);
    EXPECT_EQ(reader.ReadF64(), -2.25);
    f32 afVecIn[3], afQuatIn[4];
    reader.ReadVec3(afVecIn);
    reader.ReadQuat(afQuatIn);
    // The bytes must match exactly. The quaternion is not of unit length (its squares sum to
    // 0.95), so this also shows that neither side normalises it.
    EXPECT_EQ(0, std::memcmp(afVec, afVecIn, sizeof(afVec)));
    EXPECT_EQ(0, std::memcmp(afQuat, afQuatIn, sizeof(afQuat)));
    reader.ReadBlock(&readBack, sizeof(readBack));
    // The fields are compared one by one because the record may hold padding between nA and nB,
    // whose bytes have no defined value.
    EXPECT_EQ(readBack.nA, record.nA);
    EXPECT_EQ(readBack.nB, record.nB);
    char szShort[4];
    // The return value is the length in the message, not the number of characters stored, so it
    // can exceed the buffer and must not be used as an index into it. Skipping the cut-off "lo" is
    // what lets the next text start at the right bit.
    EXPECT_EQ(reader.ReadStr8(szShort, sizeof(szShort)), 5u);
    EXPECT_STREQ(szShort, "hel"); // cut and terminated; the rest skipped
    char szX[4];
    EXPECT_EQ(reader.ReadStr32(szX, sizeof(szX)), 1u);
    EXPECT_STREQ(szX, "x");
    EXPECT_FALSE(reader.HasError());
}

// Every kind of field from a payload that ends before it: a defined zero, the
// flag set, and the flag sticky (later fields fail although bytes remain).
TEST(PayloadReader, ShortPayloadGivesDefinedZerosAndStickyError)
{
    const u8 aThree[3] = {0xFF, 0xFF, 0xFF};
    {
        CPayloadReader reader(aThree, sizeof(aThree));
        EXPECT_EQ(reader.ReadU32(), 0u);
        EXPECT_TRUE(reader.HasError());
        EXPECT_EQ(reader.ReadU8(), 0u); // three bytes were there, but the error sticks
        EXPECT_FALSE(reader.ReadBit());
        EXPECT_TRUE(reader.HasError());
        // After an error the reader reports nothing left, although the 24 bits were never
        // consumed, so a loop that runs while bits remain also ends.
        EXPECT_EQ(reader.GetUnreadBits(), 0u);
    }
    {
        CPayloadReader reader(aThree, sizeof(aThree));
        // The sevens show that a failed read really writes its output rather than leaving it
        // alone.
        f32 afVec[3] = {7, 7, 7};
        reader.ReadVec3(afVec);
        EXPECT_EQ(afVec[0], 0.0f);
        EXPECT_EQ(afVec[1], 0.0f);
        EXPECT_EQ(afVec[2], 0.0f);
        EXPECT_TRUE(reader.HasError());
    }
    {
        CPayloadReader reader(aThree, sizeof(aThree));
        f32 afQuat[4] = {7, 7, 7, 7};
        reader.ReadQuat(afQuat);
        EXPECT_EQ(afQuat[0], 0.0f);
        EXPECT_EQ(afQuat[1], 0.0f);
        EXPECT_EQ(afQuat[2], 0.0f);
        // A failed quaternion becomes the identity rotation (0, 0, 0, 1), not four zeros, which
        // would be no rotation at all.
        EXPECT_EQ(afQuat[3], 1.0f);
    }
    {
        CPayloadReader reader(aThree, sizeof(aThree));
        u8 aRecord[8];
        std::memset(aRecord, 0x55, sizeof(aRecord));
        // Three of the eight bytes are present, yet all eight must come out zero: a short block is
        // never filled in part.
        reader.ReadBlock(aRecord, sizeof(aRecord));
        for (u8 nByte : aRecord)
            EXPECT_EQ(nByte, 0);
        EXPECT_EQ(reader.ReadF64(), 0.0);
        EXPECT_EQ(reader.ReadF32(), 0.0f);
        EXPECT_EQ(reader.ReadI16(), 0);
    }
    {
        // A length beyond the end: an error, an empty text, nothing read.
        const u8 aText[] = {0x00, 0x10, 'a', 'b'};
        // The length field 0x0010 asks for 16 characters where two follow. The 32-byte buffer
        // would hold them, so the error comes from the payload alone.
        CPayloadReader reader(aText, sizeof(aText));
        char szOut[32];
        std::memset(szOut, 'z', sizeof(szOut));
        EXPECT_EQ(reader.ReadStr16(szOut, sizeof(szOut)), 0u);
        EXPECT_STREQ(szOut, "");
        EXPECT_TRUE(reader.HasError());
    }
    {
        // A str32 whose length would overflow a bit count.
        const u8 aText[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
        // 0xFFFFFFFF characters are 2^35 - 8 bits, which a 32-bit product would wrap to
        // 0xFFFFFFF8. The length has to be checked without that multiplication wrapping.
        CPayloadReader reader(aText, sizeof(aText));
        char szOut[8];
        EXPECT_EQ(reader.ReadStr32(szOut, sizeof(szOut)), 0u);
        EXPECT_STREQ(szOut, "");
        EXPECT_TRUE(reader.HasError());
    }
    {
        // A null pointer with length 0 is a valid empty payload; the error appears at the first
        // read, not at construction.
        CPayloadReader reader(nullptr, 0);
        EXPECT_EQ(reader.ReadU16(), 0u);
        EXPECT_TRUE(reader.HasError());
    }
}

// Handlers of the dispatch test record what reached them.
struct SDispatchRecord
{
    // nHandler is the id the function was registered under, nRawId the id that was dispatched.
    // They differ for connection events: 19 is recorded as handler 146 with raw id 19.
    u32 nHandler;
    u32 nPlayer;
    u32 nRawId;
    u32 nLength;
};
// The handlers are plain functions without a context argument, so they can only report through a
// global. It has to be cleared before each case or old records would be counted.
std::vector<SDispatchRecord> g_DispatchRecords;

// Each HANDLER value makes a separate function that records its own number, which shows which
// table entry was called.
template <u32 HANDLER>
void RecordingHandler(u32 nPlayerIndex, u32 nRawId, const u8*, u32 nLength)
{
    g_DispatchRecords.push_back({HANDLER, nPlayerIndex, nRawId, nLength});
}

TEST(Dispatch, MapsConnectionEventsAndDropsInternalIds)
{
    CNetwork network;
    ASSERT_TRUE(network.RegisterHandler(145, &RecordingHandler<145>));
    ASSERT_TRUE(network.RegisterHandler(146, &RecordingHandler<146>));
    ASSERT_TRUE(network.RegisterHandler(147, &RecordingHandler<147>));
    ASSERT_TRUE(network.RegisterHandler(256, &RecordingHandler<256>));
    ASSERT_TRUE(network.RegisterHandler(344, &RecordingHandler<344>));
    // The table takes ids from 145 to 344; the ids just outside either end are refused.
    EXPECT_FALSE(network.RegisterHandler(345, &RecordingHandler<345>));
    EXPECT_FALSE(network.RegisterHandler(144, &RecordingHandler<144>));

    struct SCase
    {
        u32 nId;
        bool bReaches;
        u32 nHandler;
    };
    // 19 is mapped to handler 146, 21 and 22 to 145. The ids 145, 146 and 256 are dropped when
    // they arrive as packets although they have handlers: those entries are reached only through
    // the mapping or the file push queue. 3071 can be decoded but lies beyond the table.
    const SCase cases[] = {
        {19, true, 146}, {21, true, 145}, {22, true, 145}, {145, false, 0}, {146, false, 0}, {256, false, 0},
        {147, true, 147}, {344, true, 344}, {345, false, 0}, {144, false, 0}, {16, false, 0}, {3071, false, 0},
    };
    for (const SCase& c : cases)
    {
        g_DispatchRecords.clear();
        const u8 aPayload[2] = {1, 2};
        network.DispatchPacket(7, c.nId, aPayload, 2);
        if (!c.bReaches)
        {
            EXPECT_TRUE(g_DispatchRecords.empty()) << c.nId;
            continue;
        }
        ASSERT_EQ(g_DispatchRecords.size(), 1u) << c.nId;
        EXPECT_EQ(g_DispatchRecords[0].nHandler, c.nHandler) << c.nId;
        // The raw id is passed on unmapped, so the one handler behind 21 and 22 can still tell
        // them apart.
        EXPECT_EQ(g_DispatchRecords[0].nRawId, c.nId);
        EXPECT_EQ(g_DispatchRecords[0].nPlayer, 7u);
        EXPECT_EQ(g_DispatchRecords[0].nLength, 2u);
    }

    // A completed file push reaches 256 through the receive step, even unstarted.
    g_DispatchRecords.clear();
    // Queueing calls no handler by itself; Process delivers the completions later, in the order
    // they were queued.
    network.QueueFilePushComplete(3);
    network.QueueFilePushComplete(9);
    network.Process();
    ASSERT_EQ(g_DispatchRecords.size(), 2u);
    EXPECT_EQ(g_DispatchRecords[0].nHandler, 256u);
    EXPECT_EQ(g_DispatchRecords[0].nPlayer, 3u);
    EXPECT_EQ(g_DispatchRecords[1].nPlayer, 9u);
    EXPECT_EQ(g_DispatchRecords[1].nRawId, 256u);
    g_DispatchRecords.clear();
    // A second step must deliver nothing, since each completion is taken off the queue when it is
    // handled.
    network.Process();
    EXPECT_TRUE(g_DispatchRecords.empty());
}

TEST(Network, OperationsBeforeStartDoNothing)
{
    CNetwork network;
    RakNet::BitStream stream;
    // A valid id fills the stream, so the sends below are not ignored merely for being empty.
    CNetwork::EncodeMessageId(&stream, 200);
    network.SendToPlayer(-1, &stream, HIGH_PRIORITY, RELIABLE, 0);
    network.SendToAll(&stream, HIGH_PRIORITY, RELIABLE, 0);
    network.SendToAllExcept(0, &stream, HIGH_PRIORITY, RELIABLE, 0);
    network.KickPlayer(0, false);
    network.BanIP("1.2.3.4");
    // The ban made before the start is not kept for later; the call has no effect at all.
    EXPECT_FALSE(network.IsIPBanned("1.2.3.4"));
    // Without a connection the ping is -1, as 0 could be a real ping, while the address is 0.
    EXPECT_EQ(network.GetPlayerPing(0), -1);
    EXPECT_EQ(network.GetPlayerIP(0), 0u);
    EXPECT_FALSE(network.IsServer());
    // Statistics are the exception: the pointer is not null even before the start.
    EXPECT_NE(network.GetStatistics(), nullptr);
}
} // namespace
