// The function table's layout and the conventions of its core entries.
#include "PluginFixture.h"

#include <cstring>
#include <vector>

// Calls the entries through the same table a plugin receives and checks return values, written
// memory and printed text. Most tests copy recorder plugins into the temporary folder, load them
// and then compare what the entries report with the manager's own records. Loading has to come
// before Recorder or GetPluginInfo is asked for an id. Buffers are filled with a marker first, so
// that a write past the agreed size or on a refused call shows.
TEST_F(PluginHostTest, TableIsCompleteBeforeAnyPluginLoads)
{
    const ServerFunctionTable* pTable = Table();
    EXPECT_EQ(pTable->structSize, sizeof(ServerFunctionTable));
    // Every one of the 339 entries is filled, in the slot after the size word.
    void* apEntries[ZELK_FUNCTION_COUNT];
    // The entries start one pointer width into the struct, because the size word is padded up to
    // pointer alignment. Copying the bytes avoids reading function pointers through another type.
    std::memcpy(apEntries, reinterpret_cast<const char*>(pTable) + sizeof(void*), sizeof(apEntries));
    for (int k = 0; k < ZELK_FUNCTION_COUNT; ++k)
        EXPECT_NE(apEntries[k], nullptr) << "entry " << (k + 1);
    EXPECT_EQ(pTable->GetServerVersion(), 66010u);
}

TEST_F(PluginHostTest, HeaderCompilesAsCForBothPointerWidths)
{
    // The header's compile-time layout checks, run for a 32-bit and a 64-bit
    // target; the 32-bit one holds the fixed sizes 148, 44, 144 and 1360.
    if (std::system("command -v clang >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "clang not found";
    for (const char* szWidth : {"-m32", "-m64"})
    {
        // Freestanding mode and a syntax-only run need neither a 32-bit C library nor a linker, so
        // the -m32 pass works on a plain 64-bit machine.
        const std::string szCommand = std::string("clang ") + szWidth +
                                      " -ffreestanding -std=c11 -Wall -Wextra -pedantic -Werror -fsyntax-only -x c '" +
                                      ZELK_SOURCE_DIR + "/server/zelkplugin.h'";
        EXPECT_EQ(std::system(szCommand.c_str()), 0) << szCommand;
    }
}

TEST_F(PluginHostTest, GetPluginInfoCopiesAtMostTheCallersSize)
{
    AddPlugin("recorder", "infoplugin");
    m_pManager->LoadPlugins("infoplugin");

    struct
    {
        u32 nStructSize;
        u32 nExpectedBytes;
    } aCases[] = {{20, 20}, {44, 44}, {100, 44}, {0, 0}};
    // The copy is the smaller of the caller's size and the 44-byte record: 20 gives 20 and 100
    // gives 44. A size of 0 copies nothing, yet the call still returns 1.
    for (const auto& c : aCases)
    {
        unsigned char aBuffer[128];
        std::memset(aBuffer, 0xEE, sizeof(aBuffer));
        std::memcpy(aBuffer, &c.nStructSize, 4);
        ASSERT_EQ(Table()->GetPluginInfo(0, reinterpret_cast<PluginInfoRecord*>(aBuffer)), 1);
        const unsigned char* pRecord = reinterpret_cast<const unsigned char*>(m_pManager->GetPluginInfo(0));
        if (c.nExpectedBytes > 0)
        {
            // The comparison starts at byte 0, so the caller's size word is expected to be
            // overwritten too: a caller passing 20 reads back the record's own size.
            EXPECT_EQ(std::memcmp(aBuffer, pRecord, c.nExpectedBytes), 0) << c.nStructSize;
        }
        // Starts at byte 4 at the earliest, because the test itself wrote the size word there;
        // this matters for the row with size 0.
        for (u32 i = std::max<u32>(c.nExpectedBytes, 4); i < sizeof(aBuffer); ++i)
            ASSERT_EQ(aBuffer[i], 0xEE) << "byte " << i << " written for structSize " << c.nStructSize;
    }

    PluginInfoRecord sUntouched;
    std::memset(&sUntouched, 0x5A, sizeof(sUntouched));
    sUntouched.structSize = sizeof(sUntouched);
    EXPECT_EQ(Table()->GetPluginInfo(1, &sUntouched), 0);
    EXPECT_EQ(sUntouched.pluginId, 0x5A5A5A5A);
}

TEST_F(PluginHostTest, FindPluginFoldsAsciiCaseOverThirtyTwoCharacters)
{
    EXPECT_EQ(Table()->FindPlugin("anything"), -1) << "no plugin loaded";
    AddPlugin("recorder", "first");
    AddPlugin("recorder", "mixed_case");
    m_pManager->LoadPlugins("first mixed_case");

    struct
    {
        const char* szName;
        i32 nExpected;
    } aCases[] = {
        {"MIXED_CASE", 1}, {"Mixed_Case", 1}, {"mixed_case", 1}, {"FIRST", 0},
        {"mixed_cas", -1}, {"mixed_case_", -1}, {"", -1},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(Table()->FindPlugin(c.szName), c.nExpected) << c.szName;

    // A name a plugin wrote without a terminator is compared over its 32 bytes.
    PluginInfoRecord* pInfo = m_pManager->GetPluginInfo(0);
    // With no terminator in the field, only the 32-byte bound ends the comparison. That is why the
    // longer name below matches as well, while "mixed_case_" fails against a terminated name.
    std::memset(pInfo->name, 'q', sizeof(pInfo->name));
    EXPECT_EQ(Table()->FindPlugin(std::string(32, 'Q').c_str()), 0);
    EXPECT_EQ(Table()->FindPlugin((std::string(32, 'Q') + "extra").c_str()), 0);
}

TEST_F(PluginHostTest, GetTimeWritesOnlyThroughANonNullPointer)
{
    EXPECT_EQ(Table()->GetTime(nullptr), 1);
    uint64_t nTime = UINT64_MAX;
    EXPECT_EQ(Table()->GetTime(&nTime), 1);
    EXPECT_NE(nTime, UINT64_MAX);
}

TEST_F(PluginHostTest, LogEntryLogsTheFormattedTextNotASecondFormat)
{
    // The argument holds conversions of its own. Formatting the result a second time would read
    // arguments that do not exist, and %n would write through one of them.
    const std::string szOut = CaptureOutput([&] { EXPECT_EQ(Table()->LogMessage("value: %s", "100%d %s%n"), 1); });
    EXPECT_EQ(szOut, "value: 100%d %s%n\n");
}

TEST_F(PluginHostTest, PluginCommandReachesEveryPluginWithACopyCutAt4095)
{
    AddPlugin("recorder", "first");
    AddPlugin("recorder", "second");
    m_pManager->LoadPlugins("first second");
    RecorderControl* pFirst = Recorder(0);
    RecorderControl* pSecond = Recorder(1);
    ASSERT_TRUE(pFirst && pSecond && pFirst != pSecond);

    // The first handler formats text of its own through entries 9 and 10.
    pFirst->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        // The recorder has already counted the call when the hook runs, so the outer command sees
        // 1 and the nested one 2. Without this guard each nested command would send another.
        if (nSlot == 27 && pControl->calls[27] == 1)
        {
            pControl->functions->LogMessage("%s", "overwritten by the first plugin");
            pControl->functions->SendPluginCommand(9, "%s", "nested");
        }
    };
    pFirst->results[27] = 0; // results do not count

    const std::string szLong(5000, 'x');
    // The formatted text is 5000 characters plus "-5", so 5002 are cut to 4095 and the suffix is
    // lost.
    std::string szOut = CaptureOutput([&] { EXPECT_EQ(Table()->SendPluginCommand(77, "%s-%d", szLong.c_str(), 5), 1); });
    EXPECT_EQ(pSecond->calls[27], 2) << "the nested command, then the outer one";
    EXPECT_EQ(pSecond->args[27][0], 77);
    // The outer command reaches the second plugin last, so its record must hold the long text,
    // unharmed by the log line and nested command formatted in between.
    EXPECT_EQ(std::string(pSecond->text[27]), std::string(4095, 'x'));
    EXPECT_EQ(pFirst->calls[27], 2);
    EXPECT_EQ(szOut, "overwritten by the first plugin\n");
}

TEST_F(PluginHostTest, MessageEntriesRefuseIdsThatNameNoPlayer)
{
    // No player joins in this fixture, so even id 0 has to be refused, as do the larger ids and
    // the negative one.
    for (int32_t nId : {0, 99, 100, 300, -2})
    {
        EXPECT_EQ(Table()->SendClientMessage(nId, 0xFFFFFFFFu, "%s", "text"), 0) << nId;
        EXPECT_EQ(Table()->SendGameMessage(nId, 1, "%s", "text"), 0) << nId;
    }
}
