// Script scheduler timing, driven by a fake wall clock.

#include "BridgeFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "engine/scheduler/Scheduler.h"
#include "host/bridge/TvScheduleScriptEntry.h"
#include "host/bridge/TvScheduler.h"

namespace bridgetest {
namespace {

using tavrin::TvScheduleScriptEntry;
using tavrin::TvScheduler;

// Runs the shared script scheduler on a clock the tests set by hand. Lua's onTick appends the
// interval it receives to `fired`, so the length of that table is the number of firings.
class SchedulerTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        nowMs = 1'700'000'000'000;
        // The clock reads nowMs through this fixture, so it must be taken out again before the
        // fixture goes; TearDown does that.
        TvScheduleScriptEntry::setClock([this] { return nowMs; });
        engineScheduler = engine::Scheduler::create();
        scheduler()->setEngineScheduler(engineScheduler.get());
        run("fired = {} function onTick(interval) fired[#fired + 1] = interval end");
    }
    void TearDown() override {
        // The scheduler is shared by the whole process, so entries left here would carry over into
        // the next test. They go before the base fixture is torn down.
        scheduler()->unscheduleAll();
        TvScheduleScriptEntry::setClock(nullptr);
        BridgeTest::TearDown();
    }
    TvScheduler* scheduler() { return TvScheduler::sharedTvScheduler(); }
    // Registers the function on top of the stack and pops it again, leaving the stack balanced.
    int handlerOf(const char* global) {
        lua_getglobal(L(), global);
        const int handler = engine->registerHandler(-1);
        lua_pop(L(), 1);
        return handler;
    }
    void advance(int seconds) { nowMs += seconds * 1000LL; }
    int firedCount() { return static_cast<int>(number("#fired")); }
    // The scheduler may have no entry array at all, which counts as zero entries.
    size_t entryCount() { return scheduler()->getEntries() ? scheduler()->getEntries()->count() : 0; }

    int64_t nowMs = 0;
    engine::RefPtr<engine::Scheduler> engineScheduler;
};

TEST_F(SchedulerTest, AStallFiresOnceWithSkipMissedAndCatchesUpWithout) {
    struct Case {
        bool skipMissed;
        int firings;
    };
    // With interval 2 and a stall of 7 s, catching up fires for seconds 2, 4 and 6, three times,
    // while skipping fires once.
    for (Case c : {Case{true, 1}, Case{false, 3}}) {
        SCOPED_TRACE(c.skipMissed ? "skip missed" : "catch up");
        run("fired = {}");
        const int id = scheduler()->scheduleScriptFunc(handlerOf("onTick"), 2, true, c.skipMissed);
        TvScheduleScriptEntry* entry = scheduler()->findEntry(id);
        ASSERT_NE(entry, nullptr);
        scheduler()->update(0.5f);  // takes the base time
        EXPECT_EQ(firedCount(), 0);
        advance(7);
        scheduler()->update(0.5f);
        EXPECT_EQ(firedCount(), c.firings);
        EXPECT_EQ(eval("fired[1]"), "2");  // the script gets the interval
        const int64_t now = nowMs / 1000;
        EXPECT_LE(entry->getBaseTime(), now);
        // When catching up, three firings move the base time on by 6 of the 7 s, leaving 1.
        // Skipping must also leave less than one interval.
        EXPECT_LT(now - entry->getBaseTime(), 2);  // the next firing is within 2 s
        // Clears this case's entry, so that the next round counts its own firings only.
        scheduler()->unscheduleAll();
    }
}

TEST_F(SchedulerTest, WholeSecondsOfTheWallClock) {
    nowMs = 10'999;  // 10 s
    scheduler()->scheduleScriptFunc(handlerOf("onTick"), 1, true, false);
    scheduler()->update(0.5f);
    // Just 1 ms has passed, but 10'999 / 1000 is 10 and 11'000 / 1000 is 11, so the interval of 1
    // has elapsed. At 11'999 the second is still 11, and nothing more fires.
    nowMs = 11'000;  // 11 s: one second later in whole seconds
    scheduler()->update(0.5f);
    EXPECT_EQ(firedCount(), 1);
    nowMs = 11'999;
    scheduler()->update(0.5f);
    EXPECT_EQ(firedCount(), 1);
}

TEST_F(SchedulerTest, ANonRepeatingEntryFiresOnceAndIsSweptNextUpdate) {
    // Taken before handlerOf registers the new handler, so that the last check can show the
    // handler was released.
    const size_t handlersBefore = engine->handlers().size();
    scheduler()->scheduleScriptFunc(handlerOf("onTick"), 1, false, false);
    scheduler()->update(0.5f);
    advance(5);  // a stall must not fire it more than once
    scheduler()->update(0.5f);
    EXPECT_EQ(firedCount(), 1);
    // Firing does not remove the entry; it stays listed until the two updates below have marked
    // and swept it.
    EXPECT_EQ(entryCount(), 1u);
    scheduler()->update(0.5f);  // marks it
    scheduler()->update(0.5f);  // sweeps it
    EXPECT_EQ(entryCount(), 0u);
    EXPECT_EQ(firedCount(), 1);
    drainPool();  // the end of the frame
    EXPECT_EQ(engine->handlers().size(), handlersBefore);  // the handler went with it
}

TEST_F(SchedulerTest, UnschedulingFromTheCallback) {
    run(R"(
        function unscheduleSelf() fired[#fired + 1] = 1 TvScheduler:sharedTvScheduler():unscheduleScriptEntry(selfId) end
        function dropEverything() fired[#fired + 1] = 1 TvScheduler:sharedTvScheduler():unscheduleAll() end)");
    const int id = scheduler()->scheduleScriptFunc(handlerOf("unscheduleSelf"), 1, true, false);
    // The id is known only after scheduling. The callback looks selfId up when it runs, so setting
    // it now is early enough.
    lua_pushinteger(L(), id);
    lua_setglobal(L(), "selfId");
    scheduler()->update(0.5f);
    // Four seconds at interval 1 would mean four catch-up firings if the callback did not
    // unschedule its own entry.
    advance(4);
    scheduler()->update(0.5f);
    EXPECT_EQ(firedCount(), 1);  // the catch-up stops once it is unscheduled
    // The unscheduled entry is still listed after the update that ran it, and goes with the next
    // one.
    EXPECT_EQ(entryCount(), 1u);
    scheduler()->update(0.5f);
    EXPECT_EQ(entryCount(), 0u);

    run("fired = {}");
    scheduler()->scheduleScriptFunc(handlerOf("onTick"), 1, true, false);
    // Scheduled last so that it runs first. onTick is due in the same update but must not fire
    // once the list is empty, so the total is one.
    scheduler()->scheduleScriptFunc(handlerOf("dropEverything"), 1, true, false);
    scheduler()->update(0.5f);
    advance(1);
    scheduler()->update(0.5f);  // the last entry runs first and empties the list
    EXPECT_EQ(firedCount(), 1);
    EXPECT_EQ(entryCount(), 0u);
}

TEST_F(SchedulerTest, EntryIdsAndTheEngineTimer) {
    const int first = scheduler()->scheduleScriptFunc(handlerOf("onTick"), 1, true, false);
    // Handler 0 is accepted and still takes the next id.
    const int second = scheduler()->scheduleScriptFunc(0, 1, true, false);
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(engineScheduler->isScheduled("TvScheduler::update", scheduler()));
    // The engine runs the check every 0.5 s.
    engineScheduler->update(0.5f);  // base time taken
    advance(1);
    // The entry is already due by the clock, but it is checked only when the engine timer reaches
    // 0.5 s, which takes both steps of 0.25.
    engineScheduler->update(0.25f);
    EXPECT_EQ(firedCount(), 0);
    engineScheduler->update(0.25f);
    EXPECT_EQ(firedCount(), 1);
}

TEST_F(SchedulerTest, ScriptsScheduleThroughTheBinding) {
    // After the function come the interval, the repeat flag and the skip-missed flag, in the order
    // the native call takes them.
    run("entryId = TvScheduler:sharedTvScheduler():scheduleScriptFunc(onTick, 3, true, true)");
    const int id = static_cast<int>(number("entryId"));
    TvScheduleScriptEntry* entry = scheduler()->findEntry(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getInterval(), 3);
    EXPECT_TRUE(entry->isSkipMissed());
    scheduler()->update(0.5f);
    advance(3);
    scheduler()->update(0.5f);
    EXPECT_EQ(eval("fired[1]"), "3");
}

}  // namespace
}  // namespace bridgetest
