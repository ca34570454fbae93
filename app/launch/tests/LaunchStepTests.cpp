// The launch steps that need no GL: the design size rule, device and
// channel collection from the shell's answers, the external asset
// directory, and the network status entry.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/RuntimeEntryPoints.h"
#include "host/PlatformTool.h"
#include "platform/sdk/PlatformToolDoAction.h"
#include "platform/shell/HostCallbacks.h"
#include "platform/shell/desktop/DesktopShellBridge.h"
#include "settings/AppInformation.h"
#include "testsupport/LogCapture.h"
#include "testsupport/WavFile.h"

namespace fs = std::filesystem;

namespace {

// Runs single steps of AppDelegate and the network entry point on their own, then compares what
// they leave behind, mostly in the settings store, with tables of expected values. A test feeds a
// step by installing a desktop shell built from JSON answers, calls the step on a temporary
// delegate and reads the store back. The shell bridge, the store and the audio engine are shared
// by the whole process, so each case sets its own shell and resets the values it checks. The
// writable path must be set before the store is first made, which is why the store is fetched
// through a helper that prepares the directory first.
fs::path workDir() {
    // The initializer runs once per process, so later calls return the same directory without
    // wiping what earlier tests put there.
    static const fs::path dir = [] {
        // The process id keeps test processes that run side by side out of each other's files.
        fs::path d = fs::path(CORVEL_BINARY_DIR) / "host-launch-steps" / std::to_string(getpid());
        fs::remove_all(d);
        fs::create_directories(d / "data");
        // Before the settings store exists: it takes its paths when made.
        engine::FileUtils::getInstance().setWritablePath((d / "data").string());
        return d;
    }();
    return dir;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper: the
// caller goes on with the shell that was installed before.
void useShell(const std::string& answers) {
    std::string error;
    auto shell = corvel::DesktopShellBridge::fromJsonText(answers, error);
    ASSERT_TRUE(shell) << error;
    corvel::setShellBridge(shell);
    corvel::installShellPlatformAction();  // as startGame does
}

AppInformation* info() {
    workDir();
    return AppInformation::getInstance();
}

struct DesignCase {
    float w, h;
    float designW, designH;
};

// From a height/width ratio of 1.5 upward the width is fixed at 320 and the height follows; below
// it the height is fixed at 480 and the width follows, with the fraction dropped. So 750x1334
// gives 320 * 1334 / 750 = 569.17, hence 569, while 1000x1499 (ratio 1.499) gives 480 * 1000 /
// 1499 = 320.2, hence 320.
TEST(LaunchDesignSize, FromFrameSize) {
    const DesignCase cases[] = {
        {1080, 1920, 320, 568},  // portrait phone: 568.9, integer part
        {640, 1136, 320, 568},
        {750, 1334, 320, 569},   // 569.17
        {1440, 2560, 320, 568},
        {320, 480, 320, 480},    // h / w exactly 1.5: the 320-wide branch
        {1080, 1620, 320, 480},
        {1000, 1499, 320, 480},  // just below 1.5: the 480-high branch
        {1920, 1080, 853, 480},  // 853.3
        {1280, 720, 853, 480},
        {854, 480, 854, 480},
        {960, 640, 720, 480},
        {768, 1024, 360, 480},   // exact quotients stay whole
        {1000, 1000, 480, 480},
        {2048, 1536, 640, 480},
    };
    for (const DesignCase& c : cases) {
        float w = -1, h = -1;
        AppDelegate::designSizeForFrame(c.w, c.h, w, h);
        // Exact float comparison works here because the expected sizes are whole numbers.
        EXPECT_EQ(w, c.designW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.designH) << c.w << "x" << c.h;
    }
}

// The loops that reset and check the store both walk this list, so an expected value under a key
// that is not listed here would go unchecked.
const char* const kDeviceKeys[] = {"device_id", "mac",    "system_name", "os_version",   "network",
                                   "model",     "idfa",   "idfv",        "phone_num",    "imei",
                                   "total_memory", "brand", "sdk_version", "channel_id", "channel_mark",
                                   "channel_alias", "channel_name"};

// In `expected`, a key mapped to "" must be overwritten with the empty string, which is a
// different result from a key left out.
struct DeviceCase {
    const char* name;
    std::string shell;
    std::map<std::string, std::string> expected;  // keys not listed keep "old"
    std::string appChannelId, appChannelName;
};

TEST(LaunchDeviceInfo, CollectsFromTheShell) {
    // A fragment spliced into the shell's JSON. The mark 777 is expected under both channel_id and
    // channel_mark, and the alias under both channel_alias and channel_name.
    const std::string channel = R"("channel_info":{"channel_mark":"777","channel_alias":"Alias"})";
    const std::map<std::string, std::string> channelValues = {
        {"channel_id", "777"}, {"channel_mark", "777"}, {"channel_alias", "Alias"}, {"channel_name", "Alias"}};
    // insert() skips keys that are already present, so values given by the case win over the
    // channel's.
    auto with = [&](std::map<std::string, std::string> values) {
        values.insert(channelValues.begin(), channelValues.end());
        return values;
    };
    auto allEmpty = [&] {
        std::map<std::string, std::string> values;
        for (const char* key : kDeviceKeys) values[key] = "";
        return values;
    };
    std::map<std::string, std::string> emptyDevice = allEmpty();
    // Assigned rather than inserted, since allEmpty() has already put "" under these keys.
    for (const auto& kv : channelValues) emptyDevice[kv.first] = kv.second;
    std::map<std::string, std::string> noDeviceId = emptyDevice;
    noDeviceId["mac"] = "m1";
    noDeviceId["model"] = "X9";
    std::map<std::string, std::string> badChannel = allEmpty();
    badChannel["device_id"] = "d";

    // The length limit applies to the device text: {"mac":1} has 9 characters and stops the step
    // before the channel is stored too, so even app_channel_id stays "old". {"mac":""} has 10 and
    // goes through, emptying the device keys and filling the channel ones.
    const DeviceCase cases[] = {
        {"every member",
         R"({"device_id":"bridge-id","device_info":{"mac":"aa:bb","system_name":"Android","device_id":"json-id",
             "os_version":"9","network":"wifi","model":"X9","idfa":"fa","idfv":"fv","phone_num":"555",
             "imei":"35","total_memory":2048,"brand":"B","sdk_version":"28"},)" + channel + "}",
         with({{"device_id", "json-id"}, {"mac", "aa:bb"}, {"system_name", "Android"}, {"os_version", "9"},
               {"network", "wifi"}, {"model", "X9"}, {"idfa", "fa"}, {"idfv", "fv"}, {"phone_num", "555"},
               {"imei", "35"}, {"total_memory", ""} /* not a string */, {"brand", "B"}, {"sdk_version", "28"}}),
         "777", "Alias"},
        {"no device_id member replaces the bridge's id with \"\"",
         R"({"device_id":"bridge-id","device_info":{"mac":"m1","model":"X9"},)" + channel + "}", noDeviceId, "777",
         "Alias"},
        {"9 characters are ignored", R"({"device_id":"bridge-id","device_info":"{\"mac\":1}",)" + channel + "}",
         {{"device_id", "bridge-id"}}, "old", "old"},
        {"10 characters are parsed", R"({"device_id":"bridge-id","device_info":"{\"mac\":\"\"}",)" + channel + "}",
         emptyDevice, "777", "Alias"},
        {"device text that is not JSON", R"({"device_id":"bridge-id","device_info":"not json, but long",)" + channel +
                                             "}",
         emptyDevice, "777", "Alias"},
        {"channel text that is not JSON", R"({"device_info":{"device_id":"d"},"channel_info":"<html>oops</html>"})",
         badChannel, "", ""},
    };

    corvel_test::LogCapture log;
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        useShell(c.shell);
        AppInformation* store = info();
        // The marker "old" tells a key the step never wrote from one it wrote as "".
        for (const char* key : kDeviceKeys) store->setValue(key, "old");
        store->app_channel_id = "old";
        store->app_channel_name = "old";
        // The capture spans all cases; clearing it keeps a line logged by an earlier case from
        // satisfying the check below.
        log.lines.clear();

        AppDelegate().initDeviceInfo();

        for (const char* key : kDeviceKeys) {
            auto it = c.expected.find(key);
            EXPECT_EQ(store->getValue(key), it == c.expected.end() ? "old" : it->second) << key;
        }
        EXPECT_EQ(store->app_channel_id, c.appChannelId);
        EXPECT_EQ(store->app_channel_name, c.appChannelName);
        // Asks the shell again for the raw text, so the check relies on it giving the same answer
        // twice.
        std::string answer = corvel::shellBridge()->tesselDoAction("getDeviceInfo", "").text;
        EXPECT_TRUE(log.hasLine("tessel ret getDeviceInfo = " + answer));
    }
}

struct StorageCase {
    const char* name;
    std::string answer;  // JSON member text for the shell
    bool expectSet;
    bool expectFirstCreate;
};

TEST(LaunchExternalStorage, PreparesTheAssetDirectory) {
    const fs::path root = workDir();
    const std::string fresh = (root / "sd-new" / "card").string();  // parents missing too
    const std::string existing = (root / "sd-old").string();
    fs::create_directories(existing + "/.com.tavrin.sabel");
    // A path below a regular file cannot be created whatever rights the test runs with, which
    // makes the failure dependable.
    const std::string blocked = (root / "blocker").string();  // a file: no directory below it
    std::FILE* file = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const StorageCase cases[] = {
        {"empty answer", R"("external_storage_path":"")", false, false},
        {"shell without the action",
         R"("platform_actions":{"BasePlatformToolGetExternalStoragePath":null})", false, false},
        {"new directory", "\"external_storage_path\":\"" + fresh + "\"", true, true},
        {"existing directory", "\"external_storage_path\":\"" + existing + "\"", true, false},
        {"creation fails", "\"external_storage_path\":\"" + blocked + "\"", false, false},
    };
    for (const StorageCase& c : cases) {
        SCOPED_TRACE(c.name);
        useShell("{" + c.answer + "}");
        AppInformation* store = info();
        // The store outlives each case, so paths set by one would otherwise still be there when
        // the next expects "".
        for (const char* key : {"external_storage_path", "external_asset_path", "asset_path_first_create"})
            store->setValue(key, "");

        AppDelegate().prepareExternalAssetDirectory();

        // The expected paths are built from the shell's own answer; where nothing should be set,
        // the answer is not used.
        std::string storage = PlatformTool::doAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}");
        EXPECT_EQ(store->getValue("external_storage_path"), c.expectSet ? storage : "");
        EXPECT_EQ(store->getValue("external_asset_path"), c.expectSet ? storage + "/.com.tavrin.sabel/" : "");
        EXPECT_EQ(store->getValue("asset_path_first_create"), c.expectFirstCreate ? "yes" : "");
        if (c.expectSet) {
            struct stat st {};
            ASSERT_EQ(stat((storage + "/.com.tavrin.sabel").c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
        }
    }
    // The path is relative, so a step that took the answer for a directory would have created it
    // under the working directory.
    EXPECT_FALSE(fs::exists("FAIL/.com.tavrin.sabel")) << "the FAIL answer is no directory";
}

TEST(LaunchEntryPoints, NetworkStatusSetsTheNetworkType) {
    // Installing leaves entries that are already set alone, so they are cleared first to get the
    // runtime's own.
    corvel::setHostEntryPoints({});
    corvel::installRuntimeEntryPoints();
    // Only the exact lower-case words count: "WIFI" and unknown kinds end up as no network, like
    // the empty string.
    const std::pair<const char*, int> cases[] = {
        {"wifi", APP_NETWORK_WIFI}, {"mobile", APP_NETWORK_3G}, {"", APP_NETWORK_NO},
        {"WIFI", APP_NETWORK_NO},   {"ethernet", APP_NETWORK_NO},
    };
    for (const auto& c : cases) {
        info()->networkType = 0;
        corvel::updateNetworkStatus(c.first);
        EXPECT_EQ(info()->networkType, c.second) << '"' << c.first << '"';
    }
}

TEST(LaunchDelegate, DestructionStopsTheAudioEngine) {
    ::setenv("CORVEL_AUDIO", "null", 0);
    const std::string wav = (workDir() / "music.wav").string();
    ASSERT_TRUE(corvel_test::writeTestWav(wav, 8000, 1, 1.0, 1000));
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    {
        AppDelegate app;
        audio.playBackgroundMusic(wav, true);
        // Confirms that music is playing before the block ends, so the Stopped state below can be
        // put down to the delegate's destructor.
        ASSERT_TRUE(audio.isBackgroundMusicPlaying());
    }
    EXPECT_EQ(audio.getBackgroundMusicState(), engine::AudioEngine::State::Stopped);
    EXPECT_EQ(audio.getEffectCount(), 0u);
}

}  // namespace
