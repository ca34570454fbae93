// The event, node and touch classes as scripts see them, in a script
// state set up the way the game gets it, with the reference bridge file.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "app/tests/ScriptStateFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/touch/TvAccelerometer.h"
#include "host/constants/EventTypes.h"
#include "testsupport/LogCapture.h"

using namespace tavrin;

namespace {

// Exercises events, listeners, nodes, touch events and the accelerometer from Lua, and checks that
// script references are given back. SetUp replaces the global register and unregister functions
// with counting wrappers, so `refs.held` rises with each new reference and falls with each return,
// while `refs.events` counts returned event tables. Tests add listeners, dispatch, then remove or
// drop what they made and expect `refs.held` to be 0. The event type `T` is shared by most of the
// chunks.
class ScriptBindings : public apptest::ScriptStateFixture {
protected:
    // The wrappers can go in only after the base SetUp, since they replace globals that must exist
    // by then. Each loop pass has its own local `f`, so every wrapper keeps the function it
    // replaced. An id of 1000 is not counted as held, while each unregister call counts down, so
    // the sum balances only if 1000 is not handed back.
    void SetUp() override {
        ScriptStateFixture::SetUp();
        if (HasFatalFailure()) return;
        // Every reference handed out must come back: count both ways.
        run(R"(
            refs = { held = 0, events = 0 }
            for _, name in ipairs({"registerTvLuaFunction", "registerTvLuaFunctionTarget"}) do
                local f = _G[name]
                _G[name] = function(v) local id = f(v); if id ~= 1000 then refs.held = refs.held + 1 end; return id end
            end
            for _, name in ipairs({"unRegisterTvLuaFunction", "unRegisterTvLuaFunctionTarget"}) do
                local f = _G[name]
                _G[name] = function(id) refs.held = refs.held - 1; return f(id) end
            end
            local unEvent = unRegisterTvLuaEvent
            unRegisterTvLuaEvent = function(id) refs.events = refs.events + 1; return unEvent(id) end
            T = InitStaticInt:getEventTypeFromStr("SCRIPT_BINDING_TEST_EVENT")
        )");
    }
    // The pool is emptied while the Lua state is still alive, because an event that holds a script
    // table gives it back through a Lua function when it is destroyed.
    void TearDown() override {
        ::engine::AutoreleasePool::current().clear();
        // This dispatcher is shared by the whole process, so a listener left on it would be called
        // in the next test, after its script state is gone.
        TvBaseEventDispatcher::instance()->removeAllListeners();
        ScriptStateFixture::TearDown();
    }
};

TEST_F(ScriptBindings, ScriptListenersSeeTypedEventsAndTheirFlags) {
    // The class of the event follows the type of the value: 7 makes a TvEventInt and "seven" a
    // TvEventString. The first listener's stopstopPropagation call sets its flag but does not keep
    // the second listener on the same dispatcher from hearing the event.
    run(R"(
        heard = {}
        local listener = { tag = "L" }
        function listener:on(e)
            heard[#heard + 1] = self.tag .. ":" .. e:getScriptClassName() .. ":" .. tostring(e.value)
            e:stopstopPropagation()
        end
        d = TvBaseEventDispatcher:getNewOne()
        d:addEventListenerScript(T, listener, listener.on, 0)
        d:addEventListenerScript(T, listener, listener.on, 5)   -- duplicate: ignored, references returned
        d:addEventListenerScript(T, 0, function(e) heard[#heard + 1] = "plain:" .. e.eventType end, 1)
        ev = TvEvent:gerTvEvent(T, 7)
        dispatched = d:dispatchEvent(ev)
        text = TvEvent:gerTvEvent(T, "seven")
        d:dispatchEvent(text)
    )");
    EXPECT_EQ(eval("dispatched"), "true");
    EXPECT_EQ(eval("heard[1]"), "L:TvEventInt:7");
    EXPECT_EQ(eval("heard[2]"), "plain:" + eval("T"));
    EXPECT_EQ(eval("heard[3]"), "L:TvEventString:seven");
    // Two dispatches to two listeners make 4 entries; a kept duplicate would have made 6.
    EXPECT_EQ(eval("#heard"), "4");
    EXPECT_EQ(eval("ev.isStopstopPropagation"), "true");
    EXPECT_EQ(eval("ev.isStopImmediatePropagation"), "false");
    EXPECT_EQ(eval("ev.pTargert == d"), "true");
    run("d:removeEventListenerScript(T, 0, heard)");  // not a function: nothing to remove
    // Clearing the globals and collecting lets Lua drop the dispatcher and the events, and
    // emptying the pool drops what is still autoreleased. Only then must the listeners' references
    // have come back.
    run("d = nil; ev = nil; text = nil; collectgarbage()");
    ::engine::AutoreleasePool::current().clear();
    EXPECT_EQ(eval("refs.held"), "0");
}

TEST_F(ScriptBindings, RemovingAScriptListenerGivesBackEveryReference) {
    // Removal finds the listener by the same owner and function that were used to add it. The
    // second dispatch therefore leaves `count` at 1.
    run(R"(
        count = 0
        local o = {}
        function o.f(self, e) count = count + 1 end
        d = TvBaseEventDispatcher:getNewOne()
        d:addEventListenerScript(T, o, o.f, 0)
        d:dispatchEvent(TvEvent:gerTvEvent(T))
        d:removeEventListenerScript(T, o, o.f)
        d:dispatchEvent(TvEvent:gerTvEvent(T))
    )");
    EXPECT_EQ(eval("count"), "1");
    // Checked while `d` is still alive and without a collection, so it is the removal itself that
    // must return the owner and function references.
    EXPECT_EQ(eval("refs.held"), "0");
    EXPECT_EQ(eval("d:hasEventListener(T)"), "false");
}

TEST_F(ScriptBindings, ScriptEventTableReachesScriptsAndTheNativeSideSeesTheEvent) {
    // This listener lives on the stack but is registered with the shared dispatcher, so the test
    // must remove it before the function ends.
    struct Native : ::engine::Ref {
        void on(TvEvent* e) { seen = e->luaEventIndex; }
        // Starts at -1, so a value above 0 shows both that the handler ran and that the event
        // carried the index of a script table.
        int seen = -1;
    } native;
    TvBaseEventDispatcher::instance()->addEventListener(
        EVT_APPLICATION_ENTER_BACKGROUND, &native, tv_event_selector(Native::on), 0, 0);
    lua_pushinteger(L(), EVT_APPLICATION_ENTER_BACKGROUND);
    lua_setglobal(L(), "EVT");
    // The script listener receives the very table it was sent, not an event object. The script
    // dispatches through eventContextDispatcher, yet the native listener added to instance() hears
    // it too.
    run(R"(
        mine = { name = "mine" }
        local d = TvBaseEventDispatcher:eventContextDispatcher()
        d:addEventListenerScript(EVT, 0, function(e) got = e end, 1)
        d:dispatchEvent(TvEvent:gerTvEventLuaEvent(EVT, mine))
    )");
    EXPECT_EQ(eval("got == mine"), "true");
    EXPECT_GT(native.seen, 0);
    ::engine::AutoreleasePool::current().clear();
    // The event returns its table when the pool lets go of it, before any listener is removed.
    EXPECT_EQ(eval("refs.events"), "1");  // the event gave its table back
    TvBaseEventDispatcher::instance()->removeAllListeners();
    EXPECT_EQ(eval("refs.held"), "0");
}

TEST_F(ScriptBindings, NodesCarryTouchFlagsAndBaseNodesTheirDispatcher) {
    // CCRect is used if the script state has such a global, and Rect otherwise.
    run(R"(
        n = Node:create()
        n:setIsTouchEnable(false)
        n:setIsTouchChildren(false)
        n:setContentSize(10, 20)
        n:setPosition(5, 5)
        b = TvBaseNode:create()
        b.intData = 42
        b:setScissorRect(CCRect and CCRect(0, 0, 4, 4) or Rect(0, 0, 4, 4))
    )");
    EXPECT_EQ(eval("n:getIsTouchEnable()"), "false");
    EXPECT_EQ(eval("n:getIsTouchChildren()"), "false");
    EXPECT_EQ(eval("n:getBoundRect().size.height"), "20");
    EXPECT_EQ(eval("n:getPositionX()"), "5");  // the engine's own methods still there
    EXPECT_EQ(eval("b.intData"), "42");
    EXPECT_EQ(eval("b:getHaveScissorRect()"), "true");
    // The node and the central registry must give the same dispatcher, or a listener added through
    // one would miss events sent through the other.
    EXPECT_EQ(eval("b:getEventDispatcher() == TvObjectEventDispathcerCenter:instance():getEventDispatcherByNode(b)"),
              "true");
    // A plain Node has no entry in the registry, and asking about it must answer false.
    EXPECT_EQ(eval("TvObjectEventDispathcerCenter:instance():haveEventDispatcherByNode(n)"), "false");
    // The name looked up from a script must give the same number as the C++ constant, or script
    // and native listeners would wait for different events.
    EXPECT_EQ(eval("InitStaticInt:getEventTypeFromStr('TOUCH_EVENT_DOWN')"), std::to_string(TOUCH_EVENT_DOWN));
}

TEST_F(ScriptBindings, TouchEventTargetsByClass) {
    // The event is built without a touch and with the node as its target. Getters for a class the
    // node does not belong to must give nil rather than the node under a wrong type. tostring
    // turns that nil into text that can be stored, since assigning nil to a table field leaves no
    // entry.
    run(R"(
        node = TvBaseNode:create()
        seen = {}
        node:getEventDispatcher():addEventListenerScript(T, 0, function(e)
            seen.node = e:getNodeTarget() == node
            seen.origin = e:getPOriginTarget() == node
            seen.sprite = tostring(e:getSpriteTarget())
            seen.simple = tostring(e:getSimpleSpriteTarget())
            seen.button = tostring(e:getButtonTarget())
            seen.class = e:getScriptClassName()
        end, 0)
        ev = TvTouchEvent:new(T, nil, node)
        node:getEventDispatcher():dispatchEvent(ev)
    )");
    EXPECT_EQ(eval("seen.node"), "true");
    EXPECT_EQ(eval("seen.origin"), "true");
    EXPECT_EQ(eval("seen.sprite"), "nil");
    EXPECT_EQ(eval("seen.simple"), "nil");
    EXPECT_EQ(eval("seen.button"), "nil");
    EXPECT_EQ(eval("seen.class"), "TvTouchEvent");
    // Without a touch the location is still readable and its x is 0.
    EXPECT_EQ(eval("ev:getTouchLocation().x"), "0");
    EXPECT_EQ(eval("tostring(ev:getPTouch())"), "nil");
}

TEST_F(ScriptBindings, AccelerometerDeliversOnlyAboveTheDistance) {
    corvel_test::LogCapture log;
    run(R"(
        samples = {}
        local o = {}
        function o:got(a) samples[#samples + 1] = a.z end
        TvAccelerometer:setDistance(0.5)
        id = TvAccelerometer:open(o, o.got)
    )");
    EXPECT_EQ(eval("TvAccelerometer:getIsOpened()"), "true");
    auto* sensor = ::engine::Accelerometer::getInstance();
    // With a distance of 0.5, the z of -0.6 is enough to deliver this sample. The next one stays
    // below 0.5 on each axis, and its length is about 0.46, so it is held back.
    sensor->onAcceleration(0.2, 0.1, -0.6, 1);
    sensor->onAcceleration(0.2, 0.1, 0.4, 2);
    EXPECT_EQ(eval("#samples"), "1");
    EXPECT_EQ(eval("samples[1]"), "-0.6");
    // The 3 is the sum of the timestamps 1 and 2, so the sample that was not delivered still goes
    // into the running total.
    EXPECT_EQ(eval("TvAccelerometer:getAllTvAcceleration().timestamp"), "3");
    EXPECT_EQ(eval("TvAccelerometer:getIsNew()"), "true");
    sensor->onAcceleration(0, 0.9, 0, 3);  // delivered, but the last new one was never read
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "didAccelerate is not new!!"), 1);
    // This is still the z of the first sample, although a later one with z 0 has been delivered:
    // an unread sample is not replaced. Reading with true marks it as read, so getIsNew turns
    // false.
    EXPECT_EQ(eval("TvAccelerometer:getTvAcceleration(true).z"), "-0.6");
    EXPECT_EQ(eval("TvAccelerometer:getIsNew()"), "false");
    run("TvAccelerometer:close(id)");
    EXPECT_EQ(eval("TvAccelerometer:getIsOpened()"), "false");
    sensor->onAcceleration(0, 0, 0.9, 4);
    // The second entry is the 0.9 sample from before the close. The one sent after it is just as
    // strong but must not arrive.
    EXPECT_EQ(eval("#samples"), "2");
    EXPECT_EQ(eval("refs.held"), "0");
}

}  // namespace
