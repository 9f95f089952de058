// TempDir: a fresh temporary working folder for a server under test, with
// its plugins/ and store/ folders. Removed with everything in it on
// destruction.
#pragma once

#include "support/FreeUdpPort.h"

#include <string>

class TempDir
{
public:
    TempDir();
    ~TempDir();

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    // The path of a file inside the folder.
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

    // Writes (replaces) a file inside the folder.
    void WriteFile(const std::string& strName, const std::string& strContents) const;
    // The whole file, or empty when it does not exist.
    std::string ReadFile(const std::string& strName) const;
    bool Exists(const std::string& strName) const;

private:
    std::string m_strPath;
};

