// The cut read of length-prefixed texts: only the bytes kept are read and
// must be present; the rest of the message is left alone.
#include "shared/network/PayloadReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PayloadReader, CutReadNeedsOnlyTheBytesItKeeps)
{
    struct SCase
    {
        u32 nLengthField;
        u32 nPresent;
        u32 nLimit;
        u32 nKept; // what the read returns; 0 with an error
        bool bError;
    };
    const SCase cases[] = {
        {5, 5, 511, 5, false},
        {600, 600, 511, 511, false},
        {600, 511, 511, 511, false}, // the cut-off bytes need not be there
        {600, 510, 511, 0, true},
        {20, 10, 511, 0, true},      // shorter than its length: nothing kept
        {0, 0, 511, 0, false},
        {65535, 3, 3, 3, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nLengthField << " " << c.nPresent << " " << c.nLimit);
        std::vector<u8> payload{static_cast<u8>(c.nLengthField >> 8), static_cast<u8>(c.nLengthField)};
        for (u32 i = 0; i < c.nPresent; ++i)
            payload.push_back(static_cast<u8>('a' + i % 26));
        std::string strOut(c.nLimit + 1, '#');
        CPayloadReader reader(payload.data(), static_cast<u32>(payload.size()));
        EXPECT_EQ(reader.ReadStr16Cut(strOut.data(), c.nLimit), c.nKept);
        EXPECT_EQ(reader.HasError(), c.bError);
        EXPECT_EQ(std::string(strOut.c_str()).size(), c.nKept); // terminated after what was kept
    }
}

TEST(PayloadReader, CutReadOfAThirtyTwoBitLength)
{
    const std::vector<u8> payload{0, 0, 1, 0, 'p', 'w'}; // length 256, two bytes, limit 2
    char szOut[3];
    CPayloadReader reader(payload.data(), static_cast<u32>(payload.size()));
    EXPECT_EQ(reader.ReadStr32Cut(szOut, 2), 2u);
    EXPECT_STREQ(szOut, "pw");
    EXPECT_FALSE(reader.HasError());
    // A short length field: an error, an empty text.
    CPayloadReader shortReader(payload.data(), 3);
    EXPECT_EQ(shortReader.ReadStr32Cut(szOut, 2), 0u);
    EXPECT_TRUE(shortReader.HasError());
    EXPECT_STREQ(szOut, "");
}
