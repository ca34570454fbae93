#pragma once
// Endpoints, tokens and key material of this build. Compiled defaults come
// from the build settings file chosen at configure time; the desktop runner
// may replace any of them from a JSON file of the same form at run time.
// None of these values is ever written to a log.

#include <array>
#include <cstdint>
#include <string>

namespace corvel {

struct BuildSettings {
    std::string apiUrl;             // game API endpoint (".../vms/index.php")
    std::string devApiUrl;          // development API endpoint (".../sabel/vms/index.php")
    std::string resourceUrlRoot;    // resource download root (".../sabel/")
    std::string errorSubmitUrl;     // script error tracker (".../corvel/lua_error_tracker.php")
    std::string clientLoggerUrl;    // remote client logger (".../cl/index.php")
    std::string clientLoggerToken;  // 32 alphanumeric characters
    std::string tapjoyAppId;        // 36 characters, UUID text form
    std::string tapjoyAppKey;       // 20 alphanumeric characters
    std::array<uint32_t, 256> keyWords{};
    std::array<int, 8> assetKeySet1{};
    std::array<int, 8> assetKeySet2{};
    std::array<int, 8> requestKeySet{};
    std::array<int, 8> responseKeySet{};

    static BuildSettings compiled();
};

// The settings in force. Changed only by loadBuildSettingsOverride, which
// belongs at start-up before any worker thread runs.
const BuildSettings& buildSettings();

// Reads a JSON object with any subset of the build settings keys and
// replaces those values. On a missing file, bad JSON or a value of the wrong
// form nothing changes and `error` names the key or the problem (never a
// value). The settings store reads endpoints and key sets when it is
// constructed; call AppInformation::applyBuildSettings() after an override
// made later than that.
bool loadBuildSettingsOverride(const std::string& path, std::string* error = nullptr);

// Restores the compiled values (tests).
void resetBuildSettings();

}  // namespace corvel
