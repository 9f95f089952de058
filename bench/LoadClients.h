// LoadClients: the pieces the load benchmarks share: a child process with its
// CPU and memory figures, RakNet clients that connect, join and spawn on
// loopback, and a bounded poll over them. Header-only, since every bench/*.cpp
// is a program of its own.
#pragma once

#include "net/JoinHandshake.h"
#include "players/SyncRecords.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"

#include "BitStream.h"
#include "MessageIdentifiers.h"
#include "RakPeerInterface.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace LoadClients
{
using Clock = std::chrono::steady_clock;

// A child process in its own folder, with its output thrown away.
struct SChild
{
    pid_t nPid = -1;

    bool Start(const std::string& strFolder, const std::vector<std::string>& args)
    {
        nPid = fork();
        if (nPid < 0)
            return false;
        if (nPid == 0)
        {
            if (chdir(strFolder.c_str()) != 0)
                _exit(127);
            FILE* pNull = std::fopen("/dev/null", "w");
            if (pNull)
            {
                dup2(fileno(pNull), 1);
                dup2(fileno(pNull), 2);
            }
            std::vector<char*> argv;
            for (const std::string& s : args)
                argv.push_back(const_cast<char*>(s.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return true;
    }

    // User + system CPU seconds so far.
    double CpuSeconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
        std::string strLine;
        std::getline(stat, strLine);
        const size_t nClose = strLine.rfind(')');
        std::istringstream fields(strLine.substr(nClose + 2));
        std::string strField;
        unsigned long long nUser = 0, nSystem = 0;
        for (int i = 3; i <= 15 && fields >> strField; ++i)
        {
            if (i == 14)
                nUser = std::stoull(strField);
            if (i == 15)
                nSystem = std::stoull(strField);
        }
        return static_cast<double>(nUser + nSystem) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // A memory figure of /proc/<pid>/status in KiB ("VmHWM" peak resident, "VmRSS" resident now).
    long StatusKiB(const char* szField) const
    {
        std::ifstream status("/proc/" + std::to_string(nPid) + "/status");
        std::string strLine;
        const std::string strField = std::string(szField) + ":";
        while (std::getline(status, strLine))
            if (strLine.rfind(strField, 0) == 0)
                return std::atol(strLine.c_str() + strField.size());
        return 0;
    }
    long PeakRssKiB() const { return StatusKiB("VmHWM"); }
    long RssKiB() const { return StatusKiB("VmRSS"); }

    void Stop()
    {
        if (nPid <= 0)
            return;
        kill(nPid, SIGTERM);
        for (int i = 0; i < 500; ++i)
        {
            int nStatus = 0;
            if (waitpid(nPid, &nStatus, WNOHANG) == nPid)
            {
                nPid = -1;
                return;
            }
            usleep(10000);
        }
        kill(nPid, SIGKILL);
        waitpid(nPid, nullptr, 0);
        nPid = -1;
    }
};

class CLoadClient
{
public:
    CLoadClient() : m_pPeer(RakNet::RakPeerInterface::GetInstance()) {}
    ~CLoadClient()
    {
        m_pPeer->Shutdown(0);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
    }

    bool StartConnect(int nPort)
    {
        RakNet::SocketDescriptor socket(0, "127.0.0.1");
        if (m_pPeer->Startup(1, &socket, 1) != RakNet::RAKNET_STARTED)
            return false;
        return m_pPeer->Connect("127.0.0.1", static_cast<unsigned short>(nPort), "", 1) == RakNet::CONNECTION_ATTEMPT_STARTED;
    }

    void Send(u8 nId, const std::vector<u8>& payload, PacketReliability eReliability)
    {
        RakNet::BitStream bs;
        bs.Write(nId);
        if (!payload.empty())
            bs.Write(reinterpret_cast<const char*>(payload.data()), static_cast<unsigned int>(payload.size()));
        m_pPeer->Send(&bs, HIGH_PRIORITY, eReliability, 0, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
    }

    // Reads everything waiting; counts the relays (state reports and chat) and
    // notes what else came.
    void Poll()
    {
        for (RakNet::Packet* p = m_pPeer->Receive(); p; m_pPeer->DeallocatePacket(p), p = m_pPeer->Receive())
        {
            if (p->length == 0)
                continue;
            const u8 nId = p->data[0];
            if (nId == ID_CONNECTION_REQUEST_ACCEPTED)
                m_bConnected = true;
            else if (nId == ID_PLAYER_ONFOOT_SYNC || nId == ID_PLAYER_CHAT)
                ++m_nRelays;
            else if (nId == ID_JOIN_ACCEPTED)
                m_bJoined = true;
            else if (nId == ID_SPAWN)
                m_bSpawnGranted = true;
        }
    }

    // Leaves the way a client quits: the library's disconnection notification.
    void Disconnect()
    {
        m_pPeer->CloseConnection(m_pPeer->GetSystemAddressFromIndex(0), true);
    }

    RakNet::RakPeerInterface* m_pPeer;
    bool m_bConnected = false;
    bool m_bJoined = false;
    bool m_bSpawnGranted = false;
    u64 m_nRelays = 0;
};

inline std::vector<u8> JoinRequest(const std::string& strName)
{
    RakNet::BitStream bs;
    CPayloadWriter writer(&bs);
    writer.WriteU32(JOIN_MAGIC);
    writer.WriteU32(CURRENT_CLIENT_VERSION);
    writer.WriteStr8(strName.c_str());
    writer.WriteStr8("");
    writer.WriteStr8("bench");
    return std::vector<u8>(bs.GetData(), bs.GetData() + bs.GetNumberOfBytesUsed());
}

// An on-foot report at (x + wobble, y, 10) with full health.
inline std::vector<u8> OnFootReport(f32 x, f32 y, f32 fWobble)
{
    OnFootSyncRecord record{};
    record.fPosition[0] = x + fWobble;
    record.fPosition[1] = y;
    record.fPosition[2] = 10.0f;
    record.fHeading = fWobble;
    record.nHealth = 100;
    RakNet::BitStream bs;
    CPayloadWriter writer(&bs);
    writer.WriteU32(0);
    WriteOnFootSyncRecord(writer, record);
    return std::vector<u8>(bs.GetData(), bs.GetData() + bs.GetNumberOfBytesUsed());
}

template <typename Pred>
bool PollUntil(std::vector<std::unique_ptr<CLoadClient>>& clients, Pred pred, int nTimeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (Clock::now() < deadline)
    {
        for (auto& pClient : clients)
            pClient->Poll();
        if (pred())
            return true;
        usleep(2000);
    }
    return false;
}

// A predicate for PollUntil: every client has the flag set.
inline auto AllHave(std::vector<std::unique_ptr<CLoadClient>>& clients, bool CLoadClient::*pFlag)
{
    return [&clients, pFlag] {
        for (auto& p : clients)
            if (!(p.get()->*pFlag))
                return false;
        return true;
    };
}

// Starts nCount clients on the port one after another, serving the earlier
// ones meanwhile (starting a peer takes a while), and, when bJoin is set,
// has each send its join request named nameOf(i) as soon as it is connected:
// a connection must name itself within 2500 ms. True once every client is
// connected within the timeout.
template <typename NameOf>
bool ConnectAndAskToJoin(std::vector<std::unique_ptr<CLoadClient>>& clients, int nCount, int nPort, bool bJoin, NameOf nameOf,
                         int nTimeoutMs)
{
    std::vector<bool> bAsked;
    auto connectedAndAsked = [&] {
        bool bAll = true;
        for (size_t i = 0; i < clients.size(); ++i)
        {
            if (!clients[i]->m_bConnected)
                bAll = false;
            else if (bJoin && !bAsked[i])
            {
                clients[i]->Send(ID_JOIN_REQUEST, JoinRequest(nameOf(static_cast<int>(i))), RELIABLE_ORDERED);
                bAsked[i] = true;
            }
        }
        return bAll;
    };
    for (int i = 0; i < nCount; ++i)
    {
        clients.push_back(std::make_unique<CLoadClient>());
        bAsked.push_back(false);
        if (!clients.back()->StartConnect(nPort))
            return false;
        for (auto& p : clients)
            p->Poll();
        connectedAndAsked();
    }
    return PollUntil(clients, connectedAndAsked, nTimeoutMs);
}

} // namespace LoadClients
