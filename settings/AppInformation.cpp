/*
 * Implements the in-memory part of the settings store, together with its file logs and key
 * building. The constructor sets the paths first and then loads endpoints and key indices from the
 * build settings; later setters overwrite those. setCurrentMode turns one mode number into a group
 * of switches and passes the flush setting on to the loggers. Log calls format into a bounded
 * buffer and end in the "debug" logger, which is created on first use. Keys are not stored: the
 * store holds indices, and the words they pick are looked up when a key is requested.
 */
#include "settings/AppInformation.h"

#include "settings/BuildSettings.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

const std::string AppInformation::setting_not_exists = "_not_exists_";
const char* const AppInformation::kReslibRelativePath = "uutqpti/737/2067ajhhzvofdxsckugbwzwlxyeabttucqzykx";

AppInformation* AppInformation::getInstance() {
    // Allocated once and not deleted here, so the shared store remains usable while other static
    // objects are being destroyed.
    static AppInformation* instance = new AppInformation();
    return instance;
}

AppInformation::AppInformation() {
    scriptPath = getResourcePath() + "/" + "script";
    // File names are appended to this path without a separator, so it has to end with one.
    writeablePath = engine::FileUtils::getInstance().getWritablePath();
    reslibFilename = writeablePath + kReslibRelativePath;
    settingFilename = writeablePath + "setting";

    m_mValues["APP_SDK_PLATFORM"] = "Norwintw";
    m_mValues["APP_VERSION_CODE"] = "7";
    m_mValues["LOGO_NUM"] = "0";
    // The key index arrays have no initial values in the class, so this call must happen before
    // any key is built.
    applyBuildSettings();
}

AppInformation::~AppInformation() {
    m_mFileLoggers.clear();
    closeDatabases();
}

// Calling this again discards index sets given through the setScreen functions, as well as changes
// made by setValue to the four URL entries.
void AppInformation::applyBuildSettings() {
    const corvel::BuildSettings& s = corvel::buildSettings();
    error_submit_url = s.errorSubmitUrl;
    m_mValues["api_url"] = s.apiUrl;
    m_mValues["vms_url"] = s.apiUrl;
    m_mValues["resource_url_root"] = s.resourceUrlRoot;
    m_mValues["nocdn_resource_url_root"] = s.resourceUrlRoot;
    for (int i = 0; i < 8; ++i) {
        m_nAssetParam1[i] = s.assetKeySet1[i];
        m_nAssetParam2[i] = s.assetKeySet2[i];
        m_nRequestParam[i] = s.requestKeySet[i];
        m_nResponseParam[i] = s.responseKeySet[i];
    }
}

// --- values ---

void AppInformation::setValue(const std::string& key, const std::string& value) { m_mValues[key] = value; }

std::string AppInformation::getValue(const std::string& key) const {
    // Uses find because operator[] would insert missing keys and cannot be used in a const method.
    // A key stored with an empty value looks the same as an absent one.
    auto it = m_mValues.find(key);
    return it == m_mValues.end() ? std::string() : it->second;
}

// --- modes and small operations ---

void AppInformation::setCurrentMode(int newMode, const std::string& version) {
    currentVersion = version;
    mode = newMode;
    log(1, "mode[%d] version[%s]", newMode, version.c_str());
    switch (newMode) {
        case APP_DEV_MODE:
            // Development mode drops the version passed in; the other modes keep it.
            currentVersion = "dev";
            enable_gc = true;
            search_file_from_reslib = false;
            // Reads os_platform at this moment, so the platform has to be set before the mode is.
            enable_custom_lua_loader = os_platform == "android";
            setEnableLogFastFlush(true);
            enable_lua_error_alert = true;
            break;
        case APP_TEST_MODE:
            enable_gc = true;
            search_file_from_reslib = true;
            enable_custom_lua_loader = true;
            setEnableLogFastFlush(true);
            enable_lua_error_alert = true;
            break;
        case APP_RELEASE_MODE:
            enable_gc = true;
            search_file_from_reslib = true;
            enable_custom_lua_loader = true;
            setEnableLogFastFlush(false);
            enable_lua_error_alert = false;
            break;
        default:
            // An unknown number is still recorded as the mode with its version, but the switches
            // keep their previous values.
            break;
    }
}

int AppInformation::init_platform() { return 0; }

void AppInformation::setNetworkType(int type) { networkType = type; }

void AppInformation::setOriginScreenWidthAndHeight(float width, float height, float scaleX, float scaleY) {
    originScreenWidth = width;
    originScreenHeight = height;
    originScaleX = scaleX;
    originScaleY = scaleY;
}

std::string AppInformation::getResourcePath() const { return "."; }

std::string AppInformation::getBundleVersion() const { return "version"; }

void AppInformation::openURL(const std::string&) {}

void AppInformation::closeTexturePixelFormatRule() { m_bCloseTexturePixelFormatRule = true; }

bool AppInformation::isCloseTexturePixelFormatRule() const { return m_bCloseTexturePixelFormatRule; }

// --- file logs ---

tavrin::TvFileLogger* AppInformation::getFileLogger(const std::string& name) {
    auto it = m_mFileLoggers.find(name);
    // The map owns the logger, so callers must not delete it. The pointer survives later
    // insertions because the logger is a separate heap object.
    if (it != m_mFileLoggers.end()) return it->second.get();
    // "crash" gives crash.log, while a name such as "debug" gives corvel.debug.log.
    std::string path = name == "crash" ? writeablePath + "crash.log" : writeablePath + "corvel." + name + ".log";
    // Must stay engine::log. The member log() asks for the "debug" logger, which is not yet
    // registered while it is being created here, so the calls would recurse without end.
    engine::log("test log file path: %s", path.c_str());
    auto logger = std::make_unique<tavrin::TvFileLogger>();
    logger->setFileName(path);
    logger->setFastFlush(enable_log_fast_flush);
    tavrin::TvFileLogger* raw = logger.get();
    m_mFileLoggers[name] = std::move(logger);
    return raw;
}

void AppInformation::setEnableLogFastFlush(bool on) {
    enable_log_fast_flush = on;
    // Loggers already open are updated here; those created later read the stored flag in
    // getFileLogger.
    for (auto& entry : m_mFileLoggers) entry.second->setFastFlush(on);
}

void AppInformation::emitDebug(int level, const std::string& text) { getFileLogger("debug")->emit(level, text); }

namespace {
constexpr size_t kMaxLogLine = 16384;

std::string formatBounded(const char* format, va_list args) {
    char buffer[kMaxLogLine];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return std::string();
    // vsnprintf returns the length the full text would have had, not what it wrote. For a
    // 20,000-character line, n is 20000 and the copy stops at 16383, leaving out the terminator.
    return std::string(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}
}  // namespace

void AppInformation::log(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatBounded(format, args);
    va_end(args);
    std::fflush(stderr);
    emitDebug(level, text);
}

void AppInformation::fileDebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatBounded(format, args);
    va_end(args);
    emitDebug(1, text);
}

// Takes the text as it is, so percent signs are harmless and the line limit does not apply. A
// string literal selects the format overload instead.
void AppInformation::fileDebugLog(const std::string& text) { emitDebug(1, text); }

// Returns the crash log and empties it, so a second call yields an empty string unless something
// was logged in between. The content has to be read before the file is reopened.
std::string AppInformation::getLastCrashLuaLog() {
    const std::string path = writeablePath + "crash.log";
    std::string content;
    if (auto bytes = engine::FileUtils::getInstance().getFileData(path)) {
        content.assign(bytes->begin(), bytes->end());
    }
    // Reopening through the crash logger (when it exists) keeps its write
    // position at the start of the emptied file.
    auto it = m_mFileLoggers.find("crash");
    if (it != m_mFileLoggers.end() && it->second->getFileName() == path) {
        it->second->setFileName(path);
    } else if (FILE* f = std::fopen(path.c_str(), "w")) {
        // Opening with "w" has already emptied the file, so nothing needs to be written.
        std::fclose(f);
    }
    return content;
}

// --- keys ---

namespace {
// Indices may be negative (the parameter setters keep the sign of the
// remainder); wrap them into the table instead of reading outside it.
inline uint32_t keyWord(int index) {
    const auto& words = corvel::buildSettings().keyWords;
    int i = index % 256;
    // In C++ the remainder keeps the sign: -3 % 256 is -3, which becomes 253, and -256 gives 0.
    if (i < 0) i += 256;
    return words[static_cast<size_t>(i)];
}

// Shifts fix the byte order on any machine: 0x11223344 is stored as 44 33 22 11.
inline void storeWord(uint32_t w, unsigned char* out) {
    out[0] = static_cast<unsigned char>(w);
    out[1] = static_cast<unsigned char>(w >> 8);
    out[2] = static_cast<unsigned char>(w >> 16);
    out[3] = static_cast<unsigned char>(w >> 24);
}
}  // namespace

// Values are stored unreduced, since keyWord wraps them when the key is built.
void AppInformation::setScreen1Param(int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8) {
    const int v[8] = {i1, i2, i3, i4, i5, i6, i7, i8};
    std::memcpy(m_nAssetParam1, v, sizeof v);
}

void AppInformation::setScreen2Param(int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8) {
    const int v[8] = {i1, i2, i3, i4, i5, i6, i7, i8};
    std::memcpy(m_nAssetParam2, v, sizeof v);
}

void AppInformation::setScreenColorParam(int set, int a, int b, int c, int d) {
    // Set 0 changes the request indices and 1 the response indices; any other number is ignored.
    int* target = set == 0 ? m_nRequestParam : set == 1 ? m_nResponseParam : nullptr;
    if (!target) return;
    // Widen before adding one so INT_MAX cannot overflow.
    auto mod = [](long long x) { return static_cast<int>(x % 256); };
    // Each argument yields two neighbouring indices, so four arguments fill eight places. With a =
    // 255 the pair is 255 and 0; with a = -1 it is -1 and 0.
    const int v[8] = {mod(a), mod(a + 1LL), mod(b), mod(b + 1LL), mod(c), mod(c + 1LL), mod(d), mod(d + 1LL)};
    std::memcpy(target, v, sizeof v);
}

// The caller must provide room for n words, as nothing here checks the size of out.
void AppInformation::get_key(const int* indices, int n, uint32_t* out) {
    for (int i = 0; i < n; ++i) out[i] = keyWord(indices[i]);
}

void AppInformation::get_key(const int* indices, int n, unsigned char* out32) {
    // Starts at zero so that all 32 bytes are defined for a short list: with n = 3, 12 bytes come
    // from the table and 20 are zero. Indices beyond the eighth are ignored.
    uint32_t words[8] = {0};
    get_key(indices, n < 8 ? n : 8, words);
    for (int i = 0; i < 8; ++i) storeWord(words[i], out32 + 4 * i);
}

void AppInformation::generate_key(unsigned char* out32) const {
    unsigned char second[32];
    get_key(m_nAssetParam1, 8, out32);
    get_key(m_nAssetParam2, 8, second);
    // Combines the sets in place: out32 already holds the first set's bytes, so the caller's
    // buffer must have room for 32.
    for (int i = 0; i < 32; ++i) out32[i] ^= second[i];
    std::memset(second, 0, sizeof second);
}
