// The player entries of the function table on a real joined client: each
// setter's effect as its getter reads it and the message the client gets,
// the failure results for ids that name no player, and the conversions that
// must not overflow or wrap.
#include "SyncFixture.h"

#include "entities/CVehiclePool.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using Call = std::function<double(ServerFunctionTable*, int32_t)>;

// One row of the table below. The rows run in order on the same player and build on each other:
// money 500 and then -600 gives -100, and speed 2 plus 0.5 gives 2.5. Moving or removing a row can
// change what later rows should expect.
struct SEntryCase
{
    const char* szName;
    // Call returns double so that entries with integer and with float results fit the same row
    // type.
    Call setter;    // run on the player; its result must be 1
    Call getter;    // read back
    double fExpected;
    u32 nMessage;   // to the player itself, 0 for none expected
};

// Reads a float sent with its high byte first. The bits are copied as they are, because a cast
// from u32 would convert the number instead of reinterpreting it.
f32 GetF32(const std::vector<u8>& p, size_t nAt)
{
    const u32 n = GetU32(p, nAt);
    f32 f;
    std::memcpy(&f, &n, 4);
    return f;
}
} // namespace

class PlayerEntriesTest : public SyncTest
{
protected:
    // The tests call the same kind of table a plugin is given, so they exercise the entries and
    // not the CPlayer methods behind them.
    ServerFunctionTable* Functions() { return m_pManager->GetFunctionTable(); }
};

TEST_F(PlayerEntriesTest, SettersGettersAndTheirMessages)
{
    CPlayerClient& client = JoinedClient("Subject");
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // Weapon slot 5 holds weapon 22; 278 would narrow to 22 and must not.
    auto SlotAmmo = [](ServerFunctionTable* f, int32_t id) { return f->GetPlayerAmmoAtSlot(id, 5); };
    auto SlotWeapon = [](ServerFunctionTable* f, int32_t id) { return f->GetPlayerWeaponAtSlot(id, 5); };
    // Some values wrap and others clamp. Health keeps the low byte of the whole part, so 300
    // becomes 44 (300 - 256) and -1 becomes 255, while NaN and 1e20 become 0. Team 259 becomes 3
    // and secondary world 65537 becomes 1. Alpha stops at 255, ammunition stays within 0 to 50000
    // and x stops at 1550. The row that sets and then gives a weapon adds two results of 1 and
    // takes 1 away, so it yields 1 only if the two results add up to 2.
    const SEntryCase cases[] = {
        {"money", [](auto f, auto id) { return f->SetPlayerMoney(id, 500); }, [](auto f, auto id) { return f->GetPlayerMoney(id); }, 500, ID_SET_MONEY},
        {"money given, wrapping", [](auto f, auto id) { return f->GivePlayerMoney(id, -600); }, [](auto f, auto id) { return f->GetPlayerMoney(id); }, -100, ID_SET_MONEY},
        {"score", [](auto f, auto id) { return f->SetPlayerScore(id, 7); }, [](auto f, auto id) { return f->GetPlayerScore(id); }, 7, 0},
        {"health 100.9", [](auto f, auto id) { return f->SetPlayerHealth(id, 100.9f); }, [](auto f, auto id) { return f->GetPlayerHealth(id); }, 100, ID_SET_HEALTH},
        {"health 300", [](auto f, auto id) { return f->SetPlayerHealth(id, 300.0f); }, [](auto f, auto id) { return f->GetPlayerHealth(id); }, 44, ID_SET_HEALTH},
        {"health -1", [](auto f, auto id) { return f->SetPlayerHealth(id, -1.0f); }, [](auto f, auto id) { return f->GetPlayerHealth(id); }, 255, ID_SET_HEALTH},
        {"health NaN", [fNaN](auto f, auto id) { return f->SetPlayerHealth(id, fNaN); }, [](auto f, auto id) { return f->GetPlayerHealth(id); }, 0, ID_SET_HEALTH},
        {"health 1e20", [](auto f, auto id) { return f->SetPlayerHealth(id, 1e20f); }, [](auto f, auto id) { return f->GetPlayerHealth(id); }, 0, ID_SET_HEALTH},
        {"armour", [](auto f, auto id) { return f->SetPlayerArmour(id, 50.5f); }, [](auto f, auto id) { return f->GetPlayerArmour(id); }, 50, ID_SET_ARMOUR},
        {"team", [](auto f, auto id) { return f->SetPlayerTeam(id, 259); }, [](auto f, auto id) { return f->GetPlayerTeam(id); }, 3, ID_PLAYER_TEAM},
        {"skin", [](auto f, auto id) { return f->SetPlayerSkin(id, 12); }, [](auto f, auto id) { return f->GetPlayerSkin(id); }, 12, ID_PLAYER_SKIN},
        {"colour", [](auto f, auto id) { return f->SetPlayerColour(id, 0xAB123456u); }, [](auto f, auto id) { return f->GetPlayerColour(id); }, 0x123456, ID_PLAYER_COLOUR},
        {"alpha", [](auto f, auto id) { return f->SetPlayerAlpha(id, 300, 60000); }, [](auto f, auto id) { return f->GetPlayerAlpha(id); }, 255, ID_PLAYER_ALPHA},
        {"secondary flags", [](auto f, auto id) { return f->SetPlayerSecondaryFlags(id, 5); }, [](auto f, auto id) { return f->GetPlayerSecondaryFlags(id); }, 5, ID_PLAYER_OPTIONS},
        {"heading", [](auto f, auto id) { return f->SetPlayerHeading(id, 1.5f); }, [](auto f, auto id) { return f->GetPlayerHeading(id); }, 1.5, ID_SET_HEADING},
        {"private byte", [](auto f, auto id) { return f->SetPlayerPrivateByte(id, 9); }, [](auto, auto) { return 1; }, 1, ID_SET_PRIVATE_BYTE},
        {"position clamped", [](auto f, auto id) { return f->SetPlayerPosition(id, 5000.0f, 0.0f, 10.0f); },
         [](auto f, auto id) { float x = 0; f->GetPlayerPosition(id, &x, nullptr, nullptr); return x; }, 1550, ID_SET_POSITION},
        {"speed", [](auto f, auto id) { return f->SetPlayerSpeed(id, 1.0f, 2.0f, 3.0f); },
         [](auto f, auto id) { float y = 0; f->GetPlayerSpeed(id, nullptr, &y, nullptr); return y; }, 2, ID_SET_SPEED},
        {"speed added", [](auto f, auto id) { return f->AddPlayerSpeed(id, 0.0f, 0.5f, 0.0f); },
         [](auto f, auto id) { float y = 0; f->GetPlayerSpeed(id, nullptr, &y, nullptr); return y; }, 2.5, ID_ADD_SPEED},
        {"weapon, ammo -5", [](auto f, auto id) { return f->SetPlayerWeapon(id, 22, -5); }, SlotAmmo, 0, ID_SET_WEAPON},
        {"weapon, ammo 70000", [](auto f, auto id) { return f->SetPlayerWeapon(id, 22, 70000); }, SlotAmmo, 50000, ID_SET_WEAPON},
        {"weapon 278 has no slot", [](auto f, auto id) { return f->SetPlayerWeapon(id, 278, 10); }, SlotAmmo, 50000, 0},
        {"weapon given twice adds", [](auto f, auto id) { return f->SetPlayerWeapon(id, 22, 30) + f->GivePlayerWeapon(id, 22, 30) - 1; }, SlotAmmo, 60, ID_SET_WEAPON},
        {"melee given holds 1", [](auto f, auto id) { return f->GivePlayerWeapon(id, 5, 500); }, [](auto f, auto id) { return f->GetPlayerAmmoAtSlot(id, 1); }, 1, ID_SET_WEAPON},
        {"slot selected", [](auto f, auto id) { return f->SetPlayerWeaponSlot(id, 5); }, [](auto f, auto id) { return f->GetPlayerWeapon(id); }, 22, ID_SET_WEAPON_SLOT},
        {"slot 10 ignored", [](auto f, auto id) { return f->SetPlayerWeaponSlot(id, 10); }, [](auto f, auto id) { return f->GetPlayerWeaponSlot(id); }, 5, 0},
        {"weapon removed", [](auto f, auto id) { return f->RemovePlayerWeapon(id, 22); }, SlotWeapon, 0, ID_REMOVE_WEAPON},
        {"all weapons removed", [](auto f, auto id) { return f->RemoveAllWeapons(id); }, [](auto f, auto id) { return f->GetPlayerAmmoAtSlot(id, 1); }, 0, ID_REMOVE_ALL_WEAPONS},
        {"camera held", [](auto f, auto id) { return f->SetPlayerCameraView(id, 0, 0, 0, 1, 1, 1); }, [](auto f, auto id) { return f->IsPlayerCameraHeld(id); }, 1, ID_SET_CAMERA_VIEW},
        {"camera released", [](auto f, auto id) { return f->ReleasePlayerCamera(id); }, [](auto f, auto id) { return f->IsPlayerCameraHeld(id); }, 0, ID_RELEASE_CAMERA},
        {"option 2 off", [](auto f, auto id) { return f->SetPlayerOptionFlag2(id, 0); }, [](auto f, auto id) { return f->GetPlayerOptionFlag2(id); }, 0, ID_PLAYER_OPTIONS},
        {"option 256 inverted", [](auto f, auto id) { return f->SetPlayerOptionFlag256(id, 1); }, [](auto f, auto id) { return f->GetPlayerOptionFlag256(id); }, 1, 0},
        {"option 128 on", [](auto f, auto id) { return f->SetPlayerOptionFlag128(id, 1); }, [](auto f, auto id) { return f->GetPlayerOptionFlag128(id); }, 1, ID_PLAYER_OPTIONS},
        {"option 128 off", [](auto f, auto id) { return f->SetPlayerOptionFlag128(id, 0); }, [](auto f, auto id) { return f->GetPlayerOptionFlag128(id); }, 0, ID_PLAYER_OPTIONS},
        {"world below 1", [](auto f, auto id) { return f->SetPlayerWorld(id, 0); }, [](auto f, auto id) { return f->GetPlayerWorld(id); }, 1, 0},
        {"secondary world", [](auto f, auto id) { return f->SetPlayerSecondaryWorld(id, 65537); }, [](auto f, auto id) { return f->GetPlayerSecondaryWorld(id); }, 1, 0},
        {"administrator", [](auto f, auto id) { return f->SetPlayerAdmin(id, 1); }, [](auto f, auto id) { return f->IsPlayerAdmin(id); }, 1, 0},
    };

    ServerFunctionTable* pFunctions = Functions();
    const int32_t nId = IdOf(client);
    for (const SEntryCase& c : cases)
    {
        // Several rows in a row expect the same message, health for instance, so an old one left
        // in the list would satisfy the wait for the next.
        client.Clear();
        // A result of 1 does not mean the value was taken: weapon 278 and slot 10 return 1 as well
        // and change nothing. The read-back below is what tells them apart.
        EXPECT_EQ(c.setter(pFunctions, nId), 1) << c.szName;
        // No frame runs between the setter and the getter, so the server's own state must change
        // within the call and not when the client answers.
        EXPECT_DOUBLE_EQ(c.getter(pFunctions, nId), c.fExpected) << c.szName;
        // Rows with 0 check only the result and the read-back.
        if (c.nMessage != 0)
        {
            // An expectation, not an assertion, so one missing message fails its own row and the
            // remaining rows still run.
            EXPECT_TRUE(RunUntil([&] { return client.Find(c.nMessage) != nullptr; })) << c.szName;
        }
    }
}

TEST_F(PlayerEntriesTest, MessagePayloadsCarryTheClampedValues)
{
    CPlayerClient& client = JoinedClient("Subject");
    ServerFunctionTable* f = Functions();
    const int32_t nId = IdOf(client);
    client.Clear();
    // All four calls are made before any frame runs, and the wait then looks for each message by
    // its id, so their order does not matter here.
    f->SetPlayerAlpha(nId, -5, 60000);
    f->SetPlayerWeapon(nId, 22, -5);
    f->SetPlayerHealth(nId, 300.0f);
    f->SetPlayerPosition(nId, 5000.0f, -9000.0f, 10.0f);
    ASSERT_TRUE(RunUntil([&] {
        return client.Find(ID_PLAYER_ALPHA) && client.Find(ID_SET_WEAPON) && client.Find(ID_SET_HEALTH) && client.Find(ID_SET_POSITION);
    }));
    // Alpha -5 is sent as 0. The second argument, 60000, is 0xC350 and travels as two bytes with
    // the high one first.
    EXPECT_EQ(client.Find(ID_PLAYER_ALPHA)->payload, (std::vector<u8>{static_cast<u8>(nId), 0, 0xC3, 0x50}));
    const std::vector<u8>& weapon = client.Find(ID_SET_WEAPON)->payload;
    // The size is asserted because the lines below index into the payload and would read past the
    // end of a shorter one.
    ASSERT_EQ(weapon.size(), 8u);
    EXPECT_EQ(weapon[4], 22);
    EXPECT_EQ(weapon[5], 0);
    EXPECT_EQ(weapon[6], 0); // ammunition 0, not 65531
    // Four bytes come before the value, and 44 is 300 with only its low byte kept, the same number
    // the getter reports.
    EXPECT_EQ(client.Find(ID_SET_HEALTH)->payload[4], 44);
    const std::vector<u8>& position = client.Find(ID_SET_POSITION)->payload; // z, y, x
    // The limits differ by axis: y is held at -1950 and x at 1550.
    EXPECT_EQ(GetF32(position, 4), -1950.0f);
    EXPECT_EQ(GetF32(position, 8), 1550.0f);
}

TEST_F(PlayerEntriesTest, IdsThatNameNoPlayerGiveTheFailureResults)
{
    CPlayerClient& client = JoinedClient("Present");
    ServerFunctionTable* f = Functions();
    // Only one client has joined, so 50 is as empty as the ids -1 and 100, and all three must give
    // the same results.
    for (int32_t nId : {-1, 100, 50})
    {
        SCOPED_TRACE(nId);
        // Both outputs start with leftover content, so the checks below prove that a failing entry
        // overwrites them and does not leave old data to the caller.
        char szBuffer[8] = "stale";
        float fX = 9.0f;
        EXPECT_EQ(f->IsPlayerAdmin(nId), 0);
        EXPECT_EQ(f->SetPlayerAdmin(nId, 1), 0);
        EXPECT_EQ(f->GetPlayerIP(nId, szBuffer, sizeof(szBuffer)), 0);
        EXPECT_STREQ(szBuffer, "");
        // Kick and ban return 1 even when nobody has the id, unlike most entries here, so a plugin
        // cannot use their result to find out whether a player was there.
        EXPECT_EQ(f->KickPlayer(nId), 1);
        EXPECT_EQ(f->BanPlayer(nId), 1);
        EXPECT_EQ(f->IsPlayerConnected(nId), 0);
        EXPECT_EQ(f->GetPlayerKey(nId), 0u);
        // No real colour can be mistaken for this value, because SetPlayerColour keeps only the
        // low 24 bits: 0xAB123456 reads back as 0x123456.
        EXPECT_EQ(f->GetPlayerColour(nId), 0xFFFFFFFFu);
        // Failure is -1 here, which keeps it apart from a ping of 0.
        EXPECT_EQ(f->GetPlayerPing(nId), -1);
        EXPECT_EQ(f->GetPlayerClientRate(nId), 0.0);
        EXPECT_EQ(f->SetPlayerHealth(nId, 5.0f), 0);
        EXPECT_EQ(f->GetPlayerHealth(nId), 0.0f);
        // Coordinates the caller does not want may be passed as null. The one asked for is set to
        // 0 on failure.
        EXPECT_EQ(f->GetPlayerPosition(nId, &fX, nullptr, nullptr), 0);
        EXPECT_EQ(fX, 0.0f);
        EXPECT_EQ(f->SetPlayerOptionFlag1(nId, 0), 0);
        EXPECT_EQ(f->GetPlayerOptionFlag256(nId), 0);
        EXPECT_EQ(f->GetPlayerSpectateTarget(nId), 0);
        // The target is a real player, so the 0 comes from the watcher's id alone.
        EXPECT_EQ(f->SetPlayerSpectateTarget(nId, IdOf(client)), 0);
        EXPECT_EQ(f->SendPlayerAction(nId, 1, 2), 0);
        EXPECT_EQ(f->GetPlayerWeaponAtSlot(nId, 0), 0);
        EXPECT_EQ(f->SetPlayerName(nId, "Renamed"), 0);
        EXPECT_EQ(f->GetPlayerName(nId, szBuffer, sizeof(szBuffer)), 0);
        EXPECT_STREQ(szBuffer, "");
    }
    // With a valid player the slot is checked too: 10 and -1 both lie outside the range and read
    // as 0.
    EXPECT_EQ(f->GetPlayerWeaponAtSlot(IdOf(client), 10), 0);
    EXPECT_EQ(f->GetPlayerWeaponAtSlot(IdOf(client), -1), 0);
    EXPECT_EQ(f->GetPlayerIDFromName("Present"), IdOf(client));
    // The lookup respects case, although a rename to a name that differs from another player's
    // only in case is refused.
    EXPECT_EQ(f->GetPlayerIDFromName("PRESENT"), -1);
    // Five bytes hold four characters and the closing NUL, so the name is cut to fit and the entry
    // still returns 1.
    char szName[5];
    EXPECT_EQ(f->GetPlayerName(IdOf(client), szName, sizeof(szName)), 1);
    EXPECT_STREQ(szName, "Pres");
    // Sixteen bytes are enough for the longest dotted IPv4 address, 15 characters and the NUL.
    char szAddress[16];
    EXPECT_EQ(f->GetPlayerIP(IdOf(client), szAddress, sizeof(szAddress)), 1);
    EXPECT_STREQ(szAddress, "127.0.0.1");
    EXPECT_FALSE(client.IsClosed());
}

TEST_F(PlayerEntriesTest, KickEntryLogsAndSpectateEntryFollowsWorlds)
{
    CPlayerClient& watcher = JoinedClient("Watcher");
    CPlayerClient& target = JoinedClient("Target");
    ServerFunctionTable* f = Functions();
    const int32_t nWatcher = IdOf(watcher);
    const int32_t nTarget = IdOf(target);

    EXPECT_EQ(f->SetPlayerSpectateTarget(nWatcher, nTarget), 1);
    EXPECT_EQ(f->GetPlayerSpectateTarget(nWatcher), nTarget);
    // Slot 33 of the recorder is the spectate event, and its argument 1 is the target.
    EXPECT_EQ(m_pRecorder->args[33][1], nTarget);
    // Another world means none: the target is cleared, the event says -1.
    f->SetPlayerWorld(nWatcher, 7);
    // The call succeeds although no target results, so only the getter and the event show that the
    // worlds differ.
    EXPECT_EQ(f->SetPlayerSpectateTarget(nWatcher, nTarget), 1);
    EXPECT_EQ(f->GetPlayerSpectateTarget(nWatcher), -1);
    EXPECT_EQ(m_pRecorder->args[33][1], -1);
    EXPECT_TRUE(RunUntil([&] { return watcher.Count(ID_SPECTATE_TARGET) == 2; }));

    EXPECT_EQ(f->KickPlayer(nTarget), 1);
    // The client learns of the kick only through frames that carry the traffic, hence the wait
    // before its closed state is true.
    EXPECT_TRUE(RunUntil([&] { return target.IsClosed(); }));
    EXPECT_TRUE(LogHas("Kicking player 'Target' at ID " + std::to_string(nTarget) + " through scripts.\n"));
    EXPECT_EQ(f->IsPlayerConnected(nTarget), 0);
}

// Moving a seated player, or sending it to class selection, takes it out of
// its vehicle with the exit event first. A plugin that kicks the player in
// that event ends the entry there: nothing more is done with the freed player
// (the sanitizers catch a use after free) and nothing more is sent to it.
TEST_F(PlayerEntriesTest, PlayerKickedInTheExitEventStopsTheEntry)
{
    struct SCase
    {
        const char* szName;
        std::function<int32_t(ServerFunctionTable*, int32_t)> entry;
        u32 nMessage; // what the entry would send after the exit
    };
    const SCase cases[] = {
        {"position", [](ServerFunctionTable* f, int32_t id) { return f->SetPlayerPosition(id, 20.0f, 0.0f, 3.0f); }, ID_SET_POSITION},
        {"class selection", [](ServerFunctionTable* f, int32_t id) { return f->ForcePlayerClassSelection(id); }, ID_FORCE_CLASS_SELECT},
    };
    // The hook below captures nothing, so it gets the victim's id through a static, which a lambda
    // may use without a capture.
    static i32 s_nVictim;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CPlayerClient& client = SpawnedClient(std::string("Driver") + c.szName[0]);
        ReportAt(client, 0.0f, 0.0f, 3.0f);
        // The vehicle is created in the player's own world. An id of 0 means that creation failed.
        const i32 nVehicle = g_pServer->GetVehiclePool()->New(130, PlayerOf(client)->GetWorld(), 2.0f, 0.0f, 3.0f, 0.0f, 1, 1);
        ASSERT_NE(nVehicle, 0);
        SeatAsDriver(client, nVehicle, 2.0f, 0.0f, 3.0f);
        // The count at the end must cover only what the entry itself sends, so messages from
        // spawning and seating are dropped first.
        client.Clear();
        s_nVictim = IdOf(client);
        // The recorder keeps counting across both cases, so the check below compares with this
        // starting value.
        const i32 nExits = m_pRecorder->calls[15];
        // Slot 15 is the exit event. The kick runs inside the entry, while the entry is still
        // working on that player.
        m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
            if (nSlot == 15)
                pControl->functions->KickPlayer(s_nVictim);
        };
        EXPECT_EQ(c.entry(Functions(), s_nVictim), 1);
        // Removed before any more frames run, so that a later event cannot kick whoever holds that
        // id.
        m_pRecorder->pfnHook = nullptr;
        // Exactly one exit event: the kick made inside it does not raise a second one for the same
        // seat.
        EXPECT_EQ(m_pRecorder->calls[15], nExits + 1);
        EXPECT_EQ(Functions()->IsPlayerConnected(s_nVictim), 0);
        // 255 stands for an empty seat, so the kicked driver is no longer listed in the vehicle.
        EXPECT_EQ(Functions()->GetVehicleOccupant(nVehicle, 0), 255);
        ASSERT_TRUE(RunUntil([&] { return client.IsClosed(); }));
        // Counted only after the close has been seen, which gives a message sent before it time to
        // arrive.
        EXPECT_EQ(client.Count(c.nMessage), 0u);
    }
}

// A world change releases the spectators left behind; a plugin that kicks
// the player in one of their spectate events ends the change there.
TEST_F(PlayerEntriesTest, PlayerKickedInASpectatorsEventStopsTheWorldChange)
{
    CPlayerClient& watcher = JoinedClient("Watcher");
    CPlayerClient& target = JoinedClient("Target");
    ServerFunctionTable* f = Functions();
    static i32 s_nVictim;
    s_nVictim = IdOf(target);
    ASSERT_EQ(f->SetPlayerSpectateTarget(IdOf(watcher), s_nVictim), 1);
    // Installed after the watcher has its target, because setting a target raises slot 33 too and
    // would kick the victim before the world change is tested.
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == 33)
            pControl->functions->KickPlayer(s_nVictim);
    };
    EXPECT_EQ(f->SetPlayerWorld(s_nVictim, 7), 1);
    m_pRecorder->pfnHook = nullptr;
    EXPECT_EQ(f->IsPlayerConnected(s_nVictim), 0);
    // The watcher must end up without a target even though the player it followed vanished in the
    // middle of its own release.
    EXPECT_EQ(f->GetPlayerSpectateTarget(IdOf(watcher)), -1);
    EXPECT_TRUE(RunUntil([&] { return target.IsClosed(); }));
}

// The vehicle a player stands on is the contact of its last on-foot report,
// only while that vehicle exists.
TEST_F(PlayerEntriesTest, StandingOnAVehicleEndsWithTheVehicle)
{
    CPlayerClient& client = SpawnedClient("Roof");
    const i32 nVehicle = g_pServer->GetVehiclePool()->New(130, PlayerOf(client)->GetWorld(), 10.0f, 10.0f, 10.0f, 0.0f, 1, 1);
    ASSERT_NE(nVehicle, 0);
    // The report places the player at (0, 0, 1), well away from the vehicle at (10, 10, 10), so it
    // is the contact id and not the distance that decides the result.
    OnFootSyncRecord record = OnFootAt(0.0f, 0.0f, 1.0f);
    record.nContactId = static_cast<u16>(nVehicle);
    // Slot 12 counts the player's updates. Taking the count before sending lets the wait tell when
    // the server has handled a new report.
    const i32 nUpdates = m_pRecorder->calls[12];
    SendOnFoot(client, record);
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[12] > nUpdates; }));
    EXPECT_EQ(Functions()->GetPlayerStandingOnVehicle(IdOf(client)), nVehicle);
    ASSERT_TRUE(g_pServer->GetVehiclePool()->Delete(nVehicle));
    // No new report arrives after the deletion, so the last one still names the vehicle and the
    // getter has to find out for itself that it is gone.
    EXPECT_EQ(Functions()->GetPlayerStandingOnVehicle(IdOf(client)), -1);
}
