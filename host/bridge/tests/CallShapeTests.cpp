// Every call shape: the global it calls, what the script receives, the
// result on success, on a raised error and on a result of the wrong type,
// the failure report, and the stack height afterwards.

#include <functional>

#include "BridgeFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/script/Binding.h"

namespace bridgetest {
namespace {

using tavrin::TvLuaEngine;

// Native values that a row passes to the script or expects back. FakeObject::create returns
// autoreleased objects, so the RefPtrs keep them alive between the calls of a row.
struct Objects {
    engine::RefPtr<FakeObject> object;  // the clip, table, event, ... of a call
    engine::RefPtr<FakeObject> cell;
    engine::RefPtr<FakeObject> returned;  // what executeTestLuaReturn's script gives back
    engine::RefPtr<engine::Node> node;
    // Filled once in SetUp from registerTvLuaEvent and, unlike the fake objects, not renewed for
    // each row.
    int eventRef = 0;
};

// Names a returned pointer by identity, so a row can state its expected pointer as text. The
// answer "other" means the bridge returned an object that this row did not supply.
std::string pointerName(engine::Ref* result, const Objects& o) {
    if (!result) return "null";
    if (result == o.cell.get()) return "cell";
    if (result == o.object.get()) return "object";
    if (result == o.returned.get()) return "returned";
    return "other";
}

// One call shape with its expected outcome for a good return, a wrong return type and a raised
// error. Results are compared as text so that shapes returning an int, a Size, a Point, a pointer
// or an output string fit one table.
struct Row {
    const char* operation;
    // Rows that reach the script through a named global, the path resolver or a listener ignore
    // func; those routes end in rowFunction as well.
    std::function<std::string(TvLuaEngine&, int func, Objects&)> call;
    // Written in the format of describeArguments: the number 2.5 and the string hi give 2.5,"hi".
    // The target does not appear, because 1000 stands for no target.
    const char* arguments;     // what the script function received
    const char* goodReturn;    // Lua expression it returns on success
    // For executeFuncWithWithString the good, wrong and failed results are all 0, so there the
    // recorded arguments show that the script ran and the report shows that it failed.
    const char* goodResult;
    const char* wrongReturn;   // null: no result type to get wrong
    const char* wrongResult;
    // When false, a wrong type must give wrongResult silently, with no report at all.
    bool wrongReported;
    const char* failResult;    // after a raised error
    // Whether the report of a raised error carries the separator line that pcall_callback_err_fun
    // writes after the message.
    bool traceback;
};

std::string num(int n) { return std::to_string(n); }

const std::vector<Row>& rows() {
    // Built once and shared, so the lambdas capture nothing and receive the engine and objects of
    // the running test as parameters.
    static const std::vector<Row> table = {
        {"executeTvLuaActionFunc", [](TvLuaEngine& b, int f, Objects&) { return num(b.executeTvLuaActionFunc(1000, f)); },
         "", "5", "1", "'text'", "0", true, "0", false},
        {"executeTvLuaActionFuncWithString",
         [](TvLuaEngine& b, int f, Objects&) { return num(b.executeTvLuaActionFuncWithString(1000, f, "hi")); },
         "\"hi\"", "nil", "1", "{}", "0", true, "0", false},
        {"executeTvLuaActionFuncWithNumber",
         [](TvLuaEngine& b, int f, Objects&) { return num(b.executeTvLuaActionFuncWithNumber(1000, f, 2.5f)); },
         "2.5", "1", "1", "true", "0", true, "0", false},
        {"executeTvLuaActionFuncWithNumberAndString",
         [](TvLuaEngine& b, int f, Objects&) {
             // The action calls return a success flag, not the script's value: the first row
             // returns 5 and the second nil, and both give 1.
             return num(b.executeTvLuaActionFuncWithNumberAndString(1000, f, 2.5f, "hi"));
         },
         "2.5,\"hi\"", "1", "1", "'x'", "0", true, "0", false},
        {"executeTvMovieclipCallback",
         [](TvLuaEngine& b, int f, Objects& o) { return num(b.executeTvMovieclipCallback(1000, f, o.object.get())); },
         "TvMovieClip", "1", "1", "'x'", "0", true, "0", false},
        {"executeTvAccelerationCallback",
         [](TvLuaEngine& b, int f, Objects& o) { return num(b.executeTvAccelerationCallback(1000, f, o.object.get())); },
         "TvAcceleration", "1", "1", "'x'", "0", true, "0", false},
        {"executeNodeCallback",
         [](TvLuaEngine& b, int f, Objects& o) { return num(b.executeNodeCallback(1000, f, o.node.get(), 3)); },
         "Node,3", "1", "1", "'x'", "0", true, "0", false},
        {"executeTvScrollerElementCallback",
         [](TvLuaEngine& b, int f, Objects& o) {
             return num(b.executeTvScrollerElementCallback(1000, f, 4, o.object.get()));
         },
         "4,TvScrollerWithDelayInit", "1", "1", "'x'", "0", true, "0", false},
        {"executeTableViewNumberOfCellsCallback",
         [](TvLuaEngine& b, int f, Objects& o) {
             // The script's 7.9 becomes 7: the fraction is cut, not rounded.
             return num(b.executeTableViewNumberOfCellsCallback(1000, f, o.object.get()));
         },
         "TvTableView", "7.9", "7", "'x'", "0", false, "0", false},
        {"executeTableCellSizeCallback",
         [](TvLuaEngine& b, int f, Objects& o) {
             // A zero Size is the result both for a return value that is no Size and for a raised
             // error; only the error is reported.
             engine::Size s = b.executeTableCellSizeCallback(1000, f, o.object.get(), 2);
             return num(int(s.width)) + "x" + num(int(s.height));
         },
         "TvTableView,2", "Size:new(3, 4)", "3x4", "5", "0x0", false, "0x0", false},
        {"executeTableCellCallback",
         [](TvLuaEngine& b, int f, Objects& o) {
             // The script returns its third argument, the cell, so the expected "cell" proves that
             // the same native pointer comes back out.
             return pointerName(b.executeTableCellCallback(1000, f, o.object.get(), 2, o.cell.get()), o);
         },
         "TvTableView,2,TvTableViewCell", "select(3, ...)", "cell", "5", "null", false, "null", true},
        {"executeViewPortCallback",
         [](TvLuaEngine& b, int f, Objects&) {
             // Unlike the Size row, a return value of the wrong type is reported here.
             engine::Point p = b.executeViewPortCallback(1000, f, 1.5f, 2.5f);
             return num(int(p.x)) + "," + num(int(p.y));
         },
         "1.5,2.5", "Point:new(6, 7)", "6,7", "5", "0,0", true, "0,0", true},
        {"executeTestLuaReturn",
         [](TvLuaEngine& b, int f, Objects& o) { return pointerName(b.executeTestLuaReturn(1000, f), o); },
         "", "objectForReturn", "returned", "5", "null", false, "null", false},
        {"executeFuncWithWithString",
         [](TvLuaEngine& b, int f, Objects&) { return num(b.executeFuncWithWithString(1000, f, "hi")); },
         "\"hi\"", "1", "0", "{}", "0", false, "0", true},
        {"executeTvNumToStrFunction",
         [](TvLuaEngine& b, int f, Objects&) {
             // The starting text shows whether the call wrote to the output. Returning the number
             // 12 leaves it as it was, so a number is not accepted as a string here, though Lua
             // could convert it.
             std::string out = "unset";
             int r = b.executeTvNumToStrFunction(1000, f, 12, &out);
             return num(r) + ":" + out;
         },
         "12", "'twelve'", "1:twelve", "12", "0:unset", false, "0:unset", false},
        {"executeTvFunctionWithTvEvent",
         [](TvLuaEngine& b, int f, Objects& o) {
             // The last argument is the type name the object is pushed under, which tolua.type
             // reads back on the script side. The script's 3 is returned as it is, where the
             // action rows would give 1.
             return num(b.executeTvFunctionWithTvEvent(1000, f, o.object.get(), "TvEventInt"));
         },
         "TvEventInt", "3", "3", "'x'", "0", true, "0", true},
        {"executeTvFunctionWithLuaEvent",
         [](TvLuaEngine& b, int f, Objects& o) { return num(b.executeTvFunctionWithLuaEvent(1000, f, o.eventRef)); },
         "table", "4", "4", "'x'", "0", false, "0", true},
        {"executeGlobalFunctionWithString",
         [](TvLuaEngine& b, int, Objects&) { return num(b.executeGlobalFunctionWithString("rowGlobal", "hi")); },
         "\"hi\"", "6", "6", "'x'", "0", false, "0", true},
        {"executeGetRealFullPathByKeyName",
         [](TvLuaEngine& b, int, Objects&) {
             // Works like the number-to-string row, but returning 5 instead of a string is
             // reported here.
             std::string out = "unset";
             int r = b.executeGetRealFullPathByKeyName("key", &out);
             return num(r) + ":" + out;
         },
         "\"key\"", "'/full/path'", "1:/full/path", "5", "0:unset", true, "0:unset", false},
        {"executeLuaFuncsApplicationEnterBackground",
         [](TvLuaEngine& b, int, Objects&) { return num(b.executeLuaFuncsApplicationEnterBackground()); }, "", "nil",
         "1", nullptr, nullptr, false, "0", false},
        {"executeLuaFuncsApplicationBecomeActive",
         [](TvLuaEngine& b, int, Objects&) {
             // A listener's return value is not checked, so this row has no wrong type and false
             // can only come from a failure.
             return std::string(b.executeLuaFuncsApplicationBecomeActive() ? "true" : "false");
         },
         "", "nil", "true", nullptr, nullptr, false, "false", false},
    };
    return table;
}

// Extends the base fixture with the script class names, the native objects and the Lua functions
// that record what a call delivered. The base SetUp must run first, as it creates the engine and
// loads TvBridge.
class CallShapeTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        {
            engine::script::Registration registration(L());
            // Empty classes are enough: the tests only need tolua.type to give back the name a
            // value was pushed under.
            for (const char* name : {"TvMovieClip", "TvAcceleration", "Node", "TvScrollerWithDelayInit", "TvTableView",
                                     "TvTableViewCell", "TvEventInt"}) {
                engine::script::beginClass(L(), name, "Object");
                engine::script::endClass(L());
            }
        }
        objects.object = FakeObject::create(1);
        objects.cell = FakeObject::create(2);
        objects.node = engine::Node::create();
        // Strings are quoted so that "5" and 5 look different, and select('#') counts nil
        // arguments too. The global, the resolver and the listeners look up rowFunction when
        // called, so redefining it takes effect without installing them again.
        run(R"(
            function describeArguments(...)
                local parts = {}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    local t = type(v)
                    if t == 'userdata' then parts[i] = tolua.type(v)
                    elseif t == 'string' then parts[i] = '"' .. v .. '"'
                    elseif t == 'number' then parts[i] = tostring(v)
                    else parts[i] = t end
                end
                return table.concat(parts, ',')
            end
            function rowGlobal(...) return rowFunction(...) end
            TvBridge.setFullPathResolver(function(...) return rowFunction(...) end)
            TvBridge.addEnterBackgroundListener(function(...) return rowFunction(...) end)
            TvBridge.addBecomeActiveListener(function(...) return rowFunction(...) end)
            rowEvent = { kind = 'script event' }
            eventRef = registerTvLuaEvent(rowEvent)
        )");
        objects.eventRef = static_cast<int>(number("eventRef"));
    }

    // rowFunction records its arguments, then returns `body`'s value.
    int defineRowFunction(const std::string& body) {
        // The arguments are recorded before the body runs, so they are kept even when the body
        // raises. The body sits inside the vararg function, which is why a row may use select(3,
        // ...).
        run("rowFunction = function(...) seenArguments = describeArguments(...) " + body + " end");
        return registerFunction("rowFunction");
    }

    Objects objects;
};

// Takes every row through a good return, a raised error and, where the row has one, a wrong return
// type. Reports are cleared before each phase so that the counts belong to that phase alone.
TEST_F(CallShapeTest, EveryShapeCallsItsGlobalAndReportsFailures) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.operation);
        // A script value keeps the first type it was pushed with: fresh
        // objects per row, and the returned one apart from those pushed.
        objects.object = FakeObject::create(1);
        objects.cell = FakeObject::create(2);
        objects.returned = FakeObject::create(3);
        engine->pushObject(objects.returned.get(), "Object");
        lua_setglobal(L(), "objectForReturn");
        // Read after lua_setglobal has popped the pushed object; a call that leaves a value behind
        // or removes one too many then fails the height checks below.
        const int height = lua_gettop(L());

        reports.clear();
        int func = defineRowFunction(std::string("return ") + row.goodReturn);
        // Clears the record of earlier calls, so a shape that never reaches rowFunction cannot
        // pass on old arguments.
        run("seenArguments = nil");
        EXPECT_EQ(row.call(*bridge, func, objects), row.goodResult);
        EXPECT_EQ(eval("seenArguments"), row.arguments);
        // The streamed message is evaluated only when the check fails, so reports[0] is not read
        // while the vector is empty.
        EXPECT_TRUE(reports.empty()) << reports[0].message;
        EXPECT_EQ(lua_gettop(L()), height);

        reports.clear();
        func = defineRowFunction("error('boom in the script')");
        EXPECT_EQ(row.call(*bridge, func, objects), row.failResult);
        // An ASSERT, because the next lines read reports[0]. Its failure ends the whole test,
        // including the rows still to come.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].operation, row.operation);
        EXPECT_EQ(reports[0].callSite, TvLuaEngine::kCallFailed);
        // Searched for rather than compared, since Lua adds the position to the text and some
        // shapes add a traceback.
        EXPECT_NE(reports[0].message.find("boom in the script"), std::string::npos);
        EXPECT_EQ(reports[0].message.find("\n====================\n\n") != std::string::npos, row.traceback)
            << reports[0].message;
        EXPECT_EQ(lua_gettop(L()), height);

        // Rows without a result type are finished after the raised error.
        if (!row.wrongReturn) continue;
        reports.clear();
        func = defineRowFunction(std::string("return ") + row.wrongReturn);
        EXPECT_EQ(row.call(*bridge, func, objects), row.wrongResult);
        if (row.wrongReported) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].operation, row.operation);
            EXPECT_EQ(reports[0].callSite, TvLuaEngine::kWrongResultType);
        } else {
            EXPECT_TRUE(reports.empty()) << reports[0].message;
        }
        EXPECT_EQ(lua_gettop(L()), height);
    }
}

// Removing the globals makes the bridge call nil. The two calls must return 0 and false with one
// report each, in call order, and no error may escape to native code.
TEST_F(CallShapeTest, MissingGlobalsFailInProtectedModeAndAreReported) {
    const int func = defineRowFunction("return 1");
    run("commonFuncCallForTolua = nil calledWhenApplicationDidBecomeActive = nil");
    EXPECT_EQ(bridge->executeTvLuaActionFunc(1000, func), 0);
    EXPECT_FALSE(bridge->executeLuaFuncsApplicationBecomeActive());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].operation, "executeTvLuaActionFunc");
    EXPECT_EQ(reports[1].operation, "executeLuaFuncsApplicationBecomeActive");
    // Not a function: nothing is called, nothing reported.
    EXPECT_EQ(bridge->executeGlobalFunctionWithString("noSuchGlobal", "x"), 0);
    // The count is still 2, so looking up a global that does not exist added no report.
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(CallShapeTest, ANullCellIsNotPushed) {
    // select('#') also counts trailing nils, so a nil pushed in place of the cell would show up in
    // the count.
    run("function countArguments(...) argumentCount = select('#', ...) return nil end");
    const int func = registerFunction("countArguments");
    // Counting at the global: target, function, table, index.
    run(R"(
        local common = commonFuncCallForTolua
        function commonFuncCallForTolua(...) pushedAfterGlobal = select('#', ...) return common(...) end)");
    EXPECT_EQ(bridge->executeTableCellCallback(1000, func, objects.object.get(), 0, nullptr), nullptr);
    // The global sees target, function, table and index. The function itself sees only the last
    // two, hence the 2 below.
    EXPECT_EQ(eval("pushedAfterGlobal"), "4");
    EXPECT_EQ(eval("argumentCount"), "2");
    // The same call with a cell is the counterpart: one more value reaches the global, making 5.
    bridge->executeTableCellCallback(1000, func, objects.object.get(), 0, objects.cell.get());
    EXPECT_EQ(eval("pushedAfterGlobal"), "5");
}

// With a registered target, the script object arrives as the first argument, so a function written
// as a method finds its self.
TEST_F(CallShapeTest, PairsWithATargetCallTheFunctionAsAMethod) {
    run(R"(
        panel = { name = 'panel' }
        function panel.onClick(self, x) clicked = self.name .. ':' .. tostring(x) end
        panelTarget = registerTvLuaFunctionTarget(panel)
        panelFunc = registerTvLuaFunction(panel.onClick))");
    const int target = static_cast<int>(number("panelTarget"));
    // A table must get a reference other than 1000, which would mean that there is no target.
    EXPECT_NE(target, 1000);
    // onClick returns nothing and the call still gives 1; the number 3 arrives after self.
    EXPECT_EQ(bridge->executeTvLuaActionFuncWithNumber(target, static_cast<int>(number("panelFunc")), 3), 1);
    EXPECT_EQ(eval("clicked"), "panel:3");
}

TEST_F(CallShapeTest, EngineHandlersTakeAPushedString) {
    run("function onText(text) received = text return 9 end");
    lua_getglobal(L(), "onText");
    // The handler is made from the function on top of the stack, which stays there and is popped
    // next.
    const int handler = engine->registerHandler(-1);
    lua_pop(L(), 1);
    bridge->pushStringToLuaStack("from native");
    // The 1 is the number of arguments already pushed. The call takes that string off the stack,
    // as the final height of 0 shows, and returns the script's 9.
    EXPECT_EQ(bridge->executeFunctionByHandler(handler, 1), 9);
    EXPECT_EQ(eval("received"), "from native");
    EXPECT_EQ(lua_gettop(L()), 0);
}

}  // namespace
}  // namespace bridgetest
