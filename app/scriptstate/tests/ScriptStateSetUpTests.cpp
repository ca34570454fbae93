// The script state set-up: what a script sees after each step, the
// framework names and constants, and the replaced print.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/script/ScriptEngine.h"
#include "host/bridge/TvLuaEngine.h"
#include "app/scriptstate/ScriptPrint.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "testsupport/ScriptText.h"

namespace {

using corvel::ScriptStateStep;

// Gives each test its own engine, made current for the length of the test. The state starts
// without the set-up, so each test chooses when to run it and can look at the state beforehand.
class ScriptStateTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ScriptEngine::setCurrent(&engine); }
    void TearDown() override {
        // The switch is shared by the whole process, so a test that turned it on would otherwise
        // leave later tests printing.
        corvel::setPrintToStdout(false);
        // Runs while the engine member still exists; the current pointer is therefore cleared
        // before its target is destroyed.
        engine::ScriptEngine::setCurrent(nullptr);
    }
    lua_State* L() { return engine.getLuaState(); }
    // "" on success, else the error text.
    std::string run(const std::string& code) { return corvel_test::runScript(L(), code); }
    // The value of `expression` as tostring gives it, or "error: ...".
    std::string eval(const std::string& expression) { return corvel_test::evalExpression(L(), expression); }
    engine::ScriptEngine engine;
};

// Each probe must be false after every step before its own and true from its own step onwards,
// which catches a step done too early as well as one done late or undone later.
TEST_F(ScriptStateTest, StepsHappenInOrderAsSeenFromAScript) {
    // What each step makes visible, checked by a script after every step.
    struct Probe {
        ScriptStateStep step;  // the first step after which it must hold
        const char* expression;
        bool available;
    };
    // The probes are written to give a plain false, not an error, while their names are still nil.
    // The loader probe expects 5 because standard Lua 5.1 has four loaders and one is inserted,
    // and it also checks that entry 2 changed.
    const std::vector<Probe> probes = {
        {ScriptStateStep::kLibraries, "type(string.format) == 'function' and type(debug.getinfo) == 'function'", true},
        {ScriptStateStep::kBindings, "type(TvScheduler) == 'table' and type(InitStaticInt) == 'table'", true},
        {ScriptStateStep::kBindings, "TV_LOG_DESIGNER == 5 and type(getCFUUID) == 'function'", true},
        {ScriptStateStep::kBindings, "type(requireFile) == 'function' and type(decryptFile) == 'function'", true},
        {ScriptStateStep::kBindings,
         "type(AppInformation) == 'table' and type(TvFileLogger) == 'table' and type(PlatformTool) == 'table' "
         "and type(TvTessel) == 'table'",
         true},
        {ScriptStateStep::kAppModule, "DOWNLOAD_RETRY_DOWNLOADER == 107 and type(app) == 'table'", true},
        {ScriptStateStep::kModules, "type(cjson) == 'table' and type(sqlite3) == 'table'", true},
        {ScriptStateStep::kPrint, "print ~= originalPrint", true},
        {ScriptStateStep::kLoader, "#package.loaders == 5 and package.loaders[2] ~= originalLoaders[2]", true},
    };
    // Must run before the set-up, as it saves what the later steps replace. unpack fills a new
    // table, so inserting into package.loaders leaves the saved copy as it was.
    ASSERT_EQ(run("originalPrint = print originalLoaders = { unpack(package.loaders) }"), "");

    std::vector<ScriptStateStep> seenSteps;
    // Keyed by the expression text, so two probes must not share one: their results would be mixed
    // in one list and no longer match the step numbers.
    std::map<std::string, std::vector<int>> truthBySteps;
    corvel::setUpScriptState(engine, [&](ScriptStateStep step) {
        seenSteps.push_back(step);
        // Anything but the text "true" counts as 0, so an expression that fails with an error
        // reads as not yet available.
        for (const Probe& p : probes) truthBySteps[p.expression].push_back(eval(p.expression) == "true");
    });
    // Stops the test on a wrong count, since the checks below take position i in each list to mean
    // step i + 1.
    ASSERT_EQ(seenSteps.size(), 8u);
    for (size_t i = 0; i < seenSteps.size(); ++i) EXPECT_EQ(static_cast<int>(seenSteps[i]), int(i) + 1);

    for (const Probe& p : probes) {
        SCOPED_TRACE(p.expression);
        if (!p.available) continue;
        const std::vector<int>& truth = truthBySteps[p.expression];
        for (size_t i = 0; i < truth.size(); ++i) {
            // Index i holds the result after step i + 1. For kModules, which is 5, indexes 0 to 3
            // must be 0 and indexes 4 to 7 must be 1.
            const bool expected = static_cast<int>(i) + 1 >= static_cast<int>(p.step);
            EXPECT_EQ(truth[i], expected) << "after step " << i + 1;
        }
    }
    EXPECT_NE(tavrin::TvLuaEngine::of(engine), nullptr);
}

// Checks the names a script sees after a full set-up without an observer, then calls a few of the
// bound functions.
TEST_F(ScriptStateTest, FrameworkConstantsAndNames) {
    corvel::setUpScriptState(engine);
    const std::map<std::string, int> constants = {
        {"TV_LOG_DEBUG", 1}, {"TV_LOG_INFO", 2}, {"TV_LOG_WARNING", 3}, {"TV_LOG_ERROR", 4},
        {"TV_LOG_DESIGNER", 5}, {"APP_DEV_MODE", 1}, {"APP_TEST_MODE", 2}, {"APP_RELEASE_MODE", 3},
        {"APP_NETWORK_NO", 1}, {"APP_NETWORK_WIFI", 2}, {"APP_NETWORK_3G", 3}, {"tv_blendmode_normal", 0},
        {"tv_blendmode_add", 1}, {"tv_blendmode_subtract", 2}, {"TvTextAlignmentLeftTop", 0},
        {"TvTextAlignmentCenterMid", 1}, {"TvTextAlignmentRight", 2}, {"TvAlignTopLeft", 11},
        {"TvAlignTop", 13}, {"TvAlignTopRight", 12}, {"TvAlignLeft", 31}, {"TvAlignCenter", 33},
        {"TvAlignRight", 32}, {"TvAlignBottomLeft", 21}, {"TvAlignBottom", 23}, {"TvAlignBottomRight", 22},
        {"kTvRichTextNormal", 0}, {"kTvRichTextSpecial", 1}, {"kTvRichTextNumber", 2}, {"kTvRichTextImage", 3},
        {"kSubtitleAnimationNone", 0}, {"kSubtitleAnimationFadeIn", 1}, {"kSubtitleAnimationScale", 2},
        {"DOWNLOAD_COULDNT_RESOLVE_HOST", 6}, {"DOWNLOAD_COULDNT_CONNECT", 7}, {"DOWNLOAD_WRITE_ERROR", 23},
        {"DOWNLOAD_NO_ERROR", 0}, {"DOWNLOAD_DISK_ERROR", 101}, {"DOWNLOAD_FILE_NOT_INTEGRITY", 102},
        {"DOWNLOAD_RETRY_DISPATCHER", 106}, {"DOWNLOAD_RETRY_DOWNLOADER", 107},
        {"app.DOWNLOAD_DISK_ERROR", 101}, {"app.DOWNLOAD_NO_ERROR", 0},
    };
    // Each key is evaluated as a Lua expression, so a bare name reads a global and
    // "app.DOWNLOAD_DISK_ERROR" reads the module's field. The comparison is on text: 101 must come
    // back as "101".
    for (const auto& c : constants) EXPECT_EQ(eval(c.first), std::to_string(c.second)) << c.first;

    EXPECT_EQ(eval("InitStaticInt:getEventTypeFromStr('TOUCH_EVENT_CLICK')"), "10006");
    EXPECT_EQ(eval("type(getCFUUID())"), "string");
    EXPECT_EQ(eval("resetCFUUID():sub(1, 7)"), "android");
    EXPECT_EQ(eval("type(app.downloadFile)"), "function");
    // Not available yet: the call returns and gives the handler back.
    const size_t handlers = engine.handlers().size();
    // select('#', ...) counts the results, so "0" means that no value came back, not even nil.
    EXPECT_EQ(eval("select('#', app.downloadFile('{}', function() end))"), "0");
    // The function passed above was registered and then released, so an equal count shows that the
    // path without an installed handler leaks none.
    EXPECT_EQ(engine.handlers().size(), handlers);
}

TEST_F(ScriptStateTest, PrintDiscardsUnlessSwitchedToStandardOutput) {
    corvel::setUpScriptState(engine);
    // One argument of each kind. Only strings and numbers print their value; true gives "boolean"
    // and the table gives "table", with no address, so the expected line is the same on every run.
    const char* code = "print('text', 12, 1.5, nil, true, {}, print, coroutine.create(function() end))";
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(code), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The same state is used again without a new set-up: lua_print reads the switch on each call.
    corvel::setPrintToStdout(true);
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(code), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "text\t12\t1.5\tnil\tboolean\ttable\tfunction\tthread\n");
}

}  // namespace

namespace {

// The whole chain a game uses: a script hands an object and its method to
// a native action, the engine runs it, the reference bridge calls the
// method on the object, and both references go back when the action does.
TEST_F(ScriptStateTest, AScriptActionCallsItsMethodThroughTheReferenceBridge) {
    corvel::setUpScriptState(engine);
    std::vector<std::string> errors;
    engine.addErrorObserver([&](const std::string& operation, int, const std::string& message) {
        errors.push_back(operation + ": " + message);
    });
    // The example directory goes in front of package.path so that its modules are found first.
    // onDone stores self.name, so `done` can become 'panel' only if the method was called with its
    // object. The retain keeps the node alive when the pool is cleared below.
    const std::string code = "package.path = '" CORVEL_SOURCE_DIR
                             "/examples/bootstrap-lib/script/?.lua;' .. package.path\n"
                             "TvBridge = require 'bootstrap.TvBridge'\n"
                             "panel = { name = 'panel' }\n"
                             "function panel:onDone() done = self.name end\n"
                             "node = Node:create()\n"
                             "node:runAction(TvCalLuaFunc:create(panel, panel.onDone))\n"
                             "node:retain()";
    ASSERT_EQ(run(code), "");
    EXPECT_EQ(eval("done"), "panel");  // an instant action runs when it starts
    // The method has already run, yet its target is still counted: the reference lasts as long as
    // the action, not just for the call.
    EXPECT_EQ(eval("TvBridge.counts().targets"), "1");
    ASSERT_EQ(run("node:stopAllActions()"), "");
    // The counts are read only after the pool is cleared, because an action still held there would
    // keep its references.
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(eval("TvBridge.counts().functions .. ',' .. TvBridge.counts().targets"), "0,0");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Balances the retain made in the script.
    ASSERT_EQ(run("node:release()"), "");
}

}  // namespace
