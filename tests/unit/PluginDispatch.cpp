// Event dispatch: every locking kind and result rule, with two recording
// plugins and test entities that the first plugin deletes from inside its
// callback.
#include "PluginFixture.h"

#include "refcounter.h"

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// An entity that counts its destruction.
class CTestEntity : public IRefCounter
{
public:
    // The counter lives outside the entity, so a test can still read it once the entity has been
    // destroyed.
    explicit CTestEntity(int* pnDestroyed) : m_pnDestroyed(pnDestroyed) {}
    ~CTestEntity() override { ++*m_pnDestroyed; }

private:
    int* m_pnDestroyed;
};

enum ETarget
{
    NONE,
    PLAYER, // the event's player (victim, spectator, sender)
    OTHER,  // its vehicle, pickup or object
    OUTER,  // the killer or spectate target
};

// One entity of a case with its destruction counter.
struct SEntity
{
    int nDestroyed = 0;
    // The entity points back at this struct's own counter, so an SEntity must stay where it was
    // built. The struct has no destructor that frees the entity: either the dispatch destroys it
    // or the test deletes it.
    CTestEntity* p = new CTestEntity(&nDestroyed);
};

struct SWorld
{
    SEntity player, other, outer;
    // NONE gives null here, whereas Of falls through to the outer entity for it, so Of may only be
    // asked for the three real targets.
    CTestEntity* Get(ETarget e) { return e == PLAYER ? player.p : e == OTHER ? other.p : e == OUTER ? outer.p : nullptr; }
    SEntity& Of(ETarget e) { return e == PLAYER ? player : e == OTHER ? other : outer; }
};

// The hook is a plain function pointer without captures, so the current case reaches it through
// these statics. The test sets them anew before each raise.
SWorld* s_pWorld;
ETarget s_eDeleteInFirst;
int s_nOuterDestroyedDuringSecond;

// The first plugin deletes the case's target inside the event.
void DeleteInFirstPlugin(RecorderControl* pControl, int32_t nSlot)
{
    // Both plugins share this hook and are told apart by id. Plugin 0 asks for the deletion in the
    // middle of the dispatch, which is the moment the locking rules have to survive.
    if (pControl->pluginId == 0 && s_eDeleteInFirst != NONE && nSlot != 27)
        s_pWorld->Get(s_eDeleteInFirst)->RequestDelete();
    if (pControl->pluginId == 1)
        s_nOuterDestroyedDuringSecond = s_pWorld->outer.nDestroyed;
}

// The rows fill this struct by position, so the field order matters and trailing fields left out
// take the defaults below. A row ending in NONE, 0, false, false, 0, 0 means that nothing is
// deleted, the first plugin returns 0, the second is not called and the result is 0.
struct SCase
{
    const char* szName;
    // Index of the event in the recorder's results, calls, args and text arrays.
    int nSlot;
    std::function<i32(CPluginManager&, SWorld&)> fnRaise;
    ETarget eDelete = NONE;           // what the first plugin deletes
    int nFirstResult = 1;             // what the first plugin returns
    bool bCallerLocksPlayer = false;  // the caller holds a lock on the player
    bool bPlayerPendingBefore = false; // the player is pending deletion before the dispatch
    int nSecondCalls = 1;             // whether the second plugin hears the event
    i32 nResult = 1;                  // the combined result (void events: 1)
    std::vector<int> anSecondArgs = {};  // the arguments the second plugin received
    int nOuterDestroyedDuringSecond = 0;
};
} // namespace

TEST_F(PluginHostTest, EveryLockingKindAndResultRule)
{
    // Two copies of one library give two separate control records. Loading the same name twice
    // would share a single record and mix up the call counts.
    AddPlugin("recorder", "first");
    AddPlugin("recorder", "second");
    m_pManager->LoadPlugins("first second");
    RecorderControl* pFirst = Recorder(0);
    RecorderControl* pSecond = Recorder(1);
    ASSERT_TRUE(pFirst && pSecond && pFirst != pSecond);
    // Both get the hook: the first needs it to delete, the second to record the state of the outer
    // entity.
    pFirst->pfnHook = DeleteInFirstPlugin;
    pSecond->pfnHook = DeleteInFirstPlugin;

    using M = CPluginManager;
    using W = SWorld;
    // Wraps a raise that returns nothing so that it fits fnRaise. It yields 1, which matches the
    // default nResult, so void rows need not state a result.
    auto Void = [](auto fn) { return [fn](M& m, W& w) { fn(m, w); return 1; }; };

    // The rows are grouped by locking kind. In the exit group the caller's lock decides the
    // outcome: with it, a deleted player is only pending and the second plugin still hears {3, 7};
    // without it, the player is destroyed inside the first callback and the loop stops. Result
    // rules show in the first zero: server initialise stops there and returns 0, while a login
    // attempt still calls the second plugin and then returns 0.
    const SCase aCases[] = {
        // none
        {"initialise: first zero stops", 1, [](M& m, W&) { return m.OnServerInitialise(); }, NONE, 0, false, false, 0, 0},
        {"initialise: all accept", 1, [](M& m, W&) { return m.OnServerInitialise(); }, NONE, 1, false, false, 1, 1},
        {"login: all, second still called", 28, [](M& m, W&) { return m.OnLoginAttempt("nick", "pw", "1.2.3.4"); }, NONE, 0, false, false, 1, 0},
        {"plugin command: always 1", 27, [](M& m, W&) { return m.OnPluginCommand(5, "cmd"); }, NONE, 0, false, false, 1, 1, {5}},
        {"pool change: ignored", 29, Void([](M& m, W&) { m.OnEntityPoolChange(1, 7, 1); }), NONE, 0, false, false, 1, 1, {1, 7, 1}},
        // single
        {"spawn request: all", 9, [](M& m, W& w) { return m.RaisePlayerRequestSpawn(w.player.p, 3); }, NONE, 0, false, false, 1, 0, {3}},
        {"update: deleted player stops, destroyed", 12, Void([](M& m, W& w) { m.RaisePlayerUpdate(w.player.p, 3, 2); }), PLAYER, 1, false, false, 0},
        {"update: deleted player stops, caller's lock keeps it", 12, Void([](M& m, W& w) { m.RaisePlayerUpdate(w.player.p, 3, 2); }), PLAYER, 1, true, false, 0},
        {"chat: pending before, first still called", 24, [](M& m, W& w) { return m.RaisePlayerMessage(w.player.p, 3, "hi"); }, NONE, 1, true, true, 0, 1},
        {"class request: step passed, all", 8, [](M& m, W& w) { return m.RaisePlayerRequestClass(w.player.p, 3, -1); }, NONE, 0, false, false, 1, 0, {3, -1}},
        {"private message: sender only", 26, [](M& m, W& w) { return m.RaisePlayerPrivateMessage(w.player.p, 3, 4, "psst"); }, NONE, 1, false, false, 1, 1, {3, 4}},
        {"vehicle update: deleted vehicle stops", 19, Void([](M& m, W& w) { m.RaiseVehicleUpdate(w.other.p, 7, 4); }), OTHER, 1, false, false, 0},
        // never-stop
        {"disconnect: inside destruction, nothing stops", 5, Void([](M& m, W& w) { m.RaisePlayerDisconnect(w.player.p, 3, 2); }), NONE, 1, false, true, 1, 1, {3, 2}},
        // pair
        {"enter: deleted vehicle stops", 14, Void([](M& m, W& w) { m.RaisePlayerEnterVehicle(w.player.p, 3, w.other.p, 7, 1); }), OTHER, 1, false, false, 0},
        {"enter: deleted player stops", 14, Void([](M& m, W& w) { m.RaisePlayerEnterVehicle(w.player.p, 3, w.other.p, 7, 1); }), PLAYER, 1, false, false, 0},
        {"enter request: all", 13, [](M& m, W& w) { return m.RaisePlayerRequestEnterVehicle(w.player.p, 3, w.other.p, 7, 2); }, NONE, 0, false, false, 1, 0, {3, 7, 2}},
        {"pick attempt: deleted pickup stops", 16, [](M& m, W& w) { return m.RaisePickupPickAttempt(w.other.p, 11, w.player.p, 3); }, OTHER, 0, false, false, 0, 0},
        {"picked up: pickup id first", 17, Void([](M& m, W& w) { m.RaisePickupPickedUp(w.other.p, 11, w.player.p, 3); }), NONE, 1, false, false, 1, 1, {11, 3}},
        // exit pair
        {"exit: pending player does not stop", 15, Void([](M& m, W& w) { m.RaisePlayerExitVehicle(w.player.p, 3, w.other.p, 7); }), PLAYER, 1, true, false, 1, 1, {3, 7}},
        {"exit: destroyed player stops", 15, Void([](M& m, W& w) { m.RaisePlayerExitVehicle(w.player.p, 3, w.other.p, 7); }), PLAYER, 1, false, false, 0},
        {"exit: deleted vehicle stops", 15, Void([](M& m, W& w) { m.RaisePlayerExitVehicle(w.player.p, 3, w.other.p, 7); }), OTHER, 1, true, false, 0},
        // outer
        {"death: deleted killer still heard, destroyed after", 11, Void([](M& m, W& w) { m.RaisePlayerDeath(w.player.p, 3, w.outer.p, 5, 9, 2); }), OUTER, 1, false, false, 1, 1, {3, 5, 9, 2}},
        {"death: no killer gives 255", 11, Void([](M& m, W& w) { m.RaisePlayerDeath(w.player.p, 3, nullptr, 5, 9, 2); }), NONE, 1, false, false, 1, 1, {3, 255, 9, 2}},
        {"death: deleted victim stops", 11, Void([](M& m, W& w) { m.RaisePlayerDeath(w.player.p, 3, w.outer.p, 5, 9, 2); }), PLAYER, 1, false, false, 0},
        {"shot: deleted object stops", 22, Void([](M& m, W& w) { m.RaiseObjectShot(w.other.p, 40, w.outer.p, 3, 26); }), OTHER, 1, false, false, 0},
        {"bump: deleted player waits for the loop", 23, Void([](M& m, W& w) { m.RaiseObjectBump(w.other.p, 40, w.outer.p, 3); }), OUTER, 1, false, false, 1, 1, {40, 3}},
        {"spectate: no target gives -1", 33, Void([](M& m, W& w) { m.RaisePlayerSpectate(w.player.p, 3, nullptr, 8); }), NONE, 1, false, false, 1, 1, {3, -1}},
        // whole
        {"name change: deleted player still heard", 36, Void([](M& m, W& w) { m.RaisePlayerNameChange(w.player.p, 3, "old", "new"); }), PLAYER, 1, false, false, 1, 1, {3}},
        {"client data: deleted player still heard", 34, Void([](M& m, W& w) { m.RaisePlayerClientData(w.player.p, 3, "data"); }), PLAYER, 1, false, false, 1, 1, {3}},
    };

    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Each case gets three fresh entities, so locks, flags and counters cannot carry over from
        // the row before.
        SWorld world;
        s_pWorld = &world;
        s_eDeleteInFirst = c.eDelete;
        // -1 stands for a second plugin that was not called, which the check for OUTER below would
        // report as a mismatch with 0.
        s_nOuterDestroyedDuringSecond = -1;
        pFirst->results[c.nSlot] = c.nFirstResult;
        pFirst->calls[c.nSlot] = 0;
        pSecond->calls[c.nSlot] = 0;
        // Several rows share a slot, such as the three death rows on 11. Without the clearing,
        // arguments from an earlier row could satisfy a later one.
        std::memset(pSecond->args[c.nSlot], 0, sizeof(pSecond->args[c.nSlot]));
        if (c.bCallerLocksPlayer)
            world.player.p->Lock();
        if (c.bPlayerPendingBefore)
        {
            // The flag is set by hand instead of through RequestDelete, so the entity is pending
            // before the raise but still exists.
            world.player.p->m_bDeletePending = 1;
            if (!c.bCallerLocksPlayer)
                world.player.p->m_bDeleted = 1; // inside its own destruction
        }

        EXPECT_EQ(c.fnRaise(*m_pManager, world), c.nResult);
        // The first plugin is expected to be called even when the player was pending beforehand,
        // as in the chat row: the stop is only seen after a callback.
        EXPECT_EQ(pFirst->calls[c.nSlot], 1);
        EXPECT_EQ(pSecond->calls[c.nSlot], c.nSecondCalls);
        // Rows without listed arguments skip this check, which covers those where the second
        // plugin is not called.
        for (size_t i = 0; i < c.anSecondArgs.size(); ++i)
            EXPECT_EQ(pSecond->args[c.nSlot][i], c.anSecondArgs[i]) << "argument " << i;
        if (c.eDelete == OUTER)
        {
            EXPECT_EQ(s_nOuterDestroyedDuringSecond, 0) << "the killer lives until the loop ends";
        }

        // The deleted entity is gone unless the caller still holds it; no
        // other entity is touched; no lock is left behind.
        for (ETarget e : {PLAYER, OTHER, OUTER})
        {
            // Only the player can be held by the caller, so only its destruction can be postponed
            // past the raise.
            const bool bHeld = e == PLAYER && c.bCallerLocksPlayer;
            const bool bInsideDestruction = e == PLAYER && c.bPlayerPendingBefore && !c.bCallerLocksPlayer;
            // For a row that deletes the player this gives 0 while the caller holds the lock and 1
            // otherwise. The two untouched entities expect 0.
            const int nExpected = (e == c.eDelete && !bHeld) ? 1 : 0;
            EXPECT_EQ(world.Of(e).nDestroyed, nExpected) << "entity " << e;
            // The pointer may only be followed while the counter is 0, since a destroyed entity
            // has left it dangling.
            if (world.Of(e).nDestroyed == 0)
            {
                EXPECT_EQ(world.Of(e).p->m_nLockCounter, bHeld ? 1 : 0) << "entity " << e;
                if (bHeld)
                {
                    world.Of(e).p->Unlock();
                    // Dropping the last lock destroys a pending player, giving 1 in the held
                    // update row. In the exit row that deletes the vehicle, the held player was
                    // not pending, so the count stays 0 and the entity is deleted below.
                    EXPECT_EQ(world.Of(e).nDestroyed, c.eDelete == e || c.bPlayerPendingBefore ? 1 : 0) << "the caller's release";
                }
                if (world.Of(e).nDestroyed == 0 && !bInsideDestruction)
                    delete world.Of(e).p;
                else if (bInsideDestruction)
                    delete world.Of(e).p; // the destructor that raised the event finishes
            }
        }
        pFirst->results[c.nSlot] = 1;
    }
    // No row uses slot 18, so its counters are not reset in the loop and cover all the raises of
    // this test.
    EXPECT_EQ(pFirst->calls[18] + pSecond->calls[18], 0) << "slot 18 is never raised";
}

TEST_F(PluginHostTest, NoPluginsAllowEverythingAndStillReleaseWholeLocks)
{
    int nDestroyed = 0;
    auto* pPlayer = new CTestEntity(&nDestroyed);
    EXPECT_EQ(m_pManager->OnServerInitialise(), 1);
    EXPECT_EQ(m_pManager->RaisePlayerRequestSpawn(pPlayer, 0), 1);
    EXPECT_EQ(m_pManager->RaisePlayerMessage(pPlayer, 0, "hello"), 1);
    EXPECT_EQ(m_pManager->OnLoginAttempt("a", "b", "1.2.3.4"), 1);
    // The calls above must have given back whatever locks they took, even though no callback ran
    // between locking and release.
    EXPECT_EQ(pPlayer->m_nLockCounter, 0);
    // A pending entity is destroyed by the whole lock's release even with no
    // plugin to call.
    pPlayer->Lock();
    pPlayer->RequestDelete();
    // The lock kept RequestDelete from destroying the player at once. Zeroing the counter
    // directly, instead of calling Unlock, leaves a pending but living entity, so that only the
    // lock taken and released by the name change can destroy it.
    pPlayer->m_nLockCounter = 0;
    m_pManager->RaisePlayerNameChange(pPlayer, 0, "a", "b");
    EXPECT_EQ(nDestroyed, 1);
}

TEST_F(PluginHostTest, NullSlotsAreSkippedAndServerEventsCarryTheirValues)
{
    AddPlugin("recorder", "first");
    AddPlugin("recorder", "second");
    m_pManager->LoadPlugins("first second");
    RecorderControl* pFirst = Recorder(0);
    RecorderControl* pSecond = Recorder(1);
    // Clears one entry of the first plugin's callback table after loading. The dispatch has to
    // pass over it and still reach the second plugin.
    pFirst->callbacks->OnServerFrame = nullptr;

    m_pManager->OnServerFrame(0.25f);
    EXPECT_EQ(pFirst->calls[3], 0);
    EXPECT_EQ(pSecond->calls[3], 1);
    EXPECT_FLOAT_EQ(pSecond->frameSeconds, 0.25f);

    static const char* const s_aszNames[10] = {"Streaming", "Vehicle proximity checks", "Processing players", "Processing vehicles",
                                               "Processing pickups", "Processing objects", "Packet processing", "Plugin frame event",
                                               "unused", "unused"};
    // Ten names and totals are supplied but the count passed is 8, so the text must end at the
    // eighth pair and neither "unused" entry may appear.
    const u64 anTotals[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    m_pManager->OnServerPerformanceReport(8, s_aszNames, anTotals);
    EXPECT_EQ(std::string(pSecond->text[35]), "Streaming=1;Vehicle proximity checks=2;Processing players=3;Processing vehicles=4;"
                                              "Processing pickups=5;Processing objects=6;Packet processing=7;Plugin frame event=8");

    m_pManager->OnLoginAttempt("nick", "secret", "10.0.0.1");
    EXPECT_EQ(std::string(pFirst->text[28]), "nick|secret|10.0.0.1");
    m_pManager->OnServerShutdown();
    // One call in each plugin adds up to 2.
    EXPECT_EQ(pFirst->calls[2] + pSecond->calls[2], 2);
}
