// The "server.cfg" reader and the settings accessors of CServer. One setting
// per line: the first word is the key (ASCII case ignored), the rest of the
// line its value. There is no comment syntax: unknown first words are ignored.
#include "core/CServer.h"

#include "core/Log.h"
#include "shared/network/CNetwork.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// One read: at most 511 characters; a longer line comes in pieces.
constexpr int CONFIG_LINE_SIZE = 512;
// Only this many characters of the first word take part in the key test.
constexpr size_t KEY_SIZE = 64;

constexpr i32 MIN_PLAYERS = 1;
constexpr i32 MAX_PLAYERS = 100;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EqualsIgnoreCase(const char* szA, const char* szB)
{
    for (; *szA && *szB; ++szA, ++szB)
    {
        char a = *szA, b = *szB;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return *szA == *szB;
}

void WarnConfig(const char* szKey)
{
    LogPrintf("Warning: parameters for '%s' in config were not as expected\n", szKey);
}

void WarnConfigUnreadable(const char* szPath, int nError)
{
    LogPrintf("Warning: could not read config file '%s': %s\n", szPath, std::strerror(nError));
}

// Follows a key's warning: the value the server goes on with, which otherwise
// nobody sees until a client fails to find the server.
void WarnKeptNumber(const char* szKey, i32 nValue)
{
    LogPrintf("Keeping '%s' at %d", szKey, nValue);
}

// The same for a text; a password is not written into the log.
void WarnKeptText(const char* szKey, const char* szValue, bool bSecret)
{
    if (szValue[0] == '\0')
        LogPrintf("Keeping '%s' empty", szKey);
    else if (bSecret)
        LogPrintf("Keeping '%s' as set before (not shown)", szKey);
    else
        LogPrintf("Keeping '%s' as '%s'", szKey, szValue);
}

bool IsNameSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// The names of a plugins line that never reach the setting, in one line; a
// run of separators in front of them says nothing.
void WarnPluginsDropped(const std::string& strDropped)
{
    const size_t nFirst = strDropped.find_first_not_of(" \t");
    if (nFirst != std::string::npos)
        LogPrintf("Plugin list in config cut to 255 characters, dropped: %s\n", strDropped.c_str() + nFirst);
}

/*
==================
WholeNamesLength

How much of a value fits the setting as whole names: a name that the limit
falls in is left out whole, or the server would load its head, a library
nobody named. A limit that falls on a separator, or right after one, cuts no
name.
==================
*/
size_t WholeNamesLength(const char* szValue, size_t nLength, size_t nLimit)
{
    if (nLength <= nLimit || nLimit == 0)
        return nLength;
    if (IsNameSeparator(szValue[nLimit]) || IsNameSeparator(szValue[nLimit - 1]))
        return nLimit;
    size_t nStart = nLimit - 1;
    while (nStart > 0 && !IsNameSeparator(szValue[nStart - 1]))
        --nStart;
    return nStart;
}

// True when the line's first word is the key "plugins".
bool IsPluginsLine(const char* szLine)
{
    while (IsBlank(*szLine))
        ++szLine;
    const char* szKey = "plugins";
    for (; *szKey; ++szKey, ++szLine)
    {
        char c = *szLine;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != *szKey)
            return false;
    }
    return *szLine == '\0' || IsBlank(*szLine);
}

/*
==================
ReadConfigInteger

Blanks, an optional sign, digits; stops at the first other character. False
when no digit was read. Values beyond 32 bits are held at the i32 limits.
==================
*/
bool ReadConfigInteger(const char* szValue, i32& nOut)
{
    while (IsBlank(*szValue))
        ++szValue;
    const char* pDigits = szValue;
    if (*pDigits == '+' || *pDigits == '-')
        ++pDigits;
    if (*pDigits < '0' || *pDigits > '9')
        return false;
    const long long nValue = std::strtoll(szValue, nullptr, 10);
    if (nValue > INT_MAX)
        nOut = INT_MAX;
    else if (nValue < INT_MIN)
        nOut = INT_MIN;
    else
        nOut = static_cast<i32>(nValue);
    return true;
}

i32 ClampMaxPlayers(i32 nValue)
{
    if (nValue < MIN_PLAYERS)
        return MIN_PLAYERS;
    if (nValue > MAX_PLAYERS)
        return MAX_PLAYERS;
    return nValue;
}
} // namespace

/*
==================
CServer::ReadConfig

A missing file keeps every default and is not reported. One that is there but
cannot be read (no permission, a folder) keeps them too, but is reported:
otherwise the server would start on the defaults without a word.
==================
*/
void CServer::ReadConfig(const char* szPath)
{
    errno = 0;
    FILE* pFile = std::fopen(szPath, "r");
    if (!pFile)
    {
        if (errno != ENOENT)
            WarnConfigUnreadable(szPath, errno);
        return;
    }
    char szLine[CONFIG_LINE_SIZE];
    // Set while the pieces of an over-long "plugins" line come in.
    bool bInPluginsLine = false;
    // The setting holds its line up to the end of the last piece, so the
    // next piece may go on with its last name.
    bool bPluginsOpen = false;
    // What the plugins line leaves out, named in one line at its end; the
    // log line holds no more than one read anyway.
    std::string strDropped;
    const auto keepDropped = [&strDropped](const char* pText, size_t nLength) {
        if (strDropped.size() < CONFIG_LINE_SIZE)
            strDropped.append(pText, std::min(nLength, CONFIG_LINE_SIZE - strDropped.size()));
    };
    while (std::fgets(szLine, sizeof(szLine), pFile))
    {
        // The line end, and a carriage return before it, are not part of it.
        size_t nLength = std::strlen(szLine);
        const bool bLineEnds = nLength > 0 && szLine[nLength - 1] == '\n';
        if (bLineEnds)
            szLine[--nLength] = '\0';
        if (nLength > 0 && szLine[nLength - 1] == '\r')
            szLine[--nLength] = '\0';
        const bool bPluginsPiece = IsPluginsLine(szLine);
        // A later piece of a plugins line is read as a line of its own; the
        // names in it never reach the plugins setting.
        if (bInPluginsLine && !bPluginsPiece)
        {
            // A name split between the pieces: its head in the setting is no
            // name that was written.
            const size_t nStored = std::strlen(m_szPlugins);
            if (bPluginsOpen && nLength > 0 && !IsNameSeparator(szLine[0]) && nStored > 0 &&
                !IsNameSeparator(m_szPlugins[nStored - 1]))
            {
                size_t nHead = nStored;
                while (nHead > 0 && !IsNameSeparator(m_szPlugins[nHead - 1]))
                    --nHead;
                keepDropped(m_szPlugins + nHead, nStored - nHead);
                m_bPluginsCutInName = 1;
            }
            keepDropped(szLine, nLength);
        }
        else
        {
            bInPluginsLine = bPluginsPiece;
        }
        SPluginsCut cut;
        ApplyConfigLine(szLine, cut);
        if (cut.pDropped)
            keepDropped(cut.pDropped, cut.nDropped);
        bPluginsOpen = cut.bStored && !cut.pDropped && !bLineEnds;
        if (bLineEnds)
        {
            WarnPluginsDropped(strDropped);
            strDropped.clear();
            bInPluginsLine = false;
        }
    }
    // The last line may end without a line end.
    WarnPluginsDropped(strDropped);
    // A folder opens, and its first read fails.
    if (std::ferror(pFile))
        WarnConfigUnreadable(szPath, errno);
    std::fclose(pFile);
}

/*
==================
CServer::ParseConfigLine

The keys are tried in a fixed order; the first equal one decides.
==================
*/
void CServer::ParseConfigLine(const char* szLine)
{
    SPluginsCut cut;
    ApplyConfigLine(szLine, cut);
    if (cut.pDropped)
        WarnPluginsDropped(std::string(cut.pDropped, cut.nDropped));
}

/*
==================
CServer::ApplyConfigLine

ParseConfigLine's work; what a plugins line leaves out is handed back, so
that ReadConfig can name it in one line with the pieces that follow.
==================
*/
void CServer::ApplyConfigLine(const char* szLine, SPluginsCut& cut)
{
    if (!szLine)
        return;
    const char* p = szLine;
    while (IsBlank(*p))
        ++p;
    if (*p == '\0')
        return;

    // The key: the first word, of which only the first 63 characters count.
    char szKey[KEY_SIZE];
    size_t nKeyLength = 0;
    while (*p && !IsBlank(*p))
    {
        if (nKeyLength < KEY_SIZE - 1)
            szKey[nKeyLength++] = *p;
        ++p;
    }
    szKey[nKeyLength] = '\0';
    // A longer word is no key (every key is shorter).
    if (nKeyLength == KEY_SIZE - 1)
        return;

    // The value: after the key's blanks, up to the line end; inner and
    // trailing blanks are kept.
    while (*p == ' ' || *p == '\t')
        ++p;
    size_t nValueLength = std::strcspn(p, "\n");
    if (nValueLength > 0 && p[nValueLength - 1] == '\r')
        --nValueLength;
    const char* szValue = p;

    struct TextKey
    {
        const char* szName;
        char* pField;
        size_t nFieldSize;
        bool bSecret;
    };
    const TextKey textKeys[] = {
        {"servername", m_szServerName, sizeof(m_szServerName), false},
        {"mapname", m_szMapName, sizeof(m_szMapName), false},
        {"gamemode", m_szGameMode, sizeof(m_szGameMode), false},
        {"password", m_szPassword, sizeof(m_szPassword), true},
        {"plugins", m_szPlugins, sizeof(m_szPlugins), false},
        {"bindhost", m_szBindHost, sizeof(m_szBindHost), false},
        {"adminpass", m_szAdminPassword, sizeof(m_szAdminPassword), true},
        {"version", m_szVersion, sizeof(m_szVersion), false},
    };
    for (const TextKey& key : textKeys)
    {
        if (!EqualsIgnoreCase(szKey, key.szName))
            continue;
        if (nValueLength == 0)
        {
            WarnConfig(key.szName);
            WarnKeptText(key.szName, key.pField, key.bSecret);
            return;
        }
        const size_t nCopy = nValueLength < key.nFieldSize - 1 ? nValueLength : key.nFieldSize - 1;
        std::memcpy(key.pField, szValue, nCopy);
        key.pField[nCopy] = '\0';
        // The setting keeps what fits; only whole names of it are loaded.
        if (key.pField == m_szPlugins)
        {
            const size_t nWhole = WholeNamesLength(szValue, nValueLength, nCopy);
            m_bPluginsCutInName = nWhole < nCopy ? 1 : 0;
            cut.bStored = true;
            if (nWhole < nValueLength)
            {
                cut.pDropped = szValue + nWhole;
                cut.nDropped = static_cast<u32>(nValueLength - nWhole);
            }
        }
        return;
    }

    if (EqualsIgnoreCase(szKey, "maxplayers"))
    {
        i32 nValue = 0;
        const bool bRead = ReadConfigInteger(szValue, nValue);
        if (bRead)
            m_nMaxPlayers = nValue;
        else
            WarnConfig("maxplayers");
        m_nMaxPlayers = ClampMaxPlayers(m_nMaxPlayers);
        if (!bRead)
            WarnKeptNumber("maxplayers", m_nMaxPlayers);
        return;
    }
    if (EqualsIgnoreCase(szKey, "port"))
    {
        i32 nValue = 0;
        if (ReadConfigInteger(szValue, nValue))
        {
            m_nPort = nValue;
        }
        else
        {
            WarnConfig("port");
            WarnKeptNumber("port", m_nPort);
        }
    }
}

/*
==================
CServer::SetMaxPlayers

Clamped to 1..100 and handed to the network as its connection limit.
==================
*/
void CServer::SetMaxPlayers(i32 nMaxPlayers)
{
    m_nMaxPlayers = ClampMaxPlayers(nMaxPlayers);
    MarkQuerySnapshotStale();
    if (g_pNetwork)
        g_pNetwork->SetMaxPlayers(static_cast<u32>(m_nMaxPlayers));
}

/*
==================
CServer::SetPassword

The stored text is the connection password; an empty one removes it.
==================
*/
void CServer::SetPassword(const char* szPassword)
{
    CopyString(m_szPassword, szPassword, sizeof(m_szPassword));
    MarkQuerySnapshotStale();
    if (g_pNetwork)
        g_pNetwork->SetPassword(m_szPassword);
}

// The text getters copy into the caller's buffer with the caller's size;
// CopyString does nothing for a null buffer or a size of 0 or less.

void CServer::GetPassword(char* szBuffer, i32 nSize) const { CopyString(szBuffer, m_szPassword, nSize); }
void CServer::SetMapName(const char* szMapName)
{
    CopyString(m_szMapName, szMapName, sizeof(m_szMapName));
    MarkQuerySnapshotStale();
}
void CServer::GetMapName(char* szBuffer, i32 nSize) const { CopyString(szBuffer, m_szMapName, nSize); }
void CServer::SetGameMode(const char* szGameMode)
{
    CopyString(m_szGameMode, szGameMode, sizeof(m_szGameMode));
    MarkQuerySnapshotStale();
}
void CServer::GetGameMode(char* szBuffer, i32 nSize) const { CopyString(szBuffer, m_szGameMode, nSize); }
void CServer::SetAdminPassword(const char* szAdminPassword) { CopyString(m_szAdminPassword, szAdminPassword, sizeof(m_szAdminPassword)); }
void CServer::GetAdminPassword(char* szBuffer, i32 nSize) const { CopyString(szBuffer, m_szAdminPassword, nSize); }
void CServer::GetServerName(char* szBuffer, i32 nSize) const { CopyString(szBuffer, m_szServerName, nSize); }
void CServer::GetBindHost(char* szBuffer, i32 nSize) const { CopyString(szBuffer, m_szBindHost, nSize); }
void CServer::GetPlugins(char* szBuffer, i32 nSize) const { CopyString(szBuffer, m_szPlugins, nSize); }
void CServer::SetVersion(const char* szVersion)
{
    CopyString(m_szVersion, szVersion, sizeof(m_szVersion));
    MarkQuerySnapshotStale();
}
