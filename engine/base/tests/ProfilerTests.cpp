// Profiler records: nothing is called until hooks are installed, and a
// scoped record always ends with the hooks it began with.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Profiler.h"

namespace profile = engine::profile;

namespace {

// Has no lock, so the hooks that append here are used just by the single-threaded tests; the
// threaded one counts with atomics.
std::vector<std::string> g_calls;
void beginA(const char* name) { g_calls.push_back(std::string("A begin ") + name); }
void endA(const char* name) { g_calls.push_back(std::string("A end ") + name); }
void beginB(const char* name) { g_calls.push_back(std::string("B begin ") + name); }
void endB(const char* name) { g_calls.push_back(std::string("B end ") + name); }

// Installed hooks are global to the process, so they are turned off after each test to keep them
// from reaching the next.
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override { profile::setProfilerHooks(nullptr, nullptr); }
};

TEST_F(ProfilerTest, RecordsReachOnlyInstalledHooks) {
    profile::begin("before");
    { profile::Scope s("before"); }
    profile::end("before");
    EXPECT_TRUE(g_calls.empty());

    // From here the free functions and Scope both find the A pair, and each record gives one begin
    // and one end call.
    profile::setProfilerHooks(beginA, endA);
    profile::begin("free");
    profile::end("free");
    { profile::Scope s("scoped"); }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A begin free", "A end free", "A begin scoped", "A end scoped"}));

    // Half a pair, or none, turns recording off.
    g_calls.clear();
    // A missing end stores null for the whole pair, so beginA is not called either.
    profile::setProfilerHooks(beginA, nullptr);
    { profile::Scope s("half"); }
    profile::setProfilerHooks(nullptr, nullptr);
    profile::begin("off");
    { profile::Scope s("off"); }
    profile::end("off");
    EXPECT_TRUE(g_calls.empty());
}

// Swaps the hooks while scopes are open; each scope holds the pair it loaded in its constructor.
TEST_F(ProfilerTest, ScopeEndsWithTheHooksItBeganWith) {
    profile::setProfilerHooks(beginA, endA);
    {
        profile::Scope outer("outer");
        profile::setProfilerHooks(beginB, endB);
        profile::Scope inner("inner");
        // Nothing is installed when the scopes close, yet both still report. Destruction runs in
        // reverse, so inner ends with B before outer ends with A.
        profile::setProfilerHooks(nullptr, nullptr);
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A begin outer", "B begin inner", "B end inner", "A end outer"}));
}

std::atomic<long> g_begunA{0}, g_endedA{0}, g_begunB{0}, g_endedB{0};
void countBeginA(const char*) { ++g_begunA; }
void countEndA(const char*) { ++g_endedA; }
void countBeginB(const char*) { ++g_begunB; }
void countEndB(const char*) { ++g_endedB; }

// Two threads open and close scopes while this one rotates the installed pair, and a begin without
// its matching end would leave the counts unequal.
TEST_F(ProfilerTest, ScopesStayBalancedWhileHooksChangeOnAnotherThread) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&stop] {
            while (!stop.load()) profile::Scope s("read");
        });
    }
    // Keep switching until the readers have made records under both pairs.
    for (long i = 0; i < 10000000 && (i < 3000 || g_begunA < 500 || g_begunB < 500); ++i) {
        // Rotates through A, B and off. At least 3000 rounds run, 1000 of each state, and the
        // upper limit ends the loop even if the readers hardly get to run.
        if (i % 3 == 0) profile::setProfilerHooks(countBeginA, countEndA);
        else if (i % 3 == 1) profile::setProfilerHooks(countBeginB, countEndB);
        else profile::setProfilerHooks(nullptr, nullptr);
    }
    stop = true;
    // The counts are compared only after joining, since a scope still open would have its begin
    // counted but not its end.
    for (auto& t : readers) t.join();
    EXPECT_EQ(g_begunA.load(), g_endedA.load());
    EXPECT_EQ(g_begunB.load(), g_endedB.load());
}

}  // namespace
