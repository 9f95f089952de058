#include "support/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

/*
==================
FindFreeUdpPort

The system picks a free port for a socket bound to port 0; the socket closes
again at once, leaving the port free for the server.
==================
*/
int FindFreeUdpPort()
{
    const int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (nSocket < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = 0;
    int nPort = 0;
    socklen_t nLength = sizeof(address);
    if (bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
        nPort = ntohs(address.sin_port);
    close(nSocket);
    return nPort;
}
