// The running game as the shell drives it: the renderer's first native
// init runs the launch sequence on a phone-sized GL view (a headless EGL
// context stands in for the shell's surface), the entry hooks reach the
// director, the script engine and the touch dispatcher, background and
// foreground go round, and a second init after a lost context rebuilds
// what lived in it without launching again.
//
// Every test starts from launched(), so each also runs alone.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/HeadlessGLContext.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/script/ScriptEngine.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDelegates.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "host/constants/EventTypes.h"
#include "movieclip/elements/TvElementRegistry.h"
#include "app/launch/StartGame.h"
#include "app/launch/RuntimeEntryPoints.h"
#include "net/NetworkReports.h"
#include "net/http/TaskSecurity.h"
#include "net/testing/TestServers.h"
#include "platform/shell/HostCallbacks.h"
#include "platform/shell/desktop/DesktopShellBridge.h"
#include "settings/AppInformation.h"
#include "settings/BuildSettings.h"
#include "testsupport/WholeFile.h"
#include "testsupport/WavFile.h"

namespace fs = std::filesystem;

namespace {

// At this size height over width is 1.775, so the design size comes out as 320 by 568 with a scale
// factor of exactly 2. The expected sizes in the tests below follow from these two numbers and
// must change with them.
constexpr int kFrameWidth = 640, kFrameHeight = 1136;

// The desktop shell with its default device and channel answers, an
// external storage directory, and a record of the platform actions.
class RecordingShell : public corvel::DesktopShellBridge {
public:
    explicit RecordingShell(std::string storage) : m_storage(std::move(storage)) {}
    // Each request is recorded before it is answered. The inner block drops the lock before the
    // base class is called, so the base handler does not run while m_lock is held.
    corvel::ShellAnswer doPlatformAction(const std::string& json) override {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_actions.push_back(json);
        }
        // The request is matched as raw text, so member order and spacing in the JSON do not
        // matter. Other actions fall through to the desktop shell's own answers.
        if (json.find("BasePlatformToolGetExternalStoragePath") != std::string::npos)
            return corvel::ShellAnswer::of(m_storage);
        return DesktopShellBridge::doPlatformAction(json);
    }
    // Copying out and clearing happen under one lock, so an action arriving at the same time lands
    // either in this result or in the next one. Callers also use it just to discard what came
    // before.
    std::vector<std::string> takeActions() {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_actions, {});
    }

private:
    // Guards m_actions. m_storage is set in the constructor and not changed afterwards, so it is
    // read without the lock.
    std::mutex m_lock;
    std::vector<std::string> m_actions;
    std::string m_storage;
};

// launchRuns counts how often this script runs in one Lua state, and seenAtLaunch freezes the
// settings as they were at that moment. The global functions are the names the entry hooks call;
// each leaves one line in calls. handlerFunction notes the argument count and the first argument,
// so a call without arguments reads "handler 0 nil".
const char* const kFirstScript = R"(
launchRuns = (launchRuns or 0) + 1
local info = AppInformation:getInstance()
seenAtLaunch = { newDevice = info:getAppSetting("newDevice"), deviceId = info:getValue("device_id"),
                 vendor = info.strGL_VENDOR, designHeight = info.originScreenHeight }
info:fileDebugLog("first script ran\n")

calls = {}
local function note(text) calls[#calls + 1] = text end
function commonFuncCallForTolua(target, func, number, text)
    note("pair " .. target .. " " .. func .. " " .. number .. " " .. tostring(text)); return 1
end
function unRegisterTvLuaFunction(func) note("release function " .. func); return 1 end
function unRegisterTvLuaFunctionTarget(target) note("release target " .. target); return 1 end
function handlerFunction(...) note("handler " .. select("#", ...) .. " " .. tostring((...))) end
function globalWithString(text) note("global with string " .. text); return 1 end
function queuedGlobal() note("queued global"); return 1 end
)";

// State shared by all tests of the process. It is built once by launched() and not freed, so the
// server, the shell and the GL context outlive every test.
struct Launch {
    fs::path work;
    std::unique_ptr<testservers::PythonTestServer> server;
    std::shared_ptr<RecordingShell> shell;
    engine::HeadlessGLContext gl;
    std::vector<std::string> debugLogAfterLaunch;  // the texts, without time and label
    // What the shell's two launch hooks found when they ran.
    std::vector<std::string> atScriptStateSetUp, atSettingsInit;
    // Set as the last step of the launch, so any early return leaves it false and the tests stop
    // at their first assertion.
    bool ok = false;
};

// Needs the settings store to exist already, since flushing goes through it. A line without the
// two bracketed parts is dropped; "[12:00][INFO]first script ran" yields "first script ran". Only
// the second closing bracket ends the prefix, so brackets in the text itself survive.
std::vector<std::string> debugLogTexts(const std::string& path) {
    AppInformation::getInstance()->setEnableLogFastFlush(true);  // flushes
    std::vector<std::string> texts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // "[time][LABEL]text"
        size_t close = line.find(']', line.find(']') + 1);
        if (line.rfind("[", 0) == 0 && close != std::string::npos) texts.push_back(line.substr(close + 1));
    }
    // The order of the file is kept, which the launch test relies on to check the sequence.
    return texts;
}

// The static initializer runs on the first call, whichever test makes it, and later calls get the
// same object. A failed launch is therefore not tried again. The steps depend on each other:
// paths, then server, then settings that name the server, then shell and GL context, and the
// renderer's init last.
Launch& launched() {
    static Launch* launch = [] {
        auto* l = new Launch();
        ::setenv("CORVEL_AUDIO", "null", 0);  // no sound device needed
        // The process id keeps test processes running side by side apart. Emptying the directory
        // makes this a first run: the test expects the boot report to say so and the asset
        // directory to be newly created.
        l->work = fs::path(CORVEL_BINARY_DIR) / "host-launch-sequence" / std::to_string(getpid());
        fs::remove_all(l->work);
        fs::create_directories(l->work / "data");
        // Paths before the settings store is made (the request key comes
        // from it).
        engine::FileUtils::getInstance().setWritablePath((l->work / "data").string());

        // The server gets the request key as hex so that its record can hold the request in plain
        // form, which the first test compares. The hex copy has to be taken before the buffer is
        // wiped.
        unsigned char key[TaskSecurity::kKeyLength];
        TaskSecurity::requestKey(key);
        std::string keyHex = testservers::hexBytes(key, TaskSecurity::kKeyLength);
        TaskSecurity::wipeKey(key);
        l->server = std::make_unique<testservers::PythonTestServer>();
        std::string error;
        // ADD_FAILURE with a return is used because the ASSERT macros need a function returning
        // void, and this lambda returns the Launch.
        if (!l->server->start({"--request-key", keyHex}, &error)) {
            ADD_FAILURE() << error;
            return l;
        }
        std::string settings = (l->work / "settings.json").string();
        // Written after the server has started, since the URLs are asked from the running server.
        // They send the API and logger traffic of the launch to it.
        corvel_test::writeFile(settings, "{\"api_url\":\"" + l->server->url("/vms/index.php") +
                                             "\",\"dev_api_url\":\"" + l->server->url("/sabel/vms/index.php") +
                                             "\",\"client_logger_url\":\"" + l->server->url("/cl/index.php") +
                                             "\"}");
        if (!corvel::loadBuildSettingsOverride(settings, &error)) {
            ADD_FAILURE() << error;
            return l;
        }
        // Has to follow the override above, so that the store takes over the test server's URLs
        // and not the built-in ones.
        AppInformation::getInstance()->applyBuildSettings();
        // The store takes its paths when it is made. Had anything created it earlier, the log and
        // the database would lie outside this run's directory and the later checks would read the
        // wrong files. The store keeps its path with a trailing slash.
        if (AppInformation::getInstance()->writeablePath != (l->work / "data").string() + "/") {
            ADD_FAILURE() << "the settings store was made before its paths were set";
            return l;
        }

        // The sdcard directory is left uncreated on purpose of the check: the launch has to make
        // it together with the asset directory below it.
        l->shell = std::make_shared<RecordingShell>((l->work / "sdcard").string());
        corvel::setShellBridge(l->shell);
        // The second call is reached only when the context was created, and it must be current
        // before the renderer's init issues GL calls.
        if (!l->gl.create(kFrameWidth, kFrameHeight) || !l->gl.makeCurrent()) {
            ADD_FAILURE() << "no headless GL context: " << l->gl.lastError();
            return l;
        }
        corvel::StartOptions options;
        // Called from inside rendererInit, while the static in launched() is still being
        // initialized. It therefore works on the captured pointer; calling launched() here would
        // re-enter that initialization.
        options.observeStep = [l](corvel::LaunchStep step) {
            AppInformation* info = AppInformation::getInstance();
            if (step == corvel::LaunchStep::kBeforeScriptState) {
                // Each entry turns a state into a word, so a failing comparison shows which value
                // came too early or too late. At this step the device id is expected to be known,
                // but the GL strings and the design size are not.
                l->atScriptStateSetUp = {info->getValue("device_id").empty() ? "no device id" : "device id",
                                         info->strGL_VENDOR.empty() ? "no GL strings" : "GL strings",
                                         info->originScreenWidth == 0 ? "no design size" : "design size"};
            } else {
                l->atSettingsInit = {info->getValue("external_asset_path").empty() ? "no asset path" : "asset path",
                                     info->settingDatabase() ? "database open" : "no database"};
            }
        };
        options.firstScript = kFirstScript;
        // Handed over before the init call below, which is what runs the launch and with it the
        // observer and the first script.
        corvel::setRendererStartOptions(options);

        corvel::installRuntimeEntryPoints();
        corvel::hostEntryPoints()->rendererInit(kFrameWidth, kFrameHeight);
        l->debugLogAfterLaunch = debugLogTexts((l->work / "data" / "corvel.debug.log").string());
        // Throws away the platform actions of the launch, so that the context test can compare the
        // complete list of its own.
        l->shell->takeActions();
        l->ok = true;
        return l;
    }();
    return *launch;
}

// Asks for the current engine on each call and keeps no state of its own. It must not be called
// before launched() has created the script engine.
lua_State* lua() { return engine::ScriptEngine::current()->getLuaState(); }

// The named global has to be a table. Lua's string test also accepts numbers, so a design height
// of 568 is returned as "568". The text is copied before the two pushed values are popped, because
// Lua may free a string that is no longer on its stack.
std::string globalField(const char* table, const char* field) {
    lua_State* L = lua();
    lua_getglobal(L, table);
    lua_getfield(L, -1, field);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
    lua_pop(L, 2);
    return value;
}

// Returns the notes in call order and leaves an empty list behind. The script looks up the global
// calls anew for each note, so replacing the table is enough to redirect later notes.
std::vector<std::string> takeScriptCalls() {
    lua_State* L = lua();
    std::vector<std::string> out;
    lua_getglobal(L, "calls");
    // If calls is not a table the loop does not start and the result is empty. Otherwise each pass
    // pushes one value and pops it again, and the first slot that holds no string ends the list.
    for (int i = 1; lua_istable(L, -1); ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_isstring(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        out.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_setglobal(L, "calls");
    return out;
}

// Compares what the launch left behind: the debug log, the two observer snapshots, the script's
// view of the settings, the director's sizes and the server's record. The launch itself has
// already happened inside launched().
TEST(LaunchSequence, FirstInitRunsTheLaunchInOrder) {
    Launch& l = launched();
    ASSERT_TRUE(l.ok);
    AppInformation* info = AppInformation::getInstance();
    const corvel::BuildSettings& build = corvel::buildSettings();
    const std::string deviceId = info->getValue("device_id");
    ASSERT_FALSE(deviceId.empty());
    // Movie clips can make text nodes and buttons.
    EXPECT_TRUE(tavrin::TvElementRegistry::textNodeMaker(9) && tavrin::TvElementRegistry::buttonMaker());

    // The order, as the debug log saw it: the boot report's lines after
    // the settings database opened, the first script last.
    const std::string apiUrl = l.server->url("/vms/index.php") + "?mod=api&ver=4602";
    const std::string entry = "{\"stepID\":\"kAppLaunch\",\"deviceID\":\"" + deviceId +
                              "\",\"logType\":\"kLogTypePrepare\",\"isDeviceFirstRun\":\"1\",\"platform\":\"norwin\","
                              "\"channel_name\":\"Norwintw\",\"channel_id\":\"10102\"}";
    // The API URL line is listed twice because the boot report writes it twice, once before the
    // version and once before the request.
    const std::vector<std::string> expected = {
        "didFinishLaunching 1",
        "setting database: " + info->settingFilename,
        "logDeviceBootToServer apiUrl:" + apiUrl,
        "logDeviceBootToServer version:4602",
        "logDeviceBootToServer isFirstTime:1",
        "logDeviceBootToServer deviceID:" + deviceId,
        "logDeviceBootToServer channel:Norwintw10102",
        "logDeviceBootToServer apiUrl:" + apiUrl,
        "logDeviceBootToServer request:{\"m\":\"System.bootPointLog\",\"p\":{\"logs\":[" + entry + "]}}",
        "first script ran",
    };
    const auto& log = l.debugLogAfterLaunch;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), expected.front());
    auto at = log.begin();
    // The search resumes at the last match and not after it, so two equal neighbours in the list
    // would be satisfied by one log line. The repeated URL line has others in between, so its
    // second entry needs a second line in the log.
    for (const std::string& text : expected) {
        at = std::find(at, log.end(), text);
        ASSERT_NE(at, log.end()) << "missing or out of order: " << text;
    }
    // The range leaves out the first two entries and the last one. The seven lines of the boot
    // report must be adjacent, whereas the loop above allows other lines in between.
    EXPECT_NE(std::search(log.begin(), log.end(), expected.begin() + 2, expected.end() - 1), log.end())
        << "the boot report's lines follow each other";

    EXPECT_EQ(l.atScriptStateSetUp, (std::vector<std::string>{"device id", "no GL strings", "no design size"}));
    EXPECT_EQ(l.atSettingsInit, (std::vector<std::string>{"asset path", "no database"}));

    // The first script ran last, with the bindings and the settings
    // database ready and the launch's values in place.
    EXPECT_EQ(globalField("seenAtLaunch", "newDevice"), info->getAppSetting("newDevice"));
    // Without this the comparison before it would also hold if both sides reported a missing
    // setting.
    EXPECT_NE(info->getAppSetting("newDevice"), AppInformation::setting_not_exists);
    EXPECT_EQ(globalField("seenAtLaunch", "deviceId"), deviceId);
    EXPECT_EQ(globalField("seenAtLaunch", "designHeight"), "568");

    // Build constants, device and channel values, GL strings.
    EXPECT_TRUE(info->use_hd_resource);
    EXPECT_TRUE(info->is_distribution);
    EXPECT_EQ(info->app_platform, "norwin");
    EXPECT_EQ(info->app_build_id, "build_apk_test");
    EXPECT_EQ(info->app_game_id, "25");
    EXPECT_EQ(info->os_platform, "android");
    EXPECT_EQ(info->getValue("tv-agent"), "wend-client4602");
    EXPECT_EQ(info->getValue("LUA_INTERFACE_VERSION"), "android_tw_0911");
    EXPECT_EQ(info->getValue("APP_FRONTEND_TAG"), "APP_FRONTEND_TAG");
    EXPECT_EQ(info->app_channel_id, "10102");
    EXPECT_EQ(info->app_channel_name, "Norwintw");
    EXPECT_EQ(info->getValue("tapjoy_app_id"), build.tapjoyAppId);
    EXPECT_EQ(info->getValue("tapjoy_app_key"), build.tapjoyAppKey);
    // glGetString returns unsigned characters, hence the cast. It needs the launch's GL context to
    // be current still.
    EXPECT_EQ(info->strGL_VENDOR, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(info->strGL_VERSION, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_EQ(globalField("seenAtLaunch", "vendor"), info->strGL_VENDOR);
    EXPECT_EQ(info->android_dev_res_path_prefix, "/sdcard/data/com.tavrin.sabel/Resources/");
    EXPECT_EQ(info->mode, APP_RELEASE_MODE);

    // The phone-sized frame: design size, scale factor 2, the origin fields.
    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(director->getOpenGLView(), nullptr);
    ASSERT_NE(corvel::runningGame(), nullptr);
    EXPECT_EQ(director->getFrameSize().width, kFrameWidth);
    EXPECT_EQ(director->getFrameSize().height, kFrameHeight);
    EXPECT_EQ(director->getWinSize().width, 320);
    EXPECT_EQ(director->getWinSize().height, 568);
    // 640 / 320 and 1136 / 568 are both exactly 2, so comparing floats for equality works here.
    EXPECT_EQ(director->getContentScaleFactor(), 2.0f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(info->originScreenWidth, 320);
    EXPECT_EQ(info->originScreenHeight, 568);
    EXPECT_EQ(info->originScaleX, 2.0f);
    EXPECT_EQ(info->originScaleY, 2.0f);

    // The external asset directory, made on this first run.
    const std::string storage = (l.work / "sdcard").string();
    EXPECT_EQ(info->getValue("external_storage_path"), storage);
    EXPECT_EQ(info->getValue("external_asset_path"), storage + "/.com.tavrin.sabel/");
    EXPECT_EQ(info->getValue("asset_path_first_create"), "yes");
    EXPECT_TRUE(fs::is_directory(storage + "/.com.tavrin.sabel"));

    // The boot report left for the API endpoint.
    ASSERT_TRUE(finishPendingReports(10000));
    // The record is read after the wait above. Before that the report could still be under way and
    // be missing from it.
    rapidjson::Document record;
    record.Parse(l.server->record().c_str());
    ASSERT_TRUE(record.IsArray());
    bool sent = false;
    // The record may hold other requests too. If several went to this path, the last one decides
    // the result.
    for (const auto& r : record.GetArray()) {
        if (std::string(r["path"].GetString()) != "/vms/index.php") continue;
        // The type is checked first because GetString requires a string value. The comparison is
        // byte for byte, so the order of the JSON members counts as well.
        sent = r.HasMember("plain") && r["plain"].IsString() &&
               std::string(r["plain"].GetString()) ==
                   "{\"m\":\"System.bootPointLog\",\"p\":{\"logs\":[" + entry + "]}}";
    }
    EXPECT_TRUE(sent) << l.server->record();
}

// Each hook should leave its line in the script's calls list. The whole list is compared at once,
// so an extra call or a changed order fails too.
TEST(LaunchSequence, EntryHooksReachTheScripts) {
    ASSERT_TRUE(launched().ok);
    auto hooks = corvel::hostEntryPoints();
    // Drops whatever earlier tests noted, so the comparison below covers this test's hooks alone.
    takeScriptCalls();

    hooks->callScriptPairWithNumberAndString(5, 7, 2.5, "hi");
    // With both numbers given, two script functions are called, the function's release first and
    // the target's second. The next two calls each leave out one half.
    hooks->releaseScriptPair(5, 7);
    hooks->releaseScriptPair(1000, 8);  // no target
    hooks->releaseScriptPair(6, 0);     // no function
    hooks->executeGlobalFunctionWithString("globalWithString", "arg");
    // The function is pushed so that registerHandler can pick it up from the top of the stack. It
    // stays there afterwards and is popped here, while the handler number keeps it callable.
    lua_getglobal(lua(), "handlerFunction");
    int handler = engine::ScriptEngine::current()->registerHandler(-1);
    lua_pop(lua(), 1);
    ASSERT_GT(handler, 0);
    hooks->executeFunctionByHandler(handler);
    hooks->executeFunctionByHandlerWithString(handler, "text");
    EXPECT_EQ(takeScriptCalls(), (std::vector<std::string>{
                                     "pair 5 7 2.5 hi", "release function 7", "release target 5",
                                     "release function 8", "release target 6", "global with string arg",
                                     "handler 0 nil", "handler 1 text"}));
    engine::ScriptEngine::current()->releaseHandler(handler);

    // The hand-over variant runs on the next scheduler tick.
    corvel::queueGlobalFunction("queuedGlobal");
    // Still empty: the queued call must not run inside the caller. The single frame step that
    // follows is what brings it out.
    EXPECT_TRUE(takeScriptCalls().empty());
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(takeScriptCalls(), std::vector<std::string>{"queued global"});
}

// Flattens each batch of touches into one "phase id" entry per touch, so a began call with two
// fingers gives two entries. Coordinates are not recorded.
struct TouchRecorder : engine::StandardTouchDelegate {
    std::vector<std::string> seen;
    void note(const char* phase, const std::vector<engine::Touch*>& touches) {
        for (engine::Touch* t : touches) seen.push_back(std::string(phase) + " " + std::to_string(t->getID()));
    }
    void onTouchesBegan(const std::vector<engine::Touch*>& t, engine::TouchEvent*) override { note("began", t); }
    void onTouchesMoved(const std::vector<engine::Touch*>& t, engine::TouchEvent*) override { note("moved", t); }
    void onTouchesEnded(const std::vector<engine::Touch*>& t, engine::TouchEvent*) override { note("ended", t); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& t, engine::TouchEvent*) override {
        note("cancelled", t);
    }
};

TEST(LaunchSequence, RenderTouchesAndPurge) {
    ASSERT_TRUE(launched().ok);
    auto hooks = corvel::hostEntryPoints();
    engine::Director* director = engine::Director::getInstance();

    // The director is shared between tests, so the frame count is compared with its value just
    // before and not with a fixed number.
    unsigned int frames = director->getTotalFrames();
    hooks->render();
    EXPECT_EQ(director->getTotalFrames(), frames + 1);

    TouchRecorder recorder;
    engine::TouchDispatcher::getInstance()->addStandardDelegate(&recorder, 0);
    using corvel::TouchPhase;
    hooks->touches(TouchPhase::Began, {{3, 100, 200}, {4, 300, 400}});
    hooks->touches(TouchPhase::Moved, {{3, 110, 210}});
    hooks->touches(TouchPhase::Ended, {{3, 110, 210}});
    hooks->touches(TouchPhase::Cancelled, {{4, 300, 400}});
    // The recorder lives on this test's stack and was registered by address, so it has to be taken
    // out before the test returns.
    engine::TouchDispatcher::getInstance()->removeDelegate(&recorder);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"began 3", "began 4", "moved 3", "ended 3", "cancelled 4"}));

    int purged = 0;
    // The hook writes to a local variable through a reference. It is removed right after the
    // purge, so a later purge cannot reach a variable that is gone.
    int hook = director->addPurgeCacheHook([&] { ++purged; });
    hooks->purgeCachedData();
    director->removePurgeCacheHook(hook);
    EXPECT_EQ(purged, 1);
}

// Collects event types in order of arrival. The dispatcher reaches onEvent through the selector
// given at registration, with this object as the target.
class LifecycleListener : public engine::Ref {
public:
    void onEvent(tavrin::TvEvent* event) { types.push_back(event->eventType); }
    std::vector<int> types;
};

TEST(LaunchSequence, BackgroundAndForeground) {
    ASSERT_TRUE(launched().ok);
    auto hooks = corvel::hostEntryPoints();
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* cache = engine::TextureCache::getInstance();

    const uint8_t pixel[4] = {9, 9, 9, 255};
    // This reference lasts through the test, so the texture is in use when the cache is purged and
    // must stay in it.
    auto held = engine::makeRef<engine::Texture2D>();
    ASSERT_TRUE(held->initWithData(pixel, 4, engine::PixelFormat::RGBA8888, 1, 1));
    cache->addTexture(held.get(), "held");
    {
        // The only reference outside the cache ends with this block. After that the texture counts
        // as unused, and going to the background is expected to drop it.
        auto unused = engine::makeRef<engine::Texture2D>();
        ASSERT_TRUE(unused->initWithData(pixel, 4, engine::PixelFormat::RGBA8888, 1, 1));
        cache->addTexture(unused.get(), "unused");
    }

    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    const std::string wav = (launched().work / "loop.wav").string();
    ASSERT_TRUE(corvel_test::writeTestWav(wav, 8000, 1, 1.0, 1000));
    audio.playBackgroundMusic(wav, true);
    unsigned int effect = audio.playEffect(wav, true);
    // Checked before the pause, since the Paused states asserted later mean little for sounds that
    // had not started.
    ASSERT_TRUE(audio.isBackgroundMusicPlaying());
    ASSERT_TRUE(audio.isEffectPlaying(effect));

    auto listener = engine::makeRef<LifecycleListener>();
    tavrin::TvBaseEventDispatcher* context = tavrin::TvBaseEventDispatcher::instance();
    for (int type : {EVT_APPLICATION_ENTER_BACKGROUND, EVT_APPLICATION_ENTER_FOREGROUND})
        context->addEventListener(type, listener.get(), tv_event_selector(LifecycleListener::onEvent), 0);

    // One call has to stop the director, drop unused textures, send the background event and pause
    // both kinds of sound. The assertions after it check each effect.
    hooks->pause();
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(cache->getTextureForKey("unused"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("held"), held.get());
    EXPECT_EQ(listener->types, std::vector<int>{EVT_APPLICATION_ENTER_BACKGROUND});
    EXPECT_EQ(audio.getBackgroundMusicState(), engine::AudioEngine::State::Paused);
    EXPECT_EQ(audio.getEffectState(effect), engine::AudioEngine::State::Paused);

    // Must undo the pause fully: the same music and the same effect id play again without being
    // started anew.
    hooks->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isEffectPlaying(effect));
    EXPECT_EQ(listener->types,
              (std::vector<int>{EVT_APPLICATION_ENTER_BACKGROUND, EVT_APPLICATION_ENTER_FOREGROUND}));

    // The dispatcher, the cache and the audio engine are shared by the process, so the test undoes
    // its changes to all three before it ends.
    for (int type : {EVT_APPLICATION_ENTER_BACKGROUND, EVT_APPLICATION_ENTER_FOREGROUND})
        context->removeEventListener(type, listener.get(), tv_event_selector(LifecycleListener::onEvent));
    cache->removeTextureForKey("held");
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
}

// The texture's pixels as the current context holds them (0 when the name
// is not a texture there).
uint32_t firstPixel(GLuint name, GLuint restoreFramebuffer) {
    // Texture names belong to a context. After the context is replaced, an old name is no longer a
    // texture, and 0 stands for that case.
    if (!glIsTexture(name)) return 0;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // The texture is read by attaching it to a temporary framebuffer, which also works on OpenGL
    // ES, where glGetTexImage does not exist.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    uint8_t rgba[4] = {0, 0, 0, 0};
    // When the framebuffer is incomplete nothing is read and the zeros stay, so the result is 0 as
    // for a missing texture.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The caller names the framebuffer to return to, because the headless context draws into one
    // of its own. Rebinding comes first, since deleting a bound framebuffer would switch the
    // binding to 0.
    glBindFramebuffer(GL_FRAMEBUFFER, restoreFramebuffer);
    glDeleteFramebuffers(1, &fbo);
    // Red goes into the top byte and alpha into the lowest: 10, 200, 30, 255 becomes 0x0AC81EFF.
    // The casts make the shifts unsigned, so a red value above 127 cannot run into the sign bit.
    return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
}

// Replaces the GL context and calls the renderer's init again. What lived in the context must be
// rebuilt, while the view, the script engine and the Lua state stay as they were.
TEST(LaunchSequence, SecondInitRebuildsTheLostContext) {
    Launch& l = launched();
    ASSERT_TRUE(l.ok);
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    engine::ScriptEngine* scripts = engine::ScriptEngine::current();

    const uint8_t pixel[4] = {10, 200, 30, 255};
    auto texture = engine::makeRef<engine::Texture2D>();
    ASSERT_TRUE(texture->initWithData(pixel, 4, engine::PixelFormat::RGBA8888, 1, 1));
    engine::TextureCache::getInstance()->addTexture(texture.get(), "reload-me");
    const uint32_t color = 0x0AC81EFF;
    // Shows that the pixel reads back correctly in the first context, so a later difference comes
    // from the rebuild.
    ASSERT_EQ(firstPixel(texture->getName(), l.gl.framebuffer()), color);

    // The notification comes with the indicator shown and the textures back.
    int posted = 0;
    std::vector<std::string> actionsAtPost;
    uint32_t colorAtPost = 0;
    // Its address alone identifies the observer, for adding and for removing; the value is not
    // used.
    int key = 0;
    engine::NotificationCenter::getInstance()->addObserver(&key, "event_come_to_foreground", [&](engine::Ref* object) {
        ++posted;
        EXPECT_EQ(object, nullptr);
        // Taking the list here splits the actions in two: those before the notification end up in
        // this variable, and those after it are read once the init has returned.
        actionsAtPost = l.shell->takeActions();
        // Read inside the observer, because checking after the init would not show that the
        // textures were back before the notification went out.
        colorAtPost = firstPixel(texture->getName(), l.gl.framebuffer());
        glEnable(GL_DEPTH_TEST);  // an observer's leftover state
    });

    ASSERT_TRUE(l.gl.recreate());
    ASSERT_TRUE(l.gl.makeCurrent());
    // The Texture2D object is still alive and still carries its old name, but the new context does
    // not know that name.
    ASSERT_EQ(firstPixel(texture->getName(), l.gl.framebuffer()), 0u) << "the old context's names are gone";
    corvel::hostEntryPoints()->rendererInit(kFrameWidth, kFrameHeight);
    // The observer refers to local variables of this test, so it must be gone before they are.
    engine::NotificationCenter::getInstance()->removeAllObservers(&key);

    EXPECT_EQ(posted, 1);
    EXPECT_EQ(actionsAtPost, std::vector<std::string>{"{\"action\":\"BasePlatformToolShowLoading\",\"style\":1}"});
    EXPECT_EQ(colorAtPost, color);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "the GL defaults are set after the observers ran";
    EXPECT_EQ(l.shell->takeActions(),
              std::vector<std::string>{"{\"action\":\"BasePlatformToolShowLoading\",\"style\":0}"});
    // The recording shell passes the loading actions on to the desktop shell, so that one's state
    // must also end with the indicator hidden.
    EXPECT_EQ(l.shell->loadingStyle(), 0);

    // The launch did not run again.
    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_EQ(engine::ScriptEngine::current(), scripts);
    // A second run of the first script in this Lua state would make this 2. A new engine would
    // start counting at 1 again, which is why the engine pointer is compared as well.
    lua_getglobal(lua(), "launchRuns");
    EXPECT_EQ(lua_tointeger(lua(), -1), 1);
    lua_pop(lua(), 1);

    // And the new context draws.
    unsigned int frames = director->getTotalFrames();
    corvel::hostEntryPoints()->render();
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    // GL errors stay pending until they are asked for, so this also catches one left over from the
    // rebuild.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    engine::TextureCache::getInstance()->removeTextureForKey("reload-me");
}

}  // namespace
