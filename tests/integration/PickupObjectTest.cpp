// Pickups and objects through real clients and the recorder plugin on the
// fake clock: streaming, collection with its effects and timer, timed moves
// and rotations, shot and bump reports, and the pools at their limits.
#include "SyncFixture.h"

#include "entities/CObjectPool.h"
#include "entities/CPickupPool.h"

#include <limits>

namespace
{
// Slots index the recorder's arrays: calls holds how often an event has run, args its last
// arguments, and results the answer a plugin gives to it, where 0 for a pick attempt refuses the
// collection.
constexpr i32 SLOT_PICK_ATTEMPT = 16;
constexpr i32 SLOT_PICKED_UP = 17;
constexpr i32 SLOT_OBJECT_SHOT = 22;
constexpr i32 SLOT_OBJECT_BUMP = 23;
// Raised for creation and destruction alike. The tests read its arguments as entity type (2
// object, 3 pickup), id, and 1 for a destruction.
constexpr i32 SLOT_POOL_CHANGE = 29;

// High byte first, whatever the byte order of the host: 1240 (0x04D8) becomes 04 D8.
void PutU16(std::vector<u8>& out, u16 n)
{
    out.push_back(static_cast<u8>(n >> 8));
    out.push_back(static_cast<u8>(n));
}

// Sends the bit pattern of the float, not its numeric value. The memcpy reads those bits without
// breaking the aliasing rules, which a pointer cast would do.
void PutF32(std::vector<u8>& out, f32 f)
{
    u32 n = 0;
    std::memcpy(&n, &f, sizeof(n));
    PutU32(out, n);
}

// A vec3 block as the clients read it: z, y, x.
void PutVec3(std::vector<u8>& out, f32 x, f32 y, f32 z)
{
    PutF32(out, z);
    PutF32(out, y);
    PutF32(out, x);
}

// The 1.0 is the w of the identity rotation, so w comes first on the wire and the three zeros
// follow.
void PutIdentityQuat(std::vector<u8>& out)
{
    PutF32(out, 1.0f);
    PutF32(out, 0.0f);
    PutF32(out, 0.0f);
    PutF32(out, 0.0f);
}

// A claim holds nothing but the 32-bit key. The client sends no position, so the distance is
// judged from the position it reported before.
std::vector<u8> Claim(u32 nKey)
{
    std::vector<u8> out;
    PutU32(out, nKey);
    return out;
}

// Leaving nWeapon out gives the two-byte form, which is a whole bump report but one byte too short
// for a shot report. Id 5 with weapon 24 gives 00 05 18.
std::vector<u8> ObjectReport(u16 nId, int nWeapon = -1)
{
    std::vector<u8> out;
    PutU16(out, nId);
    if (nWeapon >= 0)
        out.push_back(static_cast<u8>(nWeapon));
    return out;
}
} // namespace

// Joins three views of one event: F() acts as a plugin would, Pickup() and Object() look at the
// server's own entities, and the clients show what was sent. The inherited recorder counts the
// events between them.
class PickupObjectTest : public SyncTest
{
protected:
    ServerFunctionTable* F() { return g_pServerFunctions; }
    // Null once the slot is free, so the tests follow the pointer only while the pickup exists. It
    // is fetched anew each time, as a collection, a refresh or a deletion changes what the slot
    // holds.
    CPickup* Pickup(i32 nId) { return g_pServer->GetPickupPool()->Get(static_cast<u32>(nId)); }
    CObject* Object(i32 nId) { return g_pServer->GetObjectPool()->Get(static_cast<u32>(nId)); }

    // A spawned player reported standing at the origin.
    CPlayerClient& PlayerAtOrigin(const std::string& strName)
    {
        CPlayerClient& client = SpawnedClient(strName);
        ReportAt(client, 0.0f, 0.0f, 0.0f);
        return client;
    }

    // Claims a pickup and waits until the claim has been handled: the
    // attempt event, or a few frames for a claim that must be ignored.
    bool ClaimAndWait(CPlayerClient& client, u32 nKey)
    {
        // Read before sending, so that only an attempt caused by this claim can raise the count
        // above it.
        const i32 nAttempts = m_pRecorder->calls[SLOT_PICK_ATTEMPT];
        client.Send(ID_PICKUP_CLAIM, Claim(nKey));
        // True means only that the attempt event ran, and a refused attempt gives true as well. An
        // ignored claim uses up the whole wait and gives false.
        return RunUntil([&] { return m_pRecorder->calls[SLOT_PICK_ATTEMPT] > nAttempts; }, 200);
    }
};

// Each claim goes through ClaimAndWait, which separates ignored claims from attempts. The count of
// picked-up events then separates attempts from collections.
TEST_F(PickupObjectTest, PickupStreamsInWithItsKeyAndIsCollectedWithinTenUnits)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    const i32 nEvents = m_pRecorder->calls[SLOT_POOL_CHANGE];
    // The arguments are model, world, quantity, position, alpha and the automatic flag. The point
    // (1, 2, 2) is sqrt(1 + 4 + 4) = 3 units from the player.
    const i32 nNear = F()->CreatePickup(1240, 0, 25, 1.0f, 2.0f, 2.0f, 200, 0);
    ASSERT_EQ(nNear, 0);
    EXPECT_EQ(m_pRecorder->calls[SLOT_POOL_CHANGE], nEvents + 1);
    EXPECT_EQ(m_pRecorder->args[SLOT_POOL_CHANGE][0], 3);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_CREATE) != nullptr; }));
    std::vector<u8> expected;
    // A key is the serial shifted left by 11 bits plus the slot: serial 1 in slot 0 gives 0x800.
    PutU32(expected, 0x800);
    PutU16(expected, 1240);
    PutU32(expected, 25);
    PutVec3(expected, 1.0f, 2.0f, 2.0f);
    expected.push_back(200);
    EXPECT_EQ(alpha.Find(ID_PICKUP_CREATE)->payload, expected);
    EXPECT_EQ(F()->IsPickupStreamedForPlayer(nNear, IdOf(alpha)), 1);

    // At 3 units: collected; exactly 10 units: collected; 10.0005: not.
    EXPECT_TRUE(ClaimAndWait(alpha, 0x800));
    EXPECT_TRUE(RunUntil([&] { return m_pRecorder->calls[SLOT_PICKED_UP] == 1; }));
    EXPECT_EQ(m_pRecorder->args[SLOT_PICKED_UP][0], nNear);
    EXPECT_EQ(m_pRecorder->args[SLOT_PICKED_UP][1], IdOf(alpha));

    // The limit is inclusive, so this pickup at exactly 10 units must still be collected, while
    // the next one, half a thousandth further out, must not.
    const i32 nEdge = F()->CreatePickup(1240, 0, 1, 10.0f, 0.0f, 0.0f, 255, 0);
    const i32 nBeyond = F()->CreatePickup(1240, 0, 1, 0.0f, 10.0005f, 0.0f, 255, 0);
    EXPECT_TRUE(ClaimAndWait(alpha, Pickup(nEdge)->GetKey()));
    EXPECT_TRUE(RunUntil([&] { return m_pRecorder->calls[SLOT_PICKED_UP] == 2; }));
    EXPECT_FALSE(ClaimAndWait(alpha, Pickup(nBeyond)->GetKey()));

    // A refusal: no picked-up event.
    m_pRecorder->results[SLOT_PICK_ATTEMPT] = 0;
    // The attempt event runs before the refusal takes effect, so this is true. The frames that
    // follow give a wrong picked-up event time to show.
    EXPECT_TRUE(ClaimAndWait(alpha, 0x800));
    Settle(10);
    // Accept again, or the claims below would fail to collect because of the refusal and prove
    // nothing about their keys.
    m_pRecorder->results[SLOT_PICK_ATTEMPT] = 1;
    EXPECT_EQ(m_pRecorder->calls[SLOT_PICKED_UP], 2);

    // Not claimable: a wrong key, a slot above 1999, a pickup the client was
    // never shown (another world).
    const i32 nHidden = F()->CreatePickup(1240, 7, 1, 1.0f, 0.0f, 0.0f, 255, 0);
    EXPECT_EQ(F()->IsPickupStreamedForPlayer(nHidden, IdOf(alpha)), 0);
    // Serial 2 in slot 0: the slot is in use, but its pickup still has serial 1.
    EXPECT_FALSE(ClaimAndWait(alpha, 0x1000));
    // The low 11 bits can name slots up to 2047 while the pool ends at 1999, so slot 2040 has to
    // be refused before any lookup.
    EXPECT_FALSE(ClaimAndWait(alpha, 0x8000 | 2040));
    EXPECT_FALSE(ClaimAndWait(alpha, Pickup(nHidden)->GetKey()));
    // A short claim is dropped.
    alpha.Send(ID_PICKUP_CLAIM, {0x00, 0x08});
    // Two bytes cannot hold the four-byte key. Nothing can be waited for here, so a fixed number
    // of frames has to pass before the count is checked.
    Settle(10);
    EXPECT_EQ(m_pRecorder->calls[SLOT_PICKED_UP], 2);
}

// With a timer set, a collection gives the pickup a new key and hides it with alpha 0. The timer
// later sends the real alpha again, under that same new key.
TEST_F(PickupObjectTest, TimedPickupHidesUnderANewKeyAndShowsAgainOnce)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    const i32 nId = F()->CreatePickup(1240, 0, 1, 1.0f, 0.0f, 0.0f, 255, 0);
    EXPECT_EQ(F()->SetPickupAutoTimer(nId, 1000), 1);
    EXPECT_EQ(F()->GetPickupAutoTimer(nId), 1000);
    // Kept because the collection replaces it. The client may still send this key until it has
    // learned the new one.
    const u32 nOldKey = Pickup(nId)->GetKey();
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_CREATE) != nullptr; }));
    alpha.Clear();

    EXPECT_TRUE(ClaimAndWait(alpha, nOldKey));
    const u32 nNewKey = Pickup(nId)->GetKey();
    // The slot stays and the serial goes from 1 to 2, so slot 0 now has key 0x1000.
    EXPECT_EQ(nNewKey, (2u << 11) | static_cast<u32>(nId));
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_ALPHA) != nullptr; }));
    std::vector<u32> ids = alpha.Ids();
    // Keeps only the pickup messages, in the order they arrived, since other traffic may lie
    // between them.
    ids.erase(std::remove_if(ids.begin(), ids.end(), [](u32 n) { return n < ID_PICKUP_CREATE || n > ID_PICKUP_REFRESH; }), ids.end());
    // The refresh must come first: the alpha message already names the pickup by its new key,
    // which the client learns from the refresh.
    EXPECT_EQ(ids, (std::vector<u32>{ID_PICKUP_REFRESH, ID_PICKUP_ALPHA}));
    EXPECT_EQ(GetU32(alpha.Find(ID_PICKUP_REFRESH)->payload, 0), nNewKey);
    std::vector<u8> hidden;
    PutU32(hidden, nNewKey);
    hidden.push_back(0);
    EXPECT_EQ(alpha.Find(ID_PICKUP_ALPHA)->payload, hidden);

    // The old key is ignored.
    EXPECT_FALSE(ClaimAndWait(alpha, nOldKey));

    // Not before the delay has passed; then once.
    m_Server.AdvanceTime(1000);
    Settle(10);
    EXPECT_EQ(alpha.Count(ID_PICKUP_ALPHA), 1u);
    m_Server.AdvanceTime(1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_PICKUP_ALPHA) == 2; }));
    // Index 1 is the second alpha message, the first being the hide. It restores the alpha given
    // at creation.
    EXPECT_EQ(alpha.Find(ID_PICKUP_ALPHA, 1)->payload.back(), 255);
    // Several times the delay, so a timer that repeated would be caught by the count below.
    m_Server.AdvanceTime(5000);
    Settle(20);
    EXPECT_EQ(alpha.Count(ID_PICKUP_ALPHA), 2u);

    // Entry 308 with a negative delay switches the timer off.
    EXPECT_EQ(F()->SetPickupAutoTimer(nId, -5), 1);
    EXPECT_EQ(F()->GetPickupAutoTimer(nId), 0);
}

// Sets the clock just short of 2^32 and runs a re-show and a move across the wrap. Comparing plain
// tick values would end both at once or never, so only differences between ticks can give these
// results.
TEST_F(PickupObjectTest, TimersRunAcrossTheWrapOfTheTick)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    // The clock 500 ms before the wrap: a re-show due at tick 0 and a move
    // that ends past 2^32.
    m_Server.AdvanceTime(0u - TestServer::Now() - 500u);
    Settle(2);
    const i32 nPickup = F()->CreatePickup(1240, 0, 1, 1.0f, 0.0f, 0.0f, 255, 0);
    // Collected at 2^32 - 500, the pickup is due at tick 0. That due time is a valid one and must
    // not be taken for a timer that is off.
    F()->SetPickupAutoTimer(nPickup, 500);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_CREATE) != nullptr; }));
    EXPECT_TRUE(ClaimAndWait(alpha, Pickup(nPickup)->GetKey()));
    const i32 nObject = F()->CreateObject(1337, 0, 0.0f, 0.0f, 0.0f, 255);
    ASSERT_EQ(F()->MoveObjectTo(nObject, 10.0f, 0.0f, 0.0f, 1000), 1);

    m_Server.AdvanceTime(500);
    Settle(5);
    // At tick 0 exactly 500 ms have passed, which equals the delay but does not exceed it, so the
    // re-show is still to come.
    EXPECT_TRUE(Pickup(nPickup)->IsReshowPending());
    float x = 0.0f;
    F()->GetObjectPosition(nObject, &x, nullptr, nullptr);
    // 500 of 1000 ms are over, half of the way from 0 to 10, although the start tick is now far
    // above the current one.
    EXPECT_FLOAT_EQ(x, 5.0f);

    m_Server.AdvanceTime(500);
    Settle(5);
    EXPECT_FALSE(Pickup(nPickup)->IsReshowPending());
    EXPECT_EQ(Pickup(nPickup)->GetAlpha(), 255);
    EXPECT_FALSE(Object(nObject)->IsMoving());
    F()->GetObjectPosition(nObject, &x, nullptr, nullptr);
    // Compared exactly, because a finished move takes the target itself and not an interpolated
    // value near it.
    EXPECT_EQ(x, 10.0f);
}

// Runs one automatic pickup per case and checks the weapon in the player's slot as well as the
// message to the client. A model without an effect then shows that events and timer do not depend
// on one.
TEST_F(PickupObjectTest, AutomaticWeaponPickupsGiveTheirWeapon)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    CPlayer* pAlpha = PlayerOf(alpha);
    // The quantity goes in; the weapon and ammunition are what the player must hold afterwards.
    struct SCase
    {
        u32 nModel;
        i32 nQuantity;
        u8 nWeapon;
        // 16 bits are enough, as the cap of 50000 lies below 65535. The quantity of 70000 would
        // not fit, which is why it is an i32.
        u16 nAmmo;
    };
    // A set weapon always has 1 round; a given one the quantity, at most 50000.
    const SCase cases[] = {{259, 70, 1, 1}, {276, 70000, 27, 50000}, {280, 30, 26, 30}};
    for (const SCase& c : cases)
    {
        const i32 nId = F()->CreatePickup(static_cast<i32>(c.nModel), 0, c.nQuantity, 1.0f, 0.0f, 0.0f, 255, 1);
        ASSERT_GE(nId, 0);
        // A claim for a pickup the player has not been shown is ignored, so streaming has to be
        // complete before the claim.
        ASSERT_TRUE(RunUntil([&] { return F()->IsPickupStreamedForPlayer(nId, IdOf(alpha)) == 1; }));
        // Drops the weapon message of the case before, which would otherwise satisfy the wait
        // below.
        alpha.Clear();
        EXPECT_TRUE(ClaimAndWait(alpha, Pickup(nId)->GetKey()));
        // The slot follows from the expected weapon, so a wrong weapon shows up as a mismatch in
        // that slot.
        const i32 nSlot = GetPlayerWeaponSlot(c.nWeapon);
        EXPECT_EQ(pAlpha->GetWeaponAtSlot(static_cast<u32>(nSlot)), c.nWeapon) << c.nModel;
        EXPECT_EQ(pAlpha->GetAmmoAtSlot(static_cast<u32>(nSlot)), c.nAmmo) << c.nModel;
        EXPECT_TRUE(RunUntil([&] { return alpha.Find(ID_SET_WEAPON) != nullptr; })) << c.nModel;
        F()->DeletePickup(nId);
    }

    // A model without an effect: both events, nothing sent, the timer still runs.
    const i32 nPlain = F()->CreatePickup(300, 0, 5, 1.0f, 0.0f, 0.0f, 255, 1);
    F()->SetPickupAutoTimer(nPlain, 100);
    ASSERT_TRUE(RunUntil([&] { return F()->IsPickupStreamedForPlayer(nPlain, IdOf(alpha)) == 1; }));
    alpha.Clear();
    const i32 nPicked = m_pRecorder->calls[SLOT_PICKED_UP];
    EXPECT_TRUE(ClaimAndWait(alpha, Pickup(nPlain)->GetKey()));
    // The hide message is sent by the timer step, so its arrival proves that the step ran without
    // an effect to apply.
    EXPECT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_ALPHA) != nullptr; }));
    EXPECT_EQ(m_pRecorder->calls[SLOT_PICKED_UP], nPicked + 1);
    EXPECT_EQ(alpha.Count(ID_SET_WEAPON), 0u);
}

// Each case starts from the values the one before has left: the first health pickup fills the
// player up, so the second finds nothing to raise.
TEST_F(PickupObjectTest, AutomaticMoneyHealthAndArmourPickupsRaiseThePlayersValues)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    CPlayer* pAlpha = PlayerOf(alpha);
    // 16 below 2^32, so adding 100 wraps to 84.
    pAlpha->SetMoney(0xFFFFFFF0u, false);
    // 90 + 30 stops at 100, and likewise the armour below with 80 + 30.
    pAlpha->SetHealth(90, false);
    pAlpha->SetArmour(80, false);
    // bSent tells a change that is announced from a collection that leaves the value as it was.
    struct SCase
    {
        u32 nModel;
        u32 nMessage;
        bool bSent;
        u32 nValue; // the value afterwards, as the last field of the message
    };
    // Money wraps in 32 bits; health and armour stop at 100, and a full
    // value sends nothing, yet the pickup is still collected.
    const SCase cases[] = {{337, ID_SET_MONEY, true, 84},
                           {366, ID_SET_HEALTH, true, 100},
                           {366, ID_SET_HEALTH, false, 100},
                           {368, ID_SET_ARMOUR, true, 100}};
    for (const SCase& c : cases)
    {
        // Money uses a quantity of 100, the others 30, enough to pass the limit of 100 from the
        // starting values.
        const i32 nId = F()->CreatePickup(static_cast<i32>(c.nModel), 0, c.nModel == 337 ? 100 : 30, 1.0f, 0.0f, 0.0f,
                                          255, 1);
        ASSERT_GE(nId, 0);
        ASSERT_TRUE(RunUntil([&] { return F()->IsPickupStreamedForPlayer(nId, IdOf(alpha)) == 1; }));
        alpha.Clear();
        const i32 nPicked = m_pRecorder->calls[SLOT_PICKED_UP];
        EXPECT_TRUE(ClaimAndWait(alpha, Pickup(nId)->GetKey())) << c.nModel;
        // Checked for the full value too: having nothing to raise does not refuse the pickup.
        EXPECT_EQ(m_pRecorder->calls[SLOT_PICKED_UP], nPicked + 1) << c.nModel;
        const u32 nValue = c.nModel == 337 ? pAlpha->GetMoney() : c.nModel == 366 ? pAlpha->GetHealth() : pAlpha->GetArmour();
        EXPECT_EQ(nValue, c.nValue) << c.nModel;
        if (c.bSent)
        {
            ASSERT_TRUE(RunUntil([&] { return alpha.Find(c.nMessage) != nullptr; })) << c.nModel;
            const std::vector<u8>& payload = alpha.Find(c.nMessage)->payload;
            // Money is a 32-bit field at the start of its message; health and armour are the last
            // byte of theirs.
            const u32 nSent = c.nModel == 337 ? GetU32(payload, 0) : payload.back();
            EXPECT_EQ(nSent, c.nValue) << c.nModel;
        }
        else
        {
            // Nothing is expected here, so a message sent by mistake needs some frames to arrive
            // before it is counted.
            Settle(10);
        }
        EXPECT_EQ(alpha.Count(c.nMessage), c.bSent ? 1u : 0u) << c.nModel;
        F()->DeletePickup(nId);
    }
}

// Two players 500 units apart make the order visible: streaming is brought up to date first, and
// the position then goes to those who have the pickup afterwards.
TEST_F(PickupObjectTest, PickupMovesReachThePlayersThatHaveItAfterTheMove)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    CPlayerClient& beta = SpawnedClient("Beta");
    ReportAt(beta, 500.0f, 0.0f, 0.0f);
    const i32 nId = F()->CreatePickup(1240, 0, 1, 1.0f, 0.0f, 0.0f, 255, 0);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_CREATE) != nullptr; }));
    const u32 nKey = Pickup(nId)->GetKey();

    // Near the origin: alpha gets 217 with x, y and z in that order.
    alpha.Clear();
    EXPECT_EQ(F()->SetPickupPosition(nId, 2.0f, 3.0f, 4.0f), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_POSITION) != nullptr; }));
    std::vector<u8> moved;
    PutU32(moved, nKey);
    // Written one by one because PutVec3 would put z first, the order of the create message.
    PutF32(moved, 2.0f);
    PutF32(moved, 3.0f);
    PutF32(moved, 4.0f);
    EXPECT_EQ(alpha.Find(ID_PICKUP_POSITION)->payload, moved);

    // Next to beta: alpha loses it without a 217, beta gets 214 and then 217.
    alpha.Clear();
    beta.Clear();
    // One unit from beta and 499 from alpha, so a single call takes it from one player and gives
    // it to the other.
    F()->SetPickupPosition(nId, 499.0f, 0.0f, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PICKUP_POSITION) && alpha.Find(ID_PICKUP_DESTROY); }));
    std::vector<u32> ids = beta.Ids();
    ids.erase(std::remove_if(ids.begin(), ids.end(), [](u32 n) { return n < ID_PICKUP_CREATE || n > ID_PICKUP_REFRESH; }), ids.end());
    EXPECT_EQ(ids, (std::vector<u32>{ID_PICKUP_CREATE, ID_PICKUP_POSITION}));
    // Alpha had lost the pickup before the position went out, so a destroy message is all it gets.
    EXPECT_EQ(alpha.Count(ID_PICKUP_POSITION), 0u);

    // The same world again sends and streams nothing; the same alpha still sends 216.
    beta.Clear();
    // Setting the world it already has still counts as success.
    EXPECT_EQ(F()->SetPickupWorld(nId, 0), 1);
    // The repeated alpha also gives the test something to wait for, as the world call before it
    // sends nothing.
    EXPECT_EQ(F()->SetPickupAlpha(nId, 255), 1);
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PICKUP_ALPHA) != nullptr; }));
    EXPECT_EQ(beta.Count(ID_PICKUP_DESTROY) + beta.Count(ID_PICKUP_CREATE), 0u);
}

// The hook deletes the pickup from within its own attempt event. The deletion has to wait, because
// the claim being handled still uses the pickup.
TEST_F(PickupObjectTest, PluginDeletingThePickupInsideItsEventFreesItAfterTheClaim)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    const i32 nId = F()->CreatePickup(1240, 0, 1, 1.0f, 0.0f, 0.0f, 255, 0);
    F()->SetPickupAutoTimer(nId, 1000);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_CREATE) != nullptr; }));
    // The hook is a plain function pointer, so its lambda can capture nothing and has to leave the
    // result in a static. It starts at -1 to tell a hook that never ran from a deletion that
    // returned 0.
    static i32 s_nDeleteResult;
    s_nDeleteResult = -1;
    // Carries the id itself in the pointer's bits; it points to nothing and must not be followed.
    m_pRecorder->user = reinterpret_cast<void*>(static_cast<intptr_t>(nId));
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == SLOT_PICK_ATTEMPT)
            s_nDeleteResult = pControl->functions->DeletePickup(static_cast<int32_t>(reinterpret_cast<intptr_t>(pControl->user)));
    };
    alpha.Clear();
    EXPECT_TRUE(ClaimAndWait(alpha, Pickup(nId)->GetKey()));
    m_pRecorder->pfnHook = nullptr;
    // Locked during the event: 0, and gone once the claim has been handled;
    // the picked-up event still ran, the timer step did not.
    EXPECT_EQ(s_nDeleteResult, 0);
    // Although the call returned 0, the request was kept and carried out at the end of the claim.
    EXPECT_EQ(g_pServer->GetPickupPool()->Get(static_cast<u32>(nId)), nullptr);
    EXPECT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_DESTROY) != nullptr; }));
    // A refresh is the first message of the timer step, so its absence shows that the step was
    // skipped.
    EXPECT_EQ(alpha.Count(ID_PICKUP_REFRESH), 0u);
}

// Follows the key of slot 0 through a reuse and a refresh, then fills both pools to their last
// slot and checks how calls fail beyond it.
TEST_F(PickupObjectTest, FullPoolsRefuseWithoutAnEventAndKeysFollowTheSerial)
{
    const i32 nFirst = F()->CreatePickup(1240, 0, 1, 0.0f, 0.0f, 0.0f, 255, 0);
    EXPECT_EQ(nFirst, 0);
    EXPECT_EQ(Pickup(0)->GetKey(), 0x800u);
    EXPECT_EQ(F()->DeletePickup(0), 1);
    EXPECT_EQ(F()->CreatePickup(1240, 0, 1, 0.0f, 0.0f, 0.0f, 255, 0), 0);
    // The slot is used again but the serial moves on to 2, so a claim with the deleted pickup's
    // key cannot hit the new one.
    EXPECT_EQ(Pickup(0)->GetKey(), 0x1000u);
    EXPECT_EQ(F()->RefreshPickup(0), 1);
    // A refresh moves the serial on as well: 3 << 11 is 0x1800.
    EXPECT_EQ(Pickup(0)->GetKey(), 0x1800u);

    // Starts at 1 because slot 0 is taken. Ids are expected in ascending order without gaps, up to
    // 1999.
    for (i32 i = 1; i < 2000; ++i)
        ASSERT_EQ(F()->CreatePickup(1240, 0, 1, static_cast<f32>(i), 0.0f, 0.0f, 255, 0), i);
    for (i32 i = 0; i < 3000; ++i)
        ASSERT_EQ(F()->CreateObject(1337, 0, static_cast<f32>(i), 0.0f, 0.0f, 255), i);
    // Taken with both pools full, so an event from either refused creation would show.
    const i32 nEvents = m_pRecorder->calls[SLOT_POOL_CHANGE];
    EXPECT_EQ(F()->CreatePickup(1240, 0, 1, 0.0f, 0.0f, 0.0f, 255, 0), -1);
    EXPECT_EQ(F()->CreateObject(1337, 0, 0.0f, 0.0f, 0.0f, 255), -1);
    EXPECT_EQ(m_pRecorder->calls[SLOT_POOL_CHANGE], nEvents);

    // Ids past the ranges name nothing.
    float x = 7.0f;
    // Getters that return a value answer -1 for an unknown id; setters, deletions and position
    // getters answer 0.
    EXPECT_EQ(F()->GetPickupWorld(2000), -1);
    EXPECT_EQ(F()->GetPickupAutoTimer(2000), -1);
    EXPECT_EQ(F()->SetPickupAlpha(2000, 1), 0);
    EXPECT_EQ(F()->GetPickupPosition(2000, &x, nullptr, nullptr), 0);
    EXPECT_EQ(F()->DeletePickup(-1), 0);
    EXPECT_EQ(F()->GetObjectWorld(3000), -1);
    EXPECT_EQ(F()->MoveObjectTo(3000, 1.0f, 1.0f, 1.0f, 10), 0);
    EXPECT_EQ(F()->GetObjectPosition(3000, &x, nullptr, nullptr), 0);
    EXPECT_EQ(F()->DeleteObject(3000), 0);
    // Failed position getters must leave the caller's variable alone, hence the starting value of
    // 7.
    EXPECT_EQ(x, 7.0f);
}

// The hook calls back into the server during every destruction. While the server stops, creations
// must fail and the entity whose event is running must not be found.
TEST_F(PickupObjectTest, ShutdownWithBothPoolsFullCreatesNothingFromItsEvents)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    // The remainder keeps all x within 0 to 39, close enough for the player to be shown every
    // entity.
    for (i32 i = 0; i < 2000; ++i)
        ASSERT_EQ(F()->CreatePickup(1240, 0, 1, static_cast<f32>(i % 40), 0.0f, 0.0f, 255, 0), i);
    for (i32 i = 0; i < 3000; ++i)
        ASSERT_EQ(F()->CreateObject(1337, 0, static_cast<f32>(i % 40), 0.0f, 0.0f, 255), i);
    // Both pools must be streamed in completely, so that the shutdown has to deal with the largest
    // possible streamed state.
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_OBJECT_CREATE) == 3000 && alpha.Count(ID_PICKUP_CREATE) == 2000; }));

    // Each destruction event tries to create a replacement and to reach the
    // entity being destroyed.
    static i32 s_nCreated;
    static i32 s_nFound;
    s_nCreated = 0;
    s_nFound = 0;
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        // Creation events are left out, so a creation that succeeded could not set off further
        // ones without end.
        if (nSlot != SLOT_POOL_CHANGE || pControl->args[SLOT_POOL_CHANGE][2] != 1)
            return;
        const i32 nType = pControl->args[SLOT_POOL_CHANGE][0];
        const i32 nId = pControl->args[SLOT_POOL_CHANGE][1];
        ServerFunctionTable* f = pControl->functions;
        // Adds the comparison as 0 or 1: creations return an id from 0 upwards, or -1 on failure.
        s_nCreated += f->CreatePickup(1240, 0, 1, 0.0f, 0.0f, 0.0f, 255, 0) >= 0;
        s_nCreated += f->CreateObject(1337, 0, 0.0f, 0.0f, 0.0f, 255) >= 0;
        // A world of -1 means the id names nothing, so anything else counts as found.
        s_nFound += nType == 3 ? f->GetPickupWorld(nId) != -1 : f->GetObjectWorld(nId) != -1;
    };
    const i32 nEvents = m_pRecorder->calls[SLOT_POOL_CHANGE];
    m_Clients.clear();
    m_Server.Stop();
    m_pRecorder->pfnHook = nullptr;
    // 2000 pickups and 3000 objects give one destruction event each. A replacement would add
    // events of its own and break the sum.
    EXPECT_EQ(m_pRecorder->calls[SLOT_POOL_CHANGE], nEvents + 5000);
    EXPECT_EQ(s_nCreated, 0);
    EXPECT_EQ(s_nFound, 0);
}

// Takes one object through rest, mid-move, arrival and an immediate move, and compares what a
// player who saw the start receives with what a later one receives.
TEST_F(PickupObjectTest, ObjectStreamsInAtRestAndInMidMove)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    const i32 nId = F()->CreateObject(1337, 0, 0.0f, 0.0f, 0.0f, 200);
    ASSERT_EQ(nId, 0);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_CREATE) != nullptr; }));
    std::vector<u8> rest;
    PutU16(rest, 0);
    PutU16(rest, 1337);
    rest.push_back(200);
    PutVec3(rest, 0.0f, 0.0f, 0.0f);
    PutIdentityQuat(rest);
    rest.push_back(0);
    // This last byte is 1 for an object in a timed move, and the time left and the target then
    // follow it.
    rest.push_back(0);
    EXPECT_EQ(alpha.Find(ID_OBJECT_CREATE)->payload, rest);

    // A timed move: 211 once, with its 16-bit duration and both ends.
    alpha.Clear();
    ASSERT_EQ(F()->MoveObjectTo(nId, 10.0f, 0.0f, 0.0f, 1000), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_MOVE_TO) != nullptr; }));
    std::vector<u8> move;
    PutU16(move, 0);
    PutU16(move, 1000);
    PutVec3(move, 0.0f, 0.0f, 0.0f);
    PutVec3(move, 10.0f, 0.0f, 0.0f);
    EXPECT_EQ(alpha.Find(ID_OBJECT_MOVE_TO)->payload, move);

    // Halfway: a newly spawned player gets the current position, the time
    // left and the target.
    m_Server.AdvanceTime(500);
    Settle(3);
    float x = 0.0f;
    EXPECT_EQ(F()->GetObjectPosition(nId, &x, nullptr, nullptr), 1);
    EXPECT_FLOAT_EQ(x, 5.0f);
    CPlayerClient& beta = SpawnedClient("Beta");
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_OBJECT_CREATE) != nullptr; }));
    std::vector<u8> moving;
    PutU16(moving, 0);
    PutU16(moving, 1337);
    moving.push_back(200);
    PutVec3(moving, 5.0f, 0.0f, 0.0f);
    PutIdentityQuat(moving);
    moving.push_back(0);
    moving.push_back(1);
    // 1000 - 500 ms are left. The field has 32 bits here, while the move message carries its
    // duration in 16.
    PutU32(moving, 500);
    PutVec3(moving, 10.0f, 0.0f, 0.0f);
    EXPECT_EQ(beta.Find(ID_OBJECT_CREATE)->payload, moving);

    // At the end: exactly the target, and the move is over; nothing is sent.
    alpha.Clear();
    m_Server.AdvanceTime(500);
    Settle(3);
    EXPECT_FALSE(Object(nId)->IsMoving());
    F()->GetObjectPosition(nId, &x, nullptr, nullptr);
    EXPECT_EQ(x, 10.0f);
    // The move message already gave the client the duration and both ends, so the arrival needs no
    // message.
    EXPECT_EQ(alpha.Count(ID_OBJECT_MOVE_TO) + alpha.Count(ID_OBJECT_POSITION), 0u);

    // No time moves at once (213, not 211); the target is clamped.
    alpha.Clear();
    EXPECT_EQ(F()->MoveObjectTo(nId, 1600.0f, 0.0f, 0.0f, -1), 1);
    // The target lies far beyond the player's range, so the object may be streamed out instead of
    // being sent a new position. Either message shows that the move was handled.
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_POSITION) != nullptr || alpha.Find(ID_OBJECT_DESTROY) != nullptr; }));
    EXPECT_EQ(alpha.Count(ID_OBJECT_MOVE_TO), 0u);
    F()->GetObjectPosition(nId, &x, nullptr, nullptr);
    // 1600 is outside the limit for moves and is cut to 1550.
    EXPECT_EQ(x, 1550.0f);
}

// Covers three rules of objects: durations are cut to 16 bits on the server as well as on the
// wire, relative moves add to the pending target, and report flags are sent only when they change.
TEST_F(PickupObjectTest, MotionsLongerThanTheWireFieldAreCappedAndRotationsAnnouncedOnce)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    const i32 nId = F()->CreateObject(1337, 0, 0.0f, 0.0f, 0.0f, 255);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_CREATE) != nullptr; }));
    alpha.Clear();
    F()->MoveObjectTo(nId, 100.0f, 0.0f, 0.0f, 70000);
    F()->RotateObjectTo(nId, 0.0f, 0.0f, 1.0f, 0.0f, 70000);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_MOVE_TO) && alpha.Find(ID_OBJECT_ROTATE_TO); }));
    // Bytes 2 and 3 hold the duration, after the 16-bit id. 70000 is capped to 65535 (FF FF);
    // plain truncation would have left 4464.
    EXPECT_EQ(alpha.Find(ID_OBJECT_MOVE_TO)->payload[2], 0xFF);
    EXPECT_EQ(alpha.Find(ID_OBJECT_MOVE_TO)->payload[3], 0xFF);
    EXPECT_EQ(alpha.Find(ID_OBJECT_ROTATE_TO)->payload[2], 0xFF);
    EXPECT_EQ(alpha.Find(ID_OBJECT_ROTATE_TO)->payload[3], 0xFF);
    // Exactly the capped duration. If the server still counted to 70000, both motions would be
    // unfinished here and clients and server would disagree.
    m_Server.AdvanceTime(65535);
    Settle(3);
    EXPECT_FALSE(Object(nId)->IsMoving());
    EXPECT_FALSE(Object(nId)->IsRotating());
    float x = 0.0f, z = 0.0f;
    F()->GetObjectRotation(nId, nullptr, nullptr, &z, nullptr);
    F()->GetObjectPosition(nId, &x, nullptr, nullptr);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(z, 1.0f);
    EXPECT_EQ(alpha.Count(ID_OBJECT_MOVE_TO), 1u);
    EXPECT_EQ(alpha.Count(ID_OBJECT_ROTATE_TO), 1u);

    // Deltas accumulate onto an unfinished move.
    F()->SetObjectPosition(nId, 0.0f, 0.0f, 0.0f);
    F()->MoveObjectBy(nId, 1.0f, 0.0f, 0.0f, 1000);
    m_Server.AdvanceTime(500);
    Settle(2);
    // Given halfway, at x = 0.5. The delta is added to the pending target 1 and not to the current
    // position, so the end is 2 and not 1.5.
    F()->MoveObjectBy(nId, 1.0f, 0.0f, 0.0f, 1000);
    m_Server.AdvanceTime(1000);
    Settle(2);
    F()->GetObjectPosition(nId, &x, nullptr, nullptr);
    EXPECT_EQ(x, 2.0f);

    // Report flags: 209 only on change, the other bit kept.
    alpha.Clear();
    F()->SetObjectBumpReportEnabled(nId, 1);
    F()->SetObjectShotReportEnabled(nId, 1);
    // The repeat changes nothing and must send nothing, which is why two messages are expected
    // from three calls.
    F()->SetObjectShotReportEnabled(nId, 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Count(ID_OBJECT_REPORT_FLAGS) == 2; }));
    Settle(5);
    EXPECT_EQ(alpha.Count(ID_OBJECT_REPORT_FLAGS), 2u);
    // The second message has both bits set (3), so enabling shot reports kept the bump bit.
    EXPECT_EQ(alpha.Find(ID_OBJECT_REPORT_FLAGS, 1)->payload, (std::vector<u8>{0, static_cast<u8>(nId), 3}));
    EXPECT_EQ(F()->IsObjectBumpReportEnabled(nId), 1);
    EXPECT_EQ(F()->IsObjectShotReportEnabled(nId), 1);
}

// Sends four reports that must be dropped, then one good shot and one good bump, and checks that
// just the good ones reach the recorder.
TEST_F(PickupObjectTest, ShotsAndBumpsReachThePluginsOnlyFromPlayersThatHaveTheObject)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    const i32 nNear = F()->CreateObject(1337, 0, 5.0f, 0.0f, 0.0f, 255);
    const i32 nFar = F()->CreateObject(1337, 0, 1000.0f, 0.0f, 0.0f, 255);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_CREATE) != nullptr; }));
    EXPECT_EQ(F()->IsObjectStreamedForPlayer(nFar, IdOf(alpha)), 0);
    // Enabled so that its shot can be dropped only because the player does not have the object.
    // The near object is never enabled, and its shot still counts.
    F()->SetObjectShotReportEnabled(nFar, 1);

    alpha.Send(ID_OBJECT_SHOT, ObjectReport(static_cast<u16>(nFar), 24));
    alpha.Send(ID_OBJECT_BUMP, ObjectReport(static_cast<u16>(nFar)));
    // Object ids end at 2999, so 3000 is the first one outside the pool.
    alpha.Send(ID_OBJECT_SHOT, ObjectReport(3000, 24));
    alpha.Send(ID_OBJECT_SHOT, ObjectReport(static_cast<u16>(nNear)));  // short
    alpha.Send(ID_OBJECT_SHOT, ObjectReport(static_cast<u16>(nNear), 31));
    alpha.Send(ID_OBJECT_BUMP, ObjectReport(static_cast<u16>(nNear)));
    // The bump is sent last; by the time it is seen, the reports before it have had their turn.
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[SLOT_OBJECT_BUMP] == 1; }));
    Settle(5);
    EXPECT_EQ(m_pRecorder->calls[SLOT_OBJECT_SHOT], 1);
    EXPECT_EQ(m_pRecorder->args[SLOT_OBJECT_SHOT][0], nNear);
    EXPECT_EQ(m_pRecorder->args[SLOT_OBJECT_SHOT][1], IdOf(alpha));
    EXPECT_EQ(m_pRecorder->args[SLOT_OBJECT_SHOT][2], 31);
    EXPECT_EQ(m_pRecorder->args[SLOT_OBJECT_BUMP][0], nNear);
}

// Takes one pickup and one object through the events that change what a player has: death,
// respawn, a change of world and deletion. Each step waits for both, as they must be streamed
// alike.
TEST_F(PickupObjectTest, DeathStreamsPickupsAndObjectsOutAndRespawnBringsThemBack)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    const i32 nPickup = F()->CreatePickup(1240, 0, 1, 5.0f, 0.0f, 0.0f, 255, 0);
    const i32 nObject = F()->CreateObject(1337, 0, 5.0f, 0.0f, 0.0f, 255);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_CREATE) && alpha.Find(ID_OBJECT_CREATE); }));

    alpha.Clear();
    alpha.Send(ID_DEATH, {0, 255, 0});
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_DESTROY) && alpha.Find(ID_OBJECT_DESTROY); }));
    // Asks the server's own record as well, which must agree with the destroy messages the client
    // got.
    EXPECT_EQ(F()->IsPickupStreamedForPlayer(nPickup, IdOf(alpha)), 0);
    EXPECT_EQ(F()->IsObjectStreamedForPlayer(nObject, IdOf(alpha)), 0);

    alpha.Clear();
    alpha.Send(ID_SPAWN_REQUEST, {});
    alpha.Send(ID_PLAYER_SPAWNED, {});
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_CREATE) && alpha.Find(ID_OBJECT_CREATE); }));
    // The respawn must not show the pickup twice.
    EXPECT_EQ(alpha.Count(ID_PICKUP_CREATE), 1u);

    // A world the player does not see streams both out at its next update;
    // world 0 brings them back.
    alpha.Clear();
    F()->SetPickupWorld(nPickup, 9);
    F()->SetObjectWorld(nObject, 9);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_DESTROY) && alpha.Find(ID_OBJECT_DESTROY); }));
    F()->SetPickupWorld(nPickup, 0);
    F()->SetObjectWorld(nObject, 0);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_CREATE) && alpha.Find(ID_OBJECT_CREATE); }));

    // Destruction streams out for the player that has it.
    alpha.Clear();
    EXPECT_EQ(F()->DeleteObject(nObject), 1);
    EXPECT_EQ(F()->DeletePickup(nPickup), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_PICKUP_DESTROY) && alpha.Find(ID_OBJECT_DESTROY); }));
}

// Two moving objects share one cell and fail the distance check, so an update has to pass over
// both and still come to an end. The player then walks into range of them.
TEST_F(PickupObjectTest, MovingObjectsOutOfRangeInOneCellKeepTheFramesGoing)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    // Both inside the query's square but beyond 240 units, in one cell,
    // both in timed moves.
    const i32 a = F()->CreateObject(1337, 0, 230.0f, 230.0f, 0.0f, 255);
    const i32 b = F()->CreateObject(1337, 0, 235.0f, 235.0f, 0.0f, 255);
    // One minute is far more than the test lets pass, so both are still moving at every check.
    F()->MoveObjectTo(a, 231.0f, 231.0f, 0.0f, 60000);
    F()->MoveObjectTo(b, 236.0f, 236.0f, 0.0f, 60000);
    m_Server.AdvanceTime(10);
    Settle(2);
    g_pServer->GetStreamer()->UpdatePlayer(PlayerOf(alpha));
    RunStreamerRound();
    EXPECT_EQ(F()->IsObjectStreamedForPlayer(a, IdOf(alpha)), 0);
    EXPECT_EQ(F()->IsObjectStreamedForPlayer(b, IdOf(alpha)), 0);

    // Walking towards them streams them in, still moving.
    ReportAt(alpha, 100.0f, 100.0f, 0.0f);
    RunStreamerRound();
    EXPECT_EQ(F()->IsObjectStreamedForPlayer(a, IdOf(alpha)), 1);
    EXPECT_EQ(F()->IsObjectStreamedForPlayer(b, IdOf(alpha)), 1);
}

// While a player stands on an object, its record holds an offset from that object. The server
// stores the sum as the position but relays the record as it came.
TEST_F(PickupObjectTest, StandingOnAnObjectStoresTheOffsetAndNamesTheObject)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    CPlayerClient& beta = PlayerAtOrigin("Beta");
    const i32 nId = F()->CreateObject(1337, 0, 10.0f, 10.0f, 10.0f, 255);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_CREATE) != nullptr; }));
    EXPECT_EQ(F()->GetPlayerStandingOnObject(IdOf(alpha)), -1);

    OnFootSyncRecord record = OnFootAt(0.0f, 0.0f, 1.0f);
    // Object ids are shifted by 1001 in the contact field, so object 0 is sent as 1001.
    record.nContactId = static_cast<u16>(nId + 1001);
    beta.Clear();
    // Read before sending; the rise of this count shows that the record has been handled and the
    // position can be checked.
    const i32 nCalls = m_pRecorder->calls[12];
    SendOnFoot(alpha, record);
    ASSERT_TRUE(RunUntil([&] { return m_pRecorder->calls[12] > nCalls; }));
    const CVector& v = *PlayerOf(alpha)->GetPositionPtr();
    EXPECT_EQ(v.x, 10.0f);
    EXPECT_EQ(v.y, 10.0f);
    // The object's z of 10 plus the offset of 1.
    EXPECT_EQ(v.z, 11.0f);
    EXPECT_EQ(F()->GetPlayerStandingOnObject(IdOf(alpha)), nId);
    // The relay carries the offset.
    ASSERT_TRUE(RunUntil([&] { return beta.Find(ID_PLAYER_ONFOOT_SYNC) != nullptr; }));
    EXPECT_EQ(beta.Find(ID_PLAYER_ONFOOT_SYNC)->payload, RelayPayload(IdOf(alpha), record));

    // A contact naming no object is no contact.
    F()->DeleteObject(nId);
    EXPECT_EQ(F()->GetPlayerStandingOnObject(IdOf(alpha)), -1);
    // An id without a player gives the same -1 as a player without a contact.
    EXPECT_EQ(F()->GetPlayerStandingOnObject(100), -1);
}

// Updates the player's streaming from within the destruction event, then creates another object
// under the same id and checks that it is shown.
TEST_F(PickupObjectTest, DyingObjectIsNeverStreamedAgainSoItsIdStreamsInForTheNextObject)
{
    CPlayerClient& alpha = PlayerAtOrigin("Alpha");
    const i32 nId = F()->CreateObject(1337, 0, 5.0f, 0.0f, 0.0f, 255);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_CREATE) != nullptr; }));

    // The destruction event brings the player up to date while the object
    // still holds its slot: it must not stream the dying object in again.
    static CPlayer* s_pPlayer;
    s_pPlayer = PlayerOf(alpha);
    m_pRecorder->pfnHook = [](RecorderControl* pControl, int32_t nSlot) {
        if (nSlot == SLOT_POOL_CHANGE && pControl->args[SLOT_POOL_CHANGE][0] == 2 && pControl->args[SLOT_POOL_CHANGE][2] == 1)
            g_pServer->GetStreamer()->UpdatePlayer(s_pPlayer);
    };
    EXPECT_EQ(F()->DeleteObject(nId), 1);
    m_pRecorder->pfnHook = nullptr;
    // Asks the streamer directly, since the object itself is gone and only a mark left for its id
    // could still answer true.
    EXPECT_EQ(g_pServer->GetStreamer()->IsObjectStreamedFor(IdOf(alpha), static_cast<u32>(nId)), false);

    alpha.Clear();
    // The freed id must be given out again. A mark left from the old object would make the new one
    // look already shown, and no create message would go out.
    ASSERT_EQ(F()->CreateObject(1338, 0, 5.0f, 0.0f, 0.0f, 255), nId);
    EXPECT_EQ(F()->IsObjectStreamedForPlayer(nId, IdOf(alpha)), 1);
    ASSERT_TRUE(RunUntil([&] { return alpha.Find(ID_OBJECT_CREATE) != nullptr; }));
    // Byte 3 is the low half of the model after the 16-bit id: 1338 is 0x053A, while the old 1337
    // would end in 0x39.
    EXPECT_EQ(alpha.Find(ID_OBJECT_CREATE)->payload[3], 0x3A); // model 1338
}

// Object creation replaces each coordinate that is not finite with 0 and keeps the rest, even far
// outside the map. Pickups go through the clamp in addition.
TEST_F(PickupObjectTest, ObjectCreationKeepsFinitePositionsAndZeroesTheOthers)
{
    const f32 fNaN = std::numeric_limits<f32>::quiet_NaN();
    const f32 fInf = std::numeric_limits<f32>::infinity();
    const i32 nId = F()->CreateObject(1337, 0, fNaN, 5000.0f, -fInf, 255);
    // x and z start at 1, so the zeros below must come from the call.
    float x = 1.0f, y = 0.0f, z = 1.0f;
    EXPECT_EQ(F()->GetObjectPosition(nId, &x, &y, &z), 1);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 5000.0f);
    EXPECT_EQ(z, 0.0f);
    // Pickups are clamped like every other position.
    const i32 nPickup = F()->CreatePickup(1240, 0, 1, fNaN, 5000.0f, 0.0f, 255, 0);
    EXPECT_EQ(F()->GetPickupPosition(nPickup, &x, &y, nullptr), 1);
    EXPECT_EQ(x, 0.0f);
    // The same 5000 that the object kept is cut to 1950 for the pickup.
    EXPECT_EQ(y, 1950.0f);
}
