/*
 * Runs the launch of the game and its moves into and out of the background.
 * applicationDidFinishLaunching fills the AppInformation store, gives the Director its view,
 * builds the script engine and its state, chooses the design size, opens the settings and finally
 * runs the first script. The steps share the AppInformation singleton, and values written by one
 * step are read by later ones, so their order matters. Device and channel texts arrive from the
 * shell as JSON, go into the store, and end up in one boot report that is both queued as a request
 * and passed to ClientLogger.
 */
#include "app/launch/AppDelegate.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/renderer/GLInfo.h"
#include "engine/script/ScriptEngine.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "events/dispatch/ApplicationLifecycleEvents.h"
#include "app/launch/ScriptShellHooks.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "net/http/CommunicationManager.h"
#include "net/http/JsonCommunicationTask.h"
#include "net/logger/ClientLogger.h"
#include "host/PlatformTool.h"
#include "platform/sdk/TvFileUtils.h"
#include "platform/sdk/TvTessel.h"
#include "settings/AppInformation.h"
#include "settings/BuildSettings.h"

AppDelegate::AppDelegate(corvel::StartOptions options) : m_options(std::move(options)) {}

AppDelegate::~AppDelegate() { engine::AudioEngine::getInstance().end(); }

void AppDelegate::designSizeForFrame(float w, float h, float& designWidth, float& designHeight) {
    // h / (w / 320) and w / (h / 480) as one division each: chained, the
    // rounding of the inner quotient turns an exact 480 into 479.99997 and
    // its integer part into 479 (a 768x1024 frame would get 359x479).
    double width = w, height = h;
    // The limit 1.5 is 480 / 320, so both branches give 320x480 there. A taller frame keeps the
    // width 320: 640x1136 gives floor(320 * 1136 / 640) = 568. A wider one keeps the height 480:
    // 768x1024 gives floor(480 * 768 / 1024) = 360. Both sides must be above zero, since each one
    // is a divisor.
    if (height / width >= 1.5) {
        designWidth = 320;
        designHeight = static_cast<float>(std::floor(320.0 * height / width));
    } else {
        designHeight = 480;
        designWidth = static_cast<float>(std::floor(480.0 * width / height));
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    AppInformation* info = AppInformation::getInstance();
    info->log(1, "didFinishLaunching %d", 1);

    // Build constants, in this order.
    info->use_hd_resource = true;
    info->app_platform = "norwin";
    // Starting values for the channel id and name: initDeviceInfo replaces them once the shell has
    // returned usable device info.
    info->app_channel_id = "10102";
    info->app_channel_name = "Norwintw";
    info->app_build_id = "build_apk_test";
    info->app_game_id = "25";
    info->os_platform = "android";
    info->is_distribution = true;
    info->setValue("APP_VERSION_TEXT", "1.4");
    info->setValue("APP_BUILD_NUM", "4602");
    info->setValue("APP_FRONTEND_TAG", "APP_FRONTEND_TAG");
    info->setValue("LUA_INTERFACE_VERSION", "android_tw_0911");
    // Reads APP_BUILD_NUM back from the store, so it has to follow the line that sets it; the
    // result is "wend-client4602".
    info->setValue("tv-agent", "wend-client" + info->getValue("APP_BUILD_NUM"));
    info->setValue("packaged_bundle_version", "4602");
    info->setValue("packaged_app_version", "4602");
    // Starting values as well; applyAssetMode writes both flags again in release mode.
    info->setValue("enable_asset_compress", "0");
    info->setValue("enable_asset_encrypt", "0");

    engine::Director* director = engine::Director::getInstance();
    if (m_options.glView) director->setOpenGLView(m_options.glView);

    initDeviceInfo();

    director->setAnimationInterval(1.0 / 60);

    auto* scriptEngine = new engine::ScriptEngine();
    engine::ScriptEngine::setCurrent(scriptEngine);
    observe(corvel::LaunchStep::kBeforeScriptState);
    corvel::setUpScriptState(*scriptEngine);
    // The exit hook and the error counter go in after the script state is set up and before the
    // first script runs. installScriptExit changes `os` only if it is already a table, and errors
    // are counted only once the observer is added.
    if (m_options.exitHook) corvel::installScriptExit(*scriptEngine, m_options.exitHook);
    if (m_options.strict) corvel::countScriptErrors(*scriptEngine);

    engine::GLDriverInfo gl = engine::getGLDriverInfo();
    info->strGL_VENDOR = gl.vendor;
    info->strGL_RENDERER = gl.renderer;
    info->strGL_VERSION = gl.version;
    info->strGL_EXTENSIONS = gl.extensions;

    info->setValue("tapjoy_app_id", corvel::buildSettings().tapjoyAppId);
    info->setValue("tapjoy_app_key", corvel::buildSettings().tapjoyAppKey);

    // Without a view there is no frame to measure, so the design resolution and the stored screen
    // size are left as they were.
    if (engine::GLView* view = director->getOpenGLView()) {
        engine::Size frame = view->getFrameSize();
        float designWidth = 0, designHeight = 0;
        designSizeForFrame(frame.width, frame.height, designWidth, designHeight);
        director->setContentScaleFactor(2.0f);
        director->setDesignResolutionSize(designWidth, designHeight, engine::ResolutionPolicy::NO_BORDER);
        info->setOriginScreenWidthAndHeight(designWidth, designHeight, director->getContentScaleFactor(),
                                            director->getContentScaleFactor());
    }

    // Stays in force only in release mode; applyAssetMode puts developmentPrefix here otherwise.
    info->android_dev_res_path_prefix = "/sdcard/data/com.tavrin.sabel/Resources/";

    prepareExternalAssetDirectory();

    applyAssetMode();
    observe(corvel::LaunchStep::kBeforeSettingsInit);
    info->init(3);
    // Has to follow init: the report looks up and may store the newDevice setting, which lives in
    // the database opened there.
    logDeviceBootToServer();

    scriptEngine->executeString(m_options.firstScript);
    return true;
}

void AppDelegate::observe(corvel::LaunchStep step) const {
    if (m_options.observeStep) m_options.observeStep(step);
}

// Settles the asset values that the launch filled in provisionally. A development prefix wins: the
// early return means assetsEncrypted and assetsCompressed are not looked at, and both flags keep
// their "0".
void AppDelegate::applyAssetMode() {
    AppInformation* info = AppInformation::getInstance();
    if (!m_options.developmentPrefix.empty()) {
        // Development mode: names map straight into the source tree.
        info->android_dev_res_path_prefix = m_options.developmentPrefix;
        info->setValue("packaged_app_version", "dev");
        return;
    }
    info->setValue("enable_asset_encrypt", m_options.assetsEncrypted ? "1" : "0");
    info->setValue("enable_asset_compress", m_options.assetsCompressed ? "1" : "0");
}

namespace {

// A missing member and one that is not a string both give "", so callers need no checks of their
// own. The document must hold an object, because FindMember may not be used on other types;
// initDeviceInfo tests this first. The stored length is used so that a zero byte inside the text
// does not cut it short.
std::string memberText(const rapidjson::Document& doc, const char* name) {
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd() || !it->value.IsString()) return "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The text as the inside of a JSON string.
std::string jsonEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, the bytes of a UTF-8 character are negative and would pass a plain
        // c < 0x20 test. As unsigned they stay at 0x80 or above and are copied unchanged.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

void AppDelegate::initDeviceInfo() {
    AppInformation* info = AppInformation::getInstance();
    tavrin::TvTessel* tessel = tavrin::TvTessel::getInstance();
    info->setValue("device_id", tessel->getDeviceId());

    std::string deviceInfo = tessel->getDeviceInfo();
    engine::log("tessel ret getDeviceInfo = %s", deviceInfo.c_str());
    // A reply of nine bytes or fewer counts as no device info. The device_id stored above and the
    // channel constants from the launch then stay in place, and the channel info is not asked for.
    if (deviceInfo.size() <= 9) return;

    rapidjson::Document device;
    device.Parse(deviceInfo.c_str(), deviceInfo.size());
    static const char* const kDeviceMembers[] = {"mac",          "system_name", "device_id", "os_version",
                                                 "network",      "model",       "idfa",      "idfv",
                                                 "phone_num",    "imei",        "total_memory", "brand",
                                                 "sdk_version"};
    bool parsed = !device.HasParseError() && device.IsObject();
    // Each listed name gets a value, "" when the reply lacks it, so no earlier value survives.
    // device_id is in the list too and replaces the one stored above.
    for (const char* name : kDeviceMembers) info->setValue(name, parsed ? memberText(device, name) : "");

    std::string channelInfo = tessel->getChannelInfo();
    rapidjson::Document channel;
    channel.Parse(channelInfo.c_str(), channelInfo.size());
    bool channelParsed = !channel.HasParseError() && channel.IsObject();
    auto channelMember = [&](const char* name) { return channelParsed ? memberText(channel, name) : ""; };
    // channel_id and channel_mark share one source, channel_mark, just as channel_name and
    // channel_alias share channel_alias.
    info->setValue("channel_id", channelMember("channel_mark"));
    info->setValue("channel_mark", channelMember("channel_mark"));
    info->setValue("channel_alias", channelMember("channel_alias"));
    info->setValue("channel_name", channelMember("channel_alias"));
    // The two fields repeat the stored values because the boot report takes the channel from the
    // fields.
    info->app_channel_id = info->getValue("channel_id");
    info->app_channel_name = info->getValue("channel_name");
}

void AppDelegate::prepareExternalAssetDirectory() {
    AppInformation* info = AppInformation::getInstance();
    std::string storage = PlatformTool::doAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}");
    // "FAIL" is the shell without the action, not a directory.
    if (storage.empty() || storage == "FAIL") return;
    std::string assetDir = storage + "/.com.tavrin.sabel/";
    struct stat st;
    // A nonzero result means the directory could not be found, so it is created. The first-create
    // mark is therefore set only in the launch that made it.
    if (stat(assetDir.c_str(), &st) != 0) {
        if (tavrin::TvFileUtils::createDirectoryIfNotExits(assetDir.c_str()) != 0) return;
        info->setValue("asset_path_first_create", "yes");
    }
    // Reached only with a directory that was found or just created. After a failed creation
    // neither path is stored.
    info->setValue("external_storage_path", storage);
    info->setValue("external_asset_path", assetDir);
}

void AppDelegate::initClientLogger() {
    AppInformation* info = AppInformation::getInstance();
    // The logger gets "0" in place of the text "dev"; another version such as "4602" goes through
    // unchanged.
    std::string version = info->currentVersion == "dev" ? "0" : info->currentVersion;
    ClientLogger* logger = ClientLogger::getInstance();
    logger->init("1", corvel::buildSettings().clientLoggerToken, info->writeablePath, info->getValue("device_id"),
                 "4602", version);
    logger->setServerUrl(corvel::buildSettings().clientLoggerUrl);
}

void AppDelegate::logDeviceBootToServer() {
    AppInformation* info = AppInformation::getInstance();
    // The logger has to be set up first, because the last step of this method writes the boot
    // entry to it.
    initClientLogger();

    long long now = static_cast<long long>(std::time(nullptr));
    std::string firstLaunch = info->getAppSetting("newDevice");
    // The marker tells a setting that was never stored from one that was. Only then is the current
    // time written, so the first launch time is kept over later launches.
    if (firstLaunch == AppInformation::setting_not_exists) {
        firstLaunch = std::to_string(now);
        info->setAppSetting("newDevice", firstLaunch);
    }
    long long firstTime = std::strtoll(firstLaunch.c_str(), nullptr, 10);
    // Whole days since the epoch are compared, not a span of 24 hours. Times 86399 and 86400 are
    // one second apart but fall on days 0 and 1, which gives "0". Every launch on the first day
    // gives "1", not just the very first.
    std::string isDeviceFirstRun = (firstTime / 86400 == now / 86400) ? "1" : "0";

    std::string apiUrl = info->getValue("api_url") + "?mod=api&ver=" + info->currentVersion;
    // The development address replaces the whole URL, including the query built above, so neither
    // api_url nor the current version is part of it.
    if (info->app_platform == "dev") apiUrl = corvel::buildSettings().devApiUrl;

    std::string deviceId = info->getValue("device_id");
    info->fileDebugLog("logDeviceBootToServer apiUrl:%s\n", apiUrl.c_str());
    info->fileDebugLog("logDeviceBootToServer version:%s\n", info->currentVersion.c_str());
    info->fileDebugLog("logDeviceBootToServer isFirstTime:%s\n", isDeviceFirstRun.c_str());
    info->fileDebugLog("logDeviceBootToServer deviceID:%s\n", deviceId.c_str());
    info->fileDebugLog("logDeviceBootToServer channel:%s\n",
                       (info->app_channel_name + info->app_channel_id).c_str());

    // The device and channel texts come from the shell: escaped, a quote in
    // them cannot break the request.
    std::string entry = "{\"stepID\":\"kAppLaunch\",\"deviceID\":\"" + jsonEscaped(deviceId) +
                        "\",\"logType\":\"kLogTypePrepare\",\"isDeviceFirstRun\":\"" + isDeviceFirstRun +
                        "\",\"platform\":\"" + jsonEscaped(info->app_platform) + "\",\"channel_name\":\"" +
                        jsonEscaped(info->app_channel_name) + "\",\"channel_id\":\"" +
                        jsonEscaped(info->app_channel_id) + "\"}";
    // The server takes a list of logs, and this request carries a list of one. The bare entry is
    // kept apart because ClientLogger gets it without the wrapping.
    std::string request = "{\"m\":\"System.bootPointLog\",\"p\":{\"logs\":[" + entry + "]}}";
    info->fileDebugLog("logDeviceBootToServer apiUrl:%s\n", apiUrl.c_str());
    info->fileDebugLog("logDeviceBootToServer request:%s\n", request.c_str());

    auto* task = new JsonCommunicationTask(request.c_str(), apiUrl.c_str());
    // No pointer to the task is kept here, so nothing in this class would delete it; the flag
    // leaves that to the task's handling once it has finished.
    task->releaseWhenFinished = true;
    CommunicationManager::instance()->addTask(task);
    ClientLogger::getInstance()->log("kAppLaunch", entry);
}

void AppDelegate::applicationDidEnterBackground() {
    // Unused frames go before unused textures: a cached frame normally holds on to its texture,
    // which would otherwise still count as used.
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    engine::Director* director = engine::Director::getInstance();
    director->purgeCachedData();
    director->pause();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    engine::AudioEngine::getInstance().pauseAllEffects();
    // Sent last, so listeners run with the director and the sound already paused. True stands for
    // entering the background, false for coming back.
    tavrin::dispatchApplicationLifecycleEvent(true);
}

void AppDelegate::applicationWillEnterForeground() {
    // Mirrors the pause: the director and the sound run again before listeners are told.
    engine::Director::getInstance()->resume();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
    engine::AudioEngine::getInstance().resumeAllEffects();
    tavrin::dispatchApplicationLifecycleEvent(false);
}
