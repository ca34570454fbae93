/*
 * Runs one resource update from request to final report. update() checks the request, stores it in
 * the members and starts a detached thread; run() then downloads, tests and unpacks the archive in
 * turn, and reports are queued to the main thread through the scheduler. The running flag guards
 * the shared members: while it is set, a new request is turned away before it writes any of them.
 * run() copies what its last report needs and only then clears the flag.
 */
#include "net/update/CUpdateClient.h"

#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "net/download/CStableDownload.h"
#include "net/download/DiskErrorMessage.h"
#include "net/update/C7z.h"
#include "net/update/UpdateRequest.h"

namespace {

std::string reportText(int percent, int bytesPerSecond, const std::string& errMsg) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("percent");
    w.Int(percent);
    w.Key("bytesPerSecond");
    w.Int(bytesPerSecond);
    w.Key("errMsg");
    // The writer escapes the message, so a path with quotes or backslashes still gives valid JSON.
    w.String(errMsg.c_str(), static_cast<rapidjson::SizeType>(errMsg.size()));
    w.EndObject();
    return out.GetString();
}

long nowSeconds() { return static_cast<long>(std::time(nullptr)); }

}  // namespace

CUpdateClient* CUpdateClient::getInstance() {
    // Never deleted, so the pointer held by the detached thread stays valid.
    static CUpdateClient* instance = new CUpdateClient();
    return instance;
}

CUpdateClient::~CUpdateClient() = default;

void CUpdateClient::post(const std::string& text, int code, const Callback& to) {
    if (!scheduler || !to) return;
    Callback target = to;
    // The closure holds copies, so a queued report keeps its figures and its receiver even if the
    // members change before it runs.
    scheduler->performFunctionInMainThread([target, text, code] { target(text, code); });
}

// On the rendering thread.
void CUpdateClient::refuse(int code, const std::string& message, const Callback& to, const Finished& done) {
    // Fetched afresh and answered to the callback passed in, because the members may belong to a
    // running update. In that case the report shows the running update's percent.
    engine::Scheduler* s = engine::Director::getInstance()->getScheduler();
    const std::string text = reportText(percent, bytesPerSecond, message);
    if (to) s->performFunctionInMainThread([to, text, code] { to(text, code); });
    if (done) s->performFunctionInMainThread(done);
}

bool CUpdateClient::update(const std::string& jsonText, Callback cb, Finished done) {
    // Has to come before any member is written, since the update thread is reading them.
    if (running) {
        refuse(DOWNLOAD_PARAM_ERROR, "update in progress", cb, done);
        return false;
    }
    scheduler = engine::Director::getInstance()->getScheduler();
    callback = std::move(cb);
    finished = std::move(done);
    errorCode = 0;
    errMsg.clear();
    update::UpdateRequest r;
    const int code = update::parseUpdateRequest(jsonText, &r);
    if (code != 0) {
        errorCode = code;
        errMsg = code == DOWNLOAD_JSON_PARSE_ERROR ? "json parse error" : "param error";
        refuse(errorCode, errMsg, callback, finished);
        return false;
    }
    url = r.url;
    filePath = r.filePath;
    dirPath = r.dirPath;
    intervalTime = r.intervalTime;
    // A negative value leaves the earlier setting alone: after a request with 4 threads, one with
    // -1 still uses 4. A value of 0 is stored, and run() then leaves the downloader's own default.
    if (r.fileSize >= 0) fileSize = r.fileSize;
    if (r.threadCount >= 0) threadCount = r.threadCount;
    if (r.segmentSize >= 0) segmentSize = r.segmentSize;
    if (r.dispatcherRetryTimes >= 0) dispatcherRetryTimes = r.dispatcherRetryTimes;
    if (r.downloaderRetryTimes >= 0) downloaderRetryTimes = r.downloaderRetryTimes;
    // A new update starts its scale at 0, whatever the previous one reached.
    percent = 0;
    bytesPerSecond = 0;
    // Set before the thread starts, because run() clears it at its end; set afterwards, it could
    // undo that and block later updates.
    running = true;
    // Detached: after clearing `running` it touches only its own copies.
    std::thread([this] { run(); }).detach();
    return true;
}

void CUpdateClient::updateProgress() { post(reportText(percent, bytesPerSecond, errMsg), errorCode, callback); }

void CUpdateClient::progress7zIntegrity(uint64_t done, uint64_t total) {
    int value = 100;
    // Maps the test to 100-150: 30 of 120 bytes gives 112. Blocks that do not raise the whole
    // number are not reported.
    if (total > 0) value = 100 + static_cast<int>(double(done) * 50.0 / double(total));
    if (value > percent) {
        percent = value;
        updateProgress();
    }
}

void CUpdateClient::progress7zExtract(uint64_t done, uint64_t total) {
    int value = 150;
    // Capped at 199 because 200 stands for a finished update: all bytes decoded would otherwise
    // give 150 + 50. A result of 150 right after a test that reached 150 is no rise and is not
    // reported.
    if (total > 0) value = std::min(199, 150 + static_cast<int>(double(done) * 50.0 / double(total)));
    if (value > percent) {
        percent = value;
        updateProgress();
    }
}

void CUpdateClient::run() {
    bool downloaded = false;
    {
        auto d = std::make_unique<CStableDownload>(url, filePath);
        if (threadCount) d->threadCount = threadCount;
        if (segmentSize) d->segmentSize = segmentSize;
        if (dispatcherRetryTimes) d->dispatcherRetryTimes = dispatcherRetryTimes;
        if (downloaderRetryTimes) d->downloaderRetryTimes = downloaderRetryTimes;
        if (fileSize) d->totalSize = fileSize;
        d->download();
        using Clock = std::chrono::steady_clock;
        Clock::time_point referenceTime = Clock::now();
        int referenceSize = -1;
        do {
            const int size = d->getDownloadedSize();
            // The first size seen is the baseline, so bytes the downloader already holds by then
            // do not count as speed.
            if (referenceSize < 0) referenceSize = size;
            if (Clock::now() - referenceTime >= std::chrono::seconds(1)) {
                bytesPerSecond = size - referenceSize;
                referenceTime = Clock::now();
                referenceSize = size;
            }
            const int total = d->getTotalSize();
            // Capped at 96, so 970 of 1000 bytes shows 96 and not 97. While the total is still 0
            // the percentage stays as it was.
            if (total != 0) percent = std::min(96, static_cast<int>(double(size) * 100.0 / double(total)));
            errorCode = d->getLastError(errMsg);
            // Leaves without posting; the state at the end is reported after the downloader is
            // gone.
            if (d->isFinished()) break;
            updateProgress();
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalTime));
        } while (true);
        // Read again, since an error may have been recorded between the read in the loop and the
        // finished check.
        errorCode = d->getLastError(errMsg);
        downloaded = errorCode == 0;
    }  // the downloader's threads are joined here

    // Copied while running is still set, because the next update() overwrites both members.
    Callback to = callback;
    Finished done = finished;
    std::string text;
    if (!downloaded) {
        text = reportText(percent, bytesPerSecond, errMsg);
    } else {
        // Set outright, since a download whose total was never seen would otherwise not reach this
        // value.
        percent = 96;
        updateProgress();
        engine::log("begin test 7z file integrity, timestamp: %ld ", nowSeconds());
        // The callback runs on this thread, inside the call, so capturing this is enough.
        const bool intact =
            C7z::testIntegrity(filePath, [this](uint64_t a, uint64_t b) { progress7zIntegrity(a, b); });
        engine::log("end test 7z file integrity, timestamp: %ld ", nowSeconds());
        if (!intact) {
            errorCode = DOWNLOAD_FILE_NOT_INTEGRITY;
            errMsg = "File not integrity";
            engine::log("test 7z file integrity failed: %s ", filePath.c_str());
        } else {
            engine::log("begin extract 7z file, timestamp: %ld ", nowSeconds());
            std::string failedPath;
            const bool unpacked = C7z::extract(
                filePath, dirPath, [this](uint64_t a, uint64_t b) { progress7zExtract(a, b); }, &failedPath);
            engine::log("end extract 7z file, timestamp: %ld ", nowSeconds());
            if (unpacked) {
                // The archive is deleted only after everything was unpacked; a failed test or
                // extraction leaves it on disk.
                unlink(filePath.c_str());
                percent = 200;
            } else {
                errorCode = DOWNLOAD_DISK_ERROR;
                errMsg = download::composeDiskErrorMessage("Cannot extract the archive entry", failedPath);
            }
        }
        text = reportText(percent, bytesPerSecond, errMsg);
    }
    const int code = errorCode;
    engine::Scheduler* s = scheduler;
    // From here another update may start (from this very report).
    running = false;
    // Queued before the finished callback, and both use local copies only.
    if (s && to) s->performFunctionInMainThread([to, text, code] { to(text, code); });
    if (s && done) s->performFunctionInMainThread(done);
}
