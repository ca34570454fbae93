// Scheduler: priority order, timers (interval / repeat / delay / one-shot),
// pause and resume, unscheduling during a tick, the rendering-thread queue.

#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scheduler/Scheduler.h"
#include "testsupport/TestNames.h"

using namespace engine;

namespace {

RefPtr<Scheduler> makeScheduler() { return RefPtr<Scheduler>(Scheduler::create()); }

// Distinct addresses to use as targets.
struct Targets {
    // The scheduler uses these addresses as map keys and does not read through them, so plain
    // bytes will do. Valid indexes are 0 to 63.
    char slots[64] = {};
    void* operator[](int i) { return &slots[i]; }
};

}  // namespace

// Priorities go in unsorted and include both ends of the int range, which a comparison by
// subtraction would overflow on. The three zeros, scheduled with others between them, show that
// equals keep their order.
TEST(SchedulerTest, UpdatesRunByAscendingPriorityStableAmongEquals) {
    auto s = makeScheduler();
    Targets t;
    // (priority, name) in the order they are scheduled.
    const std::vector<std::pair<int, std::string>> scheduled = {
        {5, "five"},        {0, "zero-a"},          {-2147483647, "driver"}, {INT_MAX, "last"},
        {-1, "minus-one"},  {0, "zero-b"},          {INT_MIN, "system"},     {-2147483646, "after-driver"},
        {0, "zero-c"},      {-100, "minus-hundred"},
    };
    std::vector<std::string> ran;
    for (size_t i = 0; i < scheduled.size(); ++i) {
        std::string name = scheduled[i].second;
        // The name is captured by value because the local variable is gone by the time the
        // callback runs.
        s->scheduleUpdate(t[static_cast<int>(i)], scheduled[i].first, false, [&ran, name](float) { ran.push_back(name); });
    }
    s->update(1.0f / 60);
    const std::vector<std::string> expected = {"system", "driver", "after-driver", "minus-hundred", "minus-one",
                                               "zero-a", "zero-b", "zero-c", "five", "last"};
    EXPECT_EQ(ran, expected);
    ran.clear();
    s->update(1.0f / 60);
    EXPECT_EQ(ran, expected) << "the order holds frame after frame";
}

// Pins the order of the reserved priorities, since callers rely on the clip driver running ahead
// of the action manager, and both ahead of the default-like priority 0.
TEST(SchedulerTest, MovieClipDriverPriorityRunsBeforeActionsAndNodeUpdates) {
    EXPECT_EQ(Scheduler::PRIORITY_MOVIE_CLIP_DRIVER, -2147483647);
    EXPECT_LT(Scheduler::PRIORITY_MOVIE_CLIP_DRIVER, Scheduler::PRIORITY_ACTION_MANAGER);
    EXPECT_LT(Scheduler::PRIORITY_ACTION_MANAGER, 0);
}

// One row of the timer table: the arguments for schedule(), the length and number of frames to
// run, and the frames on which calls are expected.
struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int frames;
    // A frame that fires several times is listed once per call, so {1, 1, 1} means three calls in
    // the first frame.
    std::vector<int> expectedFireFrames;  // frame number (1-based) of each call, in order
};

// Shows the case's name in test output.
inline void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class SchedulerTimerTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimerTest, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    auto s = makeScheduler();
    Targets t;
    std::vector<int> fired;
    int frame = 0;
    s->schedule([&](float) { fired.push_back(frame); }, t[0], c.interval, c.repeat, c.delay, false, "timer");
    // The loop uses the outer `frame`, which the callback captured by reference, so a call records
    // the frame it happens in.
    for (frame = 1; frame <= c.frames; ++frame) s->update(c.dt);
    EXPECT_EQ(fired, c.expectedFireFrames) << c.name;
    bool finite = c.repeat != kRepeatForever;
    // repeat + 1 is the full number of calls for a finite timer. Once they have all been made, the
    // purge at the end of that frame must have removed it.
    if (finite && fired.size() == c.repeat + 1) {
        EXPECT_FALSE(s->isScheduled("timer", t[0])) << c.name << ": a finished timer is gone";
    }
}

// With interval 0.5, delay 1.0 and dt 0.25, the delay ends on frame 4 (4 x 0.25) and the interval
// on frame 6. A frame of 1.0 holds four intervals of 0.25, hence four calls per frame, or three
// when repeat is 2. In the ten-frame case, nine frames reach only about 0.9 s, far more than the
// slack short of 1 s, so the single call belongs to frame 10.
INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerTimerTest,
    ::testing::Values(
        TimerCase{"every frame", 0, kRepeatForever, 0, 0.25f, 4, {1, 2, 3, 4}},
        TimerCase{"interval 0.5 at dt 0.25", 0.5f, kRepeatForever, 0, 0.25f, 6, {2, 4, 6}},
        TimerCase{"repeat 2 = three calls", 0.5f, 2, 0, 0.25f, 12, {2, 4, 6}},
        TimerCase{"repeat 0 = one call", 0.5f, 0, 0, 0.25f, 12, {2}},
        TimerCase{"delay then interval", 0.5f, 1, 1.0f, 0.25f, 12, {4, 6}},
        TimerCase{"delay then every frame", 0, 2, 0.5f, 0.25f, 8, {2, 3, 4}},
        TimerCase{"one-shot after 0.75 s", 0, 0, 0.75f, 0.25f, 8, {3}},
        TimerCase{"one-shot before 0.1 s sums exactly", 0, 0, 0.1f, 0.05f, 4, {2}},
        TimerCase{"ten frames of 0.1 reach 1 s", 1.0f, 0, 0, 0.1f, 12, {10}},
        TimerCase{"long frame catches up", 0.25f, kRepeatForever, 0, 1.0f, 2, {1, 1, 1, 1, 2, 2, 2, 2}},
        TimerCase{"catch-up stops at the repeat count", 0.25f, 2, 0, 1.0f, 3, {1, 1, 1}}),
    corvel_test::ByCaseName());

TEST(SchedulerTest, CallbackReceivesIntervalDelayOrFrameTime) {
    auto s = makeScheduler();
    Targets t;
    std::vector<float> perFrame, interval, once;
    s->schedule([&](float dt) { perFrame.push_back(dt); }, t[0], 0, false, "a");
    s->schedule([&](float dt) { interval.push_back(dt); }, t[1], 0.5f, false, "b");
    s->scheduleOnce([&](float dt) { once.push_back(dt); }, t[2], 0.75f, "c");
    // Four frames of 0.25 make 1 s: four per-frame calls, two calls at 0.5 and one at 0.75. These
    // values are exact in binary floating point, so the vectors can be compared with ==.
    for (int i = 0; i < 4; ++i) s->update(0.25f);
    EXPECT_EQ(perFrame, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(interval, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(once, (std::vector<float>{0.75f}));
}

TEST(SchedulerTest, SchedulingTheSameKeyAgainReplacesTheTimer) {
    auto s = makeScheduler();
    Targets t;
    int a = 0, b = 0;
    s->schedule([&](float) { ++a; }, t[0], 0.5f, false, "k");
    s->update(0.25f);
    // The first timer is halfway to its 0.5 s and would fire in the next frame if it survived. The
    // new one starts from zero and needs all four of the following frames to reach 1.0.
    s->schedule([&](float) { ++b; }, t[0], 1.0f, false, "k");
    for (int i = 0; i < 4; ++i) s->update(0.25f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

// One object has both a timer and an update. tick adds 1 and update adds 100, so the total shows
// which of them ran: 101 after both, then 201 when only the update is left.
TEST(SchedulerTest, MemberFunctionSelectors) {
    struct Counter {
        int ticks = 0;
        void tick(float) { ++ticks; }
        void update(float) { ticks += 100; }
    } counter;
    auto s = makeScheduler();
    s->schedule(&Counter::tick, &counter, 0.5f, false);
    s->scheduleUpdateForTarget(&counter, 0, false);
    s->update(0.5f);
    EXPECT_EQ(counter.ticks, 101);
    // The key comes from the member pointer, so passing the same member again finds the timer
    // without a name.
    s->unschedule(&Counter::tick, &counter);
    s->update(0.5f);
    EXPECT_EQ(counter.ticks, 201);
}

TEST(SchedulerTest, EntriesWithoutTargetHaveIds) {
    auto s = makeScheduler();
    int calls = 0;
    unsigned int id1 = s->scheduleEntry([&](float) { ++calls; }, 0.5f, kRepeatForever, 0, false);
    unsigned int id2 = s->scheduleEntry([&](float) { calls += 10; }, 0.5f, kRepeatForever, 0, false);
    EXPECT_GT(id1, 0u);
    EXPECT_NE(id1, id2);
    s->update(0.5f);
    EXPECT_EQ(calls, 11);
    // The two entries share the same internal key but have separate targets, so removing the
    // second leaves the first running: 11 + 1 = 12.
    s->unscheduleById(id2);
    s->update(0.5f);
    EXPECT_EQ(calls, 12);
}

// The pause has to stop the update and the timer of one target together, while another target
// keeps running.
TEST(SchedulerTest, PauseAndResumeTarget) {
    auto s = makeScheduler();
    Targets t;
    int updates = 0, timers = 0, other = 0;
    s->scheduleUpdate(t[0], 0, false, [&](float) { ++updates; });
    s->schedule([&](float) { ++timers; }, t[0], 0, false, "timer");
    s->scheduleUpdate(t[1], 0, false, [&](float) { ++other; });
    s->update(0.1f);
    s->pauseTarget(t[0]);
    EXPECT_TRUE(s->isTargetPaused(t[0]));
    s->update(0.1f);
    s->update(0.1f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(timers, 1);
    // t[1] ran in all three frames, including the two in which t[0] was paused.
    EXPECT_EQ(other, 3);
    s->resumeTarget(t[0]);
    s->update(0.1f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(timers, 2);

    // Paused from the start, and pauseAllTargets / resumeTargets.
    int late = 0;
    // The target is new here, so the paused argument takes effect and the timer waits from the
    // start.
    s->schedule([&](float) { ++late; }, t[2], 0, true, "late");
    s->update(0.1f);
    EXPECT_EQ(late, 0);
    std::vector<void*> paused = s->pauseAllTargets();
    EXPECT_EQ(paused.size(), 2u) << "t[0] and t[1] (t[2] was already paused)";
    EXPECT_EQ(other, 5);
    s->update(0.1f);
    EXPECT_EQ(other, 5) << "paused by pauseAllTargets";
    s->resumeTargets(paused);
    // pauseAllTargets did not return t[2], as it was paused before, so it needs its own resume.
    s->resumeTarget(t[2]);
    s->update(0.1f);
    EXPECT_EQ(other, 6);
    EXPECT_EQ(late, 1);
}

TEST(SchedulerTest, PausedTimerDoesNotAccumulateTime) {
    auto s = makeScheduler();
    Targets t;
    int calls = 0;
    s->schedule([&](float) { ++calls; }, t[0], 1.0f, false, "k");
    s->update(0.5f);
    s->pauseTarget(t[0]);
    // If these 5 s counted, the timer would be called several times after the resume. Only 0.5 +
    // 0.5 may add up to the 1 s interval.
    s->update(5.0f);
    s->resumeTarget(t[0]);
    EXPECT_EQ(calls, 0);
    s->update(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST(SchedulerTest, UnscheduleInsideCallbacks) {
    auto s = makeScheduler();
    Targets t;
    std::vector<std::string> ran;
    // The first update removes a later update and itself; a timer removes itself.
    s->scheduleUpdate(t[0], -5, false, [&](float) {
        ran.push_back("first");
        s->unscheduleUpdate(t[1]);
        // The entry is just marked here, so the callback that is still running is not destroyed
        // under itself.
        s->unscheduleUpdate(t[0]);
    });
    s->scheduleUpdate(t[1], 0, false, [&](float) { ran.push_back("second"); });
    s->scheduleUpdate(t[2], 5, false, [&](float) { ran.push_back("third"); });
    int timerCalls = 0;
    s->schedule(
        [&](float) {
            ++timerCalls;
            // Cancelled during its second call, the timer must not get a third, although four
            // frames are run.
            if (timerCalls == 2) s->unschedule("self", t[3]);
        },
        t[3], 0, false, "self");
    // A timer removing every timer of another target scheduled after it.
    int victim = 0;
    // Timers run in the order their targets were first scheduled, so t[4] cancels the victim in
    // the first frame before its turn comes. In later frames t[5] is unknown and the call does
    // nothing.
    s->schedule([&](float) { s->unscheduleAllForTarget(t[5]); }, t[4], 0, false, "killer");
    s->schedule([&](float) { ++victim; }, t[5], 0, false, "victim");
    for (int i = 0; i < 4; ++i) s->update(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "third", "third", "third"}));
    EXPECT_EQ(timerCalls, 2);
    EXPECT_EQ(victim, 0);
    EXPECT_FALSE(s->isScheduled("self", t[3]));
    EXPECT_FALSE(s->isUpdateScheduled(t[0]));
}

// The added update has a lower priority number than the one adding it. It must miss the current
// frame, yet run ahead of the adder in the next one.
TEST(SchedulerTest, AddedDuringATickStartsNextTick) {
    auto s = makeScheduler();
    Targets t;
    std::vector<std::string> ran;
    s->scheduleUpdate(t[0], 10, false, [&](float) {
        ran.push_back("adder");
        // True as soon as the update is waiting to be merged, so the pair is added once.
        if (!s->isUpdateScheduled(t[1])) {
            s->scheduleUpdate(t[1], -10, false, [&](float) { ran.push_back("added-update"); });
            // The timer phase of this frame is still to come and will reach t[2], so the timer
            // must be held back by the tick it was added in.
            s->schedule([&](float) { ran.push_back("added-timer"); }, t[2], 0, false, "k");
        }
    });
    s->update(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"adder"}));
    ran.clear();
    s->update(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"added-update", "adder", "added-timer"}));
}

TEST(SchedulerTest, TargetAddressReusedDuringATickStartsFresh) {
    // A callback destroys a paused target (which unschedules everything of
    // it) and a new, running object at the same address schedules itself.
    auto s = makeScheduler();
    Targets t;
    int oldCalls = 0, newCalls = 0;
    s->schedule([&](float) { ++oldCalls; }, t[0], 0, true, "k");  // paused
    bool swapped = false;
    s->scheduleUpdate(t[1], 0, false, [&](float) {
        // Without this guard the second frame would cancel the new timer before it had run.
        if (swapped) return;
        swapped = true;
        s->unscheduleAllForTarget(t[0]);                                // "destroyed"
        // Same address and same key as the old timer. If the old entry were reused, the new timer
        // would inherit its pause and newCalls would stay 0. Being added during the tick, it first
        // runs in the second frame, hence one call.
        s->schedule([&](float) { ++newCalls; }, t[0], 0, false, "k");  // new object, running
    });
    s->update(0.1f);
    EXPECT_FALSE(s->isTargetPaused(t[0])) << "the new object's own state";
    s->update(0.1f);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);
}

// The first update cancels everything, itself included. Neither the update due next in the same
// frame nor the timer phase after it may run, and the second frame must find nothing left.
TEST(SchedulerTest, UnscheduleAllInsideATick) {
    auto s = makeScheduler();
    Targets t;
    int after = 0;
    s->scheduleUpdate(t[0], 0, false, [&](float) { s->unscheduleAll(); });
    s->scheduleUpdate(t[1], 1, false, [&](float) { ++after; });
    s->schedule([&](float) { ++after; }, t[2], 0, false, "k");
    s->update(0.1f);
    s->update(0.1f);
    EXPECT_EQ(after, 0);
}

TEST(SchedulerTest, TimeScale) {
    auto s = makeScheduler();
    Targets t;
    float got = 0;
    s->scheduleUpdate(t[0], 0, false, [&](float dt) { got = dt; });
    s->setTimeScale(0.5f);
    s->update(0.25f);
    EXPECT_FLOAT_EQ(got, 0.125f);
}

// Eight threads post 2000 functions each while this thread runs frames. The order between threads
// is open, so the test checks that nothing is lost and that each thread's own numbers arrive in
// sequence.
TEST(SchedulerTest, RenderingThreadQueueKeepsEachThreadsOrder) {
    auto s = makeScheduler();
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    // Needs no lock: the posted functions run inside update(), on this same thread.
    std::vector<std::pair<int, int>> received;
    // Holds the threads back until all have been created, so that their posts overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int th = 0; th < kThreads; ++th) {
        threads.emplace_back([&, th] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // th and i are captured by value, since the posting loop has moved on when the
                // function runs.
                s->performFunctionInMainThread([&received, th, i] { received.emplace_back(th, i); });
            }
        });
    }
    go = true;
    // Frames run while the threads are still posting.
    int frames = 0;
    // The frame limit ends the loop even if a post were lost. The size check further down then
    // reports the failure instead of the test hanging.
    while (received.size() < static_cast<size_t>(kThreads * kPerThread) && frames < 100000) {
        s->update(0.016f);
        ++frames;
        if (frames % 16 == 0) std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    // One more frame after the join picks up whatever was posted after the loop had stopped.
    s->update(0.016f);
    ASSERT_EQ(received.size(), static_cast<size_t>(kThreads * kPerThread));
    // next[th] is the number expected from that thread; a gap, a repeat or a swap breaks the
    // match.
    std::vector<int> next(kThreads, 0);
    for (auto& r : received) {
        ASSERT_EQ(r.second, next[r.first]) << "thread " << r.first << " out of order";
        ++next[r.first];
    }
    EXPECT_EQ(s->pendingFunctionCount(), 0u);
}

TEST(SchedulerTest, QueuedFunctionsRunInALaterFrameInPostingOrder) {
    auto s = makeScheduler();
    std::vector<int> order;
    s->performFunctionInMainThread([&] {
        order.push_back(1);
        // Posted while the queue runs: the next frame.
        s->performFunctionInMainThread([&] { order.push_back(3); });
    });
    s->performFunctionInMainThread([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty()) << "nothing runs before a frame";
    s->update(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    s->update(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SchedulerTest, QueueRunsAfterUpdatesAndTimers) {
    auto s = makeScheduler();
    Targets t;
    std::vector<std::string> order;
    // The three kinds of work are registered in the reverse of the order they must run in, so the
    // result cannot come from the order of the calls.
    s->performFunctionInMainThread([&] { order.push_back("queued"); });
    s->schedule([&](float) { order.push_back("timer"); }, t[0], 0, false, "k");
    s->scheduleUpdate(t[1], 0, false, [&](float) { order.push_back("update"); });
    s->update(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "timer", "queued"}));
}
