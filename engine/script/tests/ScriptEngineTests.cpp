// Running code, handlers and the error path of the script engine.

#include "ScriptTestSupport.h"

#include <filesystem>

#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

namespace scripttest {
namespace {

// Uses the base fixture unchanged. Errors that reach the engine's reporter are collected in
// reports, so tests can check both a call's result and what was reported.
class ScriptEngineTest : public ScriptTest {};

// Turns a Lua function expression into a handler id. Despite its name it leaves nothing on the
// stack: the function is popped once registered, and the handler table keeps it alive until the id
// is removed.
int pushFunction(engine::ScriptEngine& e, const char* expression) {
    lua_State* l = e.getLuaState();
    std::string code = std::string("return ") + expression;
    EXPECT_EQ(luaL_dostring(l, code.c_str()), 0);
    int id = e.registerHandler(-1);
    lua_pop(l, 1);
    return id;
}

TEST_F(ScriptEngineTest, StringsRunAndErrorsReachTheReporter) {
    EXPECT_EQ(engine->executeString("x = 1 + 1"), 0);
    EXPECT_EQ(global("x"), "2");
    EXPECT_EQ(reports.size(), 0u);

    EXPECT_NE(engine->executeString("error('boom')"), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].operation, "executeString");
    EXPECT_NE(reports[0].message.find("boom"), std::string::npos);
    EXPECT_NE(reports[0].message.find("stack traceback"), std::string::npos);

    // Code that does not compile takes the same path as a run-time error: a nonzero result and one
    // report.
    EXPECT_NE(engine->executeString("this is not lua"), 0);
    EXPECT_EQ(reports.size(), 2u);
    // Failed runs must not leave their error message behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptEngineTest, WithoutAReporterErrorsGoToTheEngineLog) {
    corvel_test::LogCapture log;
    engine->setErrorReporter(nullptr);
    engine->executeString("error('to the log')");
    // The message and its traceback arrive as a single log entry.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("to the log"), std::string::npos);
}

TEST_F(ScriptEngineTest, ObserversSeeEveryReportedErrorWhoeverHandlesIt) {
    std::vector<std::string> first, second;
    // Keeps only the first line of the message, which drops the traceback. A message without a
    // line break is kept whole, because find() then returns npos.
    engine->addErrorObserver([&](const std::string& op, int site, const std::string& msg) {
        first.push_back(op + "/" + std::to_string(site) + "/" + msg.substr(0, msg.find('\n')));
    });
    engine->addErrorObserver([&](const std::string& op, int, const std::string&) { second.push_back(op); });

    // Level 0 stops Lua from putting the source position in front, so the message starts with
    // exactly "one".
    engine->executeString("error('one', 0)");
    engine->executeString("p = Probe:create(); p:setValue('x')");  // a binding's argument error
    engine->executeGlobalFunction("missing");
    // An argument for the handler call below. The id is unknown, yet the engine still has to take
    // the argument off the stack, as the last check of the test confirms.
    lua_pushnumber(L(), 1);
    engine->executeFunctionByHandler(12345, 1);
    engine->reportError("native", 7, "direct");
    EXPECT_EQ(reports.size(), 5u);  // the reporter still gets each one

    // Removing the reporter leaves the observers in place, so they see a sixth error while reports
    // stays at five.
    engine->setErrorReporter(nullptr);  // the log path is observed as well
    {
        corvel_test::LogCapture quiet;
        engine->executeString("error('two', 0)");
    }

    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0], "executeString/2/one");
    EXPECT_NE(first[1].find("error in function 'setValue'."), std::string::npos) << first[1];
    EXPECT_EQ(first[4], "native/7/direct");
    EXPECT_EQ(first[5], "executeString/2/two");
    EXPECT_EQ(second, (std::vector<std::string>{"executeString", "executeString", "executeGlobalFunction",
                                                "executeFunctionByHandler", "native", "executeString"}));
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptEngineTest, GlobalFunctionsReturnTheirNumber) {
    run("function answer() return 42.9 end function yes() return true end function bad() error('x') end");
    // The result is cut to an integer, not rounded: 42.9 gives 42. In the next call true counts as
    // 1.
    EXPECT_EQ(engine->executeGlobalFunction("answer"), 42);
    EXPECT_EQ(engine->executeGlobalFunction("yes"), 1);
    // A failing or missing function gives 0, the same as one that returns 0. Only the two reports
    // tell these cases apart.
    EXPECT_EQ(engine->executeGlobalFunction("bad"), 0);
    EXPECT_EQ(engine->executeGlobalFunction("missing"), 0);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptEngineTest, HandlersReceivePushedArgumentsAndKeepTheStack) {
    // select('#', ...) counts the arguments received, so the returned number also proves how many
    // were passed.
    run("function record(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end got = table.concat(t, ',') return select('#', ...) end");
    lua_getglobal(L(), "record");
    int id = engine->registerHandler(-1);
    lua_pop(L(), 1);
    // 0 is what registerHandler() returns for a refused value, so a real id has to be greater.
    ASSERT_GT(id, 0);

    // Stands for values that native code already has on the stack. The call may consume its own
    // four arguments but not this.
    lua_pushstring(L(), "below");  // something of the caller's
    engine->pushStringToLuaStack("a");
    engine->pushInt(2);
    engine->pushFloat(1.5f);
    engine->pushBoolean(true);
    lua_pushcfunction(L(), [](lua_State* l) { lua_pushstring(l, "t"); return 1; });
    lua_pop(L(), 1);
    EXPECT_EQ(engine->executeFunctionByHandler(id, 4), 4);
    EXPECT_EQ(global("got"), "a,2,1.5,true");
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_STREQ(lua_tostring(L(), 1), "below");
    lua_pop(L(), 1);

    // Failing and unknown handlers: reported, stack restored.
    int failing = pushFunction(*engine, "function() error('in handler') end");
    engine->pushInt(1);
    // The pushed argument is consumed even though the handler fails, and the result is 0. The
    // unknown id that follows behaves the same way.
    EXPECT_EQ(engine->executeFunctionByHandler(failing, 1), 0);
    engine->pushInt(1);
    EXPECT_EQ(engine->executeFunctionByHandler(9999, 1), 0);
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(ScriptEngineTest, HandlerIdsAreReleasedExactlyOnce) {
    auto& handlers = engine->handlers();
    const size_t base = handlers.size();
    int a = pushFunction(*engine, "function() return 1 end");
    int b = pushFunction(*engine, "function() return 2 end");
    EXPECT_NE(a, b);
    EXPECT_EQ(handlers.size(), base + 2);
    lua_pushnumber(L(), 1);
    EXPECT_EQ(engine->registerHandler(-1), 0);  // not a function
    lua_pop(L(), 1);

    EXPECT_TRUE(handlers.remove(a));
    // The id is not given to another function in between, so releasing it twice cannot hit b.
    EXPECT_FALSE(handlers.remove(a));  // second release: refused, b untouched
    EXPECT_EQ(handlers.size(), base + 1);
    EXPECT_EQ(engine->executeFunctionByHandler(b, 0), 2);
    EXPECT_EQ(engine->executeFunctionByHandler(a, 0), 0);

    // The owning holder releases once, also when moved around.
    {
        engine::script::ScriptHandler holder(&handlers, b);
        // The move passes the ownership of b on, so resetting the emptied holder releases nothing.
        // The handler goes when moved leaves the block.
        engine::script::ScriptHandler moved(std::move(holder));
        holder.reset();
        EXPECT_EQ(handlers.size(), base + 1);
    }
    EXPECT_EQ(handlers.size(), base);
    EXPECT_FALSE(handlers.contains(b));

    // A holder that outlives the engine does nothing.
    int c = pushFunction(*engine, "function() end");
    // The holder is deliberately alive when the engine goes. After engine.reset() the reference
    // handlers must not be used either; only late is touched, and its reset() has to leave an id
    // of 0.
    engine::script::ScriptHandler late(&handlers, c);
    engine.reset();
    late.reset();
    EXPECT_EQ(late.id(), 0);
}

TEST_F(ScriptEngineTest, ScriptFunctionArgumentsBecomeHandlers) {
    using namespace engine::script;
    // Static so that the bound lambda can reach it without a capture. It also outlives the test,
    // which is why it has to be reset before the engine goes.
    static ScriptHandler kept;
    {
        Registration reg(L());
        reg.function("keepCallback", [](ScriptFunction f) {
            // take() moves the handler out of the argument. Without it the handler is released
            // when the call ends, as dropCallback shows.
            kept = f.take();
            return kept.id();
        });
        reg.function("dropCallback", [](ScriptFunction f) { return f.id(); });
    }
    const size_t base = engine->handlers().size();
    run("dropCallback(function() end)");
    EXPECT_EQ(engine->handlers().size(), base);  // not kept: released after the call
    run("id = keepCallback(function(dt) seen = dt end)");
    EXPECT_EQ(engine->handlers().size(), base + 1);
    EXPECT_EQ(std::to_string(kept.id()), global("id"));
    // executeSchedule() passes the step to the handler as its argument, which the script stores in
    // seen.
    engine->executeSchedule(kept.id(), 0.25f);
    EXPECT_EQ(global("seen"), "0.25");
    EXPECT_EQ(errorOf("keepCallback(1)"),
              "t:1: error in function 'keepCallback'.\n     argument #1 is 'number'; 'function' expected.\n");
    // Resetting the kept holder gives the handler back, so the count returns to base.
    kept.reset();
    EXPECT_EQ(engine->handlers().size(), base);
}

TEST_F(ScriptEngineTest, ScriptFilesRun) {
    const std::string dir = corvel_test::makeTempDir("script");
    std::string path = dir + "main.lua";
    ASSERT_TRUE(corvel_test::writeFile(path, "fromFile = 'yes'\n"));
    EXPECT_EQ(engine->executeScriptFile(path), 0);
    EXPECT_EQ(global("fromFile"), "yes");

    std::string broken = dir + "broken.lua";
    ASSERT_TRUE(corvel_test::writeFile(broken, "local x = \nerror('line two')\n"));
    EXPECT_NE(engine->executeScriptFile(broken), 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().message.find("broken.lua:2"), std::string::npos) << reports.back().message;

    // A file that cannot be opened gives Lua's own LUA_ERRFILE code, which sets it apart from an
    // error inside a script.
    EXPECT_EQ(engine->executeScriptFile(dir + "missing.lua"), LUA_ERRFILE);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace scripttest
