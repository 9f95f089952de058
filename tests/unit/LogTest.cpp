// LogPrintf (511-character lines to the console and the log), the log's
// flusher thread and CopyString (bounded, always terminated).
#include "core/CLogFlusher.h"
#include "core/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{
std::string ReadWhole(FILE* pFile)
{
    std::fflush(pFile);
    std::rewind(pFile);
    std::string strContents;
    char szChunk[256];
    size_t nRead;
    while ((nRead = std::fread(szChunk, 1, sizeof(szChunk), pFile)) > 0)
        strContents.append(szChunk, nRead);
    return strContents;
}

// Points g_pLogFile at a temporary file for the test's duration.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { g_pLogFile = m_pFile = std::tmpfile(); }
    void TearDown() override
    {
        g_pLogFile = nullptr;
        std::fclose(m_pFile);
    }
    FILE* m_pFile = nullptr;
};
} // namespace

TEST_F(LogTest, LongTextIsCutTo511CharactersInBothOutputs)
{
    const std::string strLong(600, 'x');
    testing::internal::CaptureStdout();
    LogPrintf("%s", strLong.c_str());
    const std::string strConsole = testing::internal::GetCapturedStdout();
    const std::string strExpected = std::string(511, 'x') + "\n";
    EXPECT_EQ(strConsole, strExpected);
    EXPECT_EQ(ReadWhole(m_pFile), strExpected);
}

TEST_F(LogTest, FormatEndingInNewlineGivesEmptyLine)
{
    testing::internal::CaptureStdout();
    LogPrintf("Port %d\n", 8192);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Port 8192\n\n");
    EXPECT_EQ(ReadWhole(m_pFile), "Port 8192\n\n");
}

// The flusher: each line stays a buffered write until the flusher's own
// thread hands it to the file, a second or so later, whatever the main
// thread does meanwhile; after Stop the stream may be closed.
TEST(LogFlush, LinesReachTheFileFromTheFlusherThread)
{
    char szPath[] = "/tmp/zelk-log-flush-XXXXXX";
    const int nDescriptor = mkstemp(szPath);
    ASSERT_GE(nDescriptor, 0);
    close(nDescriptor);
    g_pLogFile = std::fopen(szPath, "a");
    ASSERT_NE(g_pLogFile, nullptr);
    // Read through a stream of its own, which sees only what was flushed.
    const auto onDisk = [&] {
        std::ifstream file(szPath);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const auto waitFor = [&](const std::string& strExpected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (onDisk() != strExpected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return onDisk();
    };
    testing::internal::CaptureStdout();
    LogPrintf("one");
    EXPECT_EQ(onDisk(), "") << "a line alone is not flushed";
    CLogFlusher flusher;
    flusher.Start(g_pLogFile);
    EXPECT_EQ(waitFor("one\n"), "one\n");
    LogPrintf("two");
    EXPECT_EQ(waitFor("one\ntwo\n"), "one\ntwo\n");
    flusher.Stop();
    testing::internal::GetCapturedStdout();
    std::fclose(g_pLogFile);
    g_pLogFile = nullptr;
    std::remove(szPath);
}

TEST(LogWithoutFile, LinesStillReachTheConsole)
{
    ASSERT_EQ(g_pLogFile, nullptr);
    testing::internal::CaptureStdout();
    LogPrintf("no log %s", "file");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no log file\n");
}

TEST(CopyString, CutsPadsAndTerminates)
{
    struct Case
    {
        const char* szSource;
        i32 nSize;
        const char* szExpected;
    };
    const Case cases[] = {
        {"abcdef", 4, "abc"},
        {"abcdef", 1, ""},
        {"abcdef", 7, "abcdef"},
        {"ab", 8, "ab"},
        {"", 8, ""},
    };
    for (const Case& c : cases)
    {
        char szBuffer[16];
        std::memset(szBuffer, '#', sizeof(szBuffer));
        EXPECT_EQ(CopyString(szBuffer, c.szSource, c.nSize), szBuffer);
        EXPECT_STREQ(szBuffer, c.szExpected) << c.szSource << " size " << c.nSize;
        // NUL padding up to size - 1, nothing written beyond size.
        for (i32 i = static_cast<i32>(std::strlen(c.szExpected)); i < c.nSize; ++i)
            EXPECT_EQ(szBuffer[i], '\0');
        EXPECT_EQ(szBuffer[c.nSize], '#');
    }
}

TEST(CopyString, SizeZeroOrBelowLeavesDestinationUntouched)
{
    for (i32 nSize : {0, -1, -100})
    {
        char szBuffer[4] = {'x', 'y', 'z', '\0'};
        EXPECT_EQ(CopyString(szBuffer, "abcdef", nSize), szBuffer);
        EXPECT_STREQ(szBuffer, "xyz");
    }
    EXPECT_EQ(CopyString(nullptr, "abc", 4), nullptr);
}
