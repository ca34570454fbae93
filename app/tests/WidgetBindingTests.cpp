// The layout, scroller and view port classes as scripts see them, in a
// script state set up the way the game gets it, with the reference bridge
// file: script sequences as arrays, script callbacks with their targets,
// class variables.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "app/tests/ScriptStateFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "widgets/tests/support/EmptySymbol.h"

namespace {

// Runs Lua snippets against the bound widget classes and compares what the script then holds with
// expected strings. SetUp builds the script state, then wraps the global register and unregister
// functions so that refs counts the references held, and adds box, which makes a sized node. Each
// test builds its widgets in run and reads them back through eval, so whatever eval names has to
// be a Lua global: a local ends with its chunk.
class WidgetBindings : public apptest::ScriptStateFixture {
protected:
    void SetUp() override {
        ScriptStateFixture::SetUp();
        // A fatal assertion in the base SetUp leaves just that function; without this check the
        // script would run on an unfinished state.
        if (HasFatalFailure()) return;
        // The wrappers pick up existing globals, so the bridge file has to be loaded by now.
        // Registering does not count an id of 1000, but every unregister call subtracts one, so
        // refs balances only if 1000 is not released through them.
        run(R"(
            refs = 0
            for _, name in ipairs({"registerTvLuaFunction", "registerTvLuaFunctionTarget"}) do
                local f = _G[name]
                _G[name] = function(v) local id = f(v); if id ~= 1000 then refs = refs + 1 end; return id end
            end
            for _, name in ipairs({"unRegisterTvLuaFunction", "unRegisterTvLuaFunctionTarget"}) do
                local f = _G[name]
                _G[name] = function(id) refs = refs - 1; return f(id) end
            end
            function box(w, h) local n = TvBaseNode:create(); n:setContentSize(Size(w, h)); return n end
        )");
    }
};

TEST_F(WidgetBindings, LayoutsTakeScriptSequencesOfNodes) {
    run(R"(
        layout = TvLayoutBase:node(2, 300, 10, 5, 1, { box(100, 50), box(100, 50), box(100, 50) })
        layout:insertElementArr({ box(100, 50), box(100, 50) }, -1, true)
        p = layout:getElementAtIndex(4):getPosition()
    )");
    EXPECT_EQ(eval("layout:getElementCount()"), "5");
    // 110 is one box width and a gap, 100 + 10; -105 is two box heights and a gap, 50 + 5 + 50,
    // negative because rows run downwards.
    EXPECT_EQ(eval("p.x .. ',' .. p.y"), "110,-105");
    EXPECT_EQ(eval("TvLayoutBase:node(1, 0, 0, 0, 1):getElementCount()"), "0");
}

TEST_F(WidgetBindings, ScrollerCallbacksGetTargetIndexAndScrollerInEitherOrder) {
    // The request callback inserts a box into the scroller that is calling it, so the scroller has
    // to cope with growing during its own callback.
    run(R"(
        heard = {}
        owner = { name = "owner" }
        function owner:request(index, scroller)
            heard[#heard + 1] = self.name .. ":" .. index .. ":" .. tolua.type(scroller)
            scroller:insertElement(box(100, 100), index, true)
        end
        function owner:hidden(index, scroller) heard[#heard + 1] = "hidden:" .. index end
        s = TvHorSingleRowScroller:create(0, 20)
        s:setDefaultElementWidth(100)
        s:setDefaultElementHeight(100)
        s:setVisibleRect(Rect(0, 0, 320, 100), 0, 0, 0)
        s:setLuaRequestElementCallback(owner.request, owner)
        s:setLuaElementInVisibleNotifyCallback(owner, owner.hidden)
        for i = 1, 4 do s:refresh(true) end
        s:setScrollDistance(-300)
        s:checkAndRequestElements(true)
    )");
    // The prefix "owner" is read from self.name, so it shows up only if the target arrives as the
    // first argument.
    EXPECT_EQ(eval("table.concat(heard, ' ')"),
              "owner:0:TvHorSingleRowScroller owner:1:TvHorSingleRowScroller owner:2:TvHorSingleRowScroller "
              "owner:3:TvHorSingleRowScroller owner:4:TvHorSingleRowScroller hidden:0 hidden:1");
    EXPECT_EQ(eval("refs"), "4");  // two functions and the target twice
    run("s:setLuaRequestElementCallback(nil, nil) s:setLuaElementInVisibleNotifyCallback(nil, nil)");
    ::engine::AutoreleasePool::current().clear();  // the dropped holders go
    // Zero means both setters let go of function and target; a holder still alive would leave refs
    // above it.
    EXPECT_EQ(eval("refs"), "0");
}

TEST_F(WidgetBindings, ScrollerClassVariablesAndVariants) {
    EXPECT_EQ(eval("TvScrollerWithDelayInit.maxSpeedDefault"), "480");
    // The value is a float 0.6: widened to Lua's double and printed with 14 significant digits, it
    // does not read as plain 0.6.
    EXPECT_EQ(eval("TvScrollerWithDelayInit.defaultReturnDuration"), "0.60000002384186");
    EXPECT_EQ(eval("TvScrollerWithDelayInit.defaultLeastDistanceForTriggerTouchMove"), "10");
    EXPECT_EQ(eval("TvScrollerWithDelayInit.defaultDirectionTanTouchMove"), "10000");
    EXPECT_EQ(eval("tolua.type(TvVerPageScroller:create(0, 3))"), "TvVerPageScroller");
    EXPECT_EQ(eval("TvHorPageScroller:create(0, 3):getScrollIndex()"), "0");
    run(R"(
        grid = TvScroller:node({ box(50, 50), box(50, 50), box(50, 50) }, Rect(0, 0, 300, 100), true, 2, 6, 50, 50,
                               0, 0, Size(300, 100))
        grid:addItem(box(50, 50), -1)
        q = grid:getContainerPosition()
    )");
    EXPECT_EQ(eval("grid:getInertia()"), "20");
    EXPECT_EQ(eval("q.x"), "0");
}

TEST_F(WidgetBindings, ViewPortScriptLimitsAndScaleCallbacks) {
    // limit snaps x down to a multiple of 10 and pins y to 0. Centring x = 1003 in a port 480 wide
    // asks for 240 - 1003 = -763, and math.floor goes towards minus infinity, so the map lands on
    // -770, not -760.
    run(R"(
        heard = {}
        rules = {}
        function rules:limit(x, y) return Point(math.floor(x / 10) * 10, 0) end
        map = box(2000, 1000)
        port = TvViewPort:create(Rect(0, 0, 480, 320), map)
        port:setValidPositionCall(rules.limit, rules)
        port:centerPoint(Point(1003, 500))
        key = {}
        port:setScaleLuaCallBack(function() heard[#heard + 1] = port:getChildScale() end, 0, key)
        port:setChildScale(2)
        port:cancelScaleLuaCallBack(key)
        port:setChildScale(1)
        p = map:getPosition()
    )");
    EXPECT_EQ(eval("p.x .. ',' .. p.y"), "-770,0");
    // The callback already sees the new scale of 2 while it runs; after the cancel with the same
    // key table, the change back to 1 adds nothing.
    EXPECT_EQ(eval("table.concat(heard, ' ')"), "2");
    EXPECT_EQ(eval("TvViewPortWithTween.ActionTime"), "5");
}

TEST_F(WidgetBindings, StackViewAndRowSliderTakeScriptSequences) {
    run(R"(
        container = Node:create()
        a, b, c = box(10, 10), box(10, 10), box(10, 10)
        stack = TvStackView:node(container, { a, b, c }, 2)
        stack:refreshContainer()
        stack:removeElement(a)
        shownAfterRemove = stack:getCurrentShowIndex()
        stack:setViews({ b })
        row = TvRowSlider:node({ box(40, 30), box(60, 30) }, Rect(0, 0, 200, 100), true, 5, 0, 0, Size(200, 100))
    )");
    // c was shown at index 2, and taking out a, which stood before it, moves it to 1. The script
    // saves the value because setViews then replaces the list.
    EXPECT_EQ(eval("shownAfterRemove"), "1");
    EXPECT_EQ(eval("container:getChildrenCount()"), "1");
    EXPECT_EQ(eval("stack:getViews():count()"), "1");
    EXPECT_EQ(eval("row:getRowContainer():getChildrenCount()"), "2");
}

TEST_F(WidgetBindings, TabControlAndNavigationControllerFromScripts) {
    widgettest::addEmptySymbol("WidgetBindingButton");
    run(R"(
        local function button() return TvBaseButton:create("WidgetBindingButton") end
        heard = {}
        tabs = TvTabControl:create({ button(), button(), button() }, 1, 0)
        local changed = InitStaticInt:getEventTypeFromStr("EVT_TABCONTROL_CHANGE_SELECT")
        TvObjectEventDispathcerCenter:instance():createOrGetEventDispatcherByNode(tabs)
            :addEventListenerScript(changed, 0, function(e) heard[#heard + 1] = e.value end, 0)
        tabs:removeElement(1)
        nav = TvViewNavController:create(Node:create(), { button(), button() }, { Node:create(), Node:create() }, 1,
                                         false)
    )");
    // The listener is added after the tabs exist, so the starting selection of 1 is not heard.
    // Removing the selected button moves the selection to 0, the single entry.
    EXPECT_EQ(eval("table.concat(heard, ' ')"), "0");
    EXPECT_EQ(eval("tabs:getBtnByIndex(0):getIsSelected()"), "true");
    EXPECT_EQ(eval("TvTabControl:create():getCurrentIndex()"), "-1");
    EXPECT_EQ(eval("nav:getCurrentSelectIndex()"), "1");
    EXPECT_EQ(eval("nav:getTabControl():getCurrentIndex()"), "1");
    EXPECT_EQ(eval("nav:getStackView():getViews():count()"), "2");
}

}  // namespace
