// The player entries of the plugin function table: each looks the player up
// by id (0..99) and calls the CPlayer or CServer operation.
// Conventions (see FunctionTable.h):
//   - while g_pServer is null (plugin init, or pools being dismantled) the
//     entry returns exactly its failure result;
//   - an id that names no player gives the same failure result;
//   - a setter on a player pending deletion returns 1 and does nothing
//     (the CPlayer setter checks), unless its comment says it acts.
// The vehicle entry rows (183 to 187, 223) and the standing-on-object row
// (224) are filled by the vehicle and object code.
#include "plugins/FunctionTable.h"

#include "core/CServer.h"
#include "entities/CObject.h"
#include "players/CPlayerPool.h"
#include "streaming/CStreamer.h"

#include "core/Log.h"
#include "players/CPlayer.h"
#include "shared/network/CNetwork.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The player of an id, or null for an id outside 0..99, an empty slot or no
// server.
CPlayer* FindPlayer(int32_t playerId)
{
    // Both limits are tested while the id is still signed, so -1 and 100 give null before any
    // cast. The server test comes first because the pool is reached through it.
    if (!g_pServer || playerId < 0 || playerId >= static_cast<int32_t>(CPlayerPool::MAX_PLAYERS))
        return nullptr;
    // An empty slot comes back from the pool as null, so callers need a single null test for a bad
    // id, a free slot and a missing server.
    return g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId));
}

// A connection slot 0..99, for the kick and ban entries that close whatever
// connection a slot holds.
bool IsSlot(int32_t playerId)
{
    // Says nothing of whether a player exists in the slot: a connection can hold one before it has
    // a player, and FindPlayer would then return null.
    return g_pServer && playerId >= 0 && playerId < static_cast<int32_t>(CServer::MAX_CONNECTIONS);
}

// Copies at most size - 1 characters and a terminator.
void CopyToBuffer(char* szBuffer, uint32_t size, const char* szText)
{
    // The size test must stay ahead of the arithmetic below: with size 0, size - 1 would wrap to
    // 4294967295 and the copy would run past the buffer.
    if (!szBuffer || size == 0)
        return;
    const size_t nLength = std::strlen(szText);
    // One byte is kept back for the terminator. With size 5 and the text "Player", nCopy is 4 and
    // the buffer ends up as "Play" plus the terminator. The text is cut silently, and the callers
    // still return 1.
    const size_t nCopy = nLength < size - 1 ? nLength : size - 1;
    std::memcpy(szBuffer, szText, nCopy);
    // memcpy copied characters without a terminator, so it is added here. nCopy is at most size -
    // 1, which keeps this index inside the buffer.
    szBuffer[nCopy] = '\0';
}

// A float truncated toward zero to 32 bits, of which the low 8 are kept. A
// value that is not finite or outside the 32-bit range gives the integer
// indefinite (0x80000000), whose low byte is 0, without undefined behaviour.
u8 FloatToLowByte(float fValue)
{
    // 2147483648 is exactly representable as a float and 2147483647 is not, so the upper test is
    // >= on the first value past the range. The lower test is < because -2147483648 itself fits.
    // NaN fails both comparisons, which is why isfinite is needed too.
    if (!std::isfinite(fValue) || fValue >= 2147483648.0f || fValue < -2147483648.0f)
        return 0;
    // The range test makes this conversion well defined. It drops the fraction: 100.9 gives 100
    // and -0.5 gives 0.
    const i64 nValue = static_cast<i64>(fValue);
    // Going through u64 makes negative values wrap in a defined way. 300 gives 44, 256 gives 0 and
    // -1 gives 255, so the result wraps and is not clamped.
    return static_cast<u8>(static_cast<u64>(nValue) & 0xFF);
}

// Common body of the option setters. nMask names the bit to change, and bOn is the state of the
// bit itself, so an entry with inverted meaning must invert its argument before the call. Returns
// 0 for a missing player and 1 otherwise, even if the bit was already in that state.
int32_t SetOptionEntry(int32_t playerId, u32 nMask, bool bOn)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetOption(nMask, bOn);
    return 1;
}

// Common body of the option getters. A missing player and a clear bit both give 0, which is why
// the inverted getter of bit 256 does not negate this result.
int32_t GetOptionEntry(int32_t playerId, u32 nMask)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    return pPlayer && pPlayer->IsOptionSet(nMask) ? 1 : 0;
}
} // namespace

#include "entities/CVehiclePool.h"
#include "players/CPlayer.h"

namespace
{
// Lookups of the vehicle entry entries: null while the server or its pools
// do not exist and for ids that name nothing.
CPlayer* VehicleEntryPlayer(int32_t playerId)
{
    // Differs from FindPlayer in also testing the pool pointer, and in leaving the upper end of
    // the id range to GetPlayer.
    if (!g_pServer || playerId < 0 || !g_pServer->GetPlayerPool())
        return nullptr;
    return g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId));
}

// Once the pool is destroying its vehicles at shutdown, no player can be put
// into one.
CVehicle* VehicleEntryVehicle(int32_t vehicleId)
{
    CVehiclePool* pPool = g_pServer ? g_pServer->GetVehiclePool() : nullptr;
    // The IsDeletingAll test matters while the pool object still exists but its vehicles are being
    // destroyed: a lookup then could hand out one that is about to go.
    if (!pPool || pPool->IsDeletingAll())
        return nullptr;
    // The id is passed on signed and without a range test here.
    return pPool->GetAt(vehicleId);
}
} // namespace

extern "C" {

// 129: IsPlayerAdmin
static int32_t PF_IsPlayerAdmin(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // 0 covers both a missing player and one without admin rights.
    return pPlayer->IsAdmin() ? 1 : 0;
}

// 130: SetPlayerAdmin; acts on a player pending deletion too
static int32_t PF_SetPlayerAdmin(int32_t playerId, int32_t on)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetAdmin(on != 0);
    return 1;
}

// 131: GetPlayerIP
static int32_t PF_GetPlayerIP(int32_t playerId, char* buffer, uint32_t size)
{
    // Runs before the lookup so that the failing return leaves no old text in the caller's buffer.
    ClearStringBuffer(buffer, size);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // A dotted IPv4 address needs at most 15 characters and a terminator, so it fits here.
    // CopyToBuffer then cuts it to the caller's size, which may be smaller.
    char szAddress[20];
    pPlayer->GetIPString(szAddress, sizeof(szAddress));
    CopyToBuffer(buffer, size, szAddress);
    return 1;
}

// 132: KickPlayer
static int32_t PF_KickPlayer(int32_t playerId)
{
    // This entry returns 1 on every path, including an id outside the slots or a null server, so
    // plugins cannot read success from it.
    if (!IsSlot(playerId))
        return 1;
    // The name is logged before the kick, while the player is still there to be asked. A slot
    // without a player skips the message but is kicked all the same.
    if (CPlayer* pPlayer = FindPlayer(playerId))
        g_pServerFunctions->LogMessage("Kicking player '%s' at ID %d through scripts.\n", pPlayer->GetName(), playerId);
    g_pServer->KickPlayer(static_cast<u32>(playerId), false);
    return 1;
}

// 133: BanPlayer
static int32_t PF_BanPlayer(int32_t playerId)
{
    // As in PF_KickPlayer, the slot is what counts and no player is needed. The result is 1 even
    // when nothing was done.
    if (IsSlot(playerId))
        g_pServer->BanPlayer(static_cast<u32>(playerId));
    return 1;
}

// 134: BanIP
static int32_t PF_BanIP(const char* address)
{
    // 0 means that there was no server. Once BanIP has been called the entry returns 1, so unlike
    // PF_UnbanIP it passes on no outcome.
    if (!g_pServer)
        return 0;
    g_pServer->BanIP(address);
    return 1;
}

// 135: UnbanIP. 0 when the list could not be written: the address then
// stays banned, in the network and in the list alike.
static int32_t PF_UnbanIP(const char* address)
{
    if (!g_pServer)
        return 0;
    return g_pServer->UnbanIP(address) ? 1 : 0;
}

// 136: IsIPBanned
static int32_t PF_IsIPBanned(const char* address)
{
    // IsBanAddress vets the text before the list is asked, and text it turns down counts as not
    // banned.
    if (!g_pServer || !IsBanAddress(address))
        return 0;
    return g_pServer->IsBanned(address) ? 1 : 0;
}

// 137: GetPlayerIDFromName
static int32_t PF_GetPlayerIDFromName(const char* name)
{
    // strcmp may not be given a null pointer, so a null name ends here. Failure is -1 because 0 is
    // a valid player id.
    if (!g_pServer || !name)
        return -1;
    // Goes through the slots in rising order and stops at the first match, so the lowest id would
    // win if two names were equal.
    for (u32 i = 0; i < CPlayerPool::MAX_PLAYERS; ++i)
    {
        CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(i);
        // Empty slots are skipped before GetName is called. The comparison covers the whole name
        // and is case-sensitive, so "bob" does not find "Bob".
        if (pPlayer && std::strcmp(pPlayer->GetName(), name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// 138: IsPlayerConnected
static int32_t PF_IsPlayerConnected(int32_t playerId)
{
    // A player object in the slot is the whole test; a connection that has no player yet counts as
    // not connected.
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return 1;
}

// 139: IsPlayerSpawned
static int32_t PF_IsPlayerSpawned(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->IsSpawned() ? 1 : 0;
}

// 140: IsPlayerStreamedForPlayer
static int32_t PF_IsPlayerStreamedForPlayer(int32_t otherId, int32_t playerId)
{
    // Both ids are checked for a negative value before they are cast to u32 for the pool.
    if (!g_pServer || otherId < 0 || playerId < 0)
        return 0;
    CPlayer* pOther = g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(otherId));
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId));
    if (!pOther || !pPlayer)
        return 0;
    // The arguments are swapped on purpose: the entry takes the observed player first, the
    // streamer takes the observing one first. Passing them in the entry's order would answer the
    // opposite question.
    return g_pServer->GetStreamer()->IsPlayerStreamedFor(pPlayer, pOther) ? 1 : 0;
}

// 141: GetPlayerKey
static uint32_t PF_GetPlayerKey(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetKey();
}

// 142: SetPlayerWorld
static int32_t PF_SetPlayerWorld(int32_t playerId, int32_t worldId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // The world goes through at full width, while the secondary world below is cut to 16 bits.
    pPlayer->SetWorld(worldId);
    return 1;
}

// 143: GetPlayerWorld
static int32_t PF_GetPlayerWorld(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // A missing player gives 0, not the -1 that the pickup and object world getters use.
    return pPlayer->GetWorld();
}

// 144: SetPlayerSecondaryWorld
static int32_t PF_SetPlayerSecondaryWorld(int32_t playerId, int32_t worldId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Keeps the low 16 bits: 70000 becomes 4464 and -1 becomes 65535. The step through u32 makes
    // the wrap of negative values explicit.
    pPlayer->SetSecondaryWorld(static_cast<u16>(static_cast<u32>(worldId)));
    return 1;
}

// 145: GetPlayerSecondaryWorld
static int32_t PF_GetPlayerSecondaryWorld(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetSecondaryWorld();
}

// 146: GetPlayerUniqueWorld
static int32_t PF_GetPlayerUniqueWorld(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetUniqueWorld();
}

// 147: IsPlayerWorldCompatible
static int32_t PF_IsPlayerWorldCompatible(int32_t playerId, int32_t worldId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // The world is compared as an unsigned number, so -1 is asked about as 4294967295 and not as
    // 65535, the value that PF_SetPlayerSecondaryWorld would pass for it.
    return pPlayer->CanSeeWorld(static_cast<u32>(worldId)) ? 1 : 0;
}

// 148: GetPlayerState
static int32_t PF_GetPlayerState(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetState();
}

// 149: GetPlayerName
static int32_t PF_GetPlayerName(int32_t playerId, char* buffer, uint32_t size)
{
    // Clearing first keeps a previous player's name from surviving in a reused buffer when this id
    // is not found.
    ClearStringBuffer(buffer, size);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // A name longer than size - 1 characters is cut, and a cut name will not match in
    // PF_GetPlayerIDFromName, which compares whole names.
    CopyToBuffer(buffer, size, pPlayer->GetName());
    return 1;
}

// 150: SetPlayerTeam
static int32_t PF_SetPlayerTeam(int32_t playerId, int32_t team)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Keeps the low byte of the team: 255 stays, 256 becomes 0 and -1 becomes 255.
    pPlayer->SetTeam(static_cast<u8>(team), true);
    return 1;
}

// 151: GetPlayerTeam
static int32_t PF_GetPlayerTeam(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetTeam();
}

// 152: SetPlayerSkin
static int32_t PF_SetPlayerSkin(int32_t playerId, int32_t skin)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // The skin wraps to one byte like the team, so 300 is set as 44.
    pPlayer->SetSkin(static_cast<u8>(skin), true);
    return 1;
}

// 153: GetPlayerSkin
static int32_t PF_GetPlayerSkin(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetSkin();
}

// 154: SetPlayerColour
static int32_t PF_SetPlayerColour(int32_t playerId, uint32_t colour)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetColour(colour, true);
    return 1;
}

// 155: GetPlayerColour
static uint32_t PF_GetPlayerColour(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    // The failure value is all bits set and not 0. The setter accepts that value as a colour too,
    // so a plugin that must be sure should ask PF_IsPlayerConnected.
    if (!pPlayer)
        return UINT32_MAX;
    return pPlayer->GetColour();
}

// 156: ForcePlayerSpawn
static int32_t PF_ForcePlayerSpawn(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->Spawn();
    return 1;
}

// 157: ForcePlayerClassSelection
static int32_t PF_ForcePlayerClassSelection(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->ForceClassSelection();
    return 1;
}

// 158: ForceAllClassSelection
static int32_t PF_ForceAllClassSelection(void)
{
    // 0 means no server. With a server the result is 1 even if no player is online.
    if (!g_pServer)
        return 0;
    for (u32 i = 0; i < CPlayerPool::MAX_PLAYERS; ++i)
    {
        // The player is fetched anew for each slot, and empty slots are passed over.
        if (CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(i))
            pPlayer->ForceClassSelection();
    }
    return 1;
}

// 159: GivePlayerMoney
static int32_t PF_GivePlayerMoney(int32_t playerId, int32_t amount)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // The sum is unsigned and wraps modulo 2^32, which makes negative amounts subtract: 200 plus
    // -50, cast to 4294967246, gives 150. Taking 50 from 20 gives 4294967266, which
    // PF_GetPlayerMoney reads back as -30. There is no clamp at zero or at the top.
    pPlayer->SetMoney(pPlayer->GetMoney() + static_cast<u32>(amount), true);
    return 1;
}

// 160: SetPlayerMoney
static int32_t PF_SetPlayerMoney(int32_t playerId, int32_t amount)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Replaces the balance, where PF_GivePlayerMoney adds to it. A negative amount is stored as
    // its unsigned bit pattern.
    pPlayer->SetMoney(static_cast<u32>(amount), true);
    return 1;
}

// 161: GetPlayerMoney
static int32_t PF_GetPlayerMoney(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Turns the unsigned balance back into the signed number a plugin works with, undoing the cast
    // in the two setters.
    return static_cast<int32_t>(pPlayer->GetMoney());
}

// 162: SetPlayerScore
static int32_t PF_SetPlayerScore(int32_t playerId, int32_t score)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetScore(score);
    return 1;
}

// 163: GetPlayerScore
static int32_t PF_GetPlayerScore(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetScore();
}

// 164: GetPlayerPing
static int32_t PF_GetPlayerPing(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    // -1 keeps a missing player apart from a real ping of 0.
    if (!pPlayer)
        return -1;
    // g_pNetwork is a separate global from g_pServer, so a player having been found does not prove
    // that it is set.
    return g_pNetwork ? g_pNetwork->GetPlayerPing(pPlayer->GetId()) : -1;
}

// 165: GetPlayerClientFlag
static int32_t PF_GetPlayerClientFlag(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetClientFlag() ? 1 : 0;
}

// 166: GetPlayerClientRate
static double PF_GetPlayerClientRate(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0.0;
    return pPlayer->GetClientRate();
}

// 167: GetPlayerUID
static int32_t PF_GetPlayerUID(int32_t playerId, char* buffer, uint32_t size)
{
    // Same order as in PF_GetPlayerName: clear, look up, then copy with the text cut to size.
    ClearStringBuffer(buffer, size);
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    CopyToBuffer(buffer, size, pPlayer->GetUID());
    return 1;
}

// 168: SetPlayerHealth
static int32_t PF_SetPlayerHealth(int32_t playerId, float health)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Health is a byte on the server, so the float loses its fraction and wraps: 99.9 sets 99, 256
    // sets 0 and -1 sets 255. NaN and infinity set 0.
    pPlayer->SetHealth(FloatToLowByte(health), true);
    return 1;
}

// 169: GetPlayerHealth
static float PF_GetPlayerHealth(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0.0f;
    // Returns the whole number that was kept, so a plugin that sets 99.9 does not read 99.9 back.
    return static_cast<float>(pPlayer->GetHealth());
}

// 170: SetPlayerArmour
static int32_t PF_SetPlayerArmour(int32_t playerId, float armour)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Armour follows the same byte conversion as health.
    pPlayer->SetArmour(FloatToLowByte(armour), true);
    return 1;
}

// 171: GetPlayerArmour
static float PF_GetPlayerArmour(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0.0f;
    return static_cast<float>(pPlayer->GetArmour());
}

// 172: SetPlayerSecondaryFlags
static int32_t PF_SetPlayerSecondaryFlags(int32_t playerId, int32_t flags)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // The low eight flag bits are kept and higher ones are dropped without an error.
    pPlayer->SetSecondaryFlags(static_cast<u8>(flags));
    return 1;
}

// 173: GetPlayerSecondaryFlags
static int32_t PF_GetPlayerSecondaryFlags(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetSecondaryFlags();
}

// 174: SetPlayerPosition
static int32_t PF_SetPlayerPosition(int32_t playerId, float x, float y, float z)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetPosition(x, y, z, true);
    return 1;
}

// 175: GetPlayerPosition
static int32_t PF_GetPlayerPosition(int32_t playerId, float* x, float* y, float* z)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    // Unlike the pickup and object position getters, this one carries on when the player is
    // missing: pVec is then null and zeros are written, so the outputs do not keep old values. A
    // position of 0, 0, 0 is therefore told from a failure by the return value.
    const CVector* pVec = pPlayer ? pPlayer->GetPositionPtr() : nullptr;
    WriteOutput(x, pVec ? pVec->x : 0.0f);
    WriteOutput(y, pVec ? pVec->y : 0.0f);
    WriteOutput(z, pVec ? pVec->z : 0.0f);
    return pPlayer ? 1 : 0;
}

// 176: SetPlayerSpeed
static int32_t PF_SetPlayerSpeed(int32_t playerId, float x, float y, float z)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetSpeed(x, y, z, true);
    return 1;
}

// 177: GetPlayerSpeed
static int32_t PF_GetPlayerSpeed(int32_t playerId, float* x, float* y, float* z)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    // Same pattern as PF_GetPlayerPosition: zeros and a result of 0 when no player is found.
    const CVector* pVec = pPlayer ? pPlayer->GetSpeedPtr() : nullptr;
    WriteOutput(x, pVec ? pVec->x : 0.0f);
    WriteOutput(y, pVec ? pVec->y : 0.0f);
    WriteOutput(z, pVec ? pVec->z : 0.0f);
    return pPlayer ? 1 : 0;
}

// 178: AddPlayerSpeed
static int32_t PF_AddPlayerSpeed(int32_t playerId, float x, float y, float z)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // The three values are added to the current speed, where PF_SetPlayerSpeed replaces it.
    pPlayer->AddSpeed(x, y, z, true);
    return 1;
}

// 179: SetPlayerHeading
static int32_t PF_SetPlayerHeading(int32_t playerId, float angle)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetHeading(angle, true);
    return 1;
}

// 180: GetPlayerHeading
static float PF_GetPlayerHeading(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0.0f;
    // A heading of 0 is also the answer for a missing player.
    return pPlayer->GetHeading();
}

// 181: SetPlayerAlpha
static int32_t PF_SetPlayerAlpha(int32_t playerId, int32_t alpha, int32_t fadeTime)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Alpha and fade time are handed over as full ints, while PF_SetObjectAlpha narrows its alpha
    // to a byte first.
    pPlayer->SetAlpha(alpha, fadeTime);
    return 1;
}

// 182: GetPlayerAlpha
static int32_t PF_GetPlayerAlpha(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetAlpha();
}

// 183: PutPlayerInVehicle: 0 when the request was accepted or none was
// made, minus the refusal code when refused.
static int32_t PF_PutPlayerInVehicle(int32_t playerId, int32_t vehicleId, int32_t slot, int32_t makeRoom, int32_t warp)
{
    // Both lookups are the ones that tolerate pools being torn down, so a request made during
    // shutdown ends at the null test with 0.
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    CVehicle* pVehicle = VehicleEntryVehicle(vehicleId);
    if (!pPlayer || !pVehicle)
        return 0;
    // PutInVehicle's code is returned as it is, so a negative result carries the reason for the
    // refusal. Slot, makeRoom and warp are not checked or narrowed here.
    return pPlayer->PutInVehicle(pVehicle, slot, makeRoom, warp);
}

// 184: RemovePlayerFromVehicle: the position set with its message takes the
// player out; the leave still acts on a player pending deletion.
static int32_t PF_RemovePlayerFromVehicle(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    // An entry state of 0 means that the player is neither in a vehicle nor entering one, so there
    // is nothing to leave and no message is sent.
    if (!pPlayer || pPlayer->GetEntryState() == 0)
        return 0;
    // Lock and Unlock bracket the two steps below. Any return added between them would have to
    // unlock first.
    pPlayer->Lock();
    // Sets the player's own current position, so the place does not change; the message that goes
    // with it is the point. It comes before LeaveVehicle, which then clears the server's side.
    pPlayer->SetPositionVec(*pPlayer->GetPositionPtr(), true);
    pPlayer->LeaveVehicle(true);
    pPlayer->Unlock();
    return 1;
}

// 185: GetPlayerVehicleEntryState
static int32_t PF_GetPlayerVehicleEntryState(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    return pPlayer ? pPlayer->GetEntryState() : 0;
}

// 186: GetPlayerInVehicleSlot
static int32_t PF_GetPlayerInVehicleSlot(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    // -1 is used because 0 is a real slot in the result below.
    if (!pPlayer || pPlayer->GetEntryState() == 0)
        return -1;
    // Slots are counted from 0 with the passenger seats moved up by one: seat value 255 gives slot
    // 0, seat 0 gives slot 1 and seat 2 gives slot 3. Without the special case, 255 would come out
    // as 256.
    return pPlayer->GetPassengerSeat() == 255 ? 0 : pPlayer->GetPassengerSeat() + 1;
}

// 187: GetPlayerVehicleId: the vehicle the player is entering or sits in.
static int32_t PF_GetPlayerVehicleId(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    // 0 can serve as "none" because vehicle ids start at 1, as the range test in
    // PF_GetPlayerStandingOnVehicle shows.
    return pPlayer ? pPlayer->GetTargetVehicleId() : 0;
}

// 188: SetPlayerOptionFlag1
static int32_t PF_SetPlayerOptionFlag1(int32_t playerId, int32_t on)
{
    // The number in each option entry's name is the mask it passes, a single bit. The setter and
    // getter of a pair must use the same mask, or a plugin would read back a different option from
    // the one it set.
    return SetOptionEntry(playerId, 1, on != 0);
}

// 189: GetPlayerOptionFlag1
static int32_t PF_GetPlayerOptionFlag1(int32_t playerId)
{
    return GetOptionEntry(playerId, 1);
}

// 190: SetPlayerOptionFlag2
static int32_t PF_SetPlayerOptionFlag2(int32_t playerId, int32_t on)
{
    // The comparison with 0 turns the plugin's int into a bool, so 2 or -1 switches the bit on
    // just as 1 does.
    return SetOptionEntry(playerId, 2, on != 0);
}

// 191: GetPlayerOptionFlag2
static int32_t PF_GetPlayerOptionFlag2(int32_t playerId)
{
    return GetOptionEntry(playerId, 2);
}

// 192: SetPlayerOptionFlag4
static int32_t PF_SetPlayerOptionFlag4(int32_t playerId, int32_t on)
{
    return SetOptionEntry(playerId, 4, on != 0);
}

// 193: GetPlayerOptionFlag4
static int32_t PF_GetPlayerOptionFlag4(int32_t playerId)
{
    return GetOptionEntry(playerId, 4);
}

// 194: SetPlayerOptionFlag8
static int32_t PF_SetPlayerOptionFlag8(int32_t playerId, int32_t on)
{
    // Each setter changes its own bit: with options 1 and 8 set, clearing 8 here is meant to leave
    // 1 in place, which is why one mask is passed and not a whole option word.
    return SetOptionEntry(playerId, 8, on != 0);
}

// 195: GetPlayerOptionFlag8
static int32_t PF_GetPlayerOptionFlag8(int32_t playerId)
{
    return GetOptionEntry(playerId, 8);
}

// 196: SetPlayerOptionFlag16
static int32_t PF_SetPlayerOptionFlag16(int32_t playerId, int32_t on)
{
    return SetOptionEntry(playerId, 16, on != 0);
}

// 197: GetPlayerOptionFlag16
static int32_t PF_GetPlayerOptionFlag16(int32_t playerId)
{
    return GetOptionEntry(playerId, 16);
}

// 198: SetPlayerOptionFlag32
static int32_t PF_SetPlayerOptionFlag32(int32_t playerId, int32_t on)
{
    return SetOptionEntry(playerId, 32, on != 0);
}

// 199: GetPlayerOptionFlag32
static int32_t PF_GetPlayerOptionFlag32(int32_t playerId)
{
    return GetOptionEntry(playerId, 32);
}

// 200: SetPlayerOptionFlag64
static int32_t PF_SetPlayerOptionFlag64(int32_t playerId, int32_t on)
{
    return SetOptionEntry(playerId, 64, on != 0);
}

// 201: GetPlayerOptionFlag64
static int32_t PF_GetPlayerOptionFlag64(int32_t playerId)
{
    return GetOptionEntry(playerId, 64);
}

// 202: SetPlayerOptionFlag4096
static int32_t PF_SetPlayerOptionFlag4096(int32_t playerId, int32_t on)
{
    // The numbering jumps from 64 to 4096 here; 256 and 128 follow in the next two pairs. The mask
    // in the call counts, not the position in the table.
    return SetOptionEntry(playerId, 4096, on != 0);
}

// 203: GetPlayerOptionFlag4096
static int32_t PF_GetPlayerOptionFlag4096(int32_t playerId)
{
    return GetOptionEntry(playerId, 4096);
}

// 204: SetPlayerOptionFlag256; inverted: on non-zero clears the bit
static int32_t PF_SetPlayerOptionFlag256(int32_t playerId, int32_t on)
{
    // With on 1 the comparison is false and bit 256 is cleared; with on 0 it is set. The getter
    // below inverts again, so a plugin reads back what it passed.
    return SetOptionEntry(playerId, 256, on == 0);
}

// 205: GetPlayerOptionFlag256; inverted: 1 when the bit is clear
static int32_t PF_GetPlayerOptionFlag256(int32_t playerId)
{
    // Does its own lookup, because negating GetOptionEntry would report 1 for a missing player.
    // Here a missing player gives 0, and 1 needs both a player and a clear bit.
    CPlayer* pPlayer = FindPlayer(playerId);
    return pPlayer && !pPlayer->IsOptionSet(256) ? 1 : 0;
}

// 206: SetPlayerOptionFlag128
static int32_t PF_SetPlayerOptionFlag128(int32_t playerId, int32_t on)
{
    return SetOptionEntry(playerId, 128, on != 0);
}

// 207: GetPlayerOptionFlag128; reports the sense in which 206 sets the bit:
// 1 after 206 with on non-zero (bit 128 set), 0 after 206 with on 0
static int32_t PF_GetPlayerOptionFlag128(int32_t playerId)
{
    // No inversion here, unlike the 256 pair just above.
    return GetOptionEntry(playerId, 128);
}

// 208: GivePlayerWeapon; the weapon is selected on the client
static int32_t PF_GivePlayerWeapon(int32_t playerId, int32_t weaponId, int32_t ammo)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Weapon id and ammo are passed as plain ints with no check here, and the 1 returned below
    // says that the player was found, not that the weapon was accepted.
    pPlayer->GiveWeapon(weaponId, ammo, true);
    return 1;
}

// 209: SetPlayerWeapon; the weapon is selected on the client
static int32_t PF_SetPlayerWeapon(int32_t playerId, int32_t weaponId, int32_t ammo)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SetWeapon(weaponId, ammo, true);
    return 1;
}

// 210: GetPlayerWeapon
static int32_t PF_GetPlayerWeapon(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetWeapon();
}

// 211: GetPlayerWeaponAmmo
static int32_t PF_GetPlayerWeaponAmmo(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // The ammo belongs to the slot currently in use. That slot number comes from the player and
    // not from the plugin, so it goes without the range test that the two slot getters below make.
    return pPlayer->GetAmmoAtSlot(pPlayer->GetWeaponSlot());
}

// 212: SetPlayerWeaponSlot
static int32_t PF_SetPlayerWeaponSlot(int32_t playerId, int32_t slot)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->SelectWeaponSlot(slot);
    return 1;
}

// 213: GetPlayerWeaponSlot
static int32_t PF_GetPlayerWeaponSlot(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->GetWeaponSlot();
}

// 214: GetPlayerWeaponAtSlot
static int32_t PF_GetPlayerWeaponAtSlot(int32_t playerId, int32_t slot)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    // Slots run from 0 to 9. The test is made on the signed value, before the cast, so that -1
    // does not become a huge index.
    if (!pPlayer || slot < 0 || slot > 9)
        return 0;
    return pPlayer->GetWeaponAtSlot(static_cast<u32>(slot));
}

// 215: GetPlayerAmmoAtSlot
static int32_t PF_GetPlayerAmmoAtSlot(int32_t playerId, int32_t slot)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    // Same limits as PF_GetPlayerWeaponAtSlot. The 0 for a bad slot looks the same as a slot with
    // no ammo.
    if (!pPlayer || slot < 0 || slot > 9)
        return 0;
    return pPlayer->GetAmmoAtSlot(static_cast<u32>(slot));
}

// 216: RemovePlayerWeapon
static int32_t PF_RemovePlayerWeapon(int32_t playerId, int32_t weaponId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->RemoveWeapon(weaponId, true);
    return 1;
}

// 217: RemoveAllWeapons
static int32_t PF_RemoveAllWeapons(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->RemoveAllWeapons(true);
    return 1;
}

// 218: SetPlayerCameraView
static int32_t PF_SetPlayerCameraView(int32_t playerId, float posX, float posY, float posZ, float lookX, float lookY, float lookZ)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Both arguments have the same type, so the compiler would not notice a swap: the camera's
    // position comes first and the look values second.
    pPlayer->SetCameraView(CVector(posX, posY, posZ), CVector(lookX, lookY, lookZ));
    return 1;
}

// 219: ReleasePlayerCamera
static int32_t PF_ReleasePlayerCamera(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    pPlayer->ReleaseCamera();
    return 1;
}

// 220: IsPlayerCameraHeld
static int32_t PF_IsPlayerCameraHeld(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->IsCameraHeld() ? 1 : 0;
}

// 221: SendPlayerAction
static int32_t PF_SendPlayerAction(int32_t playerId, int32_t a, int32_t b)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Both values are cut to their low byte, so 256 is sent as 0 and -1 as 255.
    pPlayer->SendAction(static_cast<u8>(a), static_cast<u8>(b));
    return 1;
}

// 222: SetPlayerPrivateByte
static int32_t PF_SetPlayerPrivateByte(int32_t playerId, int32_t value)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // Keeps the low byte of the value and drops the rest.
    pPlayer->SetPrivateByte(static_cast<u8>(value));
    return 1;
}

// 223: GetPlayerStandingOnVehicle: the vehicle contact of the last on-foot
// report, while that vehicle still exists.
static int32_t PF_GetPlayerStandingOnVehicle(int32_t playerId)
{
    CPlayer* pPlayer = VehicleEntryPlayer(playerId);
    // -1 is the failure result on every path of this entry, whether the player, the contact or the
    // vehicle is missing.
    if (!pPlayer)
        return -1;
    // The id is read once, so that the range test, the lookup and the result all use the same
    // value.
    const u16 nContact = pPlayer->GetContactId();
    // Vehicle ids run from 1 to MAX_VEHICLES inclusive; a contact of 0 is no vehicle, and values
    // above the range do not name one either.
    if (nContact < 1 || nContact > CVehiclePool::MAX_VEHICLES)
        return -1;
    // VehicleEntryPlayer returned a player, so g_pServer is set and can be used without a test.
    // The vehicle pool is still checked on the next line.
    CVehiclePool* pVehicles = g_pServer->GetVehiclePool();
    // The contact id may be older than the vehicle's removal, so the pool is asked whether
    // something still has that id before it is returned.
    return pVehicles && pVehicles->GetAt(nContact) ? nContact : -1;
}

// 224: GetPlayerStandingOnObject
static int32_t PF_GetPlayerStandingOnObject(int32_t playerId)
{
    if (!g_pServer || playerId < 0)
        return -1;
    CPlayer* pPlayer = g_pServer->GetPlayerPool()->GetPlayer(static_cast<u32>(playerId));
    // The contact comes as an object pointer here and not as an id, so there is no range test;
    // null covers a missing player and a player who stands on no object.
    CObject* pObject = pPlayer ? pPlayer->GetContactObject() : nullptr;
    // -1 is needed for "none", as object id 0 is valid.
    return pObject ? pObject->GetId() : -1;
}

// 225: IsPlayerAway
static int32_t PF_IsPlayerAway(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    return pPlayer->IsAway() ? 1 : 0;
}

// 226: GetPlayerSpectateTarget
static int32_t PF_GetPlayerSpectateTarget(int32_t playerId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // 255 is the stored value for no target and lies outside the player ids 0..99. It is reported
    // to plugins as -1, while a target of 7 comes back as 7.
    return pPlayer->GetSpectateTarget() == 255 ? -1 : pPlayer->GetSpectateTarget();
}

// 227: SetPlayerSpectateTarget
static int32_t PF_SetPlayerSpectateTarget(int32_t playerId, int32_t targetId)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // A target id that names no player, -1 for example, hands null to SetSpectateTarget, and the
    // entry still returns 1. The return value depends on the spectating player alone.
    pPlayer->SetSpectateTarget(FindPlayer(targetId));
    return 1;
}

// 339: SetPlayerName
static int32_t PF_SetPlayerName(int32_t playerId, const char* name)
{
    CPlayer* pPlayer = FindPlayer(playerId);
    if (!pPlayer)
        return 0;
    // 0 can mean a missing player or a name that SetName turned down. The decision on what is
    // acceptable lies with SetName.
    return pPlayer->SetName(name) ? 1 : 0;
}

} // extern "C"

// Puts the player entries into the table.
void FillPlayersFunctions(ServerFunctionTable* pTable)
{
    // Stores by field name, so these lines may be in any order and a pointer with the wrong
    // signature does not compile. The PF_ functions are static, which makes this table their way
    // out of this source file. pTable must not be null.
    pTable->IsPlayerAdmin = PF_IsPlayerAdmin;
    pTable->SetPlayerAdmin = PF_SetPlayerAdmin;
    pTable->GetPlayerIP = PF_GetPlayerIP;
    pTable->KickPlayer = PF_KickPlayer;
    pTable->BanPlayer = PF_BanPlayer;
    pTable->BanIP = PF_BanIP;
    pTable->UnbanIP = PF_UnbanIP;
    pTable->IsIPBanned = PF_IsIPBanned;
    pTable->GetPlayerIDFromName = PF_GetPlayerIDFromName;
    pTable->IsPlayerConnected = PF_IsPlayerConnected;
    pTable->IsPlayerSpawned = PF_IsPlayerSpawned;
    pTable->IsPlayerStreamedForPlayer = PF_IsPlayerStreamedForPlayer;
    pTable->GetPlayerKey = PF_GetPlayerKey;
    pTable->SetPlayerWorld = PF_SetPlayerWorld;
    pTable->GetPlayerWorld = PF_GetPlayerWorld;
    pTable->SetPlayerSecondaryWorld = PF_SetPlayerSecondaryWorld;
    pTable->GetPlayerSecondaryWorld = PF_GetPlayerSecondaryWorld;
    pTable->GetPlayerUniqueWorld = PF_GetPlayerUniqueWorld;
    pTable->IsPlayerWorldCompatible = PF_IsPlayerWorldCompatible;
    pTable->GetPlayerState = PF_GetPlayerState;
    pTable->GetPlayerName = PF_GetPlayerName;
    pTable->SetPlayerTeam = PF_SetPlayerTeam;
    pTable->GetPlayerTeam = PF_GetPlayerTeam;
    pTable->SetPlayerSkin = PF_SetPlayerSkin;
    pTable->GetPlayerSkin = PF_GetPlayerSkin;
    pTable->SetPlayerColour = PF_SetPlayerColour;
    pTable->GetPlayerColour = PF_GetPlayerColour;
    pTable->ForcePlayerSpawn = PF_ForcePlayerSpawn;
    pTable->ForcePlayerClassSelection = PF_ForcePlayerClassSelection;
    pTable->ForceAllClassSelection = PF_ForceAllClassSelection;
    pTable->GivePlayerMoney = PF_GivePlayerMoney;
    pTable->SetPlayerMoney = PF_SetPlayerMoney;
    pTable->GetPlayerMoney = PF_GetPlayerMoney;
    pTable->SetPlayerScore = PF_SetPlayerScore;
    pTable->GetPlayerScore = PF_GetPlayerScore;
    pTable->GetPlayerPing = PF_GetPlayerPing;
    pTable->GetPlayerClientFlag = PF_GetPlayerClientFlag;
    pTable->GetPlayerClientRate = PF_GetPlayerClientRate;
    pTable->GetPlayerUID = PF_GetPlayerUID;
    pTable->SetPlayerHealth = PF_SetPlayerHealth;
    pTable->GetPlayerHealth = PF_GetPlayerHealth;
    pTable->SetPlayerArmour = PF_SetPlayerArmour;
    pTable->GetPlayerArmour = PF_GetPlayerArmour;
    pTable->SetPlayerSecondaryFlags = PF_SetPlayerSecondaryFlags;
    pTable->GetPlayerSecondaryFlags = PF_GetPlayerSecondaryFlags;
    pTable->SetPlayerPosition = PF_SetPlayerPosition;
    pTable->GetPlayerPosition = PF_GetPlayerPosition;
    pTable->SetPlayerSpeed = PF_SetPlayerSpeed;
    pTable->GetPlayerSpeed = PF_GetPlayerSpeed;
    pTable->AddPlayerSpeed = PF_AddPlayerSpeed;
    pTable->SetPlayerHeading = PF_SetPlayerHeading;
    pTable->GetPlayerHeading = PF_GetPlayerHeading;
    pTable->SetPlayerAlpha = PF_SetPlayerAlpha;
    pTable->GetPlayerAlpha = PF_GetPlayerAlpha;
    // The vehicle entries are installed here along with the rest. They differ from their
    // neighbours in using the VehicleEntry lookups.
    pTable->PutPlayerInVehicle = PF_PutPlayerInVehicle;
    pTable->RemovePlayerFromVehicle = PF_RemovePlayerFromVehicle;
    pTable->GetPlayerVehicleEntryState = PF_GetPlayerVehicleEntryState;
    pTable->GetPlayerInVehicleSlot = PF_GetPlayerInVehicleSlot;
    pTable->GetPlayerVehicleId = PF_GetPlayerVehicleId;
    pTable->SetPlayerOptionFlag1 = PF_SetPlayerOptionFlag1;
    pTable->GetPlayerOptionFlag1 = PF_GetPlayerOptionFlag1;
    pTable->SetPlayerOptionFlag2 = PF_SetPlayerOptionFlag2;
    pTable->GetPlayerOptionFlag2 = PF_GetPlayerOptionFlag2;
    pTable->SetPlayerOptionFlag4 = PF_SetPlayerOptionFlag4;
    pTable->GetPlayerOptionFlag4 = PF_GetPlayerOptionFlag4;
    pTable->SetPlayerOptionFlag8 = PF_SetPlayerOptionFlag8;
    pTable->GetPlayerOptionFlag8 = PF_GetPlayerOptionFlag8;
    pTable->SetPlayerOptionFlag16 = PF_SetPlayerOptionFlag16;
    pTable->GetPlayerOptionFlag16 = PF_GetPlayerOptionFlag16;
    pTable->SetPlayerOptionFlag32 = PF_SetPlayerOptionFlag32;
    pTable->GetPlayerOptionFlag32 = PF_GetPlayerOptionFlag32;
    pTable->SetPlayerOptionFlag64 = PF_SetPlayerOptionFlag64;
    pTable->GetPlayerOptionFlag64 = PF_GetPlayerOptionFlag64;
    pTable->SetPlayerOptionFlag4096 = PF_SetPlayerOptionFlag4096;
    pTable->GetPlayerOptionFlag4096 = PF_GetPlayerOptionFlag4096;
    // The 256 and 128 pairs look alike here, but the 256 functions invert their argument and
    // result, so the two pairs are not interchangeable.
    pTable->SetPlayerOptionFlag256 = PF_SetPlayerOptionFlag256;
    pTable->GetPlayerOptionFlag256 = PF_GetPlayerOptionFlag256;
    pTable->SetPlayerOptionFlag128 = PF_SetPlayerOptionFlag128;
    pTable->GetPlayerOptionFlag128 = PF_GetPlayerOptionFlag128;
    pTable->GivePlayerWeapon = PF_GivePlayerWeapon;
    pTable->SetPlayerWeapon = PF_SetPlayerWeapon;
    pTable->GetPlayerWeapon = PF_GetPlayerWeapon;
    pTable->GetPlayerWeaponAmmo = PF_GetPlayerWeaponAmmo;
    pTable->SetPlayerWeaponSlot = PF_SetPlayerWeaponSlot;
    pTable->GetPlayerWeaponSlot = PF_GetPlayerWeaponSlot;
    pTable->GetPlayerWeaponAtSlot = PF_GetPlayerWeaponAtSlot;
    pTable->GetPlayerAmmoAtSlot = PF_GetPlayerAmmoAtSlot;
    pTable->RemovePlayerWeapon = PF_RemovePlayerWeapon;
    pTable->RemoveAllWeapons = PF_RemoveAllWeapons;
    pTable->SetPlayerCameraView = PF_SetPlayerCameraView;
    pTable->ReleasePlayerCamera = PF_ReleasePlayerCamera;
    pTable->IsPlayerCameraHeld = PF_IsPlayerCameraHeld;
    pTable->SendPlayerAction = PF_SendPlayerAction;
    pTable->SetPlayerPrivateByte = PF_SetPlayerPrivateByte;
    pTable->GetPlayerStandingOnVehicle = PF_GetPlayerStandingOnVehicle;
    pTable->GetPlayerStandingOnObject = PF_GetPlayerStandingOnObject;
    pTable->IsPlayerAway = PF_IsPlayerAway;
    pTable->GetPlayerSpectateTarget = PF_GetPlayerSpectateTarget;
    pTable->SetPlayerSpectateTarget = PF_SetPlayerSpectateTarget;
    // This entry's number, 339, lies apart from the run 129 to 227 that the others have, but it is
    // a player entry and is filled with them.
    pTable->SetPlayerName = PF_SetPlayerName;
}
