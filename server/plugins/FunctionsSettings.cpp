// The server settings entries of the plugin function table: the server's
// name, player limit, password and mode text, the world bounds, the clock
// and its seven-value block, the world values, the option bits, the join
// and death message switches and the forced respawn height. They take no
// id; while g_pServer is null (plugin init, or the server being dismantled)
// each returns the failure result written at it (see FunctionTable.h).
#include "plugins/FunctionTable.h"

#include "core/CServer.h"

#include <cstdint>
#include <cstring>

extern "C" {

// 13: SetServerName: at most 63 characters, sent to everybody (173).
static int32_t PF_SetServerName(const char* name)
{
    // The test runs on each call, since the table keeps plain function pointers that stay callable
    // whether or not a server exists. A 0 from a setter means nothing was stored.
    if (!g_pServer)
        return 0;
    // A null name is turned into an empty string, so SetServerName receives a real string in
    // either case. Passing null therefore blanks the name and does not leave the old one in place.
    g_pServer->SetServerName(name ? name : "");
    // 1 says only that the server was there and the call was handed on. It does not tell the
    // plugin whether a long name was shortened.
    return 1;
}

// 14: GetServerName: nothing for a null buffer or a size not above 0 (read
// as signed); still 1.
static int32_t PF_GetServerName(char* buffer, uint32_t size)
{
    // On this path the buffer is not touched, so a caller that ignores the 0 reads whatever the
    // buffer held before.
    if (!g_pServer)
        return 0;
    // The cast keeps ordinary sizes as they are, but a size above 2147483647 turns negative. For
    // example 4294967295 becomes -1, which counts as not above 0, so nothing is written and the
    // result is still 1.
    g_pServer->GetServerName(buffer, static_cast<i32>(size));
    return 1;
}

// 15: SetMaxPlayers: clamped to 1..100 and handed to the network as its
// incoming limit; joined players stay.
static int32_t PF_SetMaxPlayers(int32_t count)
{
    if (!g_pServer)
        return 0;
    // The count goes on as given and the clamp is applied behind this call. Asking for 500 leaves
    // 100 and asking for 0 leaves 1, with a result of 1 both times, so a plugin learns the real
    // limit from GetMaxPlayers.
    g_pServer->SetMaxPlayers(count);
    return 1;
}

// 16: GetMaxPlayers
static int32_t PF_GetMaxPlayers(void)
{
    // The setter's clamp does not go below 1, so a 0 here points to a missing server and not to a
    // limit set through SetMaxPlayers.
    return g_pServer ? g_pServer->GetMaxPlayers() : 0;
}

// 17: SetServerPassword: at most 63 characters; also the password the
// network asks of connecting clients (empty: none).
static int32_t PF_SetServerPassword(const char* password)
{
    if (!g_pServer)
        return 0;
    // Null is passed on as an empty string, which means no password. A null argument therefore
    // opens the server to clients without one; it is not ignored.
    g_pServer->SetPassword(password ? password : "");
    return 1;
}

// 18: GetServerPassword
static int32_t PF_GetServerPassword(char* buffer, uint32_t size)
{
    if (!g_pServer)
        return 0;
    // The size is converted to signed here just as in GetServerName, so a very large value arrives
    // as a negative one.
    g_pServer->GetPassword(buffer, static_cast<i32>(size));
    return 1;
}

// 19: SetGameModeText: at most 63 characters; nothing is sent.
static int32_t PF_SetGameModeText(const char* text)
{
    if (!g_pServer)
        return 0;
    // Null and the empty string have the same effect: the stored text becomes empty.
    g_pServer->SetGameMode(text ? text : "");
    return 1;
}

// 20: GetGameModeText
static int32_t PF_GetGameModeText(char* buffer, uint32_t size)
{
    if (!g_pServer)
        return 0;
    // The buffer pointer is handed on unchecked, and the size in signed form. The result 1 reports
    // the presence of the server and not that text was written.
    g_pServer->GetGameMode(buffer, static_cast<i32>(size));
    return 1;
}

// 21: SetWorldBounds: stored only; joining players get them in 174.
static int32_t PF_SetWorldBounds(float maxX, float minX, float maxY, float minY)
{
    if (!g_pServer)
        return 0;
    // For each axis the maximum comes before the minimum. All four arguments are floats, so the
    // compiler cannot notice a swapped pair; the order here has to stay the same as in
    // GetWorldBounds.
    g_pServer->SetWorldBounds(maxX, minX, maxY, minY);
    return 1;
}

// 22: GetWorldBounds
static int32_t PF_GetWorldBounds(float* maxX, float* minX, float* maxY, float* minY)
{
    if (!g_pServer)
        return 0;
    // The bounds are read into locals first, so the server never sees the plugin's pointers; those
    // go only to WriteOutput. The array needs no starting values, as the call fills all four
    // places in the order maxX, minX, maxY, minY.
    f32 fBounds[4];
    g_pServer->GetWorldBounds(fBounds[0], fBounds[1], fBounds[2], fBounds[3]);
    WriteOutput(maxX, fBounds[0]);
    WriteOutput(minX, fBounds[1]);
    WriteOutput(maxY, fBounds[2]);
    WriteOutput(minY, fBounds[3]);
    return 1;
}

// 23: SetSevenValueSettings: the block as seven 32-bit words (the two floats
// by their bits), sent to everybody (172).
static int32_t PF_SetSevenValueSettings(uint32_t a, uint32_t b, float c, float d, uint32_t e, uint32_t f, uint32_t g)
{
    if (!g_pServer)
        return 0;
    // Places 2 and 3 start as 0 only to hold room for c and d. Putting the floats straight into
    // this list would convert their values to integers and lose the fractions.
    u32 nValues[7] = {a, b, 0, 0, e, f, g};
    // Copying the bytes keeps the exact float: 1.0f is stored as the word 0x3F800000 and not as 1.
    // Each copy is four bytes, one word, so the neighbouring values are not disturbed.
    std::memcpy(&nValues[2], &c, sizeof(c));
    std::memcpy(&nValues[3], &d, sizeof(d));
    // All seven words are handed over together. To change just one, a plugin reads the block with
    // GetSevenValueSettings and passes the other six back unchanged.
    g_pServer->SetSevenValueSettings(nValues);
    return 1;
}

// 24: GetSevenValueSettings
static int32_t PF_GetSevenValueSettings(uint32_t* a, uint32_t* b, float* c, float* d, uint32_t* e, uint32_t* f, uint32_t* g)
{
    if (!g_pServer)
        return 0;
    // The array must have seven places in the same layout that the setter builds, with the two
    // floats at 2 and 3.
    u32 nValues[7];
    g_pServer->GetSevenValueSettings(nValues);
    f32 fC;
    f32 fD;
    // This undoes the setter's byte copy. A plain assignment would convert the number instead, so
    // the word 0x3F800000 would come out as 1065353216.0 and not as 1.0.
    std::memcpy(&fC, &nValues[2], sizeof(fC));
    std::memcpy(&fD, &nValues[3], sizeof(fD));
    // The integers are written directly from their words, while c and d come from the converted
    // locals. The outputs keep the order of the setter's arguments.
    WriteOutput(a, nValues[0]);
    WriteOutput(b, nValues[1]);
    WriteOutput(c, fC);
    WriteOutput(d, fD);
    WriteOutput(e, nValues[4]);
    WriteOutput(f, nValues[5]);
    WriteOutput(g, nValues[6]);
    return 1;
}

// 25: SetTimeRate: all 32 bits kept for the clock; 171 carries the low 16.
static int32_t PF_SetTimeRate(uint32_t msPerGameMinute)
{
    if (!g_pServer)
        return 0;
    // A rate above 65535 makes the two sides differ: with 66536 the clock keeps 66536, but 171
    // carries only 1000, the low 16 bits.
    g_pServer->SetTimeRate(msPerGameMinute);
    return 1;
}

// 26: GetTimeRate
static uint32_t PF_GetTimeRate(void)
{
    // SetTimeRate passes a 0 on without a check here, so a 0 result alone does not prove that the
    // server is missing.
    return g_pServer ? g_pServer->GetTimeRate() : 0;
}

// 27: SetHour: the low byte, unchecked; sends 171.
static int32_t PF_SetHour(uint8_t hour)
{
    if (!g_pServer)
        return 0;
    // The parameter is one byte wide, so the value is cut before this line runs: 25 is passed on
    // as 25, while a caller's 256 arrives as 0.
    g_pServer->SetHour(hour);
    return 1;
}

// 28: GetHour
static int32_t PF_GetHour(void)
{
    // 0 is also a real hour, so a plugin cannot tell midnight from a missing server by this
    // result.
    return g_pServer ? g_pServer->GetHour() : 0;
}

// 29: SetMinute: the low byte, unchecked; sends 171.
static int32_t PF_SetMinute(uint8_t minute)
{
    if (!g_pServer)
        return 0;
    // Nothing here carries a surplus into the hour; 75 is handed on as minute 75.
    g_pServer->SetMinute(minute);
    return 1;
}

// 30: GetMinute
static int32_t PF_GetMinute(void)
{
    return g_pServer ? g_pServer->GetMinute() : 0;
}

// 31: SetTimeByteSetting: the first byte of the time block; sends 171.
static int32_t PF_SetTimeByteSetting(uint8_t value)
{
    if (!g_pServer)
        return 0;
    // Hour, minute and this byte each have their own setter that sends 171, so changing all three
    // takes three calls, each with its own send.
    g_pServer->SetTimeByteSetting(value);
    return 1;
}

// 32: GetTimeByteSetting
static int32_t PF_GetTimeByteSetting(void)
{
    return g_pServer ? g_pServer->GetTimeByteSetting() : 0;
}

// 33: SetWorldFloatSetting1
static int32_t PF_SetWorldFloatSetting1(float value)
{
    if (!g_pServer)
        return 0;
    // The float is passed on as it comes, with no range test at this level. The same holds for the
    // other three float settings below.
    g_pServer->SetWorldFloatSetting1(value);
    return 1;
}

// 34: GetWorldFloatSetting1
static float PF_GetWorldFloatSetting1(void)
{
    // The result is the value itself, with no room for a separate status, so 0.0f stands both for
    // a stored zero and for no server.
    return g_pServer ? g_pServer->GetWorldFloatSetting1() : 0.0f;
}

// 35: SetWorldFloatSetting2
static int32_t PF_SetWorldFloatSetting2(float value)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetWorldFloatSetting2(value);
    return 1;
}

// 36: GetWorldFloatSetting2
static float PF_GetWorldFloatSetting2(void)
{
    return g_pServer ? g_pServer->GetWorldFloatSetting2() : 0.0f;
}

// 37: SetWorldFloatSetting3
static int32_t PF_SetWorldFloatSetting3(float value)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetWorldFloatSetting3(value);
    return 1;
}

// 38: GetWorldFloatSetting3
static float PF_GetWorldFloatSetting3(void)
{
    return g_pServer ? g_pServer->GetWorldFloatSetting3() : 0.0f;
}

// 39: SetWorldFloatSetting4
static int32_t PF_SetWorldFloatSetting4(float value)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetWorldFloatSetting4(value);
    return 1;
}

// 40: GetWorldFloatSetting4
static float PF_GetWorldFloatSetting4(void)
{
    return g_pServer ? g_pServer->GetWorldFloatSetting4() : 0.0f;
}

// 41: SetWorldByteSetting
static int32_t PF_SetWorldByteSetting(uint8_t value)
{
    if (!g_pServer)
        return 0;
    // Only 0 to 255 can arrive here; a caller's 300 has already become 44.
    g_pServer->SetWorldByteSetting(value);
    return 1;
}

// 42: GetWorldByteSetting
static int32_t PF_GetWorldByteSetting(void)
{
    return g_pServer ? g_pServer->GetWorldByteSetting() : 0;
}

// 43: SetServerOptionFlag1
static int32_t PF_SetServerOptionFlag1(int32_t on)
{
    if (!g_pServer)
        return 0;
    // The comparison makes a clean true or false of the plugin's integer, so 1, 2 and -1 all
    // switch the option on and only 0 switches it off.
    g_pServer->SetOption1(on != 0);
    return 1;
}

// 44: GetServerOptionFlag1
static int32_t PF_GetServerOptionFlag1(void)
{
    // The && is evaluated before the ?:, and it stops at a null g_pServer, so IsOptionSet1 is not
    // called without a server. A 0 means either that the option is off or that no server exists.
    return g_pServer && g_pServer->IsOptionSet1() ? 1 : 0;
}

// 45: SetServerOptionFlag2
static int32_t PF_SetServerOptionFlag2(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption2(on != 0);
    return 1;
}

// 46: GetServerOptionFlag2
static int32_t PF_GetServerOptionFlag2(void)
{
    return g_pServer && g_pServer->IsOptionSet2() ? 1 : 0;
}

// 47: SetServerOptionFlag4
static int32_t PF_SetServerOptionFlag4(int32_t on)
{
    if (!g_pServer)
        return 0;
    // The numbers in these entries double from pair to pair, from 1 to 8192, which gives fourteen
    // pairs. There is no entry taking a combined mask, so changing several options takes one call
    // for each.
    g_pServer->SetOption4(on != 0);
    return 1;
}

// 48: GetServerOptionFlag4
static int32_t PF_GetServerOptionFlag4(void)
{
    return g_pServer && g_pServer->IsOptionSet4() ? 1 : 0;
}

// 49: SetServerOptionFlag8
static int32_t PF_SetServerOptionFlag8(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption8(on != 0);
    return 1;
}

// 50: GetServerOptionFlag8
static int32_t PF_GetServerOptionFlag8(void)
{
    return g_pServer && g_pServer->IsOptionSet8() ? 1 : 0;
}

// 51: SetServerOptionFlag16
static int32_t PF_SetServerOptionFlag16(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption16(on != 0);
    return 1;
}

// 52: GetServerOptionFlag16
static int32_t PF_GetServerOptionFlag16(void)
{
    return g_pServer && g_pServer->IsOptionSet16() ? 1 : 0;
}

// 53: SetServerOptionFlag32
static int32_t PF_SetServerOptionFlag32(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption32(on != 0);
    return 1;
}

// 54: GetServerOptionFlag32
static int32_t PF_GetServerOptionFlag32(void)
{
    return g_pServer && g_pServer->IsOptionSet32() ? 1 : 0;
}

// 55: SetServerOptionFlag64
static int32_t PF_SetServerOptionFlag64(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption64(on != 0);
    return 1;
}

// 56: GetServerOptionFlag64
static int32_t PF_GetServerOptionFlag64(void)
{
    return g_pServer && g_pServer->IsOptionSet64() ? 1 : 0;
}

// 57: SetServerOptionFlag128
static int32_t PF_SetServerOptionFlag128(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption128(on != 0);
    return 1;
}

// 58: GetServerOptionFlag128
static int32_t PF_GetServerOptionFlag128(void)
{
    return g_pServer && g_pServer->IsOptionSet128() ? 1 : 0;
}

// 59: SetServerOptionFlag256
static int32_t PF_SetServerOptionFlag256(int32_t on)
{
    if (!g_pServer)
        return 0;
    // This is the server's own option 256. The player option with the same number has a separate
    // default, set by SetPlayerOptionFlag256OffByDefault.
    g_pServer->SetOption256(on != 0);
    return 1;
}

// 60: GetServerOptionFlag256
static int32_t PF_GetServerOptionFlag256(void)
{
    return g_pServer && g_pServer->IsOptionSet256() ? 1 : 0;
}

// 61: SetServerOptionFlag512
static int32_t PF_SetServerOptionFlag512(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption512(on != 0);
    return 1;
}

// 62: GetServerOptionFlag512
static int32_t PF_GetServerOptionFlag512(void)
{
    return g_pServer && g_pServer->IsOptionSet512() ? 1 : 0;
}

// 63: SetServerOptionFlag1024
static int32_t PF_SetServerOptionFlag1024(int32_t on)
{
    if (!g_pServer)
        return 0;
    // The number has to agree in the entry's name and in the call it makes. The option setters
    // share one signature, so a mismatch would still compile and would switch a different option.
    g_pServer->SetOption1024(on != 0);
    return 1;
}

// 64: GetServerOptionFlag1024
static int32_t PF_GetServerOptionFlag1024(void)
{
    return g_pServer && g_pServer->IsOptionSet1024() ? 1 : 0;
}

// 65: SetServerOptionFlag2048
static int32_t PF_SetServerOptionFlag2048(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption2048(on != 0);
    return 1;
}

// 66: GetServerOptionFlag2048
static int32_t PF_GetServerOptionFlag2048(void)
{
    return g_pServer && g_pServer->IsOptionSet2048() ? 1 : 0;
}

// 67: SetServerOptionFlag4096
static int32_t PF_SetServerOptionFlag4096(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption4096(on != 0);
    return 1;
}

// 68: GetServerOptionFlag4096
static int32_t PF_GetServerOptionFlag4096(void)
{
    return g_pServer && g_pServer->IsOptionSet4096() ? 1 : 0;
}

// 69: SetServerOptionFlag8192
static int32_t PF_SetServerOptionFlag8192(int32_t on)
{
    if (!g_pServer)
        return 0;
    g_pServer->SetOption8192(on != 0);
    return 1;
}

// 70: GetServerOptionFlag8192
static int32_t PF_GetServerOptionFlag8192(void)
{
    return g_pServer && g_pServer->IsOptionSet8192() ? 1 : 0;
}

// 71: SetJoinMessages: the connect and disconnect chat lines.
static int32_t PF_SetJoinMessages(int32_t on)
{
    if (!g_pServer)
        return 0;
    // Here the server is given 1 or 0 and not a bool. Reducing the input first means that a value
    // such as 256 counts as on, even if it is later held in something narrower.
    g_pServer->SetJoinMessages(on != 0 ? 1 : 0);
    return 1;
}

// 72: GetJoinMessages
static int32_t PF_GetJoinMessages(void)
{
    // Any non-zero stored value is reported as exactly 1, so a plugin may compare the result with
    // 1.
    return g_pServer && g_pServer->GetJoinMessages() ? 1 : 0;
}

// 73: SetDeathMessages: the death chat lines.
static int32_t PF_SetDeathMessages(int32_t on)
{
    if (!g_pServer)
        return 0;
    // This switch is independent of the join one; turning either off leaves the other as it was.
    g_pServer->SetDeathMessages(on != 0 ? 1 : 0);
    return 1;
}

// 74: GetDeathMessages
static int32_t PF_GetDeathMessages(void)
{
    return g_pServer && g_pServer->GetDeathMessages() ? 1 : 0;
}

// 75: SetPlayerOptionFlag256OffByDefault: the stored default of player
// option bit 256 is the inverse of on; players already joined keep theirs.
static int32_t PF_SetPlayerOptionFlag256OffByDefault(int32_t on)
{
    if (!g_pServer)
        return 0;
    // The inversion happens here, so the server holds the plain default: on = 1 stores 0, on = 0
    // stores 1, and on = 5 also stores 0.
    g_pServer->SetPlayerOption256Default(on == 0 ? 1 : 0);
    return 1;
}

// 76: GetPlayerOptionFlag256OffByDefault: 1 while new players start with the
// bit clear.
static int32_t PF_GetPlayerOptionFlag256OffByDefault(void)
{
    // The stored default is inverted back, so a 1 given to the setter is read as 1 again. The null
    // test comes first and keeps a missing server at 0; without a server the result is not "off by
    // default".
    return g_pServer && g_pServer->GetPlayerOption256Default() == 0 ? 1 : 0;
}

// 337: SetVehiclesForcedRespawnHeight
static int32_t PF_SetVehiclesForcedRespawnHeight(float height)
{
    if (!g_pServer)
        return 0;
    // The height is passed on without a range test here, so zero and negative values reach the
    // server too.
    g_pServer->SetVehicleRespawnHeight(height);
    return 1;
}

// 338: GetVehiclesForcedRespawnHeight
static float PF_GetVehiclesForcedRespawnHeight(void)
{
    // The failure value is a float here, 0.0f, and it looks the same as a stored height of zero.
    if (!g_pServer)
        return 0.0f;
    return g_pServer->GetVehicleRespawnHeight();
}

} // extern "C"

// Puts the server settings entries into the table.
void FillSettingsFunctions(ServerFunctionTable* pTable)
{
    // pTable must not be null, as it is used without a test. Only function addresses are stored
    // and g_pServer is not read, so the table can be filled before a server exists. The entries
    // are static, so these pointers are how code elsewhere reaches them. Each is assigned by
    // member name, so the order of these lines has no effect on the table's layout.
    pTable->SetServerName = PF_SetServerName;
    pTable->GetServerName = PF_GetServerName;
    pTable->SetMaxPlayers = PF_SetMaxPlayers;
    pTable->GetMaxPlayers = PF_GetMaxPlayers;
    pTable->SetServerPassword = PF_SetServerPassword;
    pTable->GetServerPassword = PF_GetServerPassword;
    pTable->SetGameModeText = PF_SetGameModeText;
    pTable->GetGameModeText = PF_GetGameModeText;
    pTable->SetWorldBounds = PF_SetWorldBounds;
    pTable->GetWorldBounds = PF_GetWorldBounds;
    pTable->SetSevenValueSettings = PF_SetSevenValueSettings;
    pTable->GetSevenValueSettings = PF_GetSevenValueSettings;
    pTable->SetTimeRate = PF_SetTimeRate;
    pTable->GetTimeRate = PF_GetTimeRate;
    pTable->SetHour = PF_SetHour;
    pTable->GetHour = PF_GetHour;
    pTable->SetMinute = PF_SetMinute;
    pTable->GetMinute = PF_GetMinute;
    pTable->SetTimeByteSetting = PF_SetTimeByteSetting;
    pTable->GetTimeByteSetting = PF_GetTimeByteSetting;
    pTable->SetWorldFloatSetting1 = PF_SetWorldFloatSetting1;
    pTable->GetWorldFloatSetting1 = PF_GetWorldFloatSetting1;
    pTable->SetWorldFloatSetting2 = PF_SetWorldFloatSetting2;
    pTable->GetWorldFloatSetting2 = PF_GetWorldFloatSetting2;
    pTable->SetWorldFloatSetting3 = PF_SetWorldFloatSetting3;
    pTable->GetWorldFloatSetting3 = PF_GetWorldFloatSetting3;
    pTable->SetWorldFloatSetting4 = PF_SetWorldFloatSetting4;
    pTable->GetWorldFloatSetting4 = PF_GetWorldFloatSetting4;
    pTable->SetWorldByteSetting = PF_SetWorldByteSetting;
    pTable->GetWorldByteSetting = PF_GetWorldByteSetting;
    // Keep the names equal on both sides of each line. The option setters all have one type and
    // the option getters another, so the compiler accepts a line that joins two different numbers.
    pTable->SetServerOptionFlag1 = PF_SetServerOptionFlag1;
    pTable->GetServerOptionFlag1 = PF_GetServerOptionFlag1;
    pTable->SetServerOptionFlag2 = PF_SetServerOptionFlag2;
    pTable->GetServerOptionFlag2 = PF_GetServerOptionFlag2;
    pTable->SetServerOptionFlag4 = PF_SetServerOptionFlag4;
    pTable->GetServerOptionFlag4 = PF_GetServerOptionFlag4;
    pTable->SetServerOptionFlag8 = PF_SetServerOptionFlag8;
    pTable->GetServerOptionFlag8 = PF_GetServerOptionFlag8;
    pTable->SetServerOptionFlag16 = PF_SetServerOptionFlag16;
    pTable->GetServerOptionFlag16 = PF_GetServerOptionFlag16;
    pTable->SetServerOptionFlag32 = PF_SetServerOptionFlag32;
    pTable->GetServerOptionFlag32 = PF_GetServerOptionFlag32;
    pTable->SetServerOptionFlag64 = PF_SetServerOptionFlag64;
    pTable->GetServerOptionFlag64 = PF_GetServerOptionFlag64;
    pTable->SetServerOptionFlag128 = PF_SetServerOptionFlag128;
    pTable->GetServerOptionFlag128 = PF_GetServerOptionFlag128;
    pTable->SetServerOptionFlag256 = PF_SetServerOptionFlag256;
    pTable->GetServerOptionFlag256 = PF_GetServerOptionFlag256;
    pTable->SetServerOptionFlag512 = PF_SetServerOptionFlag512;
    pTable->GetServerOptionFlag512 = PF_GetServerOptionFlag512;
    pTable->SetServerOptionFlag1024 = PF_SetServerOptionFlag1024;
    pTable->GetServerOptionFlag1024 = PF_GetServerOptionFlag1024;
    pTable->SetServerOptionFlag2048 = PF_SetServerOptionFlag2048;
    pTable->GetServerOptionFlag2048 = PF_GetServerOptionFlag2048;
    pTable->SetServerOptionFlag4096 = PF_SetServerOptionFlag4096;
    pTable->GetServerOptionFlag4096 = PF_GetServerOptionFlag4096;
    pTable->SetServerOptionFlag8192 = PF_SetServerOptionFlag8192;
    pTable->GetServerOptionFlag8192 = PF_GetServerOptionFlag8192;
    pTable->SetJoinMessages = PF_SetJoinMessages;
    pTable->GetJoinMessages = PF_GetJoinMessages;
    pTable->SetDeathMessages = PF_SetDeathMessages;
    pTable->GetDeathMessages = PF_GetDeathMessages;
    pTable->SetPlayerOptionFlag256OffByDefault = PF_SetPlayerOptionFlag256OffByDefault;
    pTable->GetPlayerOptionFlag256OffByDefault = PF_GetPlayerOptionFlag256OffByDefault;
    // This pair is numbered 337 and 338, apart from the run of 13 to 76 above, but it is filled
    // here with the other server settings.
    pTable->SetVehiclesForcedRespawnHeight = PF_SetVehiclesForcedRespawnHeight;
    pTable->GetVehiclesForcedRespawnHeight = PF_GetVehiclesForcedRespawnHeight;
}
