/*
 * Holds what HTTP tasks have in common: an id, owned copies of their strings, and one libcurl
 * transfer. A subclass's begin calls prepare, adds its own options to curl, then calls perform,
 * which destroys the handle and turns the result into status. Received bytes pass through
 * g_write_data to the virtual write_data.
 */
#include "net/http/CommunicationTask.h"

#include <curl/curl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

int CommunicationTask::m_total_id = 0;

// Ids start at 1 and the counter has no lock, so tasks must be created on one thread. The zeroed
// error buffer reads as an empty message.
CommunicationTask::CommunicationTask(const char* url_)
    : id(++m_total_id), url(allocBuffer(url_)), errorBuffer(new char[kErrorBufferSize]()) {}

CommunicationTask::~CommunicationTask() {
    if (curl) curl_easy_cleanup(curl);
    delete[] url;
    delete[] errorBuffer;
}

size_t CommunicationTask::write_data(const char*, size_t length) { return length; }

char* CommunicationTask::allocBuffer(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

bool CommunicationTask::prepare() {
    curl = curl_easy_init();
    if (!curl) {
        status = kStatusNotStarted;
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    // Time-outs must not raise signals off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Answers are consumed (or dropped) by the task, never printed.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, g_write_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    return true;
}

void CommunicationTask::perform() {
    CURLcode rc = curl_easy_perform(curl);
    // The code must be read while the handle still exists.
    if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpCode) != CURLE_OK) httpCode = 0;
    curl_easy_cleanup(curl);
    curl = nullptr;
    // A time-out, libcurl code 28, gives 3028.
    status = rc == CURLE_OK ? 0 : kStatusTransferBase + static_cast<int>(rc);
}

void CommunicationTask::setErrorText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(errorBuffer, kErrorBufferSize, format, args);
    va_end(args);
}

extern "C" size_t g_write_data(char* data, size_t size, size_t count, void* task) {
    return static_cast<CommunicationTask*>(task)->write_data(data, size * count);
}
