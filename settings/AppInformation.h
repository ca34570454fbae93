#pragma once
// The process-wide settings store: build constants, paths, mode switches,
// device facts, the shared in-memory value map, the settings database, the
// resource library database (file-name mapping), the file-logger registry
// and the key parameters from which the run-time keys are built.
//
// Used from the rendering thread. getValue and the key operations are also
// reached from HTTP worker threads; like the rest of the store they take no
// lock, so values the workers read are written before they start.

#include "engine/script/ScriptType.h"
#include "settings/TvFileLogger.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct sqlite3;

enum AppMode {
    APP_DEV_MODE = 1,
    APP_TEST_MODE = 2,
    APP_RELEASE_MODE = 3,
};

enum AppNetworkType {
    APP_NETWORK_NO = 1,
    APP_NETWORK_WIFI = 2,
    APP_NETWORK_3G = 3,
};

class AppInformation {
public:
    CORVEL_SCRIPT_CLASS("AppInformation");
    static AppInformation* getInstance();

    // The process uses getInstance(); tests build their own stores.
    AppInformation();
    ~AppInformation();
    AppInformation(const AppInformation&) = delete;
    AppInformation& operator=(const AppInformation&) = delete;

    // --- values (in memory) ---
    void setValue(const std::string& key, const std::string& value);
    std::string getValue(const std::string& key) const;  // "" when absent

    // --- settings database ---
    std::string getAppSetting(const std::string& name);  // setting_not_exists when absent
    void setAppSetting(const std::string& name, const std::string& value);
    std::string getPersistentSetting(const std::string& name);
    void setPersistentSetting(const std::string& name, const std::string& value);
    // Prepares and steps one statement; errors are printed, never thrown.
    static void execute_sqlite3(sqlite3* db, const std::string& sql);
    // Runs every line of `fileName` as one statement on the resource library.
    int execute_sqlite3_UpdatInsert(const std::string& name, const std::string& fileName);

    // --- life cycle and modes ---
    int init(int mode);
    int init_platform();
    void setCurrentMode(int mode, const std::string& version);
    void setNetworkType(int type);
    void setOriginScreenWidthAndHeight(float width, float height, float scaleX, float scaleY);
    std::string getResourcePath() const;
    std::string getBundleVersion() const;
    void openURL(const std::string& url);
    void closeTexturePixelFormatRule();
    bool isCloseTexturePixelFormatRule() const;
    // Closes both databases (tests re-run init on one store).
    void closeDatabases();
    // Re-reads endpoints and default key sets from the build settings (after
    // a run-time override).
    void applyBuildSettings();

    // --- file-name mapping over the resource library ---
    std::string getRealFileName(const std::string& name, const std::string& type = "asset");
    std::string getRealFileNameInDevMode(const std::string& name, const std::string& type = "asset") const;

    // --- file logs ---
    tavrin::TvFileLogger* getFileLogger(const std::string& name);
    void setEnableLogFastFlush(bool on);
    void log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void fileDebugLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void fileDebugLog(const std::string& text);
    std::string getLastCrashLuaLog();

    // --- keys ---
    void setScreen1Param(int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8);
    void setScreen2Param(int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8);
    void setScreenColorParam(int set, int a, int b, int c, int d);
    // Asset key: words of the first asset set XOR words of the second.
    void generate_key(unsigned char* out32) const;
    // Writes the n words picked by `indices`.
    static void get_key(const int* indices, int n, uint32_t* out);
    // The same as 32 bytes (eight words, little-endian).
    static void get_key(const int* indices, int n, unsigned char* out32);
    void getRequestKey(unsigned char* out32) const { get_key(m_nRequestParam, 8, out32); }
    void getResponseKey(unsigned char* out32) const { get_key(m_nResponseParam, 8, out32); }

    // --- request signature ---
    // The script side of getSignature: running a script text, and calling a
    // global function with one text argument. The script state set-up
    // installs them; without them the script branch only reads "signature".
    struct ScriptHooks {
        std::function<void(const std::string& script)> runScript;
        std::function<void(const std::string& function, const std::string& argument)> callGlobalWithString;
    };
    void setScriptHooks(ScriptHooks hooks) { m_scriptHooks = std::move(hooks); }
    std::string getSignature(const std::string& text, const std::string& key);

    // --- fields (script-visible under the same names) ---
    int mode = APP_DEV_MODE;
    std::string app_platform;
    std::string app_channel_id;
    std::string app_channel_name;
    std::string app_build_id;
    std::string app_game_id;
    std::string os_platform;
    std::string app_game_name = "sabel";
    std::string readonlyPath;
    std::string scriptPath;
    std::string writeablePath;
    std::string currentVersion;
    std::string reslibFilename;
    std::string settingFilename;
    std::string error_submit_url;
    std::string android_dev_res_path_prefix = "/sdcard/data/com.tavrin.sabel/Resources/";
    static const std::string setting_not_exists;
    bool use_hd_resource = false;
    bool is_win32 = false;
    bool enable_task_queue_clean = true;
    bool enable_gc = true;
    bool enable_custom_lua_loader = false;
    int networkType = APP_NETWORK_WIFI;
    bool enable_lua_error_alert = true;
    bool enable_log_fast_flush = false;
    bool is_distribution = false;
    bool isEnableToRotate = true;
    bool tv_zip_support = true;
    bool tv_enc_support = true;
    bool epush = true;
    bool catch_lua_error_in_c = true;
    bool disable_rate = true;
    bool texture_step_reload = true;
    bool is_first_run_after_install = false;
    bool is_first_run_after_upgrade = false;
    bool search_file_from_reslib = false;
    float fFontScaleFactorK = 1.0f;
    float fFontScaleFactorThreshold = 9.0f;
    bool isFlushMPWhenExit = true;
    bool isFlushFlurryWhenExit = true;
    bool isUseSysWaiting = true;
    float originScreenWidth = 0;
    float originScreenHeight = 0;
    float originScaleX = 0;
    float originScaleY = 0;
    bool m_bCloseTexturePixelFormatRule = false;
    std::string strGL_VENDOR;
    std::string strGL_RENDERER;
    std::string strGL_VERSION;
    std::string strGL_EXTENSIONS;

    // Key parameter sets: indices into the build's key word table.
    int m_nAssetParam1[8];
    int m_nAssetParam2[8];
    int m_nRequestParam[8];
    int m_nResponseParam[8];

    // The packaged resource library, relative to readonlyPath.
    static const char* const kReslibRelativePath;

    sqlite3* settingDatabase() const { return m_pSettingDb; }
    sqlite3* reslibDatabase() const { return m_pReslibDb; }

private:
    bool openSettingDatabase();
    bool openReslibDatabase();
    bool copyPackagedReslib();
    void emitDebug(int level, const std::string& text);

    sqlite3* m_pSettingDb = nullptr;
    sqlite3* m_pReslibDb = nullptr;
    std::map<std::string, std::string> m_mValues;
    std::map<std::string, std::unique_ptr<tavrin::TvFileLogger>> m_mFileLoggers;
    ScriptHooks m_scriptHooks;
};
