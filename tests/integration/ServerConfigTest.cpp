// "server.cfg": every key, its limit and its warning, read by a real server
// started in its own folder.
#include "support/TestServer.h"

#include "core/CServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// One row of the table. AppliesLineRules starts a fresh server on strConfig, runs check on what
// the server then holds, and searches the log as szWarningKey directs: null forbids warnings, "*"
// stands for the list of every key, and other text names the one key whose warning must be
// followed by strKept.
struct ConfigCase
{
    // Becomes the last part of the test's name through the generator at INSTANTIATE_TEST_SUITE_P,
    // so it must be unique and hold only characters that googletest accepts in a name.
    const char* szName;
    std::string strConfig;
    // The key whose warning must appear, or null for no warning at all.
    const char* szWarningKey;
    std::function<void(CServer&, int nPort)> check;
    // The line right after the warning: the value kept ("{port}" stands for
    // the port).
    std::string strKept;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConfigCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

// Takes the getter as a member pointer so that one helper serves all the text settings. The buffer
// of 512 is larger than the longest value checked here, the 255 characters of the plugin list, so
// a cut seen in a result is the server's own.
std::string Text(void (CServer::*pfnGetter)(char*, i32) const, const CServer& server)
{
    char szBuffer[512];
    (server.*pfnGetter)(szBuffer, sizeof(szBuffer));
    return szBuffer;
}

// The text ends in a blank line, so a caller can append the "Keeping" line directly and search for
// both as one string.
std::string Warning(const char* szKey)
{
    return std::string("Warning: parameters for '") + szKey + "' in config were not as expected\n\n";
}

// "gamemode " has 9 characters, and with 502 more the first piece is 511 long. It ends exactly
// before "servername", so the rest is read as a line of its own; another length would split the
// text elsewhere and the key would not be recognised.
const std::string LONG_LINE = "gamemode " + std::string(502, 'g') + "servername Tail\n";

std::vector<ConfigCase> ConfigCases()
{
    return {
        {"Defaults", "", nullptr,
         [](CServer& s, int) {
             // An empty config leaves the built-in values. The "*" case expects the same ones in
             // its "Keeping" lines, so a changed default has to be changed in both places.
             EXPECT_EQ(s.GetMaxPlayers(), 50);
             EXPECT_EQ(Text(&CServer::GetServerName, s), "Zelk Server");
             EXPECT_EQ(Text(&CServer::GetMapName, s), "Palmora");
             EXPECT_EQ(Text(&CServer::GetGameMode, s), "Default");
             EXPECT_EQ(Text(&CServer::GetPassword, s), "");
             EXPECT_EQ(Text(&CServer::GetAdminPassword, s), "");
             EXPECT_EQ(Text(&CServer::GetPlugins, s), "");
             EXPECT_EQ(Text(&CServer::GetBindHost, s), "");
             EXPECT_STREQ(s.GetVersion(), "04pb400");
             EXPECT_FALSE(s.IsPassworded());
             EXPECT_FLOAT_EQ(s.GetVehicleRespawnHeight(), 200.0f);
         }},
        {"MaxPlayersMixedCaseClampedHigh", "MaxPlayers 500\n", nullptr,
         [](CServer& s, int) { EXPECT_EQ(s.GetMaxPlayers(), 100); }},
        {"MaxPlayersClampedLow", "maxplayers 0\n", nullptr,
         [](CServer& s, int) { EXPECT_EQ(s.GetMaxPlayers(), 1); }},
        {"MaxPlayersNotANumber", "maxplayers abc\n", "maxplayers",
         [](CServer& s, int) { EXPECT_EQ(s.GetMaxPlayers(), 50); }, "Keeping 'maxplayers' at 50\n"},
        {"PortFollowedByLetter", "port {port}x\n", nullptr,
         [](CServer& s, int nPort) { EXPECT_EQ(s.GetPort(), nPort); }},
        {"PortWithoutValue", "port\n", "port",
         [](CServer& s, int nPort) { EXPECT_EQ(s.GetPort(), nPort); }, "Keeping 'port' at {port}\n"},
        {"ServerNameKeepsInnerAndTrailingBlanks", "servername My Server  \n", nullptr,
         [](CServer& s, int) {
             // Blanks after the value belong to it: both trailing ones come back. A value of
             // nothing but blanks counts as missing, as the "password   " case shows.
             EXPECT_EQ(Text(&CServer::GetServerName, s), "My Server  ");
             EXPECT_EQ(Text(&CServer::GetPassword, s), "");
         }},
        {"CarriageReturnIsNoPartOfTheLine", "mapname Dunes\r\n", nullptr,
         [](CServer& s, int) { EXPECT_EQ(Text(&CServer::GetMapName, s), "Dunes"); }},
        {"PasswordWithoutValue", "password   \n", "password",
         [](CServer& s, int) { EXPECT_FALSE(s.IsPassworded()); }, "Keeping 'password' empty\n"},
        {"PasswordAndAdminPassword", "password secret\nadminpass root pw\n", nullptr,
         [](CServer& s, int) {
             // The value runs to the end of the line, so the blank inside "root pw" is kept.
             EXPECT_TRUE(s.IsPassworded());
             EXPECT_EQ(Text(&CServer::GetPassword, s), "secret");
             EXPECT_EQ(Text(&CServer::GetAdminPassword, s), "root pw");
         }},
        {"LimitsOfTextValues",
         "gamemode " + std::string(100, 'm') + "\nplugins " + std::string(300, 'p') + "\nversion 0123456789abcdef\n", nullptr,
         [](CServer& s, int) {
             // Overlong values are cut without a warning: 100 characters become 63, 300 become
             // 255, and the 16 of the version become 11.
             EXPECT_EQ(Text(&CServer::GetGameMode, s), std::string(63, 'm'));
             EXPECT_EQ(Text(&CServer::GetPlugins, s), std::string(255, 'p'));
             EXPECT_STREQ(s.GetVersion(), "0123456789a");
         }},
        {"NumberSignIsNoComment", "# servername Hidden\n", nullptr,
         [](CServer& s, int) { EXPECT_EQ(Text(&CServer::GetServerName, s), "Zelk Server"); }},
        {"CapitalKeyAndLowerCaseWarning", "SERVERNAME Loud\nSERVERNAME\n", "servername",
         [](CServer& s, int) { EXPECT_EQ(Text(&CServer::GetServerName, s), "Loud"); }, "Keeping 'servername' as 'Loud'\n"},
        {"LastValidLineWins", "mapname One\nmapname Two\nmapname\n", "mapname",
         [](CServer& s, int) { EXPECT_EQ(Text(&CServer::GetMapName, s), "Two"); }, "Keeping 'mapname' as 'Two'\n"},
        {"OverlongKeyWordAndUnknownKeyIgnored",
         std::string(70, 'k') + " value\nfrobnicate 1\n\n   \n", nullptr, [](CServer&, int) {}},
        {"LongLineReadInTwoPieces", LONG_LINE, nullptr,
         [](CServer& s, int) {
             // The first piece supplies 502 characters, of which the mode keeps 63; the second
             // piece sets the name.
             EXPECT_EQ(Text(&CServer::GetGameMode, s), std::string(63, 'g'));
             EXPECT_EQ(Text(&CServer::GetServerName, s), "Tail");
         }},
        {"EveryKeyWarnsInItsOwnWords",
         "servername\nmapname\ngamemode\npassword\nplugins\nbindhost\nadminpass\nversion\nmaxplayers\nport x\n", "*",
         [](CServer& s, int) { EXPECT_EQ(s.GetMaxPlayers(), 50); }},
    };
}

class ServerConfig : public ::testing::TestWithParam<ConfigCase>
{
};
} // namespace

TEST_P(ServerConfig, AppliesLineRules)
{
    const ConfigCase& c = GetParam();
    TestServer server;
    server.Start(c.strConfig);
    // Stops here if the server did not start, since the check below dereferences the pointer.
    ASSERT_NE(server.Server(), nullptr);
    c.check(*server.Server(), server.Port());

    const std::string strLog = server.Log();
    if (!c.szWarningKey)
    {
        // Covers clamped values too: "MaxPlayers 500" ends as 100 and must log no warning.
        EXPECT_EQ(strLog.find("Warning:"), std::string::npos) << strLog;
    }
    else if (std::string(c.szWarningKey) == "*")
    {
        // Each warning in turn, with the default that its key keeps.
        const std::pair<const char*, std::string> kept[] = {
            {"servername", "as 'Zelk Server'"}, {"mapname", "as 'Palmora'"}, {"gamemode", "as 'Default'"},
            {"password", "empty"},              {"plugins", "empty"},        {"bindhost", "empty"},
            {"adminpass", "empty"},             {"version", "as '04pb400'"}, {"maxplayers", "at 50"},
            {"port", "at " + std::to_string(server.Port())},
        };
        // Built as one string, so the search proves that the warnings come in the order of the
        // config lines with nothing between them.
        std::string strExpected;
        for (const auto& key : kept)
            strExpected += Warning(key.first) + "Keeping '" + key.first + "' " + key.second + "\n";
        EXPECT_NE(strLog.find(strExpected), std::string::npos) << strLog;
    }
    else
    {
        // The port is known only once the server runs, so the placeholder is filled in here; 6 is
        // the length of "{port}".
        std::string strKept = c.strKept;
        if (const size_t nAt = strKept.find("{port}"); nAt != std::string::npos)
            strKept.replace(nAt, 6, std::to_string(server.Port()));
        // Warning and kept value are searched for together, so a "Keeping" line elsewhere in the
        // log does not satisfy the case.
        EXPECT_NE(strLog.find(Warning(c.szWarningKey) + strKept), std::string::npos) << strLog;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ServerConfig, ::testing::ValuesIn(ConfigCases()),
                         [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.szName); });

TEST(ServerSettings, GettersCopyIntoTheCallersBuffer)
{
    TestServer server;
    server.Start("servername " + std::string(63, 'n') + "\n");
    CServer& s = *server.Server();
    char szSmall[10];
    // Filled with a visible character so that a missing terminator cannot be hidden by a zero
    // already in the buffer.
    std::memset(szSmall, '#', sizeof(szSmall));
    s.GetServerName(szSmall, sizeof(szSmall));
    // Ten bytes take 9 characters of the 63 and the terminator.
    EXPECT_STREQ(szSmall, std::string(9, 'n').c_str());

    // Sizes of 0 and below must write nothing; even a lone terminator would turn "abc" into an
    // empty string.
    char szUntouched[4] = {'a', 'b', 'c', '\0'};
    s.GetServerName(szUntouched, 0);
    s.GetServerName(szUntouched, -5);
    EXPECT_STREQ(szUntouched, "abc");
    // Has no expectation of its own: the call only has to return without writing through the null
    // pointer.
    s.GetServerName(nullptr, 10);

    // The setters keep the same limits as the config keys: 1 to 100 players and 11 characters of
    // version.
    s.SetMaxPlayers(1000);
    EXPECT_EQ(s.GetMaxPlayers(), 100);
    s.SetMaxPlayers(-3);
    EXPECT_EQ(s.GetMaxPlayers(), 1);
    s.SetVersion("0123456789abcdef");
    EXPECT_STREQ(s.GetVersion(), "0123456789a");
    s.SetPassword("pw");
    EXPECT_TRUE(s.IsPassworded());
    s.SetPassword("");
    EXPECT_FALSE(s.IsPassworded());
}
