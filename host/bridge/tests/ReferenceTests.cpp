// Script references: creating them from script values, releasing them
// once, the 1000 rule, and registry failures with and without a script
// running.

#include "BridgeFixture.h"
#include "engine/base/RefPtr.h"
#include "host/bridge/TvCalLuaFunc.h"
#include "host/bridge/TvLuaFunctionDelegate.h"
#include "host/bridge/TvLuaReferences.h"

namespace bridgetest {
namespace {

using tavrin::TvLuaFunctionDelegate;

// Adds the two helpers these tests share: one reads the registry's counts from Lua, the other
// converts a target and function the way a binding would.
class ReferenceTest : public BridgeTest {
protected:
    // `what` is a field of the table that TvBridge.counts() returns; the tests use functions,
    // targets and events.
    int counts(const char* what) { return static_cast<int>(number(std::string("TvBridge.counts().") + what)); }
    // Converts the values of two Lua expressions as a binding does.
    tavrin::TvLuaFunctionPair pairOf(const std::string& target, const std::string& function) {
        // Going through globals puts the two values at stack indexes 1 and 2, which the conversion
        // reads. This needs an empty stack on entry, and the settop below leaves it empty again.
        run("pairTarget, pairFunction = " + target + ", " + function);
        lua_getglobal(L(), "pairTarget");
        lua_getglobal(L(), "pairFunction");
        tavrin::TvLuaFunctionPair pair = tavrin::tolua_tv_lua_function_pair(L(), 1, 2);
        lua_settop(L(), 0);
        return pair;
    }
};

TEST_F(ReferenceTest, NilFunctionAndNumericTargets) {
    // Switched on before anything is registered, so that releaseCalls sees each release the test
    // causes.
    countReleaseCalls();
    lua_pushnil(L());
    lua_pushnumber(L(), 0);
    lua_pushstring(L(), "12");
    // Nil becomes 0, the value for no function, while a number or numeric string as target becomes
    // 1000, the value for no target, whatever number it was.
    EXPECT_EQ(tolua_tv_lua_function(L(), 1), 0);
    EXPECT_EQ(tolua_tv_lua_function_target(L(), 2), 1000);
    EXPECT_EQ(tolua_tv_lua_function_target(L(), 3), 1000);  // a numeric string
    lua_settop(L(), 0);

    // From a script, through a binding: nothing registered, nothing released.
    run("actionWithoutFunction = TvCalLuaFunc:create(0, nil)");
    EXPECT_EQ(eval("tolua.type(actionWithoutFunction)"), "TvCalLuaFunc");
    drainPool();
    EXPECT_EQ(eval("releaseCalls.functions"), "0");
    EXPECT_EQ(eval("releaseCalls.targets"), "0");

    // A numeric target with a function: only the function goes back.
    run("actionWithNumber = TvCalLuaFunc:create(7, function() end)");
    EXPECT_EQ(counts("functions"), 1);
    // The script global does not keep the action alive: draining the pool destroys it, and the
    // function count falls from 1 to 0.
    drainPool();
    EXPECT_EQ(eval("releaseCalls.functions"), "1");
    EXPECT_EQ(eval("releaseCalls.targets"), "0");
    EXPECT_EQ(counts("functions"), 0);
    // 1000 stands for nothing registered, so both calls return 0 without reaching the script's
    // release functions, as the unchanged counters show.
    EXPECT_EQ(bridge->unRegisterTvFunctionTarget(1000), 0);
    EXPECT_EQ(bridge->unRegisterTvFunction(1000), 0);
    EXPECT_EQ(eval("releaseCalls.targets"), "0");
    EXPECT_EQ(eval("releaseCalls.functions"), "1");  // still the one above
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReferenceTest, APairIsReleasedOnceByItsLastHolder) {
    countReleaseCalls();
    tavrin::TvLuaFunctionPair pair = pairOf("{ name = 'panel' }", "function() end");
    // Real references stay clear of the reserved values: functions are above 0 and targets above
    // 1000.
    EXPECT_GT(pair.handler, 0);
    EXPECT_GT(pair.target, 1000);
    EXPECT_EQ(counts("targets"), 1);
    {
        engine::RefPtr<tavrin::TvCalLuaFunc> action = tavrin::TvCalLuaFunc::create(pair.target, pair.handler);
        // The clone shares the delegate instead of registering the pair again, so the pair has one
        // owner however many actions use it.
        engine::RefPtr<tavrin::TvCalLuaFunc> copy = action->clone();
        EXPECT_EQ(copy->getLuaFuncDelegate(), action->getLuaFuncDelegate());
        // The pool has to let go inside the block. Otherwise it would still hold the actions after
        // the closing brace, and the release counts below would be 0.
        drainPool();
        EXPECT_EQ(eval("releaseCalls.functions"), "0");
    }
    // The last action took the delegate with it, and the pair went back once, not once for each
    // action.
    EXPECT_EQ(eval("releaseCalls.functions"), "1");
    EXPECT_EQ(eval("releaseCalls.targets"), "1");
    EXPECT_EQ(counts("functions"), 0);
    EXPECT_EQ(counts("targets"), 0);
}

TEST_F(ReferenceTest, ATargetWithoutFunctionIsNotKept) {
    // Converted one by one (as older bindings do), the target is registered
    // even though there is no function: the delegate gives it back at once.
    run("lonelyTarget = { }");
    lua_getglobal(L(), "lonelyTarget");
    const int target = tolua_tv_lua_function_target(L(), 1);
    lua_settop(L(), 0);
    EXPECT_EQ(counts("targets"), 1);
    // The release happens inside create(), before the pool is drained. The delegate then stores
    // 1000, so it has no target left to give back when it is destroyed.
    TvLuaFunctionDelegate* delegate = TvLuaFunctionDelegate::create(target, 0);
    EXPECT_EQ(counts("targets"), 0);
    EXPECT_EQ(delegate->target, 1000);
    // The pair conversion does not register it in the first place.
    tavrin::TvLuaFunctionPair pair = pairOf("{ }", "nil");
    EXPECT_EQ(pair.handler, 0);
    EXPECT_EQ(pair.target, 1000);
    EXPECT_EQ(counts("targets"), 0);
}

TEST_F(ReferenceTest, TheSameFunctionGetsTheSameReference) {
    run("function shared() end");
    const int first = registerFunction("shared");
    // Registering a known function adds a hold to its reference, so two calls need two releases.
    const int second = registerFunction("shared");
    EXPECT_EQ(first, second);
    // The return value is the number of holds left: 2 - 1 = 1 here, then 0 below, when the
    // registry forgets the function.
    EXPECT_EQ(bridge->unRegisterTvFunction(first), 1);  // one hold left
    EXPECT_EQ(eval("TvBridge.functionOf(" + std::to_string(first) + ") == shared"), "true");
    EXPECT_EQ(bridge->unRegisterTvFunction(first), 0);
    EXPECT_EQ(eval("TvBridge.functionOf(" + std::to_string(first) + ")"), "nil");
}

TEST_F(ReferenceTest, ChecksAndEvents) {
    // One number is tried against all three checks: it fails as a function, which fills in
    // err.type, but passes as a target and as an event.
    tolua_Error err{};
    lua_pushnumber(L(), 1);
    EXPECT_EQ(tolua_is_tv_lua_function(L(), 1, &err), 0);
    EXPECT_STREQ(err.type, "[not function]");
    EXPECT_EQ(tolua_is_tv_lua_function_target(L(), 1, &err), 1);
    EXPECT_EQ(tolua_is_tv_lua_event(L(), 1, &err), 1);
    lua_settop(L(), 0);

    lua_newtable(L());
    const int ref = tolua_tv_lua_event(L(), 1);
    lua_settop(L(), 0);
    EXPECT_GT(ref, 0);
    EXPECT_EQ(counts("events"), 1);
    // Here 1 means that an event was removed, unlike the function release, which returns the holds
    // left. A second call with the same reference gives 0.
    EXPECT_EQ(bridge->unRegisterLuaEvent(ref), 1);
    EXPECT_EQ(counts("events"), 0);
    EXPECT_EQ(bridge->unRegisterLuaEvent(ref), 0);  // already gone

    lua_pushnil(L());
    EXPECT_EQ(tolua_tv_lua_event(L(), 1), 0);  // no event
    lua_settop(L(), 0);
    EXPECT_EQ(counts("events"), 0);
}

// One way for the release function to fail: the Lua source put in its place, and the text the
// report must start with.
struct BrokenRegistry {
    const char* replacement;
    const char* message;
};

TEST_F(ReferenceTest, ARegistryFailingOutsideAnyScriptCallIsContained) {
    const BrokenRegistry cases[] = {
        {"function() error('registry broken') end", "error running function `unRegisterTvLuaFunction': "},
        {"function() return 'not a number' end", "function `unRegisterTvLuaFunction' must return a number"},
    };
    for (const BrokenRegistry& c : cases) {
        SCOPED_TRACE(c.replacement);
        reports.clear();
        const int handler = registerFunction("function() end");
        // Only the release function is replaced, so registering a handler still works in the
        // second round.
        run(std::string("unRegisterTvLuaFunction = ") + c.replacement);
        // No RefPtr takes the delegate, so the pool is its last holder and the drain below
        // destroys it, which calls the broken release function.
        TvLuaFunctionDelegate::create(1000, handler);
        // The pool releases the delegate from native code, no script running.
        drainPool();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].operation, "unRegisterTvFunction");
        // rfind with position 0 is a prefix test, needed because the first message goes on with
        // the script's own error text.
        EXPECT_EQ(reports[0].message.rfind(c.message, 0), 0u) << reports[0].message;
        // A failed release must leave the Lua stack as it was, since native code has no
        // surrounding call to clean it up.
        EXPECT_EQ(lua_gettop(L()), 0);
    }
}

TEST_F(ReferenceTest, ARegistryFailingUnderAScriptRaisesInThatScript) {
    run("registerTvLuaFunction = function() error('cannot register') end");
    // pcall makes a script the caller, so the failure arrives there as a Lua error that can be
    // caught, and nothing is added to reports.
    run("ok, message = pcall(TvCalLuaFunc.create, TvCalLuaFunc, 0, function() end)");
    EXPECT_EQ(eval("ok"), "false");
    EXPECT_NE(eval("message").find("error running function `registerTvLuaFunction': "), std::string::npos);
    EXPECT_NE(eval("message").find("cannot register"), std::string::npos);
    EXPECT_TRUE(reports.empty());

    // The replacement now succeeds but returns a table, so the message names the wrong result and
    // carries no script error text.
    run("registerTvLuaFunction = function() return {} end");
    run("ok, message = pcall(TvCalLuaFunc.create, TvCalLuaFunc, 0, function() end)");
    EXPECT_EQ(eval("message"), "function `registerTvLuaFunction' must return a number");

    // The same conversion from native code is reported instead.
    run("function someFunction() end");
    lua_getglobal(L(), "someFunction");
    // With no script to raise in, the conversion falls back to 0, the same value as for no
    // function.
    EXPECT_EQ(tolua_tv_lua_function(L(), 1), 0);
    lua_settop(L(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "function `registerTvLuaFunction' must return a number");
}

}  // namespace
}  // namespace bridgetest

namespace bridgetest {
namespace {

TEST_F(ReferenceTest, CallingThroughReleasedReferencesIsReported) {
    run("owner = {} function owner:onTap() tapped = true end");
    const int func = registerFunction("owner.onTap");
    const int target = static_cast<int>(number("registerTvLuaFunctionTarget(owner)"));
    struct Case {
        int target;
        int func;
        std::string message;
    };
    // Drops the one hold on the target while the function stays registered, so the first case
    // fails on the target alone.
    bridge->unRegisterTvFunctionTarget(target);
    // The second case passes 1000, meaning no target, so that the unknown function reference is
    // what fails.
    const Case cases[] = {
        {target, func, "target reference " + std::to_string(target) + " is not registered"},
        {1000, func + 1, "function reference " + std::to_string(func + 1) + " is not registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        reports.clear();
        EXPECT_EQ(bridge->executeTvLuaActionFunc(c.target, c.func), 0);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].message.find(c.message), std::string::npos) << reports[0].message;
    }
    // A dead target must stop the call altogether: had onTap run without its owner, tapped would
    // be true.
    EXPECT_EQ(eval("tapped"), "nil");
}

}  // namespace
}  // namespace bridgetest
