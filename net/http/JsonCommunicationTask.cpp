/*
 * Posts a body and turns the answer into plain text in response. The constructor copies the
 * settings and prepares the body; begin then runs on the worker, where libcurl calls write_header
 * for header lines and write_data for chunks of the answer. The headers set responseEncrypted and
 * responseLength, which decodeResponse uses after the transfer to decrypt first and inflate
 * second. The response buffer is freed with std::free, so whatever replaces it must come from the
 * malloc family.
 */
#include "net/http/JsonCommunicationTask.h"

#include <curl/curl.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "net/http/TaskSecurity.h"

// libcurl header callback: every line is accepted whole.
extern "C" size_t g_write_header(char* line, size_t size, size_t count, void* task) {
    static_cast<JsonCommunicationTask*>(task)->write_header(line, size * count);
    return size * count;
}

namespace {

// The integer at the start of text as atoi reads it, saturated instead of
// overflowing.
long long leadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Digits are dropped once the value reaches LLONG_MAX / 20. What remains is still far
        // above INT_MAX, so write_header clamps it as it would the full number.
        if (v < LLONG_MAX / 20) v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

// Value after "marker:" anywhere in the line, skipping the one character
// after the colon as the server's clients always have.
bool headerValue(std::string_view line, std::string_view marker, long long* value) {
    size_t at = line.find(marker);
    if (at == std::string_view::npos) return false;
    // The marker includes its colon. In "tv-response-length: 1200" it has 19 characters, so
    // reading starts at 20 and gives 1200. A line that ends too soon gives 0 instead of making
    // substr throw.
    size_t start = at + marker.size() + 1;
    *value = start <= line.size() ? leadingInteger(line.substr(start)) : 0;
    return true;
}

}  // namespace

JsonCommunicationTask::JsonCommunicationTask(const char* json, const char* url_)
    : CommunicationTask(url_), body(nullptr) {
    TaskSecurity::Switches s = TaskSecurity::switches();
    zipSupport = s.zipSupport;
    encSupport = s.encSupport;
    epush = s.epush;
    agent = TaskSecurity::userAgent();
    responseKeyIndices = TaskSecurity::responseKeyIndices();
    // Encryption needs both switches and a non-null text; otherwise the body is a plain copy, and
    // null stays null.
    if (json && encSupport && epush) {
        unsigned char key[TaskSecurity::kKeyLength];
        TaskSecurity::requestKey(key);
        body = TaskSecurity::aesEncryptBase64Encode(reinterpret_cast<const unsigned char*>(json), std::strlen(json),
                                                    key, TaskSecurity::kKeyLength);
        TaskSecurity::wipeKey(key);
    } else {
        body = allocBuffer(json);
    }
}

JsonCommunicationTask::~JsonCommunicationTask() {
    delete[] body;
    std::free(response);
}

bool JsonCommunicationTask::reserve(size_t needed) {
    if (needed <= responseCapacity) return true;
    const size_t limit = static_cast<size_t>(kMaxResponseBytes) + 1;
    size_t capacity = responseCapacity ? responseCapacity : 4096;
    while (capacity < needed) capacity *= 2;
    // The limit is 256 MiB plus the terminator. Doubling from 4096 gives 16384 for 10000 bytes; a
    // need of 268435457 would reach 536870912 and is cut to exactly that need.
    if (capacity > limit && needed <= limit) capacity = limit;
    auto* grown = static_cast<char*>(std::realloc(response, capacity));
    // A failed realloc leaves the old block in response, still owned by the task.
    if (!grown) return false;
    response = grown;
    responseCapacity = capacity;
    return true;
}

size_t JsonCommunicationTask::write_data(const char* data, size_t length) {
    size_t size = static_cast<size_t>(responseSize);
    // Subtracting from the limit avoids overflow in size + length; size cannot exceed the limit
    // because each chunk passes this test.
    if (length > static_cast<size_t>(kMaxResponseBytes) - size) {
        setErrorText("response exceeds %d bytes", kMaxResponseBytes);
        return 0;
    }
    if (!reserve(size + length + 1)) return 0;
    std::memcpy(response + size, data, length);
    responseSize = static_cast<int>(size + length);
    response[responseSize] = '\0';
    return length;
}

void JsonCommunicationTask::write_header(const char* line, size_t length) {
    std::string_view text(line, length);
    long long v = 0;
    if (headerValue(text, "tv-response-length:", &v)) {
        // Without the clamp 4294967296 would be cut to 0 and read as not compressed; as INT_MAX it
        // is refused by decodeResponse.
        responseLength = static_cast<int>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
    }
    if (headerValue(text, "tv-response-enc:", &v)) responseEncrypted = v != 0;
}

int JsonCommunicationTask::begin() {
    if (!prepare()) return status;

    curl_slist* headers = nullptr;
    if (zipSupport) {
        headers = curl_slist_append(headers, "tv-zip-support: 1");
        headers = curl_slist_append(headers, "Accept-Encoding: ");
    }
    if (encSupport) headers = curl_slist_append(headers, epush ? "tv-enc-support: 2" : "tv-enc-support: 1");
    if (!agent.empty()) headers = curl_slist_append(headers, ("User-Agent: " + agent).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy this text, so body must outlive perform; a null body is sent as an
    // empty post.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body ? body : "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body ? std::strlen(body) : 0));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, g_write_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);

    perform();
    // The list must stay allocated until the transfer is over.
    curl_slist_free_all(headers);

    // httpCode is not consulted: an error page that decodes leaves status 0. After a failed
    // transfer decoding is skipped and response keeps what had arrived.
    if (status == 0 && !decodeResponse()) {
        std::free(response);
        response = nullptr;
        responseSize = 0;
        responseCapacity = 0;
        status = kStatusDecodeFailed;
    }
    return status;
}

bool JsonCommunicationTask::decodeResponse() {
    if (responseEncrypted) {
        unsigned char key[TaskSecurity::kKeyLength];
        TaskSecurity::keyFromIndices(responseKeyIndices, key);
        unsigned char* plain = nullptr;
        int plainLen = 0;
        bool ok = TaskSecurity::base64DecodeAesDecrypt(response ? response : "", static_cast<size_t>(responseSize),
                                                       key, TaskSecurity::kKeyLength, &plain, &plainLen);
        TaskSecurity::wipeKey(key);
        if (!ok) {
            setErrorText("response is not a valid encrypted container");
            return false;
        }
        std::free(response);
        response = reinterpret_cast<char*>(plain);
        responseSize = plainLen;
        responseCapacity = static_cast<size_t>(plainLen) + 1;
    }
    if (responseLength > 0) {
        if (responseLength > kMaxResponseBytes) {
            setErrorText("announced response length %d exceeds %d bytes", responseLength, kMaxResponseBytes);
            return false;
        }
        // Zeroed with one byte to spare, so the text stays terminated when fewer bytes come out:
        // announced 100 and inflated 80 leaves response[80] as 0.
        auto* inflated = static_cast<char*>(std::calloc(static_cast<size_t>(responseLength) + 1, 1));
        if (!inflated) {
            setErrorText("no memory for %d response bytes", responseLength);
            return false;
        }
        // In, the room available; out, the bytes written. An answer longer than announced makes
        // uncompress fail.
        uLongf produced = static_cast<uLongf>(responseLength);
        int rc = uncompress(reinterpret_cast<Bytef*>(inflated), &produced,
                            reinterpret_cast<const Bytef*>(response ? response : ""),
                            static_cast<uLong>(responseSize));
        if (rc != Z_OK) {
            std::free(inflated);
            setErrorText("response does not inflate to %d bytes (zlib %d)", responseLength, rc);
            return false;
        }
        // Freed only after success; on failure begin releases the old buffer.
        std::free(response);
        response = inflated;
        responseSize = static_cast<int>(produced);
        responseCapacity = static_cast<size_t>(responseLength) + 1;
    }
    return true;
}
