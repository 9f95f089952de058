// docs/protocol.md against shared/network/MessageIds.h: every id of the
// header has its entry ("### <id> <name>") in the section of its direction,
// every entry names an id of the header, and every server message's entry
// opens with the delivery the server gives it.
#include "shared/network/MessageIds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace
{
std::string ReadSourceFile(const std::string& strRelative)
{
    std::ifstream file(std::string(ZELK_SOURCE_DIR) + "/" + strRelative);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// (section, id, name): the section is the direction as the document names it.
using SEntry = std::tuple<std::string, unsigned, std::string>;

// The enumerators of the header, each under the comment that opens its enum.
std::set<SEntry> HeaderIds(const std::string& strHeader)
{
    const std::map<std::string, std::string> sections = {
        {"// Internal events", "Internal events"},
        {"// Client to server.", "Client to server"},
        {"// Server to client.", "Server to client"},
    };
    const std::regex enumerator(R"(^\s*(ID_[A-Z0-9_]+)\s*=\s*([0-9]+),)");
    std::set<SEntry> ids;
    std::string strSection;
    std::istringstream lines(strHeader);
    for (std::string strLine; std::getline(lines, strLine);)
    {
        for (const auto& [strComment, strName] : sections)
            if (strLine.rfind(strComment, 0) == 0)
                strSection = strName;
        std::smatch match;
        if (std::regex_search(strLine, match, enumerator))
            ids.insert({strSection, static_cast<unsigned>(std::stoul(match[2])), match[1]});
    }
    return ids;
}

struct SDocument
{
    std::set<SEntry> entries;
    std::map<unsigned, std::string> serverDelivery; // first word of each server entry's text
};

SDocument ReadDocument(const std::string& strDoc)
{
    const std::regex heading(R"(^### ([0-9]+) (ID_[A-Z0-9_]+)\s*$)");
    SDocument doc;
    std::string strSection;
    unsigned nPendingServerId = 0;
    std::istringstream lines(strDoc);
    for (std::string strLine; std::getline(lines, strLine);)
    {
        std::smatch match;
        if (strLine.rfind("## ", 0) == 0)
            strSection = strLine.substr(3);
        else if (std::regex_match(strLine, match, heading))
        {
            const unsigned nId = static_cast<unsigned>(std::stoul(match[1]));
            doc.entries.insert({strSection, nId, match[2]});
            nPendingServerId = strSection == "Server to client" ? nId : 0;
        }
        else if (nPendingServerId != 0 && !strLine.empty())
        {
            doc.serverDelivery[nPendingServerId] = strLine.substr(0, strLine.find_first_of(";,. "));
            nPendingServerId = 0;
        }
    }
    return doc;
}

const char* DeliveryWord(EMessageReliability eReliability)
{
    switch (eReliability)
    {
    case EMessageReliability::Unreliable:
        return "Unreliable";
    case EMessageReliability::Reliable:
        return "Reliable";
    default:
        return "Reliable-ordered";
    }
}
} // namespace

TEST(ProtocolDoc, EveryMessageIdHasOneEntryInItsDirection)
{
    const std::set<SEntry> ids = HeaderIds(ReadSourceFile("shared/network/MessageIds.h"));
    const SDocument doc = ReadDocument(ReadSourceFile("docs/protocol.md"));
    // The header's three lists must all be found, or the parse is wrong.
    ASSERT_TRUE(ids.count({"Client to server", ID_ADMIN_LOGIN, "ID_ADMIN_LOGIN"}));
    ASSERT_TRUE(ids.count({"Server to client", ID_VEHICLE_RADIO, "ID_VEHICLE_RADIO"}));
    ASSERT_TRUE(ids.count({"Internal events", ID_INTERNAL_FILES_SENT, "ID_INTERNAL_FILES_SENT"}));

    for (const auto& [strSection, nId, strName] : ids)
        EXPECT_TRUE(doc.entries.count({strSection, nId, strName}))
            << "no \"### " << nId << " " << strName << "\" under \"## " << strSection << "\" in docs/protocol.md";
    for (const auto& [strSection, nId, strName] : doc.entries)
        EXPECT_TRUE(ids.count({strSection, nId, strName}))
            << "docs/protocol.md has \"### " << nId << " " << strName << "\" under \"## " << strSection
            << "\", which MessageIds.h does not list there";
}

TEST(ProtocolDoc, ServerEntriesOpenWithTheDeliveryTheServerUses)
{
    const SDocument doc = ReadDocument(ReadSourceFile("docs/protocol.md"));
    ASSERT_FALSE(doc.serverDelivery.empty());
    for (const auto& [nId, strWord] : doc.serverDelivery)
        EXPECT_EQ(strWord, DeliveryWord(GetServerMessageReliability(nId))) << "entry " << nId;
}
