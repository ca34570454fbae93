// AppInformation, TvLogger and TvFileLogger as scripts see them, through a
// fully set-up script state.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/script/ScriptEngine.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "settings/AppInformation.h"
#include "testsupport/ScriptText.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

namespace {

using corvel_test::readFile;

// Gives each test its own engine and its own writable directory, with the settings store bound to
// the script global app.
class SettingsBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ScriptEngine::setCurrent(&engine);
        corvel::setUpScriptState(engine);
        dir = corvel_test::makeTempDir("settings-bind");
        // Set before a test asks for a file logger, because the logger's file name is built from
        // this path.
        app().writeablePath = dir;
        // The tests use app without fetching it again. If this fails, the assertion stops the
        // setup and the test body is not run.
        ASSERT_EQ(run("app = AppInformation:getInstance()"), "");
    }
    void TearDown() override {
        engine::ScriptEngine::setCurrent(nullptr);
        std::filesystem::remove_all(dir);
    }
    // This is one shared instance that outlives the fixture. What a test writes to it stays for
    // the next one unless it is put back.
    static AppInformation& app() { return *AppInformation::getInstance(); }

    // "" on success, else the error text.
    std::string run(const std::string& code) { return corvel_test::runScript(engine.getLuaState(), code); }
    std::string eval(const std::string& expression) {
        return corvel_test::evalExpression(engine.getLuaState(), expression);
    }

    engine::ScriptEngine engine;
    std::string dir;
};

TEST_F(SettingsBindingTest, EveryListedNameIsBound) {
    // These are looked up through the object, so inherited lookup from object to class is
    // exercised as well.
    const char* methods[] = {
        "setNetworkType", "getRealFileNameInDevMode", "setCurrentMode", "getBundleVersion", "getAppSetting",
        "setAppSetting", "getPersistentSetting", "setPersistentSetting", "openURL", "getFileLogger", "init",
        "init_platform", "getInstance", "getRealFileName", "setEnableLogFastFlush", "setOriginScreenWidthAndHeight",
        "fileDebugLog", "getLastCrashLuaLog", "getValue", "setValue", "closeTexturePixelFormatRule",
        "isCloseTexturePixelFormatRule", "setScreen1Param", "setScreen2Param", "setScreenColorParam",
        "getSignature", "execute_sqlite3_UpdatInsert"};
    for (const char* name : methods) EXPECT_EQ(eval(std::string("type(app.") + name + ")"), "function") << name;

    const char* fields[] = {
        "mode", "app_platform", "app_channel_id", "app_channel_name", "app_build_id", "app_game_id", "os_platform",
        "app_game_name", "scriptPath", "readonlyPath", "writeablePath", "currentVersion", "reslibFilename",
        "settingFilename", "error_submit_url", "android_dev_res_path_prefix", "setting_not_exists",
        "use_hd_resource", "is_win32", "enable_task_queue_clean", "enable_gc", "enable_custom_lua_loader",
        "networkType", "enable_lua_error_alert", "enable_log_fast_flush", "is_distribution", "isEnableToRotate",
        "tv_zip_support", "tv_enc_support", "epush", "catch_lua_error_in_c", "disable_rate", "texture_step_reload",
        "is_first_run_after_install", "is_first_run_after_upgrade", "search_file_from_reslib",
        "isFlushMPWhenExit", "isFlushFlurryWhenExit", "isUseSysWaiting", "originScreenWidth",
        "originScreenHeight", "fFontScaleFactorK", "fFontScaleFactorThreshold", "originScaleX", "originScaleY",
        "m_bCloseTexturePixelFormatRule", "strGL_VENDOR", "strGL_RENDERER", "strGL_VERSION", "strGL_EXTENSIONS"};
    // An unbound field would read as "nil" and fail here. Which of the three types a field has is
    // not checked, only that it is a plain value.
    for (const char* name : fields) {
        const std::string type = eval(std::string("type(app.") + name + ")");
        EXPECT_TRUE(type == "string" || type == "number" || type == "boolean") << name << ": " << type;
    }
    for (const char* name : {"emit", "setLevel", "debug", "info", "warning", "error", "designer"})
        EXPECT_EQ(eval(std::string("type(TvLogger.") + name + ")"), "function") << name;
}

TEST_F(SettingsBindingTest, FieldsReadAndWriteTheStore) {
    // Written by the script and read natively below. The vendor text holds a zero byte and must
    // arrive as 3 bytes, not stop after 'a'.
    ASSERT_EQ(run("app.mode = 2; app.app_game_name = 'hero'; app.enable_custom_lua_loader = true;"
                  "app.fFontScaleFactorK = 1.5; app.strGL_VENDOR = 'a\\0b'"),
              "");
    EXPECT_EQ(app().mode, 2);
    EXPECT_EQ(app().app_game_name, "hero");
    EXPECT_TRUE(app().enable_custom_lua_loader);
    EXPECT_FLOAT_EQ(app().fFontScaleFactorK, 1.5f);
    EXPECT_EQ(app().strGL_VENDOR, std::string("a\0b", 3));

    // Now the other direction: native writes must show up in the script at once, so the fields
    // cannot be copies taken when the object was first fetched.
    app().currentVersion = "4602";
    app().originScreenHeight = 720;
    EXPECT_EQ(eval("app.currentVersion"), "4602");
    EXPECT_EQ(eval("app.originScreenHeight"), "720");

    // One call sets four fields in the order width, height, x scale, y scale. The four different
    // numbers would show a mix-up.
    ASSERT_EQ(run("app:setOriginScreenWidthAndHeight(1, 2, 3, 4)"), "");
    EXPECT_EQ(eval("app.originScreenWidth .. ',' .. app.originScreenHeight .. ',' .. app.originScaleX .. ',' .. "
                   "app.originScaleY"),
              "1,2,3,4");
}

TEST_F(SettingsBindingTest, SettingNotExistsIsReadOnly) {
    EXPECT_EQ(eval("app.setting_not_exists"), "_not_exists_");
    EXPECT_EQ(eval("AppInformation.setting_not_exists"), "_not_exists_");
    // The name can be reached through the object and through the class, and both ways must refuse
    // the write. The reads afterwards show that neither attempt left a value behind that hides the
    // real one.
    for (const char* write : {"app.setting_not_exists = 'x'", "AppInformation.setting_not_exists = 'x'"}) {
        EXPECT_NE(run(write).find("read only"), std::string::npos) << write;
    }
    EXPECT_EQ(eval("app.setting_not_exists"), "_not_exists_");
    EXPECT_EQ(eval("AppInformation.setting_not_exists"), "_not_exists_");
    EXPECT_EQ(AppInformation::setting_not_exists, "_not_exists_");
    EXPECT_EQ(eval("rawget(_G, 'setting_not_exists')"), "nil");  // a class member, not a global
}

TEST_F(SettingsBindingTest, RealFileNameTypeDefaultsToAsset) {
    // With the library search off, the path is built from the prefix alone. The test creates none
    // of these files; only the text is compared.
    app().search_file_from_reslib = false;
    app().android_dev_res_path_prefix = "/dev/";
    // Dots become slashes and ".lua" is added only for type 'script'. Without a type the name is
    // kept, so 'ui.main.Dialog' stays one file name with dots.
    const std::pair<const char*, const char*> cases[] = {
        {"app:getRealFileName('ui.main.Dialog')", "/dev/ui.main.Dialog"},
        {"app:getRealFileName('ui.main.Dialog', 'script')", "/dev/script/ui/main/Dialog.lua"},
        {"app:getRealFileNameInDevMode('a.png')", "/dev/a.png"},
        {"app:getRealFileNameInDevMode('a.b', 'script')", "/dev/script/a/b.lua"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.first), c.second) << c.first;
}

TEST_F(SettingsBindingTest, ValuesAndArgumentOrder) {
    // A value set by a script is read natively, then one set natively is read by a script. A key
    // that was never set gives an empty string, not nil or an error.
    ASSERT_EQ(run("app:setValue('enable_asset_encrypt', '1')"), "");
    EXPECT_EQ(app().getValue("enable_asset_encrypt"), "1");
    app().setValue("uid", "77");
    EXPECT_EQ(eval("app:getValue('uid')"), "77");
    EXPECT_EQ(eval("app:getValue('never set')"), "");

    ASSERT_EQ(run("app:setCurrentMode(APP_TEST_MODE, 'v9'); app:setNetworkType(APP_NETWORK_3G)"), "");
    EXPECT_EQ(app().networkType, APP_NETWORK_3G);
    EXPECT_EQ(eval("app:isCloseTexturePixelFormatRule()"), "false");
    ASSERT_EQ(run("app:closeTexturePixelFormatRule()"), "");
    EXPECT_EQ(eval("app.m_bCloseTexturePixelFormatRule"), "true");
    // The flag sits in the shared store, so it is put back by hand for later tests.
    app().m_bCloseTexturePixelFormatRule = false;
}

TEST_F(SettingsBindingTest, WrongArgumentsRaiseTheFunctionsError) {
    const std::pair<const char*, const char*> cases[] = {
        {"app:getValue({})", "getValue"},
        {"app:setValue('k')", "setValue"},
        {"app:setNetworkType('wifi')", "setNetworkType"},
        {"app:getRealFileName()", "getRealFileName"},
        {"app:getRealFileName('a', 'asset', 'extra')", "getRealFileName"},
        {"app:getFileLogger(nil, 1)", "getFileLogger"},
        {"app:setScreenColorParam(1, 2, 3, 4)", "setScreenColorParam"},
        {"AppInformation.getValue('app', 'k')", "getValue"},  // self must be the store
    };
    // Each message must name the function that was called, so a script author can find the bad
    // call. On failure the code runs once more to show its error.
    for (const auto& c : cases) {
        EXPECT_NE(run(c.first).find(std::string("error in function '") + c.second + "'"), std::string::npos)
            << c.first << " -> " << run(c.first);
    }
    // Assigning to a field reports a different error from a bad call. 'abc' cannot be read as a
    // number, so mode refuses it.
    EXPECT_NE(run("app.mode = 'abc'").find("invalid type in variable assignment"), std::string::npos);
}

TEST_F(SettingsBindingTest, FileLoggersThroughScripts) {
    // The level is set to warning before anything is logged, so the debug and info lines are
    // dropped while warning, error and designer pass.
    ASSERT_EQ(run("log = app:getFileLogger('combat')\n"
                  "log:setLevel(TV_LOG_WARNING)\n"
                  "log:debug('d') log:info('i') log:warning('w') log:error('e') log:designer('g') log:emit(7, 'x')\n"
                  "log:setFastFlush(true)"),
              "");
    EXPECT_EQ(eval("tolua.type(log)"), "TvFileLogger");
    EXPECT_EQ(eval("log.m_level"), "3");
    // The expression gives the name only if the method and the field agree, and "false" otherwise,
    // so one comparison checks both.
    EXPECT_EQ(eval("log:getFileName() == log.m_log_filename and log.m_log_filename"), dir + "corvel.combat.log");
    EXPECT_EQ(eval("log.m_enable_fast_flush"), "true");
    EXPECT_EQ(eval("type(log.m_file_handler)"), "userdata");
    EXPECT_NE(run("log.m_file_handler = nil").find("read only"), std::string::npos);

    std::vector<std::string> labels;
    // The file is read while the logger still exists, so its lines must already have been written
    // out.
    std::istringstream lines(readFile(dir + "corvel.combat.log"));
    // Cuts each line after its first ']' and keeps the level label with the text. If there is no
    // ']', find gives npos, adding 1 wraps to 0, and the whole line is kept.
    for (std::string line; std::getline(lines, line);) labels.push_back(line.substr(line.find("]") + 1));
    // The level 7 passed to emit is none of the named calls, and its line is labelled as an error.
    EXPECT_EQ(labels, (std::vector<std::string>{"[WARNING]w", "[ERROR]e", "[DESIGNER]g", "[ERROR]x"}));

    // A level written by the script is seen through a native lookup by the same name, and a second
    // script lookup gives an equal object. Both mean that one logger is kept per name.
    ASSERT_EQ(run("log.m_level = TV_LOG_DEBUG"), "");
    EXPECT_EQ(app().getFileLogger("combat")->m_level, 1);
    EXPECT_EQ(eval("app:getFileLogger('combat') == log"), "true");
}

TEST_F(SettingsBindingTest, FileDebugLogWritesTheTextNotAFormat) {
    // fileDebugLog writes to the logger named "debug", so pointing that logger at a known file
    // lets the test read the result.
    app().getFileLogger("debug")->setFileName(dir + "debug.log");
    // Fast flushing is switched on first so that the line is in the file when it is read below.
    app().setEnableLogFastFlush(true);
    // Used as a format, %s and %n would look for arguments that are not there. The text must reach
    // the file unchanged.
    ASSERT_EQ(run("app:fileDebugLog('100% %s %n done')"), "");
    EXPECT_NE(readFile(dir + "debug.log").find("[DEBUG]100% %s %n done\n"), std::string::npos);
}

}  // namespace
