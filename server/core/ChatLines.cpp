/*
 * Turns numeric death and disconnect reasons into chat and log text, and packs ready-made text
 * into network messages. A death goes through the lookup tables or a chain of fixed phrases, and
 * the finished line is sent by the plugin function table's SendClientMessage with -1 as its first
 * argument. The CServer methods at the end skip that table: they fill a bit stream and hand it to
 * PlayerMessages. Two separate switches, m_bDeathLines and m_bJoinLines, silence the chat lines,
 * so g_pServerFunctions must be set before a line is sent or logged.
 */
#include "core/ChatLines.h"

#include "core/CServer.h"
#include "players/CPlayer.h"
#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"
#include "plugins/FunctionTable.h"

namespace
{
// The position is the reason code, so inserting or removing an entry renames every later one: 26
// is "an M4", 31 "fire", 50 "water". A shorter list would still compile and leave null pointers at
// the end.
const char* const s_szWeaponNames[70] = {
    "fists", "knuckles", "a screwdriver", "a golf club", "a nightstick", "a knife", "a baseball bat", "a hammer",
    "a meat cleaver", "a machete", "a katana", "a chainsaw", "a grenade", "a remote grenade", "tear gas",
    "a molotov coctail", "a rocket", "a Colt 45", "a Python", "a shotgun", "a SPAS shotgun", "a stubby shotgun",
    "a Tec9", "an Uzi", "a silenced Ingramsl", "an MP5", "an M4", "a Ruger", "a sniper rifle", "a scoped rifle",
    "a rocket", "fire", "an M60", "a minigun", "a detonator", "a helicannon", "a camera", "unknown", "unknown",
    "a car", "a car", "an explosion", "a driveby weapon", "water", "collision", "unknown", "unknown", "unknown",
    "unknown", "unknown", "water", "collision", "unknown", "unknown", "unknown", "unknown", "unknown", "unknown",
    "unknown", "unknown", "helicopter blades", "unknown", "unknown", "unknown", "unknown", "unknown", "unknown",
    "unknown", "unknown", "nothing",
};

const char* const s_szBodyPartNames[8] = {
    "to body", "to torso", "to left arm", "to right arm", "to left leg", "to right leg", "to head", "hitting his car",
};
} // namespace

/*
==================
GetWeaponName
==================
*/
const char* GetWeaponName(u32 nCode)
{
    // The unsigned parameter makes one comparison enough: a reason of -1 arrives as 4294967295 and
    // gives "unknown".
    return nCode < 70 ? s_szWeaponNames[nCode] : "unknown";
}

/*
==================
GetBodyPartName
==================
*/
const char* GetBodyPartName(i32 nCode)
{
    // The code is signed here, so the lower bound needs its own test before the array is indexed.
    return (nCode >= 0 && nCode < 8) ? s_szBodyPartNames[nCode] : "unknown";
}

/*
==================
WeaponReportsBodyPart
==================
*/
bool WeaponReportsBodyPart(i32 nReason)
{
    switch (nReason)
    {
    // Each of these reasons also has a phrase of its own in SendDeathMessage for a death without a
    // killer.
    case 14: case 31: case 39: case 40: case 41: case 44: case 51:
        return false;
    default:
        return true;
    }
}

/*
==================
CServer::SendDeathMessage

The line names the killer when there is one, else the cause. Colours are the
players' 32-bit colours as at least six upper-case hex digits.
==================
*/
void CServer::SendDeathMessage(CPlayer* pPlayer, CPlayer* pKiller, i32 nReason, i32 nBodyPart)
{
    // With death lines off, neither player pointer is touched; otherwise pPlayer must not be null,
    // while pKiller may be.
    if (!m_bDeathLines)
        return;
    const ServerFunctionTable* pFuncs = g_pServerFunctions;
    u32 nColour = pPlayer->GetColour();
    const char* szName = pPlayer->GetName();

    if (pKiller)
    {
        // The two formats differ by one %s, so each needs its own argument list. Reason 26 with
        // part 6 ends "with an M4 to head."; reason 39 ends "with a car."
        if (WeaponReportsBodyPart(nReason))
            pFuncs->SendClientMessage(-1, SERVER_CHAT_COLOUR, "*> [#%06X]%s[$FF] killed [#%06X]%s[$FF] with %s %s. <*",
                                      pKiller->GetColour(), pKiller->GetName(), nColour, szName,
                                      GetWeaponName(static_cast<u32>(nReason)), GetBodyPartName(nBodyPart));
        else
            pFuncs->SendClientMessage(-1, SERVER_CHAT_COLOUR, "*> [#%06X]%s[$FF] killed [#%06X]%s[$FF] with %s. <*",
                                      pKiller->GetColour(), pKiller->GetName(), nColour, szName,
                                      GetWeaponName(static_cast<u32>(nReason)));
        return;
    }

    // Every phrase must take exactly a colour and then a name, because one call below serves them
    // all.
    const char* szFormat;
    // Reasons 43 and 50 are the two "water" entries of the weapon table.
    if (nReason == 43 || nReason == 50)
        szFormat = "*> [#%06X]%s[$FF] drowned. <*";
    else if (nReason == 70)
        szFormat = "*> [#%06X]%s[$FF] committed suicide. <*";
    else if (nReason == 41 || nReason == 51)
        szFormat = "*> [#%06X]%s[$FF] exploded. <*";
    else if (nReason == 39 && nBodyPart == 7)
        szFormat = "*> [#%06X]%s[$FF] died in a car crash. <*";
    else if (nReason == 39 || nReason == 40 || nReason == 44)
        szFormat = "*> [#%06X]%s[$FF] fell to death. <*";
    else if (nReason == 31)
        szFormat = "*> [#%06X]%s[$FF] burned to death. <*";
    else if (nReason == 14)
        szFormat = "*> [#%06X]%s[$FF] choked to death. <*";
    else
        szFormat = "*> [#%06X]%s[$FF] died for some reason. <*";
    pFuncs->SendClientMessage(-1, SERVER_CHAT_COLOUR, szFormat, nColour, szName);
}

/*
==================
CServer::SendConnectMessage

The log line is written whether or not join lines are on.
==================
*/
void CServer::SendConnectMessage(CPlayer* pPlayer)
{
    g_pServerFunctions->LogMessage("Player '%s' ID %d connected.", pPlayer->GetName(), pPlayer->GetId());
    if (m_bJoinLines)
        g_pServerFunctions->SendClientMessage(-1, SERVER_CHAT_COLOUR, "*> %s connected. <*", pPlayer->GetName());
}

/*
==================
CServer::SendDisconnectMessage
==================
*/
void CServer::SendDisconnectMessage(CPlayer* pPlayer, u8 nReason)
{
    const char* szSuffix = "";
    // Reasons other than 0, 2 and 3 keep the initial suffix. The leading space belongs to the
    // suffix because both formats put %s directly after "disconnected".
    if (nReason == 0)
        szSuffix = " (timeout)";
    else if (nReason == 2)
        szSuffix = " (kicked)";
    else if (nReason == 3)
        szSuffix = " (crashed)";
    g_pServerFunctions->LogMessage("Player '%s' ID %d disconnected%s.", pPlayer->GetName(), pPlayer->GetId(), szSuffix);
    if (m_bJoinLines)
        g_pServerFunctions->SendClientMessage(-1, SERVER_CHAT_COLOUR, "*> %s disconnected%s. <*", pPlayer->GetName(),
                                              szSuffix);
}

/*
==================
CServer::SendClientMessage

202 to one player, or to everybody when none is given.
==================
*/
void CServer::SendClientMessage(CPlayer* pPlayer, u32 nColour, const char* szText)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_CLIENT_MESSAGE);
    CPayloadWriter writer(&bs);
    // Colour first, then text: the receiver has to read the fields in this order. The text is
    // taken as finished, with no format arguments.
    writer.WriteU32(nColour);
    writer.WriteStr32(szText);
    if (pPlayer)
        PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_CLIENT_MESSAGE);
    else
        PlayerMessages::SendToAll(bs, ID_CLIENT_MESSAGE);
}

/*
==================
CServer::SendGameMessage
==================
*/
void CServer::SendGameMessage(CPlayer* pPlayer, u32 nType, const char* szText)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_GAME_MESSAGE);
    CPayloadWriter writer(&bs);
    // Same layout as the client message, with the type in the place of the colour.
    writer.WriteU32(nType);
    writer.WriteStr32(szText);
    if (pPlayer)
        PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_GAME_MESSAGE);
    else
        PlayerMessages::SendToAll(bs, ID_GAME_MESSAGE);
}
