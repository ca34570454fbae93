/*
 * Keeps one process-wide set of build settings that starts from compiled constants and can be
 * partly replaced from a JSON file. Readers get a const reference to the shared object, so they
 * see later changes through it. An override is assembled in a separate copy and moved into place
 * only after every key has passed its checks. Nothing here takes a lock, so replacing or resetting
 * the values must not overlap with reads on other threads.
 */
#include "settings/BuildSettings.h"

#include "corvel/BuildSettingsDefaults.h"
#include "engine/files/FileUtils.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>

namespace corvel {

namespace {

// Built on first use and never deleted, so code running during static destruction can still read
// it.
BuildSettings& current() {
    static BuildSettings* s = new BuildSettings(BuildSettings::compiled());
    return *s;
}

// Reads an array of exactly N integers. A missing key counts as success and leaves out as it was,
// which is what makes every key optional.
template <size_t N, typename T>
bool readInts(const rapidjson::Value& object, const char* key, std::array<T, N>& out, bool unsignedWords,
              std::string* error) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return true;
    const rapidjson::Value& v = it->value;
    if (!v.IsArray() || v.Size() != N) {
        if (error) *error = std::string(key) + ": expected an array of " + std::to_string(N) + " integers";
        return false;
    }
    // Filled first so that a bad element halfway through leaves out untouched.
    std::array<T, N> tmp{};
    for (rapidjson::SizeType i = 0; i < N; ++i) {
        const rapidjson::Value& e = v[i];
        // The two checks accept different ranges: 4294967295 passes only IsUint and -1 passes only
        // IsInt.
        if (unsignedWords ? !e.IsUint() : !e.IsInt()) {
            if (error) *error = std::string(key) + ": element " + std::to_string(i) + " is not a valid integer";
            return false;
        }
        tmp[i] = unsignedWords ? static_cast<T>(e.GetUint()) : static_cast<T>(e.GetInt());
    }
    out = tmp;
    return true;
}

}  // namespace

BuildSettings BuildSettings::compiled() {
    namespace d = build_defaults;
    BuildSettings s;
    s.apiUrl = d::kApiUrl;
    s.devApiUrl = d::kDevApiUrl;
    s.resourceUrlRoot = d::kResourceUrlRoot;
    s.errorSubmitUrl = d::kErrorSubmitUrl;
    s.clientLoggerUrl = d::kClientLoggerUrl;
    s.clientLoggerToken = d::kClientLoggerToken;
    s.tapjoyAppId = d::kTapjoyAppId;
    s.tapjoyAppKey = d::kTapjoyAppKey;
    // std::copy does not check the destination, so no default array may be longer than its field.
    // A shorter one would leave zeros at the end.
    std::copy(std::begin(d::kKeyWords), std::end(d::kKeyWords), s.keyWords.begin());
    std::copy(std::begin(d::kAssetKeySet1), std::end(d::kAssetKeySet1), s.assetKeySet1.begin());
    std::copy(std::begin(d::kAssetKeySet2), std::end(d::kAssetKeySet2), s.assetKeySet2.begin());
    std::copy(std::begin(d::kRequestKeySet), std::end(d::kRequestKeySet), s.requestKeySet.begin());
    std::copy(std::begin(d::kResponseKeySet), std::end(d::kResponseKeySet), s.responseKeySet.begin());
    return s;
}

const BuildSettings& buildSettings() { return current(); }

// Assigns into the same object, so references handed out earlier stay valid and show the compiled
// values again.
void resetBuildSettings() { current() = BuildSettings::compiled(); }

bool loadBuildSettingsOverride(const std::string& path, std::string* error) {
    // A settings file is small; anything bigger is not one.
    constexpr uint64_t kMaxSettingsFile = 1 << 20;
    engine::FileReadError readError = engine::FileReadError::None;
    // The limit is 1 << 20, or 1048576 bytes.
    auto bytes = engine::FileUtils::getInstance().getFileData(path, kMaxSettingsFile, &readError);
    if (!bytes) {
        if (error) *error = std::string("cannot read build settings file: ") + engine::fileReadErrorName(readError);
        return false;
    }
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // FindMember may only be used on an object, so arrays and plain values are refused here.
    if (doc.HasParseError() || !doc.IsObject()) {
        if (error) *error = "build settings file is not a JSON object";
        return false;
    }
    // Starts from the settings in force, not the compiled ones, so overrides add up: after one
    // file sets api_url and another tapjoy_app_id, both hold.
    BuildSettings next = current();
    // Pairs a JSON key with the member it fills, so a new text setting needs only one more row in
    // the table.
    struct TextKey {
        const char* key;
        std::string BuildSettings::*field;
    };
    static const TextKey kTexts[] = {
        {"api_url", &BuildSettings::apiUrl},
        {"dev_api_url", &BuildSettings::devApiUrl},
        {"resource_url_root", &BuildSettings::resourceUrlRoot},
        {"error_submit_url", &BuildSettings::errorSubmitUrl},
        {"client_logger_url", &BuildSettings::clientLoggerUrl},
        {"client_logger_token", &BuildSettings::clientLoggerToken},
        {"tapjoy_app_id", &BuildSettings::tapjoyAppId},
        {"tapjoy_app_key", &BuildSettings::tapjoyAppKey},
    };
    for (const TextKey& t : kTexts) {
        auto it = doc.FindMember(t.key);
        if (it == doc.MemberEnd()) continue;
        if (!it->value.IsString()) {
            if (error) *error = std::string(t.key) + ": expected a string";
            return false;
        }
        next.*(t.field) = std::string(it->value.GetString(), it->value.GetStringLength());
    }
    // Evaluation stops at the first failing array, so error describes that one.
    if (!readInts(doc, "key_words", next.keyWords, true, error) ||
        !readInts(doc, "asset_key_set_1", next.assetKeySet1, false, error) ||
        !readInts(doc, "asset_key_set_2", next.assetKeySet2, false, error) ||
        !readInts(doc, "request_key_set", next.requestKeySet, false, error) ||
        !readInts(doc, "response_key_set", next.responseKeySet, false, error)) {
        return false;
    }
    current() = std::move(next);
    return true;
}

}  // namespace corvel
