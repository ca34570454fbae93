// The SDK bridge, shell actions, alerts, input boxes and the progress
// indicator over the desktop shell backend.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "host/PlatformTool.h"
#include "platform/sdk/PlatformToolDoAction.h"
#include "platform/sdk/TvAlertView.h"
#include "platform/sdk/TvInputBox.h"
#include "platform/sdk/TvMBProgressHUD.h"
#include "platform/sdk/TvTessel.h"
#include "platform/shell/DeviceUUID.h"
#include "platform/shell/HostCallbacks.h"
#include "platform/shell/desktop/DesktopShellBridge.h"
#include "testsupport/LogCapture.h"

using corvel::DesktopShellBridge;

namespace {

// The desktop backend, also noting what reached the shell.
class RecordingShell : public DesktopShellBridge {
public:
    // Notes the call before answering, as name|data. The reply comes from answers when a test has
    // set it, otherwise from the desktop default.
    corvel::ShellAnswer tesselDoAction(const std::string& name, const std::string& data) override {
        actions.push_back(name + "|" + data);
        return answers ? answers->tesselDoAction(name, data) : DesktopShellBridge::tesselDoAction(name, data);
    }
    void showProgress(int style) override {
        progress.push_back(style);
        DesktopShellBridge::showProgress(style);
    }
    std::shared_ptr<DesktopShellBridge> answers;
    std::vector<std::string> actions;
    std::vector<int> progress;
};

// Installs a recording shell for each test and collects its printed lines and the log. The shell
// bridge and the host hooks are process-wide, so TearDown clears both to keep them from leaking
// into the next test.
class SdkBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell = std::make_shared<RecordingShell>();
        shell->setPrintSink([this](const std::string& line) { printed.push_back(line); });
        corvel::setShellBridge(shell);
    }
    void TearDown() override {
        corvel::setShellBridge(nullptr);
        corvel::setHostEntryPoints({});
    }
    // Loads the replies for later calls from JSON text. A parse failure fails the test and shows
    // the error text, but the ASSERT returns only from this helper.
    void answerWith(const std::string& json) {
        std::string error;
        shell->answers = DesktopShellBridge::fromJsonText(json, error);
        ASSERT_TRUE(shell->answers) << error;
    }
    bool logged(const std::string& line) const { return log.hasLine(line); }

    std::shared_ptr<RecordingShell> shell;
    std::vector<std::string> printed;
    corvel_test::LogCapture log;
};

// A reply counts as support when it reads as a number above 0: "2" does, while "0", "-1", "yes",
// empty text, null and an unlisted name do not.
TEST_F(SdkBridgeTest, IsMethodSupportedOnlyForPositiveNumbers) {
    answerWith(R"({"sdk_actions": {"isMethodSupported": {"zero": "0", "negative": "-1", "word": "yes",
                                                          "empty": "", "two": "2", "nothing": null}}})");
    struct Case {
        const char* method;
        bool supported;
    };
    for (Case c : {Case{"zero", false}, Case{"negative", false}, Case{"word", false}, Case{"empty", false},
                   Case{"nothing", false}, Case{"unlisted", false}, Case{"two", true}}) {
        EXPECT_EQ(tavrin::TvTessel::getInstance()->isMethodSupported(c.method), c.supported) << c.method;
    }
    // The method asked about travels as the action data; zero was the first case.
    EXPECT_EQ(shell->actions.front(), "isMethodSupported|zero");
}

TEST_F(SdkBridgeTest, EveryOperationSendsItsActionName) {
    auto* sdk = tavrin::TvTessel::getInstance();
    sdk->init();
    sdk->login();
    sdk->logout();
    sdk->switchUser();
    sdk->openForum();
    sdk->openUserCenter();
    sdk->exitPop();
    sdk->sendUserInfo("{\"role\":1}");
    sdk->share("{\"text\":\"hi\"}");
    sdk->loadUrl("http://127.0.0.1/");
    sdk->getDeviceId();
    sdk->getDeviceInfo();
    sdk->getChannelInfo();
    sdk->trackEvent("ignored");
    sdk->showAD("ignored");
    // trackEvent and showAD are absent from the list: they reach no shell action here.
    EXPECT_EQ(shell->actions,
              (std::vector<std::string>{"init|", "login|", "logout|", "switchUser|", "openForum|", "openUserCenter|",
                                        "exitPop|", "sendUserInfo|{\"role\":1}", "share|{\"text\":\"hi\"}",
                                        "loadUrl|http://127.0.0.1/", "getDeviceId|", "getDeviceInfo|",
                                        "getChannelInfo|"}));
    EXPECT_TRUE(logged("tesselDoAction, actionName = share, actionData = {\"text\":\"hi\"}"));
}

TEST_F(SdkBridgeTest, NullAnswersBecomeEmptyTextAndAreLogged) {
    answerWith(R"({"sdk_actions": {"getDeviceId": null, "getChannelInfo": "{\"channel_mark\":\"7\"}"}})");
    EXPECT_EQ(tavrin::TvTessel::getInstance()->getDeviceId(), "");
    EXPECT_TRUE(logged("tessel ret is null"));
    EXPECT_EQ(tavrin::TvTessel::getInstance()->getChannelInfo(), "{\"channel_mark\":\"7\"}");
    EXPECT_TRUE(logged("tessel ret = {\"channel_mark\":\"7\"}"));
    // Null name and data are sent as empty text, so the recorder holds just the separator.
    EXPECT_EQ(tavrin::tesselDoAction(nullptr, nullptr), "");
    EXPECT_EQ(shell->actions.back(), "|");
}

// Follows one callback through its life: no pair, 12 and 34 held, the same pair set again,
// replaced by 1000 and 56, then cleared by function 0. Events 1 and 4 find no pair and are
// dropped; the others reach the pair held at that time.
TEST_F(SdkBridgeTest, SdkEventsReachTheHeldScriptPairOnly) {
    std::vector<std::string> calls;
    std::vector<std::string> released;
    corvel::HostEntryPoints hooks;
    hooks.callScriptPairWithNumberAndString = [&](int target, int function, double number, const std::string& text) {
        calls.push_back(std::to_string(target) + "," + std::to_string(function) + "," +
                        std::to_string(static_cast<int>(number)) + "," + text);
    };
    hooks.releaseScriptPair = [&](int target, int function) {
        released.push_back(std::to_string(target) + "," + std::to_string(function));
    };
    corvel::setHostEntryPoints(hooks);
    auto* sdk = tavrin::TvTessel::getInstance();

    tavrin::tesselSendMessage(1, "before");
    EXPECT_TRUE(calls.empty());
    sdk->setLuaCallback(12, 34);
    tavrin::tesselSendMessage(2, "{\"uid\":\"9\"}");
    EXPECT_TRUE(logged("tesselSendMessage, evtID=2, evtData={\"uid\":\"9\"}"));
    sdk->setLuaCallback(12, 34);  // the same pair again stays held
    EXPECT_TRUE(released.empty());
    sdk->setLuaCallback(1000, 56);
    tavrin::tesselSendMessage(3, "after");
    // Function 0 releases the held pair, which also leaves the shared instance without a callback
    // for later tests.
    sdk->setLuaCallback(1000, 0);
    tavrin::tesselSendMessage(4, "cleared");
    EXPECT_EQ(calls, (std::vector<std::string>{"12,34,2,{\"uid\":\"9\"}", "1000,56,3,after"}));
    EXPECT_EQ(released, (std::vector<std::string>{"12,34", "1000,56"}));
}

TEST_F(SdkBridgeTest, PlatformActionFallsBackToFail) {
    std::string error;
    auto answers = DesktopShellBridge::fromJsonText(
        R"({"platform_actions": {"Pay": "{\"ok\":1}", "Broken": null}})", error);
    ASSERT_TRUE(answers);
    corvel::setShellBridge(answers);
    // The handler is process-wide and may be left from another test; clearing it makes the first
    // FAIL certain.
    PlatformTool::setActionHandler(nullptr);
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Pay\"}"), "FAIL");  // no shell installed yet
    corvel::installShellPlatformAction();
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Pay\"}"), "{\"ok\":1}");
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Broken\"}"), "FAIL");
}

TEST_F(SdkBridgeTest, DeviceUUIDFallsBackWhenTheShellHasNone) {
    EXPECT_EQ(corvel::getCFUUID(), "corvel-desktop-uuid");
    std::string error;
    corvel::setShellBridge(DesktopShellBridge::fromJsonText(R"({"uuid": null})", error));
    EXPECT_EQ(corvel::getCFUUID(), "android_pid");

    // The new id is "android" followed by seconds since 1970. Reading the clock before and after
    // brackets the value, so the check holds even if a second passes in between.
    long before = static_cast<long>(std::time(nullptr));
    std::string fresh = corvel::resetCFUUID();
    long after = static_cast<long>(std::time(nullptr));
    ASSERT_EQ(fresh.rfind("android", 0), 0u);
    // Skips the 7 letters of "android"; "android1700000000" gives 1700000000.
    long seconds = std::stol(fresh.substr(7));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

TEST_F(SdkBridgeTest, ProgressIndicatorNeedsAHidePerShow) {
    engine::AutoreleasePool pool;
    auto* hud = tavrin::TvMBProgressHUD::getInstance();
    EXPECT_EQ(hud, tavrin::TvMBProgressHUD::getInstance());
    // The count goes 1, 2, 1, 0 and stays 0. The first hide sends nothing to the shell, since one
    // show is still open; the other two each send style 0, which gives the series 1, 1, 0, 0.
    hud->show(true);
    hud->show(true);
    hud->hide(true);
    EXPECT_EQ(shell->progressStyle(), 1);
    EXPECT_EQ(tavrin::TvMBProgressHUD::getShowCount(), 1);
    // The delay does not postpone the change here: the style is 0 right after the call.
    hud->hide(true, 0.5f);
    EXPECT_EQ(shell->progressStyle(), 0);
    hud->hide(true);  // one hide too many: stays hidden, the count stays at 0
    EXPECT_EQ(tavrin::TvMBProgressHUD::getShowCount(), 0);
    EXPECT_EQ(shell->progress, (std::vector<int>{1, 1, 0, 0}));

    // With the background image switched on, show sends style 2 instead of 1.
    hud->setIsShowBackgroundImage(true);
    hud->show(false);
    EXPECT_EQ(shell->progressStyle(), 2);
    hud->hide(false);
    // The instance is shared between tests, so the setting is put back.
    hud->setIsShowBackgroundImage(false);
    EXPECT_EQ(shell->progressStyle(), 0);
}

// Callers pass the message first, but the shell prints the title first. A null title leaves
// nothing before the colon, and a null button text leaves just its tag, as in [#2].
TEST_F(SdkBridgeTest, AlertsSendTitleFirstAndNullTitlesAsEmpty) {
    tavrin::TvAlertView::alert("Connection lost", nullptr);
    tavrin::TvAlertView::alert("Saved", "Notice");
    tavrin::TvAlertView::alertWithOneButton("Update ready", "Update", "OK", 3);
    tavrin::TvAlertView::alertWithTwoButton("Leave?", "Quit", "Yes", 1, nullptr, 2);
    EXPECT_EQ(printed, (std::vector<std::string>{"[alert] : Connection lost", "[alert] Notice: Saved",
                                                 "[alert] Update: Update ready [OK#3]",
                                                 "[alert] Quit: Leave? [Yes#1] [#2]"}));
}

// Checks the values a new box starts with, then the line that show prints. Of the texts only the
// title was changed, so the message is still Description, and the buttons appear in the order they
// were added.
TEST_F(SdkBridgeTest, InputBoxDefaultsAndButtons) {
    engine::AutoreleasePool pool;
    auto* box = tavrin::TvInputBox::create();
    EXPECT_EQ(box->getTitle(), "Title");
    EXPECT_EQ(box->getMessage(), "Description");
    EXPECT_EQ(box->getPlaceholder(), "Input");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(box->getStyle(), tavrin::TvInputBox::STYLE_SINGLE_LINE_TEXT);
    EXPECT_EQ(box->getKeyboardType(), tavrin::TvInputBox::KEYBOARD_NORMAL);
    EXPECT_EQ(box->getTextAlignment(), tavrin::TvInputBox::ALIGNMENT_LEFT);
    EXPECT_EQ(box->getFontSize(), 0);
    box->setTitle("Gift code");
    box->addButton("Cancel", 0);
    box->addButton("Redeem", 1);
    box->show();
    EXPECT_EQ(printed, std::vector<std::string>{"[input box] Gift code: Description [Cancel#0] [Redeem#1]"});
}

}  // namespace
