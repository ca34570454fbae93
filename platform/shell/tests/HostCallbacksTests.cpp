/*
 * Checks how calls from the host shell are passed on through the installed entry points: network
 * status, queued global functions and SDK events. Each test fills in just the hooks it needs,
 * installs them and records what they receive in local variables. Hooks left empty matter too,
 * since some tests check what happens without them.
 */
#include "platform/shell/HostCallbacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/TvTessel.h"
#include "testsupport/LogCapture.h"

namespace {

class HostCallbacksTest : public ::testing::Test {
protected:
    // The hooks refer to locals of the finished test, so they must not stay installed.
    void TearDown() override { corvel::setHostEntryPoints({}); }
    corvel_test::LogCapture log;
};

TEST_F(HostCallbacksTest, NetworkStatusTextsMapToTypes) {
    struct Case {
        const char* status;
        int type;
    };
    // Matching is exact: "WIFI" and "wifi " with a trailing space both fall back to type 1, as
    // does an empty text.
    for (Case c : {Case{"wifi", 2}, Case{"mobile", 3}, Case{"", 1}, Case{"WIFI", 1}, Case{"none", 1},
                   Case{"wifi ", 1}}) {
        // Zero is not an expected type, so a hook that was never called fails the comparison.
        int seen = 0;
        corvel::HostEntryPoints hooks;
        hooks.setNetworkType = [&](int type) { seen = type; };
        corvel::setHostEntryPoints(hooks);
        corvel::updateNetworkStatus(c.status);
        EXPECT_EQ(seen, c.type) << '"' << c.status << '"';
    }
}

TEST_F(HostCallbacksTest, GlobalFunctionRunsOnlyFromTheRenderingThreadQueue) {
    std::vector<std::function<void()>> queue;
    std::vector<std::string> called;
    corvel::HostEntryPoints hooks;
    hooks.performOnRenderingThread = [&](std::function<void()> task) { queue.push_back(std::move(task)); };
    hooks.executeGlobalFunction = [&](const std::string& name) { called.push_back(name); };
    corvel::setHostEntryPoints(hooks);

    corvel::queueGlobalFunction("onNetworkBack");
    EXPECT_TRUE(called.empty());
    // Must hold before queue[0] is used.
    ASSERT_EQ(queue.size(), 1u);
    queue[0]();
    EXPECT_EQ(called, std::vector<std::string>{"onNetworkBack"});
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "executeGlobalFunctionWithString");
}

TEST_F(HostCallbacksTest, GlobalFunctionWithoutAQueueIsDroppedNotRunInPlace) {
    bool called = false;
    corvel::HostEntryPoints hooks;
    hooks.executeGlobalFunction = [&](const std::string&) { called = true; };
    corvel::setHostEntryPoints(hooks);
    corvel::queueGlobalFunction("onNetworkBack");
    // With no queue hook the call is lost, which keeps script code from running on the caller's
    // thread.
    EXPECT_FALSE(called);
}

TEST_F(HostCallbacksTest, SdkEventsReachTheSdkBridgeUnlessTheHostTakesThem) {
    std::vector<std::string> scriptCalls;
    corvel::HostEntryPoints hooks;
    hooks.callScriptPairWithNumberAndString = [&](int target, int function, double number, const std::string& text) {
        // The number arrives as a double and is cast so that it prints as 3, not 3.000000.
        scriptCalls.push_back(std::to_string(target) + "/" + std::to_string(function) + "/" +
                              std::to_string(static_cast<int>(number)) + "/" + text);
    };
    corvel::setHostEntryPoints(hooks);
    tavrin::TvTessel::getInstance()->setLuaCallback(1000, 44);
    corvel::deliverTesselMessage(3, "{\"uid\":1}");
    EXPECT_EQ(scriptCalls, std::vector<std::string>{"1000/44/3/{\"uid\":1}"});

    int taken = 0;
    // The script hook stays set beside the new one, so an unchanged call count proves that the
    // host's handler replaced the script route.
    hooks.tesselSendMessage = [&](int eventId, const std::string&) { taken = eventId; };
    corvel::setHostEntryPoints(hooks);
    corvel::deliverTesselMessage(4, "x");
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(scriptCalls.size(), 1u);
    // The SDK bridge is a singleton that outlives this test, and TearDown resets just the hooks.
    tavrin::TvTessel::getInstance()->setLuaCallback(1000, 0);
}

}  // namespace
