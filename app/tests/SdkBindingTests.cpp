// The SDK bridge, shell user interface and platform services as scripts see
// them, through a fully set-up script state and a recording desktop shell.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/script/ScriptEngine.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "platform/sdk/TvAnalyticsAgents.h"
#include "platform/sdk/TvMBProgressHUD.h"
#include "platform/sdk/TvNotificationManager.h"
#include "platform/sdk/TvTessel.h"
#include "platform/shell/HostCallbacks.h"
#include "platform/shell/desktop/DesktopShellBridge.h"
#include "testsupport/ScriptText.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

namespace {

// Stands in for the desktop shell and writes each overridden call down as one line, its parts
// joined by '|'. Only tesselDoAction goes on to produce an answer; the other overrides just
// record, so no dialog is opened.
class RecordingShell : public corvel::DesktopShellBridge {
public:
    // The call is recorded before it is answered, so it shows up in `calls` whatever the answer
    // is. The reply comes from `answers` when a test has set it, otherwise from the base class.
    corvel::ShellAnswer tesselDoAction(const std::string& name, const std::string& data) override {
        calls.push_back(name + "|" + data);
        return answers ? answers->tesselDoAction(name, data) : DesktopShellBridge::tesselDoAction(name, data);
    }
    void showProgress(int style) override { calls.push_back("progress|" + std::to_string(style)); }
    void alert(const std::string& title, const std::string& message) override {
        calls.push_back("alert|" + title + "|" + message);
    }
    void alertWithOneButton(const std::string& title, const std::string& message, const std::string& button,
                            int tag) override {
        calls.push_back("alert1|" + title + "|" + message + "|" + button + "|" + std::to_string(tag));
    }
    void alertWithTwoButton(const std::string& title, const std::string& message, const std::string& button1,
                            int tag1, const std::string& button2, int tag2) override {
        calls.push_back("alert2|" + title + "|" + message + "|" + button1 + "|" + std::to_string(tag1) + "|" +
                        button2 + "|" + std::to_string(tag2));
    }
    // Fields are written in a fixed order, with the buttons last as text=tag in the order they
    // were added. A title 'Name' and a button 'OK' with tag 1 give "input|Name|...|OK=1".
    void showInputBox(const corvel::InputBoxRequest& r) override {
        std::string s = "input|" + r.title + "|" + r.message + "|" + r.text + "|" + r.placeholder + "|" +
                        std::to_string(r.style) + "|" + std::to_string(r.keyboardType) + "|" +
                        std::to_string(r.textAlignment) + "|" + std::to_string(r.fontSize);
        for (const auto& b : r.buttons) s += "|" + b.first + "=" + std::to_string(b.second);
        calls.push_back(s);
    }
    // Null until answerWith fills it. It supplies replies only; the recording stays with this
    // object.
    std::shared_ptr<corvel::DesktopShellBridge> answers;
    // Nothing empties this list during a test, so a comparison covers the whole history since
    // SetUp.
    std::vector<std::string> calls;
};

// Owns one engine and one recording shell per test. The native singletons behind the bindings live
// longer than that, which is why TearDown and several tests put shared state back.
class SdkBindingTest : public ::testing::Test {
protected:
    // The shell is in place before the script state is set up, so calls made from then on land in
    // `calls`.
    void SetUp() override {
        shell = std::make_shared<RecordingShell>();
        corvel::setShellBridge(shell);
        engine::ScriptEngine::setCurrent(&engine);
        corvel::setUpScriptState(engine);
    }
    void TearDown() override {
        // The hooks must go first. A test's hooks may hold references to its local variables,
        // which are gone by now, and replacing the callback pair on the next line would call the
        // release hook.
        corvel::setHostEntryPoints({});
        // The shared object would otherwise keep numbers that belong to this engine. 1000 is the
        // target value that stands for no target.
        tavrin::TvTessel::getInstance()->setLuaCallback(1000, 0);
        engine::ScriptEngine::setCurrent(nullptr);
        corvel::setShellBridge(nullptr);
        // The engine is a member and is destroyed only after TearDown, so pooled objects are let
        // go while it still exists.
        engine::AutoreleasePool::current().clear();
    }
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it. The test would
    // then go on with a null `answers` and get the base shell's replies.
    void answerWith(const std::string& json) {
        std::string error;
        shell->answers = corvel::DesktopShellBridge::fromJsonText(json, error);
        ASSERT_TRUE(shell->answers) << error;
    }
    // "" on success, else the error text.
    std::string run(const std::string& code) { return corvel_test::runScript(engine.getLuaState(), code); }
    std::string eval(const std::string& expression) {
        return corvel_test::evalExpression(engine.getLuaState(), expression);
    }

    engine::ScriptEngine engine;
    std::shared_ptr<RecordingShell> shell;
};

TEST_F(SdkBindingTest, EveryListedNameIsBound) {
    // Each class is listed with its names, static functions and methods alike, because both are
    // found by indexing the class table.
    const std::pair<const char*, std::vector<const char*>> classes[] = {
        {"TvTessel",
         {"getInstance", "init", "login", "logout", "sendUserInfo", "switchUser", "share", "openForum",
          "openUserCenter", "showAD", "loadUrl", "getDeviceId", "getDeviceInfo", "getChannelInfo", "exitPop",
          "trackEvent", "trackEventDetail", "isMethodSupported", "setLuaCallback"}},
        {"TvFileUtils",
         {"getActualFullPathFromRelativePath", "createDirectoryIfNotExits", "fileExists", "removeDirectory",
          "copyFile"}},
        {"TvRandomUtils", {"getRandom", "sedRand"}},
        {"TvMSUtils", {"getMillisecond", "getSecond", "isSameToday"}},
        {"CmdLinePars", {"getCmdLineParCount", "getCmdLineParAt"}},
        {"TvNotificationManager", {"instance", "addNotification", "getNotifications", "clearAllNotifications"}},
        {"TvAlertView", {"alert", "alertWithOneButton", "alertWithTwoButton"}},
        {"TvInputBox",
         {"create", "setTitle", "setMessage", "setStyle", "setKeyboardType", "setPlaceholder", "setTextAlignment",
          "setText", "setFontSize", "addButton", "show"}},
        {"TvMBProgressHUD",
         {"getInstance", "initWithWindow", "initWithView", "show", "hide", "setIsShowBackgroundImage",
          "setIsDimBackground", "setBgColor"}},
        {"TvToNSDictionary", {"create", "setObject"}},
        {"TvMPAgent",
         {"sharedAPIWithToken", "start", "stop", "setSendDeviceModel", "registerSuperProperties",
          "registerSuperPropertiesOnce", "identifyUser", "track", "setUserProperties", "setUserProperty",
          "incrementUserProperties", "incrementUserPropertyWithKey", "append", "deleteUser", "deleteCurrentUser",
          "flush", "flushEvents", "flushPeople"}},
        {"TvFlurryAgent", {"getFlurryAgentVersion", "logEvent", "startSession", "endTimedEvent"}},
    };
    // Just the type of each entry is checked. A missing name gives "nil" and fails with the class
    // and the name in the message.
    for (const auto& c : classes)
        for (const char* name : c.second)
            EXPECT_EQ(eval("type(" + std::string(c.first) + "." + name + ")"), "function") << c.first << "." << name;
}

TEST_F(SdkBindingTest, TesselActionsReachTheShellWithTheirData) {
    // A plain string answers the action whatever its data is, while an object picks the answer by
    // the data, here the method name.
    answerWith(R"({"sdk_actions": {"getDeviceId": "dev-1", "isMethodSupported": {"share": "2", "pay": "0"}}})");
    // t stays a script global for the checks further down. trackEvent, trackEventDetail and showAD
    // are called as well but are absent from the expected calls, so they must run without error
    // and without reaching the shell.
    ASSERT_EQ(run("t = TvTessel:getInstance()\n"
                  "t:init() t:login() t:logout() t:switchUser() t:openForum() t:openUserCenter() t:exitPop()\n"
                  "t:sendUserInfo('{\"uid\":1}') t:share('{}') t:loadUrl('http://x/')\n"
                  "t:trackEvent('e') t:trackEventDetail('e', 'd') t:showAD('top')"),
              "");
    // Compared before the queries below, because getDeviceId is answered through the same recorded
    // call and would add a line of its own. Actions without an argument pass empty data, as in
    // "login|".
    EXPECT_EQ(shell->calls,
              (std::vector<std::string>{"init|", "login|", "logout|", "switchUser|", "openForum|", "openUserCenter|",
                                        "exitPop|", "sendUserInfo|{\"uid\":1}", "share|{}", "loadUrl|http://x/"}));
    EXPECT_EQ(eval("t:getDeviceId()"), "dev-1");
    // The shell answers with text that is turned into a boolean: "2" counts as supported, "0" does
    // not.
    EXPECT_EQ(eval("t:isMethodSupported('share')"), "true");
    EXPECT_EQ(eval("t:isMethodSupported('pay')"), "false");
    EXPECT_EQ(eval("TvTessel:getInstance() == t"), "true");
}

TEST_F(SdkBindingTest, TesselCallbackHoldsTheScriptPair) {
    // Each delivery is kept as target, function, number, text, the order in which the hook
    // receives them. Both lists are filled through references, so the hooks must not be called
    // after this test body ends.
    std::vector<std::tuple<int, int, double, std::string>> delivered;
    std::vector<std::pair<int, int>> released;
    corvel::HostEntryPoints hooks;
    hooks.callScriptPairWithNumberAndString = [&](int t, int f, double n, const std::string& s) {
        delivered.emplace_back(t, f, n, s);
    };
    hooks.releaseScriptPair = [&](int t, int f) { released.emplace_back(t, f); };
    corvel::setHostEntryPoints(hooks);
    ASSERT_EQ(run("nextRef = 10\n"
                  "function registerTvLuaFunction(f) nextRef = nextRef + 1 return nextRef end\n"
                  "function registerTvLuaFunctionTarget(t) nextRef = nextRef + 1 return nextRef end\n"
                  "owner = {}\n"
                  "TvTessel:getInstance():setLuaCallback(owner, function() end)"),
              "");
    tavrin::tesselSendMessage(3, "paid");
    ASSERT_EQ(delivered.size(), 1u);
    // The pair arrives target first, so 12 comes before 11 although the function was registered
    // earlier. The number 3 is delivered as a double.
    EXPECT_EQ(delivered[0], std::make_tuple(12, 11, 3.0, std::string("paid")));

    // A number target means none; the old pair is released on replacement.
    ASSERT_EQ(run("TvTessel:getInstance():setLuaCallback(0, function() end)"), "");
    // Only the old pair is released, once, and again with the target first.
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{12, 11}}));
    // An empty message is still delivered. The target was not registered this time, so the new
    // function took the next number, 13, and the target reads 1000.
    tavrin::tesselSendMessage(4, "");
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(std::get<0>(delivered[1]), 1000);
    EXPECT_EQ(std::get<1>(delivered[1]), 13);
}

TEST_F(SdkBindingTest, AlertsPassTitleFirstToTheShell) {
    // Scripts give the message first and the title second, and the shell receives them the other
    // way round. A nil title becomes an empty string, hence "alert||msg".
    ASSERT_EQ(run("TvAlertView:alert('msg', 'title')\n"
                  "TvAlertView:alert('msg', nil)\n"
                  "TvAlertView:alertWithOneButton('m', 't', 'OK', 7)\n"
                  "TvAlertView:alertWithTwoButton('m', 't', 'Yes', 1, 'No', 2)"),
              "");
    EXPECT_EQ(shell->calls, (std::vector<std::string>{"alert|title|msg", "alert||msg", "alert1|t|m|OK|7",
                                                      "alert2|t|m|Yes|1|No|2"}));
}

TEST_F(SdkBindingTest, InputBoxConfiguredFromScripts) {
    // box is kept as a global for the last check of this test. The constants are read once through
    // the class and once through the object, and both ways must work.
    ASSERT_EQ(run("box = TvInputBox:create()\n"
                  "box:setTitle('Name') box:setMessage('Who?') box:setText('Ann') box:setPlaceholder('name')\n"
                  "box:setStyle(TvInputBox.STYLE_PASSWORD) box:setKeyboardType(TvInputBox.KEYBOARD_EMAIL)\n"
                  "box:setTextAlignment(box.ALIGNMENT_CENTER) box:setFontSize(18)\n"
                  "box:addButton('OK', 1) box:addButton('Cancel', 0) box:show()"),
              "");
    // The numbers are style 2, keyboard 2, alignment 3 and font size 18. The buttons follow in the
    // order they were added.
    EXPECT_EQ(shell->calls, (std::vector<std::string>{"input|Name|Who?|Ann|name|2|2|3|18|OK=1|Cancel=0"}));

    const std::pair<const char*, int> constants[] = {
        {"STYLE_SINGLE_LINE_TEXT", 1}, {"STYLE_PASSWORD", 2}, {"STYLE_MULTI_LINE_TEXT", 3}, {"KEYBOARD_NORMAL", 1},
        {"KEYBOARD_EMAIL", 2},         {"KEYBOARD_URL", 3},   {"KEYBOARD_NUMBER", 4},       {"ALIGNMENT_LEFT", 1},
        {"ALIGNMENT_RIGHT", 2},        {"ALIGNMENT_CENTER", 3}};
    // Each constant is read, written and read again. The write has to raise an error, and the
    // second read shows that it also left the value alone.
    for (const auto& c : constants) {
        const std::string name = std::string("TvInputBox.") + c.first;
        EXPECT_EQ(eval(name), std::to_string(c.second)) << name;
        EXPECT_NE(run(name + " = 9").find("read only"), std::string::npos) << name;
        EXPECT_EQ(eval(name), std::to_string(c.second)) << name;
    }
    EXPECT_NE(run("box.STYLE_PASSWORD = 9").find("read only"), std::string::npos);
}

TEST_F(SdkBindingTest, ProgressShowsNest) {
    // Shows are counted, and only the hide that brings the count to zero reaches the shell. Two
    // shows and one hide leave the count at 1, so the first hide records nothing and the second
    // gives "progress|0".
    ASSERT_EQ(run("hud = TvMBProgressHUD:getInstance()\n"
                  "hud:show(true) hud:show(true) hud:hide(true)\n"
                  "hud:hide(true, 0.5)\n"
                  "hud:setIsShowBackgroundImage(true) hud:show(false) hud:hide(false)\n"
                  "hud:setIsShowBackgroundImage(false)"),
              "");
    // The delayed hide is already in the list although no time has passed. Style 2 appears because
    // the background image was switched on before the third show.
    EXPECT_EQ(shell->calls, (std::vector<std::string>{"progress|1", "progress|1", "progress|0", "progress|2",
                                                      "progress|0"}));
    // The count belongs to the class and not to this engine, so it has to be back at 0 for later
    // tests.
    EXPECT_EQ(tavrin::TvMBProgressHUD::getShowCount(), 0);
}

TEST_F(SdkBindingTest, SmallServices) {
    // sedRand returns the seed it used, and for 0 it picks a positive one itself. The same seed
    // must give the same number twice. Two days back is another date at any hour, even when a
    // clock change makes a day 25 hours long. Asking for a command line argument that does not
    // exist gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"TvRandomUtils:sedRand(42)", "42"},
        {"(function() TvRandomUtils:sedRand(7) local a = TvRandomUtils:getRandom(1, 1000000)"
         " TvRandomUtils:sedRand(7) return a == TvRandomUtils:getRandom(1, 1000000) end)()",
         "true"},
        {"TvRandomUtils:sedRand(0) > 0", "true"},
        {"TvRandomUtils:getRandom(5, 5)", "5"},
        {"TvMSUtils:isSameToday(TvMSUtils:getSecond())", "true"},
        {"TvMSUtils:isSameToday(TvMSUtils:getSecond() - 2 * 86400)", "false"},
        {"math.abs(TvMSUtils:getMillisecond() / 1000 - TvMSUtils:getSecond()) < 5", "true"},
        {"CmdLinePars:getCmdLineParCount()", "0"},
        {"CmdLinePars:getCmdLineParAt(0)", ""},
        {"TvFlurryAgent:getFlurryAgentVersion()", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.first), c.second) << c.first;
}

TEST_F(SdkBindingTest, NotificationsComeBackAsRecords) {
    // The manager is shared, so it is emptied before the first add; otherwise the count of 2 below
    // could include earlier entries.
    ASSERT_EQ(run("n = TvNotificationManager:instance()\n"
                  "n:clearAllNotifications()\n"
                  "n:addNotification(1, 'wake', 60, 'up') n:addNotification(2, 'b', 0, '')\n"
                  "list = n:getNotifications()"),
              "");
    // Each record is a plain list in the order of the arguments. The trailing comma shows that the
    // empty fourth value is kept as a string, since a nil there would end the list after the 0.
    EXPECT_EQ(eval("#list .. ':' .. table.concat(list[1], ',') .. ':' .. table.concat(list[2], ',')"),
              "2:1,wake,60,up:2,b,0,");
    ASSERT_EQ(run("n:clearAllNotifications()"), "");
    EXPECT_EQ(eval("#n:getNotifications()"), "0");
    // The native list is checked too, so clearing from a script must empty the manager itself and
    // not just a script copy.
    EXPECT_TRUE(tavrin::TvNotificationManager::instance()->getNotifications().empty());
}

TEST_F(SdkBindingTest, FileUtilitiesTakeTheNativeArgumentOrder) {
    std::string dir = corvel_test::makeTempDir("sdk-bind");
    dir.pop_back();  // the script adds each '/'
    corvel_test::writeFile(dir + "/src.txt", "abc");
    ASSERT_EQ(run("dir = '" + dir + "'"), "");
    // The steps depend on each other and must run in this order. fileExists takes a path, a size
    // and a digest, where -1 skips the size and nil or '' skips the digest. It gives 1 for a
    // match, -1 for a missing file, -2 for a wrong size and -3 for a wrong digest; src.txt has 3
    // bytes, so asking for 4 gives -2. copyFile makes the missing directory c and replaces an
    // existing file only when its last argument is true.
    const std::pair<const char*, const char*> steps[] = {
        {"TvFileUtils:createDirectoryIfNotExits(dir .. '/a//b')", "0"},
        {"TvFileUtils:fileExists(dir .. '/a/b', -1, nil)", "1"},
        {"TvFileUtils:fileExists(dir .. '/src.txt', 3, '900150983cd24fb0d6963f7d28e17f72')", "1"},
        {"TvFileUtils:fileExists(dir .. '/src.txt', 4, '')", "-2"},
        {"TvFileUtils:fileExists(dir .. '/src.txt', 3, 'ffff')", "-3"},
        {"TvFileUtils:copyFile(dir .. '/src.txt', dir .. '/c/copy.txt', false)", "0"},
        {"TvFileUtils:copyFile(dir .. '/src.txt', dir .. '/c/copy.txt', false)", "-1"},
        {"TvFileUtils:copyFile(dir .. '/src.txt', dir .. '/c/copy.txt', true)", "0"},
        {"TvFileUtils:fileExists(dir .. '/c/copy.txt', 3, '')", "1"},
        {"TvFileUtils:removeDirectory(dir .. '/c')", "0"},
        {"TvFileUtils:fileExists(dir .. '/c/copy.txt', -1, '')", "-1"},
        {"TvFileUtils:removeDirectory(dir .. '/c')", "-1"},
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s.first), s.second) << s.first;
    std::filesystem::remove_all(dir);
}

TEST_F(SdkBindingTest, AgentsAcceptTheirArgumentsAndDoNothing) {
    // The dictionary takes text, whole numbers and fractions. track and logEvent also work without
    // one, and registerSuperPropertiesOnce accepts either a key with a value or a dictionary.
    ASSERT_EQ(run("d = TvToNSDictionary:create() d:setObject('a', 'x') d:setObject('b', 2) d:setObject('c', 1.5)\n"
                  "TvMPAgent:sharedAPIWithToken('tok') TvMPAgent:track('e', d) TvMPAgent:track('e')\n"
                  "TvMPAgent:registerSuperPropertiesOnce('k', 3) TvMPAgent:registerSuperPropertiesOnce(d)\n"
                  "TvMPAgent:setUserProperty('k', 'v') TvMPAgent:append('k', 1) TvMPAgent:flush()\n"
                  "TvFlurryAgent:logEvent('e', d, true) TvFlurryAgent:logEvent('e')"),
              "");
    EXPECT_TRUE(shell->calls.empty());
    // The flag is static and outlives the engine, so its value is saved here and put back at the
    // end. In between, a script write to the class must change the native variable.
    const bool before = tavrin::TvMPAgent::isInited;
    ASSERT_EQ(run("TvMPAgent.isInited = true"), "");
    EXPECT_TRUE(tavrin::TvMPAgent::isInited);
    EXPECT_EQ(eval("TvMPAgent.isInited"), "true");
    tavrin::TvMPAgent::isInited = before;
}

TEST_F(SdkBindingTest, WrongArgumentsRaiseTheFunctionsError) {
    // The cases cover a wrong type, a missing argument and one argument too many, as in hide(true,
    // 1, 2). Each is a call, so it can run as a statement.
    const std::pair<const char*, const char*> cases[] = {
        {"TvRandomUtils:sedRand('seed')", "sedRand"},
        {"TvRandomUtils:getRandom(1)", "getRandom"},
        {"TvFileUtils:copyFile('a', 'b')", "copyFile"},
        {"TvFileUtils:fileExists({}, -1, nil)", "fileExists"},
        {"TvTessel:getInstance():share()", "share"},
        {"TvTessel:getInstance():isMethodSupported({})", "isMethodSupported"},
        {"TvAlertView:alertWithOneButton('m', 't', 'OK', 'tag')", "alertWithOneButton"},
        {"TvInputBox:create():addButton(1)", "addButton"},
        {"TvMBProgressHUD:getInstance():hide(true, 1, 2)", "hide"},
        {"TvNotificationManager:instance():addNotification('a', 'b', 'c', 'd')", "addNotification"},
        {"TvMPAgent:track({})", "track"},
    };
    for (const auto& c : cases) {
        // Run once and kept, so the failure message shows the very text that was checked.
        const std::string error = run(c.first);
        EXPECT_NE(error.find(std::string("error in function '") + c.second + "'"), std::string::npos)
            << c.first << " -> " << error;
    }
}

}  // namespace
