/*
 * Makes a uniquely named folder under the system's temporary path, reads and writes files in it by
 * name, and deletes the whole tree when the object is destroyed.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

/*
==================
TempDir::TempDir
==================
*/
TempDir::TempDir()
{
    std::string strTemplate = (std::filesystem::temp_directory_path() / "zelk-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer, and strTemplate names a real folder only once the call has succeeded.
    if (!mkdtemp(strTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = strTemplate;
    std::filesystem::create_directory(m_strPath + "/plugins");
    std::filesystem::create_directory(m_strPath + "/store");
}

/*
==================
TempDir::~TempDir
==================
*/
TempDir::~TempDir()
{
    // With an error_code a failed removal is reported there instead of thrown, which would end the
    // process from a destructor.
    std::error_code error;
    std::filesystem::remove_all(m_strPath, error);
}

/*
==================
TempDir::WriteFile
==================
*/
void TempDir::WriteFile(const std::string& strName, const std::string& strContents) const
{
    std::ofstream file(File(strName), std::ios::binary | std::ios::trunc);
    file << strContents;
}

/*
==================
TempDir::ReadFile
==================
*/
std::string TempDir::ReadFile(const std::string& strName) const
{
    std::ifstream file(File(strName), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

/*
==================
TempDir::Exists
==================
*/
bool TempDir::Exists(const std::string& strName) const
{
    return std::filesystem::exists(File(strName));
}
