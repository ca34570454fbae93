/*
 * Turns the script's JSON text into an UpdateRequest. The values go into a local copy that reaches
 * the caller only after the last check, so a failed parse leaves *out untouched.
 */
#include "net/update/UpdateRequest.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "net/download/UpdateClientError.h"

namespace update {

int parseUpdateRequest(const std::string& jsonText, UpdateRequest* out) {
    rapidjson::Document doc;
    doc.Parse(jsonText.c_str(), jsonText.size());
    if (doc.HasParseError() || !doc.IsObject()) return DOWNLOAD_JSON_PARSE_ERROR;
    UpdateRequest r;
    auto text = [&](const char* name, std::string* value) {
        auto it = doc.FindMember(name);
        if (it == doc.MemberEnd() || !it->value.IsString()) return false;
        value->assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    };
    // Absent is fine; present must be an int within [low, high].
    auto optional = [&](const char* name, int low, int high, int* value) {
        auto it = doc.FindMember(name);
        if (it == doc.MemberEnd()) return true;
        // IsInt is false for 100.5 and for whole numbers beyond 32 bits such as 3000000000, so
        // GetInt below never sees them.
        if (!it->value.IsInt()) return false;
        const int v = it->value.GetInt();
        if (v < low || v > high) return false;
        *value = v;
        return true;
    };
    auto interval = doc.FindMember("intervalTime");
    if (!text("filePath", &r.filePath) || interval == doc.MemberEnd() || !interval->value.IsInt() ||
        !text("dirPath", &r.dirPath) || !text("url", &r.url)) {
        return DOWNLOAD_PARAM_ERROR;
    }
    // Only the lower end is clamped: 5 or -3 becomes 10, while 200 stays 200.
    r.intervalTime = std::max(10, interval->value.GetInt());
    const int kMax = 0x7fffffff;
    if (!optional("fileSize", 0, kMax, &r.fileSize) || !optional("threadCount", 1, 64, &r.threadCount) ||
        !optional("segmentSize", 1, kMax, &r.segmentSize) ||
        !optional("dispatcherRetryTimes", 0, kMax, &r.dispatcherRetryTimes) ||
        !optional("downloaderRetryTimes", 0, kMax, &r.downloaderRetryTimes)) {
        return DOWNLOAD_PARAM_ERROR;
    }
    *out = r;
    return 0;
}

}  // namespace update
