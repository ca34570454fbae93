// The script error reporter: message box, the script's hook, and the form
// post arriving at a loopback server.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/script/ScriptEngine.h"
#include "app/errors/LuaErrorReporter.h"
#include "net/testing/TestServers.h"
#include "settings/AppInformation.h"
#include "testsupport/MessageBoxCapture.h"
#include "testsupport/ScriptText.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

namespace {

// Replaces the poster with one that records url and fields, so no test of this fixture sends
// anything. settings is declared before engine and is therefore destroyed after it, which keeps
// the settings alive for as long as the engine could report.
class LuaErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.app_platform = "android";
        settings.currentVersion = "1.4.2";
        settings.app_game_name = "sabel";
        settings.error_submit_url = "http://127.0.0.1:9/unused";
        settings.setValue("pid", "p-17");
        settings.setValue("uid", "u-42");
        settings.setValue("section_id", "s-3");
        corvel::setErrorReportPoster([this](const std::string& url, const ErrorReportFields& fields) {
            posts.emplace_back(url, fields);
        });
        corvel::installLuaErrorReporter(engine, &settings);
    }
    // The recording poster captures this fixture, so it has to go before the fixture does.
    // Clearing it also gives the later test without a fixture the real queue.
    void TearDown() override { corvel::setErrorReportPoster(nullptr); }
    // The assertion ends only this helper; the calling test goes on after a script failure.
    void run(const char* code) { ASSERT_EQ(corvel_test::runScript(engine.getLuaState(), code), ""); }
    std::string global(const char* name) { return corvel_test::evalExpression(engine.getLuaState(), name); }

    AppInformation settings;
    engine::ScriptEngine engine;
    corvel_test::MessageBoxCapture boxes;
    std::vector<std::pair<std::string, ErrorReportFields>> posts;
};

// One reported error must give one box and one post. Comparing the whole vector checks the order
// of the fields as well as their values.
TEST_F(LuaErrorReporterTest, MessageBoxThenThePost) {
    engine.reportError("executeTvLuaActionFunc", 1, "script.lua:3: boom");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "script.lua:3: boom");
    EXPECT_EQ(boxes.shown[0].title, "executeTvLuaActionFunc");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].first, settings.error_submit_url);
    const ErrorReportFields expected = {
        {"function_name", "executeTvLuaActionFunc"}, {"error_message", "script.lua:3: boom"},
        {"app_platform", "android"}, {"version", "1.4.2"}, {"pid", "p-17"}, {"uid", "u-42"},
        {"section_id", "s-3"}, {"game", "sabel"},
    };
    EXPECT_EQ(posts[0].second, expected);

    // The reporter reads the live settings object, so no new installation is needed. Only the box
    // is switched off: the box count stays at 1 while the posts rise to 2.
    settings.enable_lua_error_alert = false;
    engine.reportError("f", 2, "quiet");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(posts.size(), 2u);
}

// Without a game name the form has seven fields instead of eight and ends with section_id. Index 3
// is the version, where "dev" becomes "0".
TEST_F(LuaErrorReporterTest, DevVersionAndNoGameName) {
    settings.currentVersion = "dev";
    settings.app_game_name.clear();
    const ErrorReportFields fields = corvel::errorReportFields(settings, "f", "m");
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[3], (std::pair<std::string, std::string>("version", "0")));
    EXPECT_EQ(fields.back().first, "section_id");
}

// Goes through three states of the hook: missing, working and failing. The box appears in all
// three, and no form may be posted in the first two.
TEST_F(LuaErrorReporterTest, WithoutCatchingInNativeCodeTheScriptHookGetsIt) {
    settings.catch_lua_error_in_c = false;
    // No hook: only the message box.
    engine.reportError("executeFunctionByHandler", 2, "first");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(posts.empty());

    run("function TvLogLuaError(name, site, message) hooked = name .. '|' .. site .. '|' .. message end");
    engine.reportError("executeTvMovieclipCallback", 1, "second");
    // The joined text shows that the hook got the function name, call site and message in that
    // order.
    EXPECT_EQ(global("hooked"), "executeTvMovieclipCallback|1|second");
    EXPECT_TRUE(posts.empty());

    // A failing hook is contained (and not reported again).
    run("function TvLogLuaError() error('hook broken') end");
    engine.reportError("f", 1, "third");
    // One box each for first, second and third. A fourth would mean the hook's own failure had
    // been reported as a new error.
    EXPECT_EQ(boxes.shown.size(), 3u);
    // An empty stack shows that callScriptHook also cleans up after a failed call.
    EXPECT_EQ(lua_gettop(engine.getLuaState()), 0);
}

TEST_F(LuaErrorReporterTest, EngineHandlerErrorsAlsoGoToTheDebugLog) {
    // Set before the logger is requested, so that its file lands in the temporary directory.
    settings.writeablePath = corvel_test::makeTempDir("errors");
    settings.setEnableLogFastFlush(true);
    tavrin::TvFileLogger* logger = settings.getFileLogger("debug");
    ASSERT_NE(logger, nullptr);
    // The file is read while the logger is still open, so its lines must reach the disk at once.
    logger->setFastFlush(true);
    engine.executeString("error('from a handler')");  // not a handler call: no debug lines
    // A native function that fails whenever it is called, giving the handler call an error to
    // report.
    lua_pushcfunction(engine.getLuaState(), [](lua_State* L) { return luaL_error(L, "handler failed"); });
    const int handler = engine.registerHandler(-1);
    // The registered handler stays callable after its function leaves the stack, as the next call
    // shows.
    lua_pop(engine.getLuaState(), 1);
    engine.executeFunctionByHandler(handler, 0);

    const std::optional<std::string> log = corvel_test::readFileIfPresent(logger->getFileName());
    ASSERT_TRUE(log) << logger->getFileName();
    EXPECT_EQ(log->find("from a handler"), std::string::npos);
    EXPECT_NE(log->find("[LUA ERROR] game: sabel"), std::string::npos) << *log;
    EXPECT_NE(log->find("handler failed"), std::string::npos) << *log;
}

// Uses no fixture and sets no poster, so the report takes the default route through the task queue
// and over HTTP to a local server.
TEST(LuaErrorReport, ArrivesAtTheErrorTrackerWithItsFields) {
    testservers::PythonTestServer server;
    std::string error;
    ASSERT_TRUE(server.start({}, &error)) << error;
    AppInformation settings;
    settings.app_platform = "android";
    settings.currentVersion = "dev";
    settings.app_game_name = "sabel";
    settings.error_submit_url = server.url("/errors/submit");
    settings.setValue("pid", "p-1");
    settings.setValue("uid", "u-2");
    settings.setValue("section_id", "s-3");
    settings.enable_lua_error_alert = false;
    engine::ScriptEngine engine;
    corvel::installLuaErrorReporter(engine, &settings);

    // The leading = makes Lua use the rest as the chunk name unchanged, so the message begins with
    // "report:1:".
    engine.executeString("error('posted error')", "=report");

    std::string record;
    // The post finishes in the background, so the server's record is polled: up to 200 waits of 50
    // ms, about 10 seconds, ending as soon as the request shows up.
    for (int i = 0; i < 200 && record.find("/errors/submit") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        record = server.record();
    }
    ASSERT_NE(record.find("/errors/submit"), std::string::npos) << record;
    EXPECT_NE(record.find("multipart/form-data"), std::string::npos);
    // Matches a whole form part as the server records it, for example "name": "pid", "filename":
    // null, "data": "p-1", so a value under the wrong name does not pass.
    auto field = [&](const std::string& name, const std::string& value) {
        return record.find("\"name\": \"" + name + "\", \"filename\": null, \"data\": \"" + value + "\"") !=
               std::string::npos;
    };
    EXPECT_TRUE(field("function_name", "executeString")) << record;
    EXPECT_TRUE(field("app_platform", "android")) << record;
    EXPECT_TRUE(field("version", "0")) << record;
    EXPECT_TRUE(field("pid", "p-1"));
    EXPECT_TRUE(field("uid", "u-2"));
    EXPECT_TRUE(field("section_id", "s-3"));
    EXPECT_TRUE(field("game", "sabel"));
    EXPECT_NE(record.find("report:1: posted error"), std::string::npos) << record;
}

}  // namespace
