/*
 * Checks the settings store without running its database startup: constructor defaults, the
 * in-memory value table, key derivation, the mode switch and request signatures. The fixture
 * points the global file utilities at a fresh directory and then builds a store, since the store
 * takes its paths from there. The mode test builds further stores in that same directory.
 * Signature tests steer one method entirely through named values, so the order in which they set
 * those values matters.
 */
#include "settings/AppInformation.h"
#include "settings/BuildSettings.h"

#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageBoxCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <filesystem>


namespace {

// Gives each test its own writable directory and store. The log and message box captures are
// declared before the store, so they exist before it is built and outlive it.
class AppInformationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = corvel_test::makeTempDir("appinfo");
        // This must come before the store is constructed: writeablePath, settingFilename and the
        // other derived paths are expected to begin with m_dir.
        engine::FileUtils::getInstance().setWritablePath(m_dir);
        m_app = std::make_unique<AppInformation>();
    }
    void TearDown() override {
        // The store goes first, because its loggers write to files inside the directory removed
        // next.
        m_app.reset();
        std::filesystem::remove_all(m_dir);
    }
    corvel_test::LogCapture m_log;
    corvel_test::MessageBoxCapture m_boxes;
    std::string m_dir;
    std::unique_ptr<AppInformation> m_app;
};

// Copies a parameter array so that gtest can compare and print it. The pointer must address at
// least eight ints; no length is checked.
std::vector<int> params(const int* p) { return std::vector<int>(p, p + 8); }

}  // namespace

TEST_F(AppInformationTest, ConstructionDefaults) {
    const AppInformation& a = *m_app;
    const auto& bs = corvel::buildSettings();
    EXPECT_EQ(a.mode, 1);
    EXPECT_EQ(a.app_game_name, "sabel");
    EXPECT_EQ(a.readonlyPath, "");
    EXPECT_EQ(a.scriptPath, "./script");
    EXPECT_EQ(a.writeablePath, m_dir);
    EXPECT_EQ(a.reslibFilename, m_dir + "uutqpti/737/2067ajhhzvofdxsckugbwzwlxyeabttucqzykx");
    EXPECT_EQ(a.settingFilename, m_dir + "setting");
    EXPECT_EQ(a.error_submit_url, bs.errorSubmitUrl);
    EXPECT_EQ(a.android_dev_res_path_prefix, "/sdcard/data/com.tavrin.sabel/Resources/");
    EXPECT_EQ(AppInformation::setting_not_exists, "_not_exists_");
    EXPECT_EQ(a.currentVersion, "");
    EXPECT_EQ(a.networkType, 2);
    EXPECT_FLOAT_EQ(a.fFontScaleFactorK, 1.0f);
    EXPECT_FLOAT_EQ(a.fFontScaleFactorThreshold, 9.0f);
    EXPECT_FLOAT_EQ(a.originScreenWidth, 0.0f);

    struct Flag {
        const char* name;
        bool value;
        bool expected;
    };
    // Each row carries the member's name so that a failure in the loop below says which flag
    // differs.
    const Flag flags[] = {
        {"is_win32", a.is_win32, false},
        {"enable_task_queue_clean", a.enable_task_queue_clean, true},
        {"enable_gc", a.enable_gc, true},
        {"enable_custom_lua_loader", a.enable_custom_lua_loader, false},
        {"enable_lua_error_alert", a.enable_lua_error_alert, true},
        {"enable_log_fast_flush", a.enable_log_fast_flush, false},
        {"isEnableToRotate", a.isEnableToRotate, true},
        {"tv_zip_support", a.tv_zip_support, true},
        {"tv_enc_support", a.tv_enc_support, true},
        {"epush", a.epush, true},
        {"catch_lua_error_in_c", a.catch_lua_error_in_c, true},
        {"disable_rate", a.disable_rate, true},
        {"texture_step_reload", a.texture_step_reload, true},
        {"is_first_run_after_install", a.is_first_run_after_install, false},
        {"is_first_run_after_upgrade", a.is_first_run_after_upgrade, false},
        {"search_file_from_reslib", a.search_file_from_reslib, false},
        {"isFlushMPWhenExit", a.isFlushMPWhenExit, true},
        {"isFlushFlurryWhenExit", a.isFlushFlurryWhenExit, true},
        {"isUseSysWaiting", a.isUseSysWaiting, true},
        {"m_bCloseTexturePixelFormatRule", a.m_bCloseTexturePixelFormatRule, false},
    };
    for (const Flag& f : flags) EXPECT_EQ(f.value, f.expected) << f.name;

    const std::pair<const char*, std::string> values[] = {
        {"APP_SDK_PLATFORM", "Norwintw"},
        {"APP_VERSION_CODE", "7"},
        {"api_url", bs.apiUrl},
        {"vms_url", bs.apiUrl},
        {"resource_url_root", bs.resourceUrlRoot},
        {"nocdn_resource_url_root", bs.resourceUrlRoot},
        {"LOGO_NUM", "0"},
        {"no_such_value", ""},
    };
    // A key that was never set reads as an empty string. The database settings differ: they report
    // a missing entry with the setting_not_exists marker.
    for (const auto& v : values) EXPECT_EQ(a.getValue(v.first), v.second) << v.first;
    EXPECT_EQ(params(a.m_nAssetParam1), std::vector<int>(bs.assetKeySet1.begin(), bs.assetKeySet1.end()));
    EXPECT_EQ(params(a.m_nResponseParam), std::vector<int>(bs.responseKeySet.begin(), bs.responseKeySet.end()));
}

// The second write to "k" replaces the first, and the empty string is an ordinary key.
TEST_F(AppInformationTest, ValuesInsertAndReplace) {
    m_app->setValue("k", "1");
    m_app->setValue("k", "2");
    m_app->setValue("", "empty key");
    EXPECT_EQ(m_app->getValue("k"), "2");
    EXPECT_EQ(m_app->getValue(""), "empty key");
}

TEST_F(AppInformationTest, SmallOperations) {
    m_app->setOriginScreenWidthAndHeight(320, 568, 2, 2.5f);
    EXPECT_FLOAT_EQ(m_app->originScreenHeight, 568);
    EXPECT_FLOAT_EQ(m_app->originScaleY, 2.5f);
    m_app->setNetworkType(3);
    EXPECT_EQ(m_app->networkType, 3);
    EXPECT_FALSE(m_app->isCloseTexturePixelFormatRule());
    m_app->closeTexturePixelFormatRule();
    EXPECT_TRUE(m_app->isCloseTexturePixelFormatRule());
    EXPECT_EQ(m_app->getResourcePath(), ".");
    EXPECT_EQ(m_app->getBundleVersion(), "version");
    EXPECT_EQ(m_app->init_platform(), 0);
    // With no database open this getter gives an empty string, where getAppSetting gives the
    // marker.
    EXPECT_EQ(m_app->getPersistentSetting("pid"), "");
}

// Follows the indices from the setters to the key bytes. The first argument selects the set, 0 for
// request and 1 for response. Each later argument n fills two slots: n reduced to its remainder by
// 256, then the number after it, reduced the same way. So 255 gives 255, 0 and 7 gives 7, 8.
TEST_F(AppInformationTest, ScreenParamsAndKeys) {
    m_app->setScreenColorParam(0, -1, 255, 0, 7);
    EXPECT_EQ(params(m_app->m_nRequestParam), (std::vector<int>{-1, 0, 255, 0, 0, 1, 7, 8}));
    // Remainders keep the sign, as in C++: 256 becomes 0, 1, while -257 becomes -1, 0. The largest
    // int gives 255, 0, so the step to the next number must not overflow.
    m_app->setScreenColorParam(1, 256, -257, 2147483647, 3);
    EXPECT_EQ(params(m_app->m_nResponseParam), (std::vector<int>{0, 1, -1, 0, 255, 0, 3, 4}));
    m_app->setScreenColorParam(5, 9, 9, 9, 9);  // no such set: nothing changes
    EXPECT_EQ(params(m_app->m_nRequestParam), (std::vector<int>{-1, 0, 255, 0, 0, 1, 7, 8}));

    const auto& words = corvel::buildSettings().keyWords;
    // Writes a word lowest byte first, whatever the byte order of the host, which is the layout
    // expected of the key buffers.
    auto le = [](uint32_t w, unsigned char* out) {
        for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(w >> (8 * i));
    };
    // A negative index wraps into the table.
    unsigned char request[32], expected[32];
    m_app->getRequestKey(request);
    // The stored set starts with -1, which selects entry 255 of the table; the other indices are
    // used as they are. Eight words of four bytes fill the 32-byte key.
    const int wrapped[8] = {255, 0, 255, 0, 0, 1, 7, 8};
    for (int i = 0; i < 8; ++i) le(words[wrapped[i]], expected + 4 * i);
    EXPECT_EQ(0, memcmp(request, expected, 32));

    uint32_t picked[3];
    // Covers a plain index, one in the upper half of the table, and -256, which wraps round to
    // entry 0.
    const int idx[3] = {3, 200, -256};
    AppInformation::get_key(idx, 3, picked);
    EXPECT_EQ(picked[0], words[3]);
    EXPECT_EQ(picked[1], words[200]);
    EXPECT_EQ(picked[2], words[0]);

    m_app->setScreen1Param(1, 2, 3, 4, 5, 6, 7, 8);
    m_app->setScreen2Param(8, 7, 6, 5, 4, 3, 2, 1);
    unsigned char key[32];
    m_app->generate_key(key);
    // Word i of the result combines entry 1 + i from the first set with entry 8 - i from the
    // second. For i = 0 that is words[1] XOR words[8].
    for (int i = 0; i < 8; ++i) {
        unsigned char a[4], b[4];
        le(words[1 + i], a);
        le(words[8 - i], b);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(key[4 * i + j], a[j] ^ b[j]);
    }
    // The same set twice gives an all-zero key: XOR, not concatenation.
    m_app->setScreen2Param(1, 2, 3, 4, 5, 6, 7, 8);
    m_app->generate_key(key);
    for (unsigned char c : key) EXPECT_EQ(c, 0);
}

// Mode 1 replaces the given version with "dev" and leaves the reslib search off; modes 2 and 3
// keep the version and turn the search on. Mode 3 differs from 2 in switching off fast flush and
// the error alert. In mode 1 the custom loader depends on the platform: on for android, off for
// ios.
TEST_F(AppInformationTest, CurrentModeTable) {
    struct Case {
        int mode;
        const char* platform;
        const char* version;
        const char* expectVersion;
        bool reslib, customLoader, fastFlushAndAlert;
    };
    const Case cases[] = {
        {1, "android", "4602", "dev", false, true, true},
        {1, "ios", "4602", "dev", false, false, true},
        {2, "android", "4602", "4602", true, true, true},
        {3, "android", "4602", "4602", true, true, false},
    };
    for (const Case& c : cases) {
        AppInformation app;
        app.os_platform = c.platform;
        // The default is true, so it is cleared first; otherwise the check below would pass even
        // if the mode switch left it alone.
        app.enable_gc = false;
        // Created before the switch on purpose: the new flush setting has to reach loggers that
        // already exist as well as ones requested later.
        tavrin::TvFileLogger* existing = app.getFileLogger("mode");
        app.setCurrentMode(c.mode, c.version);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(app.mode, c.mode);
        EXPECT_EQ(app.currentVersion, c.expectVersion);
        EXPECT_TRUE(app.enable_gc);
        EXPECT_EQ(app.search_file_from_reslib, c.reslib);
        EXPECT_EQ(app.enable_custom_lua_loader, c.customLoader);
        EXPECT_EQ(app.enable_log_fast_flush, c.fastFlushAndAlert);
        EXPECT_EQ(app.enable_lua_error_alert, c.fastFlushAndAlert);
        EXPECT_EQ(existing->isFastFlush(), c.fastFlushAndAlert);
        EXPECT_EQ(app.getFileLogger("later")->isFastFlush(), c.fastFlushAndAlert);
    }
    // Any other mode changes only the version and the mode.
    AppInformation other;
    other.enable_gc = false;
    other.setCurrentMode(9, "77");
    EXPECT_EQ(other.mode, 9);
    EXPECT_EQ(other.currentVersion, "77");
    EXPECT_FALSE(other.enable_gc);
    EXPECT_FALSE(other.search_file_from_reslib);
    EXPECT_TRUE(other.enable_lua_error_alert);
    // The mode line goes to the debug log.
    other.setEnableLogFastFlush(true);
    EXPECT_NE(corvel_test::readFile(m_dir + "corvel.debug.log").find("[DEBUG]mode[9] version[77]"),
              std::string::npos);
}

// Before a database is open, reads give the marker and writes are dropped without an error.
TEST_F(AppInformationTest, AppSettingWithoutDatabase) {
    EXPECT_EQ(m_app->getAppSetting("x"), "_not_exists_");
    m_app->setAppSetting("x", "1");  // nothing to write to
    EXPECT_EQ(m_app->getAppSetting("x"), "_not_exists_");
}

// With "s_m_" set to "1" the signature is the lowercase hex MD5 of the text followed directly by
// the key. The key is chosen in rising priority: the argument, the value "s_k_", then the value
// whose name is stored under "_render_type".
TEST_F(AppInformationTest, SignatureMd5Branch) {
    auto md5 = [](const std::string& s) {
        unsigned char d[16];
        unsigned int n = 0;
        EVP_Digest(s.data(), s.size(), d, &n, EVP_md5(), nullptr);
        // Sixteen digest bytes make 32 hex digits, plus one byte for the terminator that each
        // snprintf writes.
        char hex[33];
        for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", d[i]);
        return std::string(hex);
    };
    m_app->setValue("s_m_", "1");
    EXPECT_EQ(m_app->getSignature("body", "arg-key"), md5("bodyarg-key"));
    m_app->setValue("s_k_", "value-key");
    EXPECT_EQ(m_app->getSignature("body", "arg-key"), md5("bodyvalue-key"));
    // Indirect key and method: the values named by "_render_type" and
    // "_render_method" win.
    m_app->setValue("_render_type", "kname");
    m_app->setValue("kname", "indirect-key");
    // The direct method is moved away from "1", so the MD5 result below can come only through the
    // indirect name.
    m_app->setValue("s_m_", "2");
    m_app->setValue("_render_method", "mname");
    m_app->setValue("mname", "1");
    EXPECT_EQ(m_app->getSignature("body", "arg-key"), md5("bodyindirect-key"));
}

// With no MD5 method set, signing is handed to a script hook. The text is stored under "s_p_"
// before the hook runs, and the hook leaves its answer in the value "signature", which
// getSignature returns.
TEST_F(AppInformationTest, SignatureScriptBranchUsesHooks) {
    std::vector<std::string> ran, called;
    AppInformation::ScriptHooks hooks;
    hooks.runScript = [&](const std::string& s) {
        ran.push_back(s);
        m_app->setValue("signature", "from-script:" + m_app->getValue("s_p_"));
    };
    hooks.callGlobalWithString = [&](const std::string& f, const std::string& arg) {
        called.push_back(f + "(" + arg + ")");
        m_app->setValue("signature", "from-function");
    };
    m_app->setScriptHooks(hooks);

    // Two lookups are needed: "render_function" names a value, and that value holds the name of
    // the global function to call.
    m_app->setValue("render_function", "fname");
    m_app->setValue("fname", "signIt");
    EXPECT_EQ(m_app->getSignature("payload", "k"), "from-function");
    EXPECT_EQ(called, std::vector<std::string>{"signIt(payload)"});
    EXPECT_EQ(m_app->getValue("s_p_"), "payload");

    m_app->setValue("_render_script", "sname");
    m_app->setValue("sname", "signature_script()");
    EXPECT_EQ(m_app->getSignature("p2", "k"), "from-script:p2");
    EXPECT_EQ(ran, std::vector<std::string>{"signature_script()"});
    // Both routes are configured by now, and the script wins: the function hook has still run just
    // once, from the earlier call.
    EXPECT_EQ(called.size(), 1u);
}
