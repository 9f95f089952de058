// The server query answers from a snapshot that is published only when
// something it holds changes: through real query datagrams against the real
// server, every join, leave and rename (from a client, from a plugin entry,
// inside a plugin event) and every setting the query shows is in the answer
// after the frame in which it happened, and never an old value.
#include "OverlayFixture.h"

#include "net/QueryResponder.h"
#include "support/UdpSocket.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The names of a 'c' reply, in slot order.
std::vector<std::string> ReplyNames(const std::vector<u8>& reply)
{
    std::vector<std::string> names;
    if (reply.size() < 13)
        return names;
    const u32 nCount = reply[11] | (u32(reply[12]) << 8);
    size_t nAt = 13;
    for (u32 i = 0; i < nCount && nAt < reply.size(); ++i)
    {
        const size_t nLength = reply[nAt++];
        if (nAt + nLength > reply.size())
            break;
        names.emplace_back(reply.begin() + static_cast<long>(nAt), reply.begin() + static_cast<long>(nAt + nLength));
        nAt += nLength;
    }
    return names;
}

// The fields of an 'i' reply that a setting changes.
struct SInfo
{
    u8 bPassworded = 0;
    u32 nPlayers = 0;
    u32 nMaxPlayers = 0;
    std::string strServerName, strGameMode, strMapName;
};

SInfo ReplyInfo(const std::vector<u8>& reply)
{
    SInfo info;
    if (reply.size() < 40)
        return info;
    info.bPassworded = reply[23];
    info.nPlayers = reply[24] | (u32(reply[25]) << 8);
    info.nMaxPlayers = reply[26] | (u32(reply[27]) << 8);
    size_t nAt = 28;
    std::string* texts[] = {&info.strServerName, &info.strGameMode, &info.strMapName};
    for (std::string* pText : texts)
    {
        if (nAt + 4 > reply.size())
            break;
        const u32 nLength = reply[nAt] | (u32(reply[nAt + 1]) << 8) | (u32(reply[nAt + 2]) << 16) | (u32(reply[nAt + 3]) << 24);
        nAt += 4;
        if (nAt + nLength > reply.size())
            break;
        pText->assign(reply.begin() + static_cast<long>(nAt), reply.begin() + static_cast<long>(nAt + nLength));
        nAt += nLength;
    }
    return info;
}
} // namespace

class QuerySnapshotTest : public OverlayTest
{
protected:
    // One frame, then the query's answer as the responder gives it now.
    std::vector<u8> QueryAfterFrame(u8 nOpcode)
    {
        m_Server.RunFrame();
        // The reply budget is process-wide; a test asks often from one address.
        ResetQueryBudget();
        const u8 request[11] = {'Z', 'E', 'L', 'K', 127, 0, 0, 1, 0x20, 0x00, nOpcode};
        std::vector<u8> reply;
        EXPECT_TRUE(m_Socket.SendTo(static_cast<u16>(m_Server.Port()), request, sizeof(request)));
        EXPECT_TRUE(m_Socket.Receive(reply, 5000));
        return reply;
    }
    std::vector<std::string> Names() { return ReplyNames(QueryAfterFrame('c')); }
    SInfo Info() { return ReplyInfo(QueryAfterFrame('i')); }

    CUdpSocket m_Socket;
};

TEST_F(QuerySnapshotTest, NamesFollowJoinsLeavesAndRenamesFromTheirFrame)
{
    ASSERT_TRUE(m_Socket.IsOpen());
    CPlayerClient& alpha = JoinedClient("Alpha");
    CPlayerClient& beta = JoinedClient("Beta");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta"}));
    // Frames in which nothing changes keep the answer.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(Info().nPlayers, 2u);

    // A plugin entry renames, once and then again in the same frame.
    ASSERT_EQ(F()->SetPlayerName(IdOf(beta), "Gamma"), 1);
    ASSERT_EQ(F()->SetPlayerName(IdOf(beta), "Delta"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Delta"}));

    // A plugin renames a player inside that player's connect event.
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == 4)
            pControl->functions->SetPlayerName(pControl->args[4][0], "Renamed");
    };
    JoinedClient("Third");
    m_pRecorder->pfnHook = nullptr;
    const i32 nThird = m_pRecorder->args[4][0];
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Delta", "Renamed"}));

    // A kick from a plugin entry and a client that leaves on its own.
    ASSERT_EQ(F()->KickPlayer(nThird), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Delta"}));
    alpha.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return g_pServer->GetPlayerPool()->GetCount() == 1; }));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Delta"}));
    EXPECT_EQ(Info().nPlayers, 1u);

    // A new player takes the freed slot under its own name.
    JoinedClient("Epsilon");
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(std::find(names.begin(), names.end(), "Epsilon"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Alpha"), names.end());
}

TEST_F(QuerySnapshotTest, SettingsFromPluginEntriesAreAnsweredFromTheirFrame)
{
    ASSERT_TRUE(m_Socket.IsOpen());
    const SInfo before = Info();
    EXPECT_EQ(before.strServerName, "Zelk Server");
    EXPECT_EQ(before.bPassworded, 0);

    struct Case
    {
        const char* szWhat;
        void (*change)(ServerFunctionTable* f);
        void (*check)(const SInfo& info);
    };
    const Case cases[] = {
        {"server name", [](ServerFunctionTable* f) { f->SetServerName("Renamed Server"); },
         [](const SInfo& info) { EXPECT_EQ(info.strServerName, "Renamed Server"); }},
        {"game mode", [](ServerFunctionTable* f) { f->SetGameModeText("Racing"); },
         [](const SInfo& info) { EXPECT_EQ(info.strGameMode, "Racing"); }},
        {"password set", [](ServerFunctionTable* f) { f->SetServerPassword("secret"); },
         [](const SInfo& info) { EXPECT_EQ(info.bPassworded, 1); }},
        {"password cleared", [](ServerFunctionTable* f) { f->SetServerPassword(""); },
         [](const SInfo& info) { EXPECT_EQ(info.bPassworded, 0); }},
        {"player limit", [](ServerFunctionTable* f) { f->SetMaxPlayers(37); },
         [](const SInfo& info) { EXPECT_EQ(info.nMaxPlayers, 37u); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        c.change(F());
        c.check(Info());
    }

    // A change made inside a frame's plugin event (the frame's own
    // OnServerFrame) is answered from the end of that frame.
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == 3)
            pControl->functions->SetServerName("From The Frame");
    };
    const SInfo during = Info();
    m_pRecorder->pfnHook = nullptr;
    EXPECT_EQ(during.strServerName, "From The Frame");

    // The map name has no plugin entry; the server's own setter counts too.
    g_pServer->SetMapName("Other Map");
    EXPECT_EQ(Info().strMapName, "Other Map");
}
