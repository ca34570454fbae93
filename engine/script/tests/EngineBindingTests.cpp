// The engine classes as scripts see them.

#include "ScriptTestSupport.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/script/bindings/EngineBindings.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/script/bindings/ScriptTouchHandler.h"
#include "engine/touch/TouchDispatcher.h"

namespace scripttest {
namespace {

using engine::RefPtr;

// Adds the engine classes to the script state on top of what ScriptTest sets up. Tests mostly
// build objects in Lua, then drive them from C++ through nativeOf() and check the outcome in
// globals.
class EngineBindingTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Needs the Lua state, so it has to come after ScriptTest::SetUp().
        engine::script::registerEngineBindings(L());
    }
};

TEST_F(EngineBindingTest, EngineClassesAreGlobalsUnderTheirScriptNames) {
    // Class -> a static function it must offer (create, node or the singleton's getter).
    const std::pair<const char*, const char*> classes[] = {
        {"Director", "getInstance"},       {"Scene", "create"},           {"Layer", "create"},
        {"LayerColor", "create"},          {"Node", "node"},              {"Sprite", "createWithSpriteFrameName"},
        {"Scale9Sprite", "create"},        {"SpriteFrameCache", "getInstance"}, {"TextureCache", "getInstance"},
        {"LabelBMFont", "create"},         {"LabelTTF", "create"},        {"TextField", "create"},
        {"RenderTexture", "create"},       {"ParticleSystemQuad", "create"}, {"DrawNode", "create"},
        {"CallFunc", "create"},            {"Sequence", "create"},        {"EaseSineInOut", "create"},
        {"FileUtils", "getInstance"},      {"AudioEngine", "getInstance"}, {"Point", "new"},
        {"Size", "new"},                   {"Rect", "new"},               {"Color3B", "new"},
    };
    // rawget looks at the global table itself, so no metatable on _G can answer for a missing
    // class. If the class is not a table, the "and" stops before indexing it and ok becomes false.
    for (const auto& [name, function] : classes) {
        const std::string code = std::string("local c = rawget(_G, '") + name + "'); ok = type(c) == 'table' and type(c." +
                                 function + ") == 'function'";
        run(code);
        // global() gives just the type name for a boolean, so this passes for true and false
        // alike. The assert run next is what checks the value.
        EXPECT_EQ(global("ok"), "boolean") << name;
        run("assert(ok, 'missing')");
    }
    // Pause and resume of the audio engine, from a script (no sound device).
    ::setenv("CORVEL_AUDIO", "null", 1);
    // The environment variable has to be set before this getInstance() call. Nothing is compared
    // afterwards: the check is that the four calls run without a script error.
    run("local a = AudioEngine:getInstance(); a:pauseBackgroundMusic(); a:resumeBackgroundMusic();"
        "a:pauseAllEffects(); a:resumeAllEffects()");
}

TEST_F(EngineBindingTest, NodesAreTypedAndInheritTheirBases) {
    // The sprite gets z order 3 and tag 7. getChildren() returns a Lua table counted from 1, so
    // entry 2 is the layer that was added second. getPosition(0, 0) gives back two results, x and
    // y.
    run("n = Node:create(); s = Sprite:create(); l = LayerColor:create(ccc4(1, 2, 3, 4), 10, 20);"
        "n:addChild(s, 3, 7); n:addChild(l);"
        "st = tolua.type(n:getChildByTag(7)); lt = tolua.type(n:getChildren()[2]);"
        "w = l:getContentSize().width; z = s:getZOrder(); l:setPosition(5, 6); x, y = l:getPosition(0, 0);"
        "count = n:getChildrenCount()");
    EXPECT_EQ(global("st"), "Sprite");
    EXPECT_EQ(global("lt"), "LayerColor");
    EXPECT_EQ(global("w"), "10");
    EXPECT_EQ(global("z"), "3");
    EXPECT_EQ(global("x"), "5");
    EXPECT_EQ(global("y"), "6");
    EXPECT_EQ(global("count"), "2");
    // Point is a registered class too, but not a Node, so the call is refused by type and the
    // message names the class that was passed.
    EXPECT_EQ(errorOf("n:addChild(Point(1, 1))"),
              "t:1: error in function 'addChild'.\n     argument #2 is 'Point'; 'Node' expected.\n");
}

TEST_F(EngineBindingTest, ScriptHoldingADestroyedNodeGetsAnError) {
    // Only the parent is retained. The child starts with the pool's reference and gains the
    // parent's through addChild().
    run("parent = Node:create(); parent:retain(); child = Node:create(); parent:addChild(child)");
    pool.clear();  // child now lives only through its parent
    run("child:setTag(5); assert(child:getTag() == 5)");
    run("parent:removeAllChildren()");  // the native side drops the last reference
    // A destroyed object is reported differently by its role: as the receiver it is an invalid
    // 'self', as an argument it is named by its position.
    EXPECT_EQ(errorOf("child:getTag()"), "t:1: invalid 'self' in function 'getTag'");
    EXPECT_EQ(errorOf("parent:addChild(child)"),
              "t:1: error in function 'addChild'.\n     argument #2 is a destroyed object.\n");

    // A node whose own call destroys it (its parent held the last reference).
    run("other = Node:create(); parent:addChild(other)");
    pool.clear();
    // The last reference goes while removeFromParent() is still running on the object. The call
    // has to return normally, and only the next use of other raises an error.
    run("other:removeFromParent()");
    EXPECT_EQ(errorOf("other:getTag()"), "t:1: invalid 'self' in function 'getTag'");

    // The pool gave up its reference to the parent earlier, so this release() undoes the retain()
    // at the start and destroys it.
    run("parent:release()");
    EXPECT_EQ(errorOf("parent:getChildrenCount()"), "t:1: invalid 'self' in function 'getChildrenCount'");
}

TEST_F(EngineBindingTest, CallFuncActionsCallTheScriptAndReleaseTheirHandlerOnce) {
    // Handlers are counted relative to this value, so any registered before the test do not
    // matter.
    const size_t base = engine->handlers().size();
    run("calls = 0; action = CallFunc:create(function() calls = calls + 1 end); action:retain();"
        "copy = action:clone(); copy:retain();"
        "node = Node:create(); nodeAction = CallFuncN:create(function(n) seenTag = n:getTag() end)");
    // Three actions exist but only two handlers: the clone shares the handler of the action it was
    // copied from.
    EXPECT_EQ(engine->handlers().size(), base + 2);
    auto* action = nativeOf<engine::CallFunc>("action");
    auto* copy = nativeOf<engine::CallFunc>("copy");
    ASSERT_TRUE(action && copy);
    // Both actions are driven by hand with no target. Each runs the one shared Lua function, so
    // calls reaches 2.
    action->update(1);
    copy->update(1);
    EXPECT_EQ(global("calls"), "2");

    auto* node = nativeOf<engine::Node>("node");
    node->setTag(33);
    auto* nodeAction = nativeOf<engine::CallFuncN>("nodeAction");
    // CallFuncN passes its target to the script function, so a target has to be set before
    // update() runs it.
    nodeAction->startWithTarget(node);
    nodeAction->update(1);
    EXPECT_EQ(global("seenTag"), "33");

    // node and nodeAction were never retained, so they are destroyed here and their native
    // pointers must not be used below.
    pool.clear();
    EXPECT_EQ(engine->handlers().size(), base + 1);  // CallFuncN went with the pool
    run("action:release()");
    EXPECT_EQ(engine->handlers().size(), base + 1);  // the copy still holds it
    // The copy is the last holder of the shared handler, so only this release brings the count
    // back to base.
    run("copy:release()");
    EXPECT_EQ(engine->handlers().size(), base);
}

TEST_F(EngineBindingTest, SequencesTakeTablesAndLists) {
    // Durations add up: 1 + 2 gives 3 for the table form, and 0.5 + 0.5 gives 1 for the list form
    // because Hide takes no time. An ease takes the duration of the action it wraps, here 3.
    run("a = Sequence:create({ DelayTime:create(1), MoveBy:create(2, ccp(1, 1)) });"
        "b = Sequence:create(DelayTime:create(0.5), FadeIn:create(0.5), Hide:create());"
        "e = EaseBounceOut:create(MoveTo:create(3, ccp(0, 0))); r = EaseIn:create(DelayTime:create(1), 2);"
        "da, db, de = a:getDuration(), b:getDuration(), e:getDuration(); et = tolua.type(e)");
    EXPECT_EQ(global("da"), "3");
    EXPECT_EQ(global("db"), "1");
    EXPECT_EQ(global("de"), "3");
    EXPECT_EQ(global("et"), "EaseBounceOut");
    // One wrong element is enough to refuse the whole table. The error names the table as argument
    // #2, not the position of the 5 inside it.
    EXPECT_EQ(errorOf("Sequence:create({ DelayTime:create(1), 5 })"),
              "t:1: error in function 'create'.\n     argument #2 is array of 'table'; array of 'FiniteTimeAction' expected.\n");
}

TEST_F(EngineBindingTest, SchedulerScriptFunctionsRunUntilUnscheduled) {
    // A scheduler of the test's own moves only when update() is called here, so the tick counts
    // are exact.
    RefPtr<engine::Scheduler> scheduler = engine::Scheduler::create();
    // pushObject() leaves the value on the Lua stack and lua_setglobal() takes it off again, so
    // the stack ends as it began.
    engine->pushObject(scheduler.get(), "Scheduler");
    lua_setglobal(L(), "scheduler");
    const size_t base = engine->handlers().size();
    // With the interval 0 the function runs once per update() and receives the step as dt. The
    // step 0.25 is exact in binary, so it reads back as "0.25".
    run("ticks = 0; id = scheduler:scheduleScriptFunc(function(dt) ticks = ticks + 1; lastDt = dt end, 0, false)");
    EXPECT_EQ(engine->handlers().size(), base + 1);
    scheduler->update(0.25f);
    scheduler->update(0.25f);
    EXPECT_EQ(global("ticks"), "2");
    EXPECT_EQ(global("lastDt"), "0.25");
    // Unscheduling also gives up the handler, which the count after the next update confirms.
    run("scheduler:unscheduleScriptEntry(id)");
    scheduler->update(0.25f);
    EXPECT_EQ(global("ticks"), "2");
    EXPECT_EQ(engine->handlers().size(), base);

    // An entry that unschedules itself from its own call finishes that call.
    run("selfTicks = 0; selfId = scheduler:scheduleScriptFunc(function()"
        " scheduler:unscheduleScriptEntry(selfId); selfTicks = selfTicks + 1 end, 0, false)");
    // The function reads selfId only when it runs, after the global has been assigned. The first
    // update removes the entry, lets the call finish and count to 1; the second finds nothing to
    // run.
    scheduler->update(0.25f);
    scheduler->update(0.25f);
    EXPECT_EQ(global("selfTicks"), "1");
    EXPECT_EQ(engine->handlers().size(), base);
}

TEST_F(EngineBindingTest, LayerTouchHandlersReceiveTouchesWhileRunning) {
    // The handler records each phase with its coordinates. It returns true so that the layer
    // claims the touch when it begins and is sent the end of it as well.
    run("layer = Layer:create(); layer:retain(); layer:setTouchEnabled(true); phases = {};"
        "layer:registerScriptTouchHandler(function(phase, x, y) phases[#phases + 1] = phase .. ':' .. x .. ',' .. y;"
        " return true end, false, -5, true)");
    auto* layer = nativeOf<engine::Layer>("layer");
    EXPECT_EQ(engine::script::ScriptTouchHandler::handlerCount(), 1u);
    auto* dispatcher = engine::TouchDispatcher::getInstance();
    intptr_t id = 1;
    float x = 10, y = 20;
    dispatcher->handleTouchesBegin(1, &id, &x, &y);  // not running yet: ignored
    dispatcher->handleTouchesEnd(1, &id, &x, &y);
    // This only shows that phases is still a table; the assert on its length shows that no touch
    // arrived.
    EXPECT_EQ(global("phases"), "table");
    run("assert(#phases == 0)");

    // Entered by hand because the layer is in no scene. From here until onExit() the dispatcher
    // delivers touches to it.
    layer->onEnter();
    dispatcher->handleTouchesBegin(1, &id, &x, &y);
    dispatcher->handleTouchesEnd(1, &id, &x, &y);
    run("joined = table.concat(phases, ' ')");
    // Only the phase names are compared, not the coordinates that follow the colon.
    EXPECT_NE(global("joined").find("began:"), std::string::npos) << global("joined");
    EXPECT_NE(global("joined").find("ended:"), std::string::npos) << global("joined");

    // A handler that replaces itself, then one that unregisters itself, from inside their own calls.
    run("layer:registerScriptTouchHandler(function(phase)"
        " layer:registerScriptTouchHandler(function(p) if p == 'ended' then layer:unregisterScriptTouchHandler() end;"
        " second = (second or 0) + 1; return true end)"
        " first = (first or 0) + 1; return true end)");
    // The first touch begins in the first handler, which replaces itself: first becomes 1. The
    // replacement is not sent the end of that touch. The second touch counts second to 1 and then
    // to 2, where the handler unregisters itself, so the third touch reaches nobody.
    dispatcher->handleTouchesBegin(1, &id, &x, &y);
    dispatcher->handleTouchesEnd(1, &id, &x, &y);
    dispatcher->handleTouchesBegin(1, &id, &x, &y);
    dispatcher->handleTouchesEnd(1, &id, &x, &y);
    dispatcher->handleTouchesBegin(1, &id, &x, &y);
    dispatcher->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(global("first"), "1");
    EXPECT_EQ(global("second"), "2");  // began and ended of the second touch, then it was gone
    EXPECT_EQ(engine::script::ScriptTouchHandler::handlerCount(), 0u);
    layer->onExit();

    run("layer:release()");
    pool.clear();  // destroyed: its handler goes with it
    EXPECT_EQ(engine::script::ScriptTouchHandler::handlerCount(), 0u);
    // The dispatcher is a shared instance that outlives the layer, so these calls must not reach
    // the destroyed object. The test passes if they simply return.
    dispatcher->handleTouchesBegin(1, &id, &x, &y);
    dispatcher->handleTouchesEnd(1, &id, &x, &y);
}

TEST_F(EngineBindingTest, SingletonsArePlainValues) {
    // Both getter names have to return the very same script value; rawequal compares without any
    // metamethod.
    run("d = Director:getInstance(); same = rawequal(d, Director:sharedDirector());"
        "fu = FileUtils:getInstance(); writable = fu:getWritablePath(); t = tolua.type(d)");
    run("assert(same)");
    EXPECT_EQ(global("t"), "Director");
    EXPECT_FALSE(global("writable").empty());
}

}  // namespace
}  // namespace scripttest
