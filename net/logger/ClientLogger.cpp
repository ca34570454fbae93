/*
 * Writes tab-separated records to one local file and sends closed files over HTTP from a
 * background thread. log() queues records until the thread has finished its configuration
 * attempts, then appends them directly; a file that grows past the limit is renamed, and the
 * rename is what makes it eligible for upload. Three mutexes guard the state and are nested in one
 * order: m_pendingLock, then m_fileLock, then m_stateLock. None of them is held during a network
 * transfer, so a slow server doesn't block callers of log().
 */
#include "net/logger/ClientLogger.h"

#include <curl/curl.h>
#include <dirent.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Diagnostics: one bounded line on standard output.
void diag(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf returns the length the whole text would have had, so a 5000-character message gives
// 5000 although only 1021 characters were stored; the cap corrects that. Trailing line feeds are
// cut and one is added, so callers may end their format with one or not.
void diag(const char* format, ...) {
    char line[1023];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, 1022, format, args);
    va_end(args);
    if (n < 0) return;
    size_t len = std::min(static_cast<size_t>(n), static_cast<size_t>(1021));
    while (len > 0 && line[len - 1] == '\n') --len;
    line[len] = '\n';
    std::fwrite(line, 1, len + 1, stdout);
    std::fflush(stdout);
}

// The size check comes first because s.size() - n would wrap around for a name shorter than the
// suffix.
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

struct Answer {
    std::string body;
    size_t limit;
};

// Returning less than curl delivered makes it fail the transfer, so an answer larger than the
// limit is reported as a failed request instead of being cut short and parsed.
size_t keepAnswer(char* data, size_t size, size_t count, void* out) {
    auto* answer = static_cast<Answer*>(out);
    size_t n = size * count;
    if (answer->body.size() + n > answer->limit) return 0;
    answer->body.append(data, n);
    return n;
}

// Claims the whole block as handled. Without a write callback curl would print the server's answer
// to standard output.
size_t dropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

// The instance is created on first use, which C++ makes safe across threads, and nothing here
// deletes it, so its upload thread is not joined at process exit.
ClientLogger* ClientLogger::getInstance() {
    static ClientLogger* instance = new ClientLogger();
    return instance;
}

ClientLogger::ClientLogger() = default;

ClientLogger::~ClientLogger() {
    {
        // The flag changes under the lock that uploadLoop holds while testing its wait condition;
        // otherwise the wake-up could fall between that test and the wait and be lost.
        std::lock_guard<std::mutex> hold(m_stateLock);
        m_bStop = true;
    }
    // A separate atomic, because curl's progress callback polls it during a transfer and shouldn't
    // take a lock there. It lets the join below return without sitting out the request timeout.
    m_bAbort = true;
    m_wake.notify_all();
    if (m_uploadThread.joinable()) m_uploadThread.join();
}

void ClientLogger::init(const std::string& applicationId, const std::string& token, const std::string& logDir,
                        const std::string& deviceId, const std::string& buildNum, const std::string& version) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    m_sApplicationId = applicationId;
    m_sToken = token;
    m_sLogDir = logDir;
    m_sDeviceId = deviceId;
    m_sBuildNum = buildNum;
    m_sVersion = version;
}

// The new thread's first step is stopping(), which needs m_stateLock, so it waits until this
// method returns. A later URL is picked up by the next request. Setting an empty one doesn't end
// the thread, but makes log() drop records.
void ClientLogger::setServerUrl(const std::string& url) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    m_sServerUrl = url;
    if (!url.empty() && !m_uploadThread.joinable()) m_uploadThread = std::thread(&ClientLogger::uploadLoop, this);
}

void ClientLogger::setLogDir(const std::string& dir) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    m_sLogDir = dir;
}

void ClientLogger::setDeviceId(const std::string& id) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    m_sDeviceId = id;
}

void ClientLogger::setBuildNum(const std::string& buildNum) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    m_sBuildNum = buildNum;
}

void ClientLogger::setVersion(const std::string& version) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    m_sVersion = version;
}

// Takes effect when uploadLoop next begins to wait; a wait already running keeps its old length. A
// configuration answer that arrives later may overwrite the value.
void ClientLogger::setUploadInterval(int seconds) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    m_nUploadInterval = seconds;
}

void ClientLogger::setMaxLogicLogSize(int bytes) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    m_nMaxLogicSize = bytes;
}

// True also after all attempts failed. Since uploadLoop sets the flag and writes the queued
// records under one hold of m_pendingLock, a caller that sees true knows those records have
// already been handled.
bool ClientLogger::isConfigUpdated() {
    std::lock_guard<std::mutex> hold(m_pendingLock);
    return m_bConfigUpdated;
}

// Takes m_stateLock, which isn't recursive, so it must not be called with that lock held. Holding
// m_fileLock is fine, as uploadPass does.
std::string ClientLogger::currentFilePath() {
    std::lock_guard<std::mutex> hold(m_stateLock);
    return m_sLogDir + "/" + kCurrentFileName;
}

std::string ClientLogger::clientAddress() {
    std::lock_guard<std::mutex> hold(m_stateLock);
    return m_sClientAddress;
}

bool ClientLogger::stopping() {
    std::lock_guard<std::mutex> hold(m_stateLock);
    return m_bStop;
}

void ClientLogger::log(const std::string& type, const std::string& text) {
    {
        std::lock_guard<std::mutex> hold(m_stateLock);
        if (m_sServerUrl.empty()) return;
    }
    // The local time is taken when the record is made, not when it is written; the correction to
    // server time follows in logAfterConfigUpdated, once the offset may be known.
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Stays locked through the writes below, so records from several threads reach the file one
    // after another and none can overtake the queued ones.
    std::lock_guard<std::mutex> hold(m_pendingLock);
    if (!m_bConfigUpdated) {
        m_vPending.push_back({now, type, text});
        return;
    }
    for (const Pending& p : m_vPending) logAfterConfigUpdated(p.time, p.type, p.text);
    m_vPending.clear();
    logAfterConfigUpdated(now, type, text);
}

// Both callers hold m_pendingLock. The settings are copied in one go, so a line can't mix old and
// new values, and m_stateLock is free again before any file access.
void ClientLogger::logAfterConfigUpdated(int64_t time, const std::string& type, const std::string& text) {
    std::string path, address, device, build, version;
    int maxSize;
    {
        std::lock_guard<std::mutex> hold(m_stateLock);
        // Shifts the record by the clock difference seen at configuration. With server time
        // 1005000 and local time 1000000, a record made at 999990 is written as 1004990. Without a
        // server time the local one stays.
        if (m_nServerTime > 0 && m_nLocalTimeAtConfig > 0) time += m_nServerTime - m_nLocalTimeAtConfig;
        path = m_sLogDir + "/" + kCurrentFileName;
        address = m_sClientAddress;
        device = m_sDeviceId;
        build = m_sBuildNum;
        version = m_sVersion;
        maxSize = m_nMaxLogicSize;
    }
    // The text is the last field and is written unescaped, so a tab inside it adds columns only at
    // the end of the line.
    std::string line = std::to_string(time) + "\t" + address + "\t" + device + "\t" + build + "\t" + version + "\t" +
                       type + "\t0\t" + text + "\n";
    // Append, size check and rename happen under one hold, so the upload thread can't rename the
    // file in between.
    std::lock_guard<std::mutex> hold(m_fileLock);
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
    struct stat st;
    // The size is read after fclose has written out the buffer. The limit is exclusive: with 1024,
    // a file of 1024 bytes stays open and one of 1025 is closed.
    if (stat(path.c_str(), &st) == 0 && st.st_size > maxSize) closeCurrentFileLocked();
}

// The caller must hold m_fileLock and must not hold m_stateLock, which is taken here for the
// directory.
void ClientLogger::closeCurrentFileLocked() {
    std::string dir;
    {
        std::lock_guard<std::mutex> hold(m_stateLock);
        dir = m_sLogDir;
    }
    timeval tv;
    gettimeofday(&tv, nullptr);
    char stamp[64];
    // Microseconds are padded to six digits, so 5 µs after a second gives ".000005" and names of
    // equal length sort by time.
    std::snprintf(stamp, sizeof stamp, "%lu.%06u", static_cast<unsigned long>(tv.tv_sec),
                  static_cast<unsigned>(tv.tv_usec));
    std::string from = dir + "/" + kCurrentFileName;
    // The new name ends in kLogicSuffix, which is how uploadFiles finds it. The current file's
    // name ends in "elogic.log", without the dot, so it isn't picked up while still being written.
    std::string to = dir + "/." + stamp + kLogicSuffix;
    std::rename(from.c_str(), to.c_str());
}

void ClientLogger::uploadLoop() {
    // The attempts follow each other without a pause; each can last as long as the request
    // timeout.
    for (int attempt = 0; attempt < 4 && !stopping(); ++attempt) {
        if (updateConfig()) break;
    }
    {
        // Records made while waiting are written now, in order, so they do
        // not depend on a later call to log().
        std::lock_guard<std::mutex> hold(m_pendingLock);
        // Set even when no attempt succeeded, so logging goes on with the default settings instead
        // of filling memory.
        m_bConfigUpdated = true;
        for (const Pending& p : m_vPending) logAfterConfigUpdated(p.time, p.type, p.text);
        m_vPending.clear();
    }
    int maxCrash;
    {
        std::lock_guard<std::mutex> hold(m_stateLock);
        maxCrash = m_nMaxCrashOnce;
    }
    // Crash files from an earlier run go out now instead of after the first interval.
    uploadFiles(kCrashSuffix, maxCrash);
    for (;;) {
        uint64_t serving;
        {
            std::unique_lock<std::mutex> hold(m_stateLock);
            // An interval of zero or less, from a setter or the server, would otherwise make this
            // loop spin.
            int seconds = std::max(1, m_nUploadInterval);
            m_wake.wait_for(hold, std::chrono::seconds(seconds),
                            [this] { return m_bStop || m_nFlushRequested != m_nFlushServed; });
            if (m_bStop) return;
            // A request made before this pass starts is served by it.
            serving = m_nFlushRequested;
        }
        uploadPass();
        {
            std::lock_guard<std::mutex> hold(m_stateLock);
            m_nFlushServed = serving;
        }
        m_flushed.notify_all();
        if (stopping()) return;
    }
}

void ClientLogger::uploadPass() {
    int maxCrash, maxLogic;
    {
        std::lock_guard<std::mutex> hold(m_stateLock);
        maxCrash = m_nMaxCrashOnce;
        maxLogic = m_nMaxLogicOnce;
    }
    uploadFiles(kCrashSuffix, maxCrash);
    {
        // Keeps log() from appending between the size check and the rename. An empty or absent
        // file is left alone, so idle passes create no closed files.
        std::lock_guard<std::mutex> hold(m_fileLock);
        struct stat st;
        if (stat(currentFilePath().c_str(), &st) == 0 && st.st_size > 0) closeCurrentFileLocked();
    }
    // Comes after the rename, so the file just closed can leave in this same pass.
    uploadFiles(kLogicSuffix, maxLogic);
}

// The ticket is the number of this request; any pass that began after it was counted satisfies it.
// True means that pass ran, not that the server accepted the files. After a timeout the request
// stays counted and is still served.
bool ClientLogger::flush(int timeoutMs) {
    std::unique_lock<std::mutex> hold(m_stateLock);
    if (!m_uploadThread.joinable()) return true;
    uint64_t ticket = ++m_nFlushRequested;
    m_wake.notify_all();
    // The wait also ends when the logger stops, hence the second comparison: stopping alone
    // doesn't count as served.
    return m_flushed.wait_for(hold, std::chrono::milliseconds(std::max(0, timeoutMs)),
                              [&] { return m_nFlushServed >= ticket || m_bStop; }) &&
           m_nFlushServed >= ticket;
}

namespace {

// Lets a logger that is being destroyed abandon its transfer.
int abortWhenStopping(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes curl abort the transfer with an error.
    return static_cast<std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

// A transfer with the options every request to the logging server shares;
// curl's error text goes to `error`. Null when curl cannot start.
CURL* openTransfer(const std::string& url, int timeout, char* error, std::atomic<bool>* abort) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        diag("Failed to init curl");
        return nullptr;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, ClientLogger::kUserAgent);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    // Keeps curl from using signals for timeouts, which isn't safe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout));
    // curl writes here until the handle is cleaned up, so the buffer must live that long; both
    // callers keep it in a local array.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, abort);
    // curl calls the progress function only when this option is off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    return curl;
}

}  // namespace

std::string ClientLogger::endpoint(const char* route, int* timeout) {
    std::lock_guard<std::mutex> hold(m_stateLock);
    *timeout = m_nRequestTimeout;
    return m_sServerUrl + route + m_sApplicationId;
}

bool ClientLogger::updateConfig() {
    int timeout;
    std::string url = endpoint("/config/get/", &timeout);
    char error[CURL_ERROR_SIZE] = {};
    CURL* curl = openTransfer(url, timeout, error, &m_bAbort);
    if (!curl) return false;
    // Bounds the memory an answer can take; keepAnswer enforces it.
    Answer answer{std::string(), kMaxConfigAnswer};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        diag("Failed to update config, error: %s", error[0] ? error : curl_easy_strerror(rc));
        return false;
    }

    rapidjson::Document doc;
    doc.Parse(answer.body.c_str(), answer.body.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        diag("Parse server response error: %s",
             doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "not an object");
        return false;
    }
    // A value that is absent, a string or a fraction leaves its setting unchanged, so an answer
    // may carry just some of the settings.
    auto integer = [&doc](const char* name, int64_t* out) {
        auto it = doc.FindMember(name);
        if (it == doc.MemberEnd() || !it->value.IsInt64()) return false;
        *out = it->value.GetInt64();
        return true;
    };
    // Taken only after the transfer and parsing, so other threads see the new settings together.
    std::lock_guard<std::mutex> hold(m_stateLock);
    int64_t v;
    if (integer("time", &v)) {
        m_nServerTime = v;
        // Both clocks are stored as a pair because only their difference is used.
        m_nLocalTimeAtConfig = static_cast<int64_t>(std::time(nullptr));
    }
    auto ip = doc.FindMember("ip");
    if (ip != doc.MemberEnd() && ip->value.IsString()) m_sClientAddress = ip->value.GetString();
    if (integer("upload_interval", &v)) m_nUploadInterval = static_cast<int>(v);
    if (integer("max_logic_size", &v)) m_nMaxLogicSize = static_cast<int>(v);
    if (integer("max_logic_once", &v)) m_nMaxLogicOnce = static_cast<int>(v);
    if (integer("max_crash_once", &v)) m_nMaxCrashOnce = static_cast<int>(v);
    return true;
}

// The names are collected and the directory closed before any upload, so files aren't deleted
// while the directory is being read.
void ClientLogger::uploadFiles(const char* suffix, int maxFiles) {
    std::string dir;
    {
        std::lock_guard<std::mutex> hold(m_stateLock);
        dir = m_sLogDir;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) {
        diag("Failed to open [%s]\n", dir.c_str());
        return;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        // A limit of zero or less uploads nothing. readdir promises no order, so the files taken
        // aren't necessarily the oldest; the rest wait for a later pass.
        if (static_cast<int>(names.size()) >= maxFiles) break;
        std::string name = e->d_name;
        if (!endsWith(name, suffix)) continue;
        diag("[%s] end with [%s]\n", name.c_str(), suffix);
        names.push_back(name);
    }
    closedir(d);
    for (const std::string& name : names) {
        if (stopping()) return;
        std::string path = dir + "/" + name;
        // A file whose upload failed stays in place and can be tried again.
        if (uploadFile(path)) std::remove(path.c_str());
    }
}

bool ClientLogger::uploadFile(const std::string& path) {
    int timeout;
    std::string url = endpoint("/upload/index/", &timeout);
    char error[CURL_ERROR_SIZE] = {};
    CURL* curl = openTransfer(url, timeout, error, &m_bAbort);
    if (!curl) return false;
    diag("Uploading [%s] to [%s]", path.c_str(), url.c_str());
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, "filename");
    // curl reads the file during the transfer and sends its base name as the file name.
    curl_mime_filedata(part, path.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, dropAnswer);
    CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // The form must outlive the transfer that reads it, so it is freed only now.
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    // curl reports success for an HTTP error such as 500, so this catches only transport failures
    // and the status needs its own check below.
    if (rc != CURLE_OK) {
        diag("Failed to upload: %s, error: %s", path.c_str(), error[0] ? error : curl_easy_strerror(rc));
        return false;
    }
    // Only a file the server accepted may be deleted.
    if (code < 200 || code > 299) {
        char status[48];
        std::snprintf(status, sizeof status, "HTTP status %ld", code);
        diag("Failed to upload: %s, error: %s", path.c_str(), status);
        return false;
    }
    return true;
}
