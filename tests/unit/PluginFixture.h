// Test fixture of the plugin host: a temporary working folder with a
// plugins/ folder, filled with copies of the test plugin libraries under the
// names a test chooses, and a fresh plugin manager as g_pPluginManager.
#pragma once

#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "../plugins/RecorderControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class PluginHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/zelk-plugin-test-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_Folder = szTemplate;
        m_OldFolder = std::filesystem::current_path();
        std::filesystem::create_directory(m_Folder / "plugins");
        std::filesystem::current_path(m_Folder);
        m_pManager = std::make_unique<CPluginManager>();
        g_pPluginManager = m_pManager.get();
        g_pServerFunctions = m_pManager->GetFunctionTable();
    }

    void TearDown() override
    {
        // A library stays loaded for the whole process, and a later copy that
        // lands on a recycled inode is the same library to the loader: leave
        // no hook or result behind for the next test.
        for (i32 nId = 0; m_pManager && nId < m_pManager->GetPluginCount(); ++nId)
        {
            if (RecorderControl* pControl = Recorder(nId))
            {
                pControl->pfnHook = nullptr;
                pControl->user = nullptr;
                for (int32_t& nResult : pControl->results)
                    nResult = 1;
                std::memset(pControl->calls, 0, sizeof(pControl->calls));
                std::memset(pControl->args, 0, sizeof(pControl->args));
                std::memset(pControl->text, 0, sizeof(pControl->text));
                pControl->frameSeconds = 0.0f;
            }
        }
        g_pPluginManager = nullptr;
        g_pServerFunctions = nullptr;
        std::filesystem::current_path(m_OldFolder);
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

    // Copies the built test plugin szBuilt to plugins/<szAs>.so; a copy is a
    // library of its own for the loader.
    void AddPlugin(const std::string& szBuilt, const std::string& szAs)
    {
        std::filesystem::copy_file(std::filesystem::path(ZELK_TEST_PLUGIN_DIR) / (szBuilt + ".so"),
                                   m_Folder / "plugins" / (szAs + ".so"),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void WriteFile(const std::string& szRelative, const std::string& szText)
    {
        std::ofstream(m_Folder / szRelative) << szText;
    }

    // The control record of the recorder loaded as plugin nId.
    RecorderControl* Recorder(i32 nId)
    {
        u32 nCount = 0;
        auto* pControl = static_cast<RecorderControl*>(const_cast<void*>(m_pManager->GetPluginExports(nId, &nCount)));
        return nCount == 1 ? pControl : nullptr;
    }

    // Runs fn with standard output captured and returns what it printed.
    template <typename Fn>
    static std::string CaptureOutput(Fn&& fn)
    {
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        fn();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    ServerFunctionTable* Table() { return m_pManager->GetFunctionTable(); }

    std::filesystem::path m_Folder;
    std::filesystem::path m_OldFolder;
    std::unique_ptr<CPluginManager> m_pManager;
};
