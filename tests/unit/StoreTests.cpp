// The store's building blocks: the file-system helpers, the catalogue over a
// real folder (links, FIFOs, long names), the bounded part reader, custom
// weapon names and the weapon data conversions and defaults.
#include "core/Log.h"
#include "net/FileHandlers.h"
#include "platform/Clock.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "shared/network/CStoreFileMark.h"
#include "shared/network/CStoreFileReader.h"
#include "shared/network/ServerFileListCB.h"
#include "shared/store/CNetFileList.h"
#include "shared/store/FileSystem.h"
#include "store/CCustomWeapons.h"
#include "store/CServerFileList.h"
#include "store/CWeaponDataOverrides.h"
#include "support/TextCount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Runs the store code on real temporary folders: Write builds a tree, a catalogue scans it, and
// the tests compare names, hashes or the captured log. The same catalogue feeds
// CCustomWeapons::Load, while the part reader, the request decoder, the weapon data and the push
// gate are called directly. Some state belongs to the process: the log file, the tick source, the
// function table and the custom weapon definitions. A test that replaces one of the first three
// puts it back or clears it, and the weapon tests begin with Reset or Load where earlier
// definitions would matter.
std::string Hex(const u8* p, size_t n)
{
    static const char* DIGITS = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i)
    {
        s += DIGITS[p[i] >> 4];
        s += DIGITS[p[i] & 15];
    }
    return s;
}

// Creates the parent folders first, since an ofstream does not. Binary mode keeps the bytes as
// given, which the sizes and hashes in the tests depend on.
void Write(const std::string& strPath, const std::string& strContents)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strContents;
}

// Sorts by byte value, so that the expected lists do not depend on the catalogue's own order;
// upper case comes before lower case.
std::vector<std::string> Names(const CServerFileList& list)
{
    std::vector<std::pair<const u8*, const char*>> files;
    list.GetFileList(files);
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.second);
    std::sort(names.begin(), names.end());
    return names;
}

// Collects what LogPrintf writes to the log file while it lives.
class CLogCapture
{
public:
    // The old log file is remembered before the global is replaced. Two captures may overlap if
    // the later one is destroyed first, as happens with local variables.
    CLogCapture() : m_pOld(g_pLogFile), m_pFile(std::tmpfile()) { g_pLogFile = m_pFile; }
    ~CLogCapture()
    {
        // Comes before the close, so that the global does not point to a closed file. Closing a
        // tmpfile also deletes it.
        g_pLogFile = m_pOld;
        std::fclose(m_pFile);
    }
    // Reads from the start at each call and stops at the end of the file, where further log lines
    // can follow.
    std::string Text()
    {
        std::fflush(m_pFile);
        std::rewind(m_pFile);
        std::string s;
        for (int c = std::fgetc(m_pFile); c != EOF; c = std::fgetc(m_pFile))
            s += static_cast<char>(c);
        return s;
    }

private:
    FILE* m_pOld;
    FILE* m_pFile;
};
} // namespace

TEST(FileSystem, NameHelpersAndBoundedCopies)
{
    // Either slash separates, and the last one of either kind counts.
    EXPECT_STREQ(PathGetFileName("a/b\\c"), "c");
    EXPECT_STREQ(PathGetFileName("a\\b/c"), "c");
    // Without a separator the result is null and not the name itself, so a caller has to handle
    // plain names. A trailing separator gives an empty string instead.
    EXPECT_EQ(PathGetFileName("plain"), nullptr);
    EXPECT_STREQ(PathGetFileName("folder/"), "");

    EXPECT_TRUE(StrEndsWithNoCase("weapons/W1.7Z", ".7z"));
    // A text shorter than the suffix cannot match. An empty suffix does not match either, while an
    // empty prefix does.
    EXPECT_FALSE(StrEndsWithNoCase("7z", ".7z"));
    EXPECT_FALSE(StrEndsWithNoCase("name", ""));
    EXPECT_TRUE(StrStartsWithNoCase("name", ""));
    EXPECT_TRUE(StrStartsWithNoCase("Weapons/x", "weapons/"));
    EXPECT_FALSE(StrStartsWithNoCase("weap", "weapons/"));

    const std::string strLong(200, 'n');
    char szName[128];
    StrCopyBounded(szName, strLong.c_str(), sizeof(szName));
    EXPECT_EQ(std::strlen(szName), 127u);

    // Only ASCII letters fold; bytes above 127 stay as they are.
    char szLower[16];
    StrCopyLower(szLower, "AbZ\xC4\xD6-", sizeof(szLower));
    EXPECT_STREQ(szLower, "abz\xC4\xD6-");
    // The limit counts the terminator: 4 leaves room for three letters.
    StrCopyLower(szLower, "ABCDEF", 4);
    EXPECT_STREQ(szLower, "abc");

    u8 aHash[20];
    HashBufferSHA1(aHash, "", 0);
    // These two digests are the well-known SHA-1 values of the empty text and of "abc".
    EXPECT_EQ(Hex(aHash, 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    HashBufferSHA1(aHash, "abc", 3);
    EXPECT_EQ(Hex(aHash, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(FileSystem, IteratorVisitsNamesInAscendingByteOrder)
{
    TempDir dir;
    // A missing folder behaves like an empty one: the first Next simply returns false.
    EXPECT_FALSE(CDirIterator((dir.Path() + "/missing").c_str()).Next());
    EXPECT_FALSE(CDirIterator(dir.File("store").c_str()).Next());

    for (const char* szName : {"b", "B", "a", "\xC3x", "_"})
        Write(dir.File("store/") + szName, "x");
    std::filesystem::create_directories(dir.File("store/sub"));
    CDirIterator iterator(dir.File("store").c_str());
    // There is a name just between a successful Next and the one that returns false; before and
    // after that GetName gives null.
    EXPECT_EQ(iterator.GetName(), nullptr);
    std::vector<std::string> names;
    while (iterator.Next())
    {
        names.push_back(iterator.GetName());
        EXPECT_EQ(iterator.IsDirectory(), names.back() == "sub");
    }
    // The bytes compare as unsigned: B is 42, _ is 5F, a is 61 and C3 comes last. As signed
    // characters C3 would be negative and come first.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "_", "a", "b", "sub", "\xC3x"}));
    EXPECT_EQ(iterator.GetName(), nullptr);
    EXPECT_FALSE(iterator.Next());
}

TEST(StoreCatalogue, LinkCyclesFifosAndOverlongNamesAreSkippedAtTheScan)
{
    TempDir dir;
    const std::string strStore = dir.File("store");
    Write(strStore + "/keep.txt", "keep");
    Write(strStore + "/inner/file.txt", "inner");
    // Two links back to the store itself and one to its parent's child.
    ASSERT_EQ(symlink(strStore.c_str(), (strStore + "/loop").c_str()), 0);
    // From inside inner, ".." is the store, so following this link would scan the store again
    // without end.
    ASSERT_EQ(symlink("..", (strStore + "/inner/up").c_str()), 0);
    ASSERT_EQ(symlink("missing", (strStore + "/dangling").c_str()), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so a scan that opened it
    // would hang here.
    ASSERT_EQ(mkfifo((strStore + "/pipe").c_str(), 0600), 0);
    // A followed link to a file outside counts like the file.
    Write(dir.File("outside.txt"), "outside");
    ASSERT_EQ(symlink(dir.File("outside.txt").c_str(), (strStore + "/linked.txt").c_str()), 0);
    // 127 characters fit a record, 128 do not.
    Write(strStore + "/" + std::string(127, 'k'), "fits");
    Write(strStore + "/" + std::string(128, 'c'), "cut");
    // A path beyond 259 characters is skipped too.
    std::string strDeep = strStore;
    // Adds 21 characters per level until the folder path has at least 240; the file name and its
    // slash add 27, so the whole path has at least 267.
    while (strDeep.size() < 240)
        strDeep += "/dddddddddddddddddddd";
    Write(strDeep + "/far-too-deep-file-name.txt", "deep");

    CServerFileList list(strStore.c_str());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"inner/file.txt", "keep.txt", std::string(127, 'k'), "linked.txt"}));
    EXPECT_EQ(list.GetNameCount(), 4u);
}

namespace
{
// A clock that moves on 700 ms at every reading, from just before the wrap.
u32 g_nSlowTicks = 0;
// Started at 0xFFFFFFFF - 3000, the fifth reading (3500 ms on) passes zero. Elapsed time stays
// right across that point if it is taken as an unsigned difference.
u32 SlowTicks()
{
    return g_nSlowTicks += 700;
}
} // namespace

// A slow scan says every few seconds how far it is, also inside one large
// file, but never once per file; the clock wraps during it.
TEST(StoreCatalogue, SlowScanLogsProgressByTimeAndTheTotalAtTheEnd)
{
    TempDir dir;
    const std::string strStore = dir.File("store");
    // Folder a is visited before b, so the large file comes first and the first progress line can
    // be expected to report 0 files.
    Write(strStore + "/a/big.bin", std::string(3 * 1024 * 1024, 'b'));
    for (int i = 0; i < 30; ++i)
        Write(strStore + "/b/small" + std::to_string(i), std::to_string(i));

    CPluginManager manager;
    // The table belongs to manager, so the pointer is cleared below before manager goes out of
    // scope.
    g_pServerFunctions = manager.GetFunctionTable();
    g_nSlowTicks = 0xFFFFFFFFu - 3000;
    Platform::SetTickSource(&SlowTicks);
    std::string strLog;
    {
        CLogCapture log;
        // The constructor does the whole scan, so the log text is complete on the next line.
        CServerFileList list(strStore.c_str());
        strLog = log.Text();
    }
    // The globals are put back before the first ASSERT, because a failing ASSERT leaves the
    // function at once.
    Platform::SetTickSource(nullptr);
    g_pServerFunctions = nullptr;

    // Every progress line, in order: files and seconds so far.
    std::vector<std::pair<unsigned, unsigned>> progress;
    for (size_t nAt = strLog.find("[STORE] Reading the store: "); nAt != std::string::npos;
         nAt = strLog.find("[STORE] Reading the store: ", nAt + 1))
    {
        unsigned nFiles = 0, nSeconds = 0;
        char szSize[16];
        // At most 15 characters go into the 16 bytes of szSize, which leaves room for the
        // terminator. The size has to parse, but its value is not compared.
        ASSERT_EQ(std::sscanf(strLog.c_str() + nAt, "[STORE] Reading the store: %u files, %15[^,], %u s.", &nFiles,
                              szSize, &nSeconds),
                  3)
            << strLog;
        progress.emplace_back(nFiles, nSeconds);
    }
    // At least two lines prove that progress is reported, and fewer than 15 for 31 files prove
    // that it does not follow the file count.
    ASSERT_GE(progress.size(), 2u) << strLog;
    EXPECT_LT(progress.size(), 15u) << strLog;
    // The large file is read in pieces, and the first line comes while it is.
    EXPECT_EQ(progress.front().first, 0u) << strLog;
    for (size_t i = 1; i < progress.size(); ++i)
    {
        EXPECT_GE(progress[i].first, progress[i - 1].first);
        EXPECT_GE(progress[i].second, progress[i - 1].second + 4) << strLog;
    }
    // One large file and 30 small ones make 31; the 50 bytes of the small ones do not change the
    // rounded 3.0 MiB.
    EXPECT_NE(strLog.find("[STORE] 31 files, 3.0 MiB, read in "), std::string::npos) << strLog;
    // One line for each progress report and one for the total: the scan logs nothing else.
    EXPECT_EQ(CountOf(strLog, "\n"), progress.size() + 1) << strLog;
}

// The folders that hold the store are those above its real location and
// those above the path as named: with the store itself a link to content
// kept elsewhere, a link in it back to the working folder is a loop too, and
// so is one to the root. Each is reported to the catalogue's hook.
TEST(StoreCatalogue, LinksToFoldersAboveTheStoreAsNamedOrAsStoredAreSkipped)
{
    // Records the names passed to the hook. Scan is called after construction, because a virtual
    // call made from the base constructor would not reach this override.
    class CRecordingList final : public CNetFileList
    {
    public:
        explicit CRecordingList(const char* szBase) : CNetFileList(szBase) {}
        void OnFolderLoopSkipped(const char* szName) override { m_Skipped.push_back(szName); }
        std::vector<std::string> m_Skipped;
    };
    TempDir work;
    TempDir content;
    Write(content.File("data/file.txt"), "content");
    Write(work.File("server.cfg"), "adminpass Secret\n");
    // Frees the name for the link: symlink fails if something already exists there.
    std::filesystem::remove(work.File("store"));
    ASSERT_EQ(symlink(content.File("data").c_str(), work.File("store").c_str()), 0);
    // The working folder holds the link named store, so following this one would lead through
    // work/store back into the same data folder. It would also list server.cfg as store content.
    ASSERT_EQ(symlink(work.Path().c_str(), content.File("data/work").c_str()), 0);
    ASSERT_EQ(symlink("/", content.File("data/root").c_str()), 0);
    // ".." is resolved from the real data folder, so it means the content folder and not the
    // working folder.
    ASSERT_EQ(symlink("..", content.File("data/above").c_str()), 0);

    CRecordingList list((work.Path() + "/store/").c_str());
    list.Scan();
    std::vector<std::string> names;
    for (const CNetFileSlot* pSlot : list.GetSlots())
        for (const CNetFileSlotInstance* pInstance : pSlot->GetInstances())
            names.push_back(pInstance->GetName());
    EXPECT_EQ(names, std::vector<std::string>{"file.txt"});
    // The hook gets the names of the links as found in the store, in the order of the scan, not
    // the paths they lead to.
    EXPECT_EQ(list.m_Skipped, (std::vector<std::string>{"above", "root", "work"}));
}

TEST(StoreCatalogue, CaseCollisionsKeepTheLowestHashAndPrefixSearchGivesLowerCase)
{
    TempDir dir;
    const std::string strStore = dir.File("store");
    // SHA-1 of "1" begins 35..., of "2" begins da...: "b.TXT" has the lower hash.
    Write(strStore + "/B.txt", "2");
    // B.txt and b.TXT are one name when case is ignored, so just one of them can stay. The choice
    // goes by the hash, so it does not depend on which file is met first.
    Write(strStore + "/b.TXT", "1");
    Write(strStore + "/Weapons/W100_s1_l0_x.7z", "w");
    Write(strStore + "/weapons/sub/w101_s2_l0_y.7z", "v");
    // Has the same content as Weapons/W100_s1_l0_x.7z: one content with two names, both of them
    // listed.
    Write(strStore + "/other.txt", "w");
    // The trailing slashes are cut from the base path, or the paths built from it would contain
    // doubled ones.
    CServerFileList list((strStore + "//").c_str());
    EXPECT_STREQ(list.GetBasePath(), strStore.c_str());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Weapons/W100_s1_l0_x.7z", "b.TXT", "other.txt", "weapons/sub/w101_s2_l0_y.7z"}));

    std::vector<const char*> found;
    list.FindByPrefix(found, "weapons/");
    ASSERT_EQ(found.size(), 2u);
    // The order is that of the lower-case names: after "weapons/", s comes before w. The
    // upper-case folder matches the prefix as well.
    EXPECT_STREQ(found[0], "weapons/sub/w101_s2_l0_y.7z");
    EXPECT_STREQ(found[1], "weapons/w100_s1_l0_x.7z");

    // The first instance names the content; the path is built from it.
    u8 aHash[20];
    HashBufferSHA1(aHash, "w", 1);
    char szPath[260];
    const char* szName = nullptr;
    u32 nSize = 0;
    ASSERT_TRUE(list.GetFileInfo(aHash, szPath, sizeof(szPath), szName, nSize));
    EXPECT_STREQ(szName, "Weapons/W100_s1_l0_x.7z");
    EXPECT_EQ(std::string(szPath), strStore + "/Weapons/W100_s1_l0_x.7z");
    EXPECT_EQ(nSize, 1u);
    HashBufferSHA1(aHash, "2", 1);
    // Content "2" belonged just to the name that lost the collision, so its hash must not be
    // served.
    EXPECT_FALSE(list.GetFileInfo(aHash, szPath, sizeof(szPath), szName, nSize));
}

TEST(StoreCatalogue, KeptDataStaysWithTheFirstFileOfAContent)
{
    CNetFileList list("unused");
    list.SetKeepData(true);
    // The hash is a bare key here; AddFile is not expected to check it against the data.
    u8 aHash[20] = {7};
    u8* pFirst = new u8[3]{'a', 'b', 'c'};
    u8* pSecond = new u8[3]{'a', 'b', 'c'};
    CNetFileSlot* pSlot = list.AddFile(aHash, "first", pFirst, 3);
    // The same hash gives the same slot, which gains a second instance. The test frees neither
    // buffer: both are handed over with the calls, and the slot goes on using the first.
    EXPECT_EQ(list.AddFile(aHash, "second", pSecond, 3), pSlot);
    EXPECT_EQ(pSlot->GetData(), pFirst);
    EXPECT_EQ(pSlot->GetInstances().size(), 2u);
    EXPECT_EQ(list.FindSlot(aHash), pSlot);
}

TEST(StoreFileReader, PartsNeverPassTheListedSizeAndShortReadsArePadded)
{
    TempDir dir;
    Write(dir.File("file"), "0123456789");
    CStoreFileReader reader;
    FileListNodeContext context(0, 0, 0, 0);
    char aBuffer[32];

    context.dataLength = 6;
    std::memset(aBuffer, '#', sizeof(aBuffer));
    // The listed size sets the limit: from offset 4 of 6 there are 2 bytes, although 32 are asked
    // for and the file holds ten. The '#' after them shows that nothing is written beyond the
    // count returned.
    EXPECT_EQ(reader.GetFilePart(dir.File("file").c_str(), 4, 32, aBuffer, context), 2u);
    EXPECT_EQ(std::string(aBuffer, 3), "45#");
    EXPECT_EQ(reader.GetFilePart(dir.File("file").c_str(), 6, 32, aBuffer, context), 0u);

    context.dataLength = 14;
    // 14 - 8 = 6 bytes are due but the file has just two left, so four zeros follow.
    EXPECT_EQ(reader.GetFilePart(dir.File("file").c_str(), 8, 32, aBuffer, context), 6u);
    // The explicit length is needed because the literal contains NUL characters.
    EXPECT_EQ(std::string(aBuffer, 6), std::string("89\0\0\0\0", 6));
    // A missing file still yields the full listed length as zeros, so the number of bytes sent
    // does not depend on what is on the disk.
    EXPECT_EQ(reader.GetFilePart(dir.File("gone").c_str(), 0, 4, aBuffer, context), 4u);
    EXPECT_EQ(std::string(aBuffer, 4), std::string(4, '\0'));
}

TEST(StoreFileReader, AFileThatIsNoLongerItsListedSelfIsMarkedAndNeverBlocksTheReader)
{
    TempDir dir;
    Write(dir.File("file"), "0123456789");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.File("folder"));
    struct SCase
    {
        const char* szName;
        u32 nListed;
        bool bMarked;
    };
    // The file holds ten bytes, so a listed 10 leaves it unmarked while 6 and 14 mark it. A
    // missing file, a FIFO and a folder are marked too, and the FIFO must not make the reader
    // wait.
    const SCase cases[] = {
        {"file", 10, false}, {"file", 6, true}, {"file", 14, true}, {"gone", 4, true}, {"fifo", 4, true}, {"folder", 4, true},
    };
    CStoreFileReader reader;
    for (const SCase& c : cases)
    {
        std::atomic<u32> unreported{0};
        // The counter is shared with the mark and holds the marks that have not been reported yet.
        CStoreFileMark mark(unreported);
        FileListNodeContext context(0, 0, 0, 0);
        context.dataLength = c.nListed;
        // The reader reaches the mark through the context's data pointer; there is no other link
        // between the two.
        context.dataPtr = &mark;
        char aBuffer[16];
        EXPECT_EQ(reader.GetFilePart(dir.File(c.szName).c_str(), 0, 16, aBuffer, context), c.nListed) << c.szName;
        EXPECT_EQ(mark.IsMarked(), c.bMarked) << c.szName << " " << c.nListed;
        // A second part of the same file counts no second time.
        reader.GetFilePart(dir.File(c.szName).c_str(), 0, 16, aBuffer, context);
        EXPECT_EQ(unreported.load(), c.bMarked ? 1u : 0u) << c.szName;
        // Taking succeeds once for a marked file and lowers the counter again, so one changed file
        // is reported once.
        EXPECT_EQ(mark.TakeUnreported(), c.bMarked);
        EXPECT_FALSE(mark.TakeUnreported());
        EXPECT_EQ(unreported.load(), 0u);
        // The main thread's own mark is reported where it is set: only when
        // nobody marked the file before.
        EXPECT_EQ(mark.MarkReported(), !c.bMarked);
        EXPECT_FALSE(mark.MarkReported());
        EXPECT_TRUE(mark.IsMarked());
    }
}

TEST(FileRequestDecoder, CopiesOfAHashFoldIntoTheirFirstPlace)
{
    // Hashes by letter; '-' ends the payload in the middle of a hash.
    struct SCase
    {
        u8 nCount;
        const char* szHashes;
        const char* szDecoded;
    };
    // The count is an upper bound: 255 with one hash decodes that one, and 2 with "aaaa" reads
    // just the first two. "bbbab" gives "ba", since a copy adds nothing and the first place
    // counts. The 7 bytes of a cut hash are dropped without an error.
    const SCase cases[] = {
        {3, "abc", "abc"}, {4, "abab", "ab"}, {5, "bbbab", "ba"}, {255, "a", "a"}, {6, "cabac-", "cab"}, {2, "aaaa", "a"}, {0, "aa", ""},
    };
    for (const SCase& c : cases)
    {
        // The count is one byte and the set id follows with its high byte first; each hash is one
        // letter repeated SHA1_SIZE times.
        std::vector<u8> payload = {c.nCount, 0x12, 0x34};
        for (const char* p = c.szHashes; *p; ++p)
            payload.insert(payload.end(), *p == '-' ? 7 : SHA1_SIZE, static_cast<u8>(*p));
        SFileRequest request;
        ASSERT_TRUE(DecodeFileRequest(payload.data(), static_cast<u32>(payload.size()), request));
        // nCount keeps the number from the message, even where fewer hashes were decoded.
        EXPECT_EQ(request.nCount, c.nCount);
        EXPECT_EQ(request.nSetId, 0x1234);
        std::string strDecoded;
        for (const u8* pHash : request.hashes)
        {
            // If the decoder stepped by a wrong size, a hash would mix two letters and this count
            // would fall short.
            EXPECT_EQ(std::count(pHash, pHash + SHA1_SIZE, pHash[0]), static_cast<long>(SHA1_SIZE));
            strDecoded += static_cast<char>(pHash[0]);
        }
        EXPECT_EQ(strDecoded, c.szDecoded) << c.szHashes;
    }
    SFileRequest request;
    // Two bytes end inside the set id. An incomplete header is refused, unlike an incomplete hash.
    const u8 aShort[2] = {1, 0};
    EXPECT_FALSE(DecodeFileRequest(aShort, sizeof(aShort), request));
}

TEST(CustomWeapons, SlotRuleBaseWeaponAndSniperTest)
{
    CCustomWeapons::Reset();
    // Ids without a definition give slot 10: the negative one, those from 35 to 99, and the custom
    // ids from 100 on, since Reset cleared them.
    const std::vector<std::pair<i32, i32>> slots = {
        {-1, 10}, {0, 0}, {1, 0}, {2, 1}, {11, 1}, {12, 2}, {16, 2}, {17, 3}, {18, 3}, {19, 4}, {21, 4}, {22, 5}, {25, 5},
        {26, 6}, {27, 6}, {28, 8}, {29, 8}, {30, 7}, {33, 7}, {34, 9}, {35, 10}, {99, 10}, {100, 10}, {249, 10}, {250, 10},
    };
    for (const auto& c : slots)
        EXPECT_EQ(CCustomWeapons::GetSlot(c.first), c.second) << c.first;
    // An undefined custom id has no base weapon and gives -1, while a built-in weapon is its own
    // base.
    EXPECT_EQ(CCustomWeapons::GetBaseWeapon(120), -1);
    EXPECT_EQ(CCustomWeapons::GetBaseWeapon(25), 25);
    EXPECT_TRUE(CCustomWeapons::IsSniper(28));
    EXPECT_FALSE(CCustomWeapons::IsSniper(27));
}

TEST(CustomWeapons, FileNameGrammar)
{
    struct SCase
    {
        const char* szName;
        bool bValid;
        i32 nWeapon, nSlot, nBase;
    };
    // The form is w<id>_s<slot>_l<base>_<text> after the last separator of either kind. Id 99,
    // slot 10 and bases 34 and 79 are refused, while 80 and 81 pass. The underscore after the base
    // is required, but the text behind it may be empty and need not end in .7z. The overlong id
    // must fail and not wrap round to a valid one.
    const SCase cases[] = {
        {"weapons/w120_s3_l25_any text.7z", true, 120, 3, 25},
        {"weapons/W105_S2_L80_Big.7Z", true, 105, 2, 80},
        {"w249_s0_l81_.7z", true, 249, 0, 81},
        {"a\\b/w100_s9_l33_x", true, 100, 9, 33},
        {"w +100_s1_l0_x.7z", true, 100, 1, 0},
        {"weapons/w99_s1_l0_x.7z", false, 0, 0, 0},
        {"weapons/w100_s10_l0_x.7z", false, 0, 0, 0},
        {"weapons/w100_s1_l34_x.7z", false, 0, 0, 0},
        {"weapons/w100_s1_l0.7z", false, 0, 0, 0},
        {"weapons/w100_s1_l79_x.7z", false, 0, 0, 0},
        {"weapons/w100s1_l0_x.7z", false, 0, 0, 0},
        {"weapons/x100_s1_l0_x.7z", false, 0, 0, 0},
        {"weapons/w99999999999999999999_s1_l0_x.7z", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const SCase& c : cases)
    {
        i32 nWeapon = 0, nSlot = 0, nBase = 0;
        EXPECT_EQ(CCustomWeapons::ParseFileName(c.szName, nWeapon, nSlot, nBase), c.bValid) << c.szName;
        // The three outputs are compared just for accepted names, so a caller should not read them
        // after false.
        if (c.bValid)
        {
            EXPECT_EQ(nWeapon, c.nWeapon) << c.szName;
            EXPECT_EQ(nSlot, c.nSlot) << c.szName;
            EXPECT_EQ(nBase, c.nBase) << c.szName;
        }
    }
}

TEST(CustomWeapons, LoaderDefinesTheFirstNameOfAnIdAndLogsTheRest)
{
    TempDir dir;
    const std::string strStore = dir.File("store");
    // Mixes valid names with one fault of each kind. The readme is passed over without a log line,
    // a subfolder of weapons counts, and the file in other does not.
    for (const char* szName : {"weapons/readme.txt", "weapons/w99_s1_l0_x.7z", "weapons/w100_s10_l0_x.7z", "weapons/w100_s1_l34_x.7z",
                               "weapons/w100_s1_l0.7z", "weapons/W105_S2_L80_Big.7Z", "weapons/w110_s1_l0_a.7z",
                               "weapons/w110_s2_l0_b.7z", "weapons/deep/w120_s3_l29_scope.7z", "other/w130_s1_l0_x.7z"})
        Write(strStore + "/" + szName, szName);
    CLogCapture log;
    CServerFileList list(strStore.c_str());
    CCustomWeapons::Load(list);
    // In ascending order of the lower-case names.
    EXPECT_EQ(log.Text(), "[WEAPONS] Filename 'weapons/w100_s10_l0_x.7z' not in valid format for a custom weapon file.\n"
                          "[WEAPONS] Filename 'weapons/w100_s1_l0.7z' not in valid format for a custom weapon file.\n"
                          "[WEAPONS] Filename 'weapons/w100_s1_l34_x.7z' not in valid format for a custom weapon file.\n"
                          "[WEAPONS] Error loading 'weapons/w110_s2_l0_b.7z' as weapon - slot already in use.\n"
                          "[WEAPONS] Filename 'weapons/w99_s1_l0_x.7z' not in valid format for a custom weapon file.\n");
    EXPECT_EQ(CCustomWeapons::GetSlot(105), 2);
    EXPECT_EQ(CCustomWeapons::GetBaseWeapon(105), 80);
    // The file with slot 1 sorts first and defines id 110; the later one with slot 2 is logged and
    // changes nothing.
    EXPECT_EQ(CCustomWeapons::GetSlot(110), 1);
    EXPECT_EQ(CCustomWeapons::GetSlot(120), 3);
    // The sniper property comes from the base weapon: 120 is built on 29.
    EXPECT_TRUE(CCustomWeapons::IsSniper(120));
    EXPECT_EQ(CCustomWeapons::GetSlot(130), 10);
    // Id 100 occurred just in malformed names, so it stays undefined.
    EXPECT_EQ(CCustomWeapons::GetSlot(100), 10);

    TempDir empty;
    CLogCapture emptyLog;
    CServerFileList none(empty.File("store").c_str());
    CCustomWeapons::Load(none);
    EXPECT_EQ(emptyLog.Text(), "[WEAPONS] No custom weapons to load.\n");
    // Loading an empty catalogue also drops the earlier definitions: 105 was in slot 2 and is
    // undefined again.
    EXPECT_EQ(CCustomWeapons::GetSlot(105), 10);
}

TEST(WeaponData, StoredFormsOfIntegerAndFloatFields)
{
    struct SCase
    {
        i32 nField;
        double fValue;
        u32 nStored;
        double fReadBack;
    };
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double INF = std::numeric_limits<double>::infinity();
    // Integer fields are cut towards zero and keep the low 32 bits: -25.9 becomes -25, stored as
    // 0xFFFFFFE7 and read back unsigned as 4294967271, and 2^32 + 7 becomes 7. NaN, the infinities
    // and 1e300 store 0. Field 2 stores the bits of a float, where 1e300 overflows to infinity.
    const SCase cases[] = {
        {6, 25.9, 25, 25.0},
        {6, -25.9, 0xFFFFFFE7u, 4294967271.0},
        {1, -1.0, 0xFFFFFFFFu, 4294967295.0},
        {24, 4294967296.0 + 7.0, 7, 7.0},
        {3, NaN, 0, 0.0},
        {3, INF, 0, 0.0},
        {3, -INF, 0, 0.0},
        {3, 1e300, 0, 0.0},
        {2, 30.5, 0x41F40000u, 30.5},
        {2, 1e300, 0x7F800000u, INF},
        {2, -1e300, 0xFF800000u, -INF},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CWeaponDataOverrides::ToStored(c.nField, c.fValue), c.nStored) << c.nField << " " << c.fValue;
        EXPECT_EQ(CWeaponDataOverrides::FromStored(c.nField, c.nStored), c.fReadBack) << c.nField << " " << c.fValue;
    }
    // NaN is unequal to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(CWeaponDataOverrides::FromStored(2, CWeaponDataOverrides::ToStored(2, NaN))));
}

TEST(WeaponData, DefaultsOfTheGivenRowsAndTheFieldRules)
{
    struct SCase
    {
        u32 nWeapon;
        i32 nField;
        double fDefault;
    };
    // The fractions are written as widened floats because double(2.4f) is not equal to 2.4.
    // Negative integer defaults stay negative, unlike a stored -1 that is read back. Weapons 34
    // and 40 and field 26 give 0.
    const SCase cases[] = {
        {0, 2, double(2.4f)}, {0, 22, -1}, {0, 24, 1056768}, {12, 9, 800}, {22, 12, double(-0.05f)}, {28, 4, 1401}, {28, 25, 8},
        {31, 1, 3}, {33, 23, 294}, {13, 23, 291}, {13, 22, 270}, {5, 22, 263}, {26, 22, 280}, {27, 22, 276}, {30, 1, 2},
        {16, 1, 2}, {17, 1, 1}, {11, 1, 0}, {29, 25, 8}, {30, 25, 7}, {7, 25, 1}, {7, 2, 0.0}, {34, 1, 0.0}, {0, 26, 0.0},
        {40, 2, 0.0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CWeaponDataOverrides::GetDefault(c.nWeapon, c.nField), c.fDefault) << c.nWeapon << "/" << c.nField;
}

// Each part pushed to a recipient answers one acknowledgement from it; spare
// ones and those of other addresses answer nothing, and a closed connection
// forgets what it still owed.
TEST(StorePushGate, OneAcknowledgementPerPartSent)
{
    ServerFileListCB gate;
    RakNet::SystemAddress first("127.0.0.1", 40001);
    RakNet::SystemAddress second("127.0.0.1", 40002);

    EXPECT_FALSE(gate.TakeAcknowledgement(first));
    // The first of three 1 MiB parts of a 3 MiB file: offset 0, not the last part.
    gate.OnFilePush("big.bin", 3u << 20, 0, 1u << 20, false, first, 7);
    int nTaken = 0;
    // Ten attempts against one part sent: the first uses up what was owed, and the other nine must
    // fail.
    for (int i = 0; i < 10; ++i)
        nTaken += gate.TakeAcknowledgement(first) ? 1 : 0;
    EXPECT_EQ(nTaken, 1);

    gate.OnFilePush("big.bin", 3u << 20, 1u << 20, 1u << 20, false, first, 7);
    gate.OnFilePush("big.bin", 3u << 20, 2u << 20, 1u << 20, true, first, 7);
    // The second address differs from the first just in its port, so the port has to be part of
    // the key.
    EXPECT_FALSE(gate.TakeAcknowledgement(second));
    EXPECT_TRUE(gate.TakeAcknowledgement(first));
    // Two parts were pushed and one was acknowledged, so one is still owed here; the abort must
    // drop it.
    gate.OnSendAborted(first);
    EXPECT_FALSE(gate.TakeAcknowledgement(first));
}
