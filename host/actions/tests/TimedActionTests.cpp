// Timed actions: documented values, copies, the script interval action's
// calls and references, and the script-visible names.

#include "engine/actions/ActionManager.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/script/bindings/ActionBindings.h"
#include "engine/script/bindings/NodeBindings.h"
#include "host/actions/TimedActionBindings.h"
#include "host/actions/TvAlphaTo.h"
#include "host/actions/TvColorTo.h"
#include "host/actions/TvLuaIntervalAction.h"
#include "host/actions/TvSaturationTo.h"
#include "host/bridge/tests/BridgeFixture.h"

using engine::Color3B;
using engine::Node;
using engine::RefPtr;

namespace {

// The smart pointer keeps the node alive when the autorelease pool is drained.
RefPtr<Node> makeNode() { return RefPtr<Node>(Node::create()); }

// Steps the action by hand, without a manager, so each row checks the formula alone.
TEST(TimedActions, AlphaToStepsFromTheCurrentOpacity) {
    struct Case {
        uint8_t start;
        float to, t;
        uint8_t expected;
    };
    // Halfway between 0 and full is 127.5, cut to 127. In the 51 row the start fraction is 51 /
    // 255 = 0.2, already the goal, so t 0 must leave the opacity unchanged.
    const Case cases[] = {
        {0, 1.0f, 0.5f, 127}, {0, 1.0f, 1.0f, 255}, {255, 0.0f, 0.5f, 127}, {51, 0.2f, 0.0f, 51},
        // Fractions beyond 1 keep the low eight bits (510 -> 254).
        {0, 2.0f, 1.0f, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.start) << " to " << c.to << " at " << c.t);
        RefPtr<Node> node = makeNode();
        node->setOpacity(c.start);
        RefPtr<tavrin::TvAlphaTo> action(tavrin::TvAlphaTo::create(1, c.to));
        action->startWithTarget(node.get());
        action->update(c.t);
        EXPECT_EQ(node->getOpacity(), c.expected);
    }
}

// Red falls while blue rises, and both meet at 127.5, so the midpoint shows truncation in either
// direction. The second update shows that a step works from the stored start colour and not from
// the colour just set.
TEST(TimedActions, ColorToInterpolatesEachChannel) {
    RefPtr<Node> node = makeNode();
    node->setColor(Color3B(255, 0, 0));
    RefPtr<tavrin::TvColorTo> action(tavrin::TvColorTo::create(1, Color3B(0, 0, 255)));
    action->startWithTarget(node.get());
    action->update(0.5f);
    EXPECT_EQ(node->getColor(), Color3B(127, 0, 127));
    action->update(1);
    EXPECT_EQ(node->getColor(), Color3B(0, 0, 255));
}

// The saturation is changed on the parent alone, and the child's displayed value must follow it: 1
// + 0.25 x (0 - 1) = 0.75.
TEST(TimedActions, SaturationToReachesItsValueAndCascades) {
    RefPtr<Node> node = makeNode();
    Node* child = Node::create();
    node->addChild(child);
    RefPtr<tavrin::TvSaturationTo> action(tavrin::TvSaturationTo::create(1, 0));
    action->startWithTarget(node.get());
    action->update(0.25f);
    EXPECT_FLOAT_EQ(node->getSaturation(), 0.75f);
    EXPECT_FLOAT_EQ(child->getDisplayedSaturation(), 0.75f);
}

// Only copies are handed to the manager, so the end values prove that duration and goal survive
// copying.
TEST(TimedActions, CopiesRunToTheSameEndUnderTheActionManager) {
    RefPtr<engine::ActionManager> manager(engine::ActionManager::create());
    RefPtr<Node> a = makeNode(), b = makeNode(), c = makeNode();
    a->setOpacity(0);
    RefPtr<tavrin::TvAlphaTo> alpha(tavrin::TvAlphaTo::create(0.5f, 0.4f));
    RefPtr<tavrin::TvColorTo> color(tavrin::TvColorTo::create(0.5f, 10, 20, 30));
    RefPtr<tavrin::TvSaturationTo> saturation(tavrin::TvSaturationTo::create(0.5f, 0.2f));
    manager->addAction(alpha->copyWithZone(), a.get(), false);
    manager->addAction(color->copyWithZone(), b.get(), false);
    manager->addAction(saturation->copyWithZone(), c.get(), false);
    EXPECT_FLOAT_EQ(alpha->copyWithZone()->getDuration(), 0.5f);
    // The first frame merely starts the clock, so the elapsed times are 0, 0.2, 0.4 and 0.6. The
    // fourth passes the 0.5 duration, which lands the actions on their goals and lets the manager
    // drop them.
    for (int frame = 0; frame < 4; ++frame) manager->update(0.2f);
    // 0.4 x 255 = 102.
    EXPECT_EQ(a->getOpacity(), 102);
    EXPECT_EQ(b->getColor(), Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(c->getSaturation(), 0.2f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(a.get()), 0u);
}

// Adds the node and action bindings to the bridge fixture. The base set-up comes first because the
// registrations need its Lua state, and the timed actions come last because they derive from an
// engine action class.
class TimedActionScripts : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        engine::script::registerNodeBindings(L());
        engine::script::registerActionBindings(L());
        tavrin::registerTimedActionBindings(L());
    }
};

TEST_F(TimedActionScripts, IntervalActionCallsItsScriptAtStartAndEveryStep) {
    // Each call is logged as tag@fraction, so one string checks the node passed, the value of t
    // and the order.
    run("calls = {} function onStep(node, t) calls[#calls + 1] = tostring(node:getTag()) .. '@' .. t end");
    const int func = registerFunction("onStep");
    RefPtr<Node> node = makeNode();
    node->setTag(7);
    RefPtr<engine::ActionManager> manager(engine::ActionManager::create());
    manager->addAction(tavrin::TvLuaIntervalAction::actionWithDuration(1, 1000, func), node.get(), false);
    // The first frame reports 0 and the next four 0.25 to 1. The sixth finds the action finished
    // and must add no entry.
    for (int frame = 0; frame < 6; ++frame) manager->update(0.25f);
    // The start, the frame that starts the clock, then the running fraction.
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "7@0 7@0 7@0.25 7@0.5 7@0.75 7@1");
    EXPECT_TRUE(reports.empty());
}

// Follows one script pair through two actions that share a delegate, and counts how often its
// references are given back.
TEST_F(TimedActionScripts, CopiesShareTheScriptPairAndReleaseItOnce) {
    countReleaseCalls();
    run("hits = 0 owner = {} function owner:onStep(node, t) hits = hits + 1 end");
    const int target = static_cast<int>(number("registerTvLuaFunctionTarget(owner)"));
    const int func = registerFunction("owner.onStep");
    RefPtr<Node> node = makeNode();
    {
        RefPtr<tavrin::TvLuaIntervalAction> action(tavrin::TvLuaIntervalAction::actionWithDuration(1, target, func));
        RefPtr<tavrin::TvLuaIntervalAction> copy(action->copyWithZone());
        EXPECT_EQ(copy->getLuaFuncDelegate(), action->getLuaFuncDelegate());
        EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
        // Starting calls the script once with 0, so the two starts account for both hits without
        // any update.
        copy->startWithTarget(node.get());
        action->startWithTarget(node.get());
        // Null is refused before the held delegate is touched, so the action keeps its pair.
        EXPECT_FALSE(action->initWithLuaFuncDelegate(nullptr));
        // Drops the pool's references while both smart pointers still live, so the zero that
        // follows shows that the actions themselves keep the pair.
        drainPool();
        EXPECT_EQ(eval("releaseCalls.functions"), "0");
    }
    // Both actions have left scope by now; draining again lets go of anything still pooled before
    // the counts are read.
    drainPool();
    EXPECT_EQ(eval("hits"), "2");
    EXPECT_EQ(eval("releaseCalls.functions"), "1");
    EXPECT_EQ(eval("releaseCalls.targets"), "1");
}

// Creates the actions purely from Lua, covering both TvColorTo overloads and a function passed
// inline instead of a registered one. The last check passes a string where a colour or three
// channels belong; pcall catches the error and select(2, ...) picks out its message.
TEST_F(TimedActionScripts, ScriptsCreateTheActionsByTheirNames) {
    run(R"(
        local node = Node:create()
        node:setOpacity(0)
        node:runAction(TvAlphaTo:create(1, 1.0))
        alpha = TvAlphaTo:actionWithDuration(2, 0.5)
        tint = TvColorTo:create(1, ccc3(1, 2, 3))
        tint2 = TvColorTo:create(1, 1, 2, 3)
        sat = TvSaturationTo:create(3, 0)
        steps = 0
        lua = TvLuaIntervalAction:actionWithDuration(1, 1000, function() steps = steps + 1 end)
    )");
    EXPECT_EQ(eval("alpha:getDuration()"), "2");
    EXPECT_EQ(eval("tolua.type(tint2)"), "TvColorTo");
    EXPECT_EQ(eval("sat:getDuration()"), "3");
    EXPECT_EQ(eval("tolua.type(lua)"), "TvLuaIntervalAction");
    // Argument checks go through the overload chain's error.
    EXPECT_NE(eval("select(2, pcall(TvColorTo.create, TvColorTo, 1, 'x'))").find("error in function 'create'"),
              std::string::npos);
}

}  // namespace
