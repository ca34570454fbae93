/*
 * Drives DesktopShellBridge from short JSON answer texts and checks what it answers, prints and
 * reports back. The plain tests call a bridge directly and compare its return value, error text or
 * printed lines. The QueuedHooks tests install host entry points that store posted tasks in a
 * vector, so a test can show that nothing arrives at call time and then run the tasks itself.
 * Events reaching the host are flattened to strings such as "1:ok" or "video 0:0", which lets a
 * single comparison cover both content and order.
 */
#include "platform/shell/desktop/DesktopShellBridge.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/shell/HostCallbacks.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

using corvel::DesktopShellBridge;
using corvel::ShellAnswer;

namespace {

// A failed expectation does not stop the test, so after bad JSON the caller still receives a null
// pointer. Pass texts that are meant to load; tests of rejected input call fromJsonText directly.
std::shared_ptr<DesktopShellBridge> load(const std::string& json) {
    std::string error;
    auto bridge = DesktopShellBridge::fromJsonText(json, error);
    EXPECT_TRUE(bridge) << error;
    return bridge;
}

// Rendering-thread queue the tests run by hand.
class QueuedHooks : public ::testing::Test {
protected:
    void SetUp() override {
        corvel::HostEntryPoints hooks;
        hooks.performOnRenderingThread = [this](std::function<void()> task) { queue.push_back(std::move(task)); };
        hooks.tesselSendMessage = [this](int id, const std::string& data) {
            events.push_back(std::to_string(id) + ":" + data);
        };
        hooks.videoEvent = [this](int index, int event) {
            events.push_back("video " + std::to_string(index) + ":" + std::to_string(event));
        };
        corvel::setHostEntryPoints(hooks);
    }
    // The installed lambdas capture this fixture, so they are replaced by empty hooks before it is
    // destroyed. Otherwise a later test could call into a dead object.
    void TearDown() override { corvel::setHostEntryPoints({}); }
    void runQueue() {
        // The tasks are moved out before any runs, because a task may post another one and growing
        // the vector would invalidate the loop. A task posted meanwhile waits for the next
        // runQueue. The clear() gives the moved-from vector a known empty state.
        auto tasks = std::move(queue);
        queue.clear();
        for (auto& task : tasks) task();
    }
    std::vector<std::function<void()>> queue;
    std::vector<std::string> events;
};

TEST(DesktopShellAnswers, RejectsMalformedAnswerFilesNamingTheMember) {
    // Each pair holds an answers text and the complete error expected for it. Text that does not
    // parse and a top level that is not an object share one message.
    const std::pair<const char*, const char*> cases[] = {
        {"", "the shell answers must be a JSON object"},
        {"[1]", "the shell answers must be a JSON object"},
        {R"({"platform_actions": 3})", R"("platform_actions" must be an object)"},
        {R"({"sdk_actions": []})", R"("sdk_actions" must be an object)"},
        {R"({"sdk_events": 1})", R"("sdk_events" must be an object)"},
        {R"({"sdk_events": {"login": {}}})", R"("sdk_events"."login" must be an array)"},
        {R"({"sdk_events": {"login": [{"data": 1}]}})", R"(every SDK event needs an integer "id")"},
        {R"({"edit_text": 4})", R"("edit_text" must be a string or an array of strings)"},
        {R"({"edit_text": ["a", 1]})", R"("edit_text" must hold strings)"},
        {R"({"external_storage_path": 1})", R"("external_storage_path" must be a string)"},
        {R"({"video_completes": "no"})", R"("video_completes" must be true or false)"},
        // The first wrong member in reading order is the one reported.
        {R"({"video_completes": 1, "platform_actions": 2})", R"("platform_actions" must be an object)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DesktopShellBridge::fromJsonText(c.first, error)) << c.first;
        EXPECT_EQ(error, c.second) << c.first;
    }
}

TEST(DesktopShellAnswers, AnswerKindsFollowTheJsonValue) {
    auto bridge = load(R"({"platform_actions": {"Text": "done", "Obj": {"a": [1, 2]}, "Nothing": null,
                                                "Num": 5}})");
    // Builds the smallest request the bridge understands: ask("Num") sends {"action":"Num"}.
    auto ask = [&](const char* action) {
        return bridge->doPlatformAction(std::string("{\"action\":\"") + action + "\"}");
    };
    EXPECT_EQ(ask("Text").text, "done");
    // Objects are written back as compact JSON, so the space in the configured [1, 2] is gone from
    // the answer.
    EXPECT_EQ(ask("Obj").text, "{\"a\":[1,2]}");
    EXPECT_EQ(ask("Num").text, "5");
    // The kind is compared rather than the text, since a null answer has to stay distinct from an
    // empty one.
    EXPECT_EQ(ask("Nothing").kind, ShellAnswer::Kind::Null);
    EXPECT_EQ(ask("Unknown").text, "FAIL");
    // A request that is not JSON and one without an action both get the answer of an unknown
    // action instead of raising an error.
    EXPECT_EQ(bridge->doPlatformAction("not json").text, "FAIL");
    EXPECT_EQ(bridge->doPlatformAction("{\"style\":1}").text, "FAIL");
}

TEST(DesktopShellAnswers, BuiltInPlatformActions) {
    DesktopShellBridge defaults;
    EXPECT_EQ(defaults.doPlatformAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}").text, "");
    EXPECT_EQ(defaults.doPlatformAction("{\"action\":\"BasePlatformToolShowLoading\",\"style\":1}").text, "");
    // The answer is "" whatever the style, so the recorded style is what proves the request was
    // read. Going from 1 back to 0 shows that hiding is recorded too.
    EXPECT_EQ(defaults.loadingStyle(), 1);
    defaults.doPlatformAction("{\"action\":\"BasePlatformToolShowLoading\",\"style\":0}");
    EXPECT_EQ(defaults.loadingStyle(), 0);

    auto bridge = load(R"({"external_storage_path": "/sdcard"})");
    EXPECT_EQ(bridge->doPlatformAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}").text, "/sdcard");
}

TEST(DesktopShellAnswers, DeviceAndChannelDefaultsAreUsableJson) {
    DesktopShellBridge defaults;
    rapidjson::Document device;
    device.Parse(defaults.tesselDoAction("getDeviceInfo", "").text.c_str());
    // Stops here on a wrong shape, because rapidjson's member access below requires an object. The
    // HasMember assertion in the loop protects the lookup after it in the same way.
    ASSERT_TRUE(device.IsObject());
    for (const char* key : {"mac", "system_name", "device_id", "os_version", "network", "model", "idfa", "idfv",
                            "phone_num", "imei", "total_memory", "brand", "sdk_version"}) {
        ASSERT_TRUE(device.HasMember(key)) << key;
        // Every listed value must be a string, including ones that look numeric such as
        // total_memory and sdk_version.
        EXPECT_TRUE(device[key].IsString()) << key;
    }
    // The id is available by two routes, and both must give the same text.
    EXPECT_EQ(std::string(device["device_id"].GetString()), defaults.tesselDoAction("getDeviceId", "").text);

    rapidjson::Document channel;
    channel.Parse(defaults.tesselDoAction("getChannelInfo", "").text.c_str());
    ASSERT_TRUE(channel.IsObject());
    EXPECT_STREQ(channel["channel_mark"].GetString(), "10102");
    EXPECT_STREQ(channel["channel_alias"].GetString(), "Norwintw");

    EXPECT_EQ(defaults.tesselDoAction("login", "").text, "");
    EXPECT_EQ(defaults.tesselDoAction("isMethodSupported", "share").text, "0");
    EXPECT_EQ(defaults.getUUID().text, "corvel-desktop-uuid");
}

TEST(DesktopShellAnswers, ConfiguredDeviceFacts) {
    // Covers both accepted forms: device_info is an object and comes back as JSON text, while
    // channel_info is a string and comes back unchanged.
    auto bridge = load(R"({"device_id": "dev-1", "device_info": {"model": "Pixel"}, "channel_info": "{}",
                          "uuid": null, "sdk_actions": {"isMethodSupported": {"share": "1"}}})");
    EXPECT_EQ(bridge->tesselDoAction("getDeviceId", "").text, "dev-1");
    EXPECT_EQ(bridge->tesselDoAction("getDeviceInfo", "").text, "{\"model\":\"Pixel\"}");
    EXPECT_EQ(bridge->tesselDoAction("getChannelInfo", "").text, "{}");
    EXPECT_EQ(bridge->getUUID().kind, ShellAnswer::Kind::Null);
    EXPECT_EQ(bridge->tesselDoAction("isMethodSupported", "share").text, "1");
    // Configuring one method leaves the others at the default, so "login" still answers "0".
    EXPECT_EQ(bridge->tesselDoAction("isMethodSupported", "login").text, "0");
}

TEST(DesktopShellAnswers, ReadsAnswerFilesWithinALimit) {
    const std::string dir = corvel_test::makeTempDir("shell-answers");
    const std::string good = dir + "shell-answers.json";
    ASSERT_TRUE(corvel_test::writeFile(good, R"({"uuid": "from-file"})"));
    std::string error;
    auto bridge = DesktopShellBridge::fromFile(good, error);
    ASSERT_TRUE(bridge) << error;
    EXPECT_EQ(bridge->getUUID().text, "from-file");

    EXPECT_FALSE(DesktopShellBridge::fromFile(dir + "no-such-answers.json", error));
    // Checks that the message names the file and leaves the rest of the wording free.
    EXPECT_NE(error.find("no-such-answers.json"), std::string::npos);

    const std::string huge = dir + "huge-answers.json";
    // The value alone fills the limit of 4,194,304 bytes and the JSON around it adds 12 more. The
    // text is otherwise valid, so size is the one reason to refuse it.
    ASSERT_TRUE(corvel_test::writeFile(
        huge, "{\"uuid\": \"" + std::string(DesktopShellBridge::kMaxAnswersFileSize, 'x') + "\"}"));
    EXPECT_FALSE(DesktopShellBridge::fromFile(huge, error));
    std::filesystem::remove_all(dir);
}

TEST(DesktopShellOutput, AlertsAndInputBoxesArePrinted) {
    DesktopShellBridge bridge;
    std::vector<std::string> lines;
    // The sink collects lines in memory, and they are compared right after the calls without
    // running a queue, so printing has to happen inside the call.
    bridge.setPrintSink([&](const std::string& line) { lines.push_back(line); });
    bridge.alert("Notice", "Server busy");
    bridge.alertWithOneButton("Update", "New version", "OK", 7);
    bridge.alertWithTwoButton("Quit", "Leave the game?", "Yes", 1, "No", 2);
    corvel::InputBoxRequest box;
    box.title = "Name";
    box.message = "Pick one";
    box.buttons = {{"Done", 3}};
    bridge.showInputBox(box);
    // A button is shown as its label and tag, so "OK" with tag 7 becomes [OK#7]. An alert without
    // buttons ends after the message.
    EXPECT_EQ(lines, (std::vector<std::string>{"[alert] Notice: Server busy", "[alert] Update: New version [OK#7]",
                                               "[alert] Quit: Leave the game? [Yes#1] [No#2]",
                                               "[input box] Name: Pick one [Done#3]"}));
}

TEST_F(QueuedHooks, SdkEventsFollowTheirActionOnTheRenderingThread) {
    // One event carries an object and the other a string, to show that the first arrives as JSON
    // text and the second without quotes.
    auto bridge = load(R"({"sdk_events": {"login": [{"id": 1, "data": {"uid": "42"}}, {"id": 2, "data": "ok"}]}})");
    bridge->tesselDoAction("login", "");
    EXPECT_TRUE(events.empty());
    runQueue();
    EXPECT_EQ(events, (std::vector<std::string>{"1:{\"uid\":\"42\"}", "2:ok"}));
    bridge->tesselDoAction("logout", "");
    // An action with no configured events must not post even an empty task. The earlier runQueue
    // left the queue empty, so anything found here would come from "logout".
    EXPECT_TRUE(queue.empty());
}

TEST_F(QueuedHooks, EditTextDialogsTakeTheAnswersInOrder) {
    auto bridge = load(R"({"edit_text": ["first", "second"]})");
    std::vector<std::string> lines;
    bridge->setPrintSink([&](const std::string& line) { lines.push_back(line); });
    std::vector<std::string> results;
    auto collect = [&](const std::string& text) { results.push_back(text); };
    corvel::EditTextDialogRequest request;
    request.title = "Nickname";
    // Three dialogs are opened for two answers, so the last finds none left.
    for (int i = 0; i < 3; ++i) bridge->showEditTextDialog(request, collect);
    EXPECT_TRUE(results.empty());
    runQueue();
    // Two results for three dialogs: a dismissed dialog does not call its callback, not even with
    // an empty text.
    EXPECT_EQ(results, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(lines.back(), "[edit text] Nickname: (dismissed)");
}

TEST_F(QueuedHooks, StartedVideosReportPlayingThenCompleted) {
    DesktopShellBridge bridge;
    int first = bridge.createVideoWidget();
    int second = bridge.createVideoWidget();
    EXPECT_NE(first, second);
    // The second widget is started so that a bridge reporting a fixed or first index would fail.
    bridge.startVideo(second);
    runQueue();
    // Event 0 is the "playing" report and 3 the "completed" one, in that order.
    EXPECT_EQ(events, (std::vector<std::string>{"video " + std::to_string(second) + ":0",
                                                "video " + std::to_string(second) + ":3"}));

    auto endless = load(R"({"video_completes": false})");
    events.clear();
    // This bridge never created a widget, yet the start is still reported under the index passed
    // in. With completion switched off, event 0 stands alone.
    endless->startVideo(0);
    runQueue();
    EXPECT_EQ(events, std::vector<std::string>{"video 0:0"});
}

}  // namespace
