// The plugin loader: name rules, refusals, the records, the plugin count
// during init, and the entries that must fail while the server object does
// not exist.
#include "PluginFixture.h"

#include <dlfcn.h>

#include <cstring>

// True when the library at the path is still mapped in the process.
static bool IsLibraryLoaded(const std::string& szPath)
{
    // RTLD_NOLOAD returns a handle only when the library is already resident, so asking does not
    // load it.
    void* hLibrary = dlopen(szPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!hLibrary)
        return false;
    // A successful dlopen adds a reference even with RTLD_NOLOAD. Without this release the check
    // itself would keep the library mapped.
    dlclose(hLibrary);
    return true;
}

TEST_F(PluginHostTest, EmptyListsLoadNothingAndLogNothing)
{
    // Separators alone yield no name, so there is neither a load attempt nor an error line.
    for (const char* szList : {"", "   ", "\t \t"})
    {
        const std::string szOut = CaptureOutput([&] { m_pManager->LoadPlugins(szList); });
        EXPECT_EQ(szOut, "") << "list '" << szList << "'";
        EXPECT_EQ(m_pManager->GetPluginCount(), 0);
    }
}

TEST_F(PluginHostTest, SpacesAndTabsSeparateNamesInOrder)
{
    AddPlugin("recorder", "alpha");
    AddPlugin("recorder", "beta");
    AddPlugin("recorder", "gamma");
    // The double space and the trailing tab and space must not produce empty names, which would
    // show up as extra failure lines in the output.
    const std::string szOut = CaptureOutput([&] { m_pManager->LoadPlugins("alpha  beta\tgamma \t"); });

    EXPECT_EQ(szOut, "Loaded plugin: alpha\n\nLoaded plugin: beta\n\nLoaded plugin: gamma\n\n");
    ASSERT_EQ(m_pManager->GetPluginCount(), 3);
    const char* aszNames[] = {"alpha", "beta", "gamma"};
    for (i32 i = 0; i < 3; ++i)
    {
        const PluginInfoRecord* pInfo = m_pManager->GetPluginInfo(i);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->structSize, sizeof(PluginInfoRecord));
        EXPECT_EQ(pInfo->pluginId, i);
        EXPECT_STREQ(pInfo->name, aszNames[i]);
        EXPECT_EQ(pInfo->reserved, 0u);
        ASSERT_NE(Recorder(i), nullptr);
        // During its own init the plugin already counts itself.
        EXPECT_EQ(Recorder(i)->pluginId, i);
        // The recorder stored this count inside its init: the first plugin saw 1, the second 2 and
        // the third 3.
        EXPECT_EQ(Recorder(i)->initPluginCount, i + 1);
        EXPECT_EQ(Recorder(i)->initFindSelf, i) << "entry 6 accepts the id being initialised";
        EXPECT_EQ(Recorder(i)->initInfoResult, 1);
    }
    // With three plugins the valid ids are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(m_pManager->GetPluginInfo(3), nullptr);
    EXPECT_EQ(m_pManager->GetPluginInfo(-1), nullptr);
}

TEST_F(PluginHostTest, LongNameIsCutTo31ForThePathAnd30ForTheRecord)
{
    const std::string szLong = "abcdefghijklmnopqrstuvwxyz0123456789ABCD"; // 40
    ASSERT_EQ(szLong.size(), 40u);
    // The file is stored under the first 31 characters, ending in 01234, because that is the path
    // the loader builds. The log line shows the same 31, while the record keeps 30 and ends in
    // 0123.
    AddPlugin("recorder", szLong.substr(0, 31));
    const std::string szOut = CaptureOutput([&] { m_pManager->LoadPlugins(szLong.c_str()); });

    EXPECT_EQ(szOut, "Loaded plugin: " + szLong.substr(0, 31) + "\n\n");
    ASSERT_EQ(m_pManager->GetPluginCount(), 1);
    const PluginInfoRecord* pInfo = m_pManager->GetPluginInfo(0);
    EXPECT_EQ(std::string(pInfo->name), szLong.substr(0, 30));
    // The bytes behind the terminator are zero.
    for (u32 i = 30; i < sizeof(pInfo->name); ++i)
        EXPECT_EQ(pInfo->name[i], 0) << i;
}

TEST_F(PluginHostTest, NameEndingInSoGetsASecondSuffix)
{
    // AddPlugin appends .so, so the file is named.so.so. It loads only if the loader adds its
    // suffix without looking at the end of the name.
    AddPlugin("recorder", "named.so");
    m_pManager->LoadPlugins("named.so");
    EXPECT_EQ(m_pManager->GetPluginCount(), 1);
}

TEST_F(PluginHostTest, DuplicateNameLoadsOneLibraryTwiceWithTwoIds)
{
    AddPlugin("recorder", "twice");
    m_pManager->LoadPlugins("twice twice");
    ASSERT_EQ(m_pManager->GetPluginCount(), 2);
    // One library, so one control record, and its init ran twice.
    ASSERT_NE(Recorder(0), nullptr);
    // Opening the same path again returns the library already loaded, so both ids lead to the same
    // exported record. The second init has overwritten the plugin id in it, which is why 1 is read
    // below.
    EXPECT_EQ(Recorder(0), Recorder(1));
    EXPECT_EQ(Recorder(0)->initCalls, 2);
    EXPECT_EQ(Recorder(1)->pluginId, 1);
}

TEST_F(PluginHostTest, RefusedInitKeepsTheLibraryAndHandsItsIdToTheNext)
{
    AddPlugin("refuse_init", "refuser");
    AddPlugin("recorder", "after");
    const std::string szOut = CaptureOutput([&] { m_pManager->LoadPlugins("refuser after"); });

    EXPECT_EQ(szOut, "Plugin error >> ZelkPluginInit in 'plugins/refuser.so' returned 0.\n"
                     "Failed to load plugin: refuser\n\n"
                     "Loaded plugin: after\n\n");
    // The refused plugin takes up no id: the count is 1 and "after" gets id 0.
    ASSERT_EQ(m_pManager->GetPluginCount(), 1);
    EXPECT_STREQ(m_pManager->GetPluginInfo(0)->name, "after");
    ASSERT_NE(Recorder(0), nullptr);
    EXPECT_EQ(Recorder(0)->pluginId, 0);
    // Unlike a library without an init entry, one whose init ran and returned 0 stays mapped.
    EXPECT_TRUE(IsLibraryLoaded((m_Folder / "plugins/refuser.so").string()));
}

TEST_F(PluginHostTest, BrokenLibrariesAreReportedOnOneConsoleLine)
{
    AddPlugin("no_init", "noinit");
    WriteFile("plugins/text.so", "this is not a shared library\n");

    const std::string szNoInit = CaptureOutput([&] { m_pManager->LoadPlugins("noinit"); });
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The loader's own message after the prefix differs between systems and is not compared in
    // full.
    EXPECT_EQ(szNoInit.rfind("Plugin error >> dlsym() 'plugins/noinit.so' failed: ", 0), 0u) << szNoInit;
    EXPECT_NE(szNoInit.find("ZelkPluginInit"), std::string::npos) << szNoInit;
    // 31 is the length of the expected line: 23 characters of fixed text, 6 of the name and 2 line
    // ends.
    EXPECT_EQ(szNoInit.substr(szNoInit.size() - 31), "Failed to load plugin: noinit\n\n");
    // The first line end is the second-last character, so the error and the result share one line.
    // The refused init above differs, as its error ends with a line end of its own.
    EXPECT_EQ(szNoInit.find('\n'), szNoInit.size() - 2) << "no line end before the result line";
    // A library without the init entry is freed again.
    EXPECT_FALSE(IsLibraryLoaded((m_Folder / "plugins/noinit.so").string()));

    // One file exists but is not a library and the other does not exist. Both fail in dlopen and
    // must read alike.
    for (const char* szName : {"text", "missing"})
    {
        const std::string szOut = CaptureOutput([&] { m_pManager->LoadPlugins(szName); });
        const std::string szPrefix = std::string("Plugin error >> dlopen() 'plugins/") + szName + ".so' failed: ";
        const std::string szSuffix = std::string("Failed to load plugin: ") + szName + "\n\n";
        EXPECT_EQ(szOut.rfind(szPrefix, 0), 0u) << szOut;
        // Strictly longer means that some loader message stands between prefix and suffix. It also
        // keeps the substr below from starting before the text.
        ASSERT_GT(szOut.size(), szPrefix.size() + szSuffix.size());
        EXPECT_EQ(szOut.substr(szOut.size() - szSuffix.size()), szSuffix) << szOut;
        EXPECT_EQ(szOut.find('\n'), szOut.size() - 2) << szOut;
    }
    EXPECT_EQ(m_pManager->GetPluginCount(), 0);
}

TEST_F(PluginHostTest, FiftyFirstNameIsRefusedWithoutLoading)
{
    AddPlugin("recorder", "many");
    std::string szList;
    // Repeating one name is enough, because each repeat takes an id of its own, and the shared
    // record then counts the init calls of all of them.
    for (int i = 0; i < 51; ++i)
        szList += "many ";
    const std::string szOut = CaptureOutput([&] { m_pManager->LoadPlugins(szList.c_str()); });

    EXPECT_EQ(m_pManager->GetPluginCount(), 50);
    ASSERT_NE(Recorder(0), nullptr);
    EXPECT_EQ(Recorder(0)->initCalls, 50) << "the 51st init entry is never called";
    // Searched for instead of compared whole, since the messages of the 50 successful loads come
    // first.
    EXPECT_NE(szOut.find("Plugin limit of 50 reached, not loading: many\nFailed to load plugin: many\n\n"), std::string::npos) << szOut;
}

TEST_F(PluginHostTest, EntriesThatNeedTheServerFailDuringInit)
{
    AddPlugin("recorder", "early");
    // The fixture creates a plugin manager but no server. The recorder calls these entries from
    // its init and keeps the results, which are read here afterwards.
    m_pManager->LoadPlugins("early");
    RecorderControl* pControl = Recorder(0);
    ASSERT_NE(pControl, nullptr);
    EXPECT_EQ(pControl->initOutOfRange[0], 0) << "GetServerSettings";
    EXPECT_EQ(pControl->initOutOfRange[1], 0) << "GetMaxPlayers";
    EXPECT_EQ(pControl->initOutOfRange[2], 0) << "SetServerName";
    EXPECT_EQ(pControl->initOutOfRange[3], 0) << "CreateVehicle";
    // CreatePickup reports failure as -1, unlike its neighbours, which return 0.
    EXPECT_EQ(pControl->initOutOfRange[4], -1) << "CreatePickup";
    EXPECT_EQ(pControl->initOutOfRange[5], 0) << "SendClientMessage";
    EXPECT_EQ(pControl->initOutOfRange[6], 0) << "GetPlayerName";
    EXPECT_EQ(pControl->initOutOfRange[7], 0) << "GetPlayerName leaves an empty string";
}

TEST_F(PluginHostTest, ExportsBelongToLoadedPluginsOnly)
{
    AddPlugin("recorder", "one");
    m_pManager->LoadPlugins("one one one");
    ASSERT_EQ(m_pManager->GetPluginCount(), 3);
    // Static, because the table hands back this very pointer and not a copy, so the list has to
    // outlive the call.
    static const int s_anList[2] = {1, 2};

    EXPECT_EQ(Table()->ExportFunctions(2, s_anList, 2), 1);
    u32 nCount = 99;
    EXPECT_EQ(Table()->GetPluginExports(2, &nCount), s_anList);
    EXPECT_EQ(nCount, 2u);

    for (i32 nId : {3, 7, -1})
    {
        EXPECT_EQ(Table()->ExportFunctions(nId, s_anList, 2), 0);
        // 99 is a marker: a refused lookup has to write 0 to the count and not leave it as it was.
        nCount = 99;
        EXPECT_EQ(Table()->GetPluginExports(nId, &nCount), nullptr);
        EXPECT_EQ(nCount, 0u);
    }
}

TEST_F(PluginHostTest, SamplePluginLoadsAndLogsThroughTheTable)
{
    // Copied directly because AddPlugin takes its libraries from the test plugin folder.
    std::filesystem::copy_file(std::filesystem::path(ZELK_EXAMPLE_PLUGIN_DIR) / "sample_plugin.so", m_Folder / "plugins/sample_plugin.so");
    const std::string szOut = CaptureOutput([&] { m_pManager->LoadPlugins("sample_plugin"); });
    // The sample's own line comes first because it logs during its init, before the loader reports
    // success.
    EXPECT_EQ(szOut, "sample_plugin: loaded as 'sample_plugin'\nLoaded plugin: sample_plugin\n\n");
    EXPECT_EQ(m_pManager->GetPluginCount(), 1);
}
