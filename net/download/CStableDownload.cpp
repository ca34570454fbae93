/*
 * Fetches one URL into a file in parallel byte ranges and can continue an interrupted run. It
 * resumes from the side file's missing ranges, or starts a dispatcher whose small probe request
 * settles whether to cut segments, take the whole body itself or accept an empty file. Downloader
 * threads take segments from a shared queue, write them at their offsets through one descriptor
 * and hand back what is left; once nothing is missing the side file goes. `lock` guards queue,
 * counters and last error, `sideFileLock` the side file; where both are needed, `sideFileLock`
 * comes first.
 */
#include "net/download/CStableDownload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/base/Log.h"
#include "net/download/DiskErrorMessage.h"
#include "net/download/HttpAnswer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kHtmlMarker[] = "<html><body><h1>";
constexpr auto kSideFileInterval = std::chrono::milliseconds(500);

// Null means the code has no fixed text, and callers then use the transfer's own message; the
// empty string for DOWNLOAD_NO_ERROR is a real answer.
const char* messageOf(int code) {
    switch (code) {
    case DOWNLOAD_NO_ERROR: return "";
    case DOWNLOAD_COULDNT_RESOLVE_HOST: return "couldn't resolve host";
    case DOWNLOAD_COULDNT_CONNECT: return "couldn't connect host";
    case DOWNLOAD_WRITE_ERROR: return "couldn't write file";
    case DOWNLOAD_DISK_ERROR: return "disk error";
    case DOWNLOAD_FILE_NOT_INTEGRITY: return "file not integrity";
    case DOWNLOAD_FILE_SIZE_NOT_MATCH: return "file size not match";
    case DOWNLOAD_RETRY_DISPATCHER: return "retry dispatcher";
    case DOWNLOAD_RETRY_DOWNLOADER: return "retry downloader";
    default: return nullptr;
    }
}

// Finds an HTML page delivered in place of file data. The `- 1` leaves the literal's terminating
// zero out of the search.
bool containsMarker(const char* data, size_t n) {
    return memmem(data, n, kHtmlMarker, sizeof kHtmlMarker - 1) != nullptr;
}

// Writes at an explicit offset and leaves the descriptor's file position alone, so several threads
// can share it without a lock. Short writes continue where they stopped, an interrupted call is
// repeated, and a result of 0 counts as failure because looping on it might never end.
bool pwriteAll(int fd, const char* data, size_t n, off_t at) {
    while (n > 0) {
        ssize_t w = pwrite(fd, data, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
        at += w;
    }
    return true;
}

// The buffer holds the more specific text but may stay empty, in which case the generic text for
// the code is used.
std::string libraryText(int code, const char* errorBuffer) {
    if (errorBuffer && errorBuffer[0]) return errorBuffer;
    return curl_easy_strerror(static_cast<CURLcode>(code));
}

void commonOptions(CURL* c, const std::string& url, long timeoutSeconds, char* errorBuffer) {
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_DNS_CACHE_TIMEOUT, 30L);
    // Transfers run on several threads, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // Emptied by hand so that libraryText can tell a message of this transfer from leftover stack
    // contents.
    errorBuffer[0] = 0;
}

}  // namespace

// ---- One probe (dispatcher attempt) ------------------------------------------

struct CStableDownload::Probe {
    CStableDownload* self = nullptr;
    download::HttpAnswer answer;
    // Set by the callbacks and read by probeOnce after the transfer. It is needed because a
    // callback ends a transfer by returning 0, so curl reports an error even when the probe
    // learned all it wanted.
    enum Outcome { kUndecided, kSegments, kWholeFile, kEmpty, kHttpError, kFatal } outcome = kUndecided;
    int64_t written = 0;
    bool diskFailed = false;
};

// ---- One segment request ----------------------------------------------------

struct CStableDownload::Request {
    CStableDownload* self = nullptr;
    int id = 0;
    Segment segment;  // this thread's copy of its active segment
    download::HttpAnswer answer;
    // Body bytes are written only after the header callback has set this; `rejected` marks an
    // answer that is not the range asked for.
    bool accepted = false;
    bool rejected = false;
    bool totalChanged = false;
    bool diskFailed = false;
    bool overran = false;
    int64_t written = 0;
};

CStableDownload::CStableDownload(const std::string& url_, const std::string& dstPath_)
    : url(url_), dstPath(dstPath_), cfgPath(dstPath_ + ".download.cfg") {}

// Joins in a fixed order: the dispatcher first, since it may still be adding downloaders, then
// these. Only afterwards is the descriptor closed, because the threads write through it until they
// end.
CStableDownload::~CStableDownload() {
    stopAll();
    if (dispatcher.joinable()) dispatcher.join();
    // The dispatcher has ended: nobody adds to the list any more.
    for (std::thread& t : downloaders) {
        if (t.joinable()) t.join();
    }
    if (dstFd >= 0) close(dstFd);
    if (curlInitialised) curl_global_cleanup();
}

// Zero is allowed for the retry counts, the pause and totalSize, where it means that no size is
// expected.
bool CStableDownload::tuningIsValid() const {
    return threadCount >= 1 && threadCount <= 64 && segmentSize >= 1 && dispatcherRetryTimes >= 0 &&
           downloaderRetryTimes >= 0 && totalSize.load() >= 0 && requestTimeoutSeconds >= 1 && retryPauseMs >= 0;
}

// Decides between resuming and starting over, then returns while the threads work. The flag is set
// before the checks, so an object that failed them cannot be started again. curl's global setup
// comes after the checks and before the first thread.
void CStableDownload::download() {
    if (downloadCalled) return;  // one download per object
    downloadCalled = true;
    if (!tuningIsValid()) {
        error(DOWNLOAD_PARAM_ERROR, "param error");
        return;
    }
    dstFd = open(dstPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (dstFd < 0) {
        errorDiskMsg("Cannot open or create the download dst file", dstPath);
        return;
    }
    unlink((cfgPath + ".tmp").c_str());  // left by a process killed while saving
    download::SideFileRanges ranges;
    switch (download::readSideFile(cfgPath, &ranges)) {
    case download::SideFileState::kUnreadable:
        errorDiskMsg("Cannot open or create the download dst config file", cfgPath);
        close(dstFd);
        // Marked as closed so the destructor does not close the number a second time.
        dstFd = -1;
        return;
    case download::SideFileState::kInvalid:
        engine::log("download: %s is not a side file of ours; starting over", cfgPath.c_str());
        unlink(cfgPath.c_str());
        break;
    case download::SideFileState::kRanges:
        if (resume(ranges)) return;
        break;
    case download::SideFileState::kNone:
        break;
    }
    curl_global_init(CURL_GLOBAL_ALL);
    curlInitialised = true;
    startDispatcher();
}

// Returns true when the matter is settled, by running downloaders or by a recorded error, and
// false when the caller should start from nothing.
bool CStableDownload::resume(const download::SideFileRanges& ranges) {
    struct stat st {};
    const int64_t fileLength = fstat(dstFd, &st) == 0 ? st.st_size : 0;
    if (fileLength < ranges.extent) {
        // The destination was replaced or cut: the ranges say nothing about it.
        unlink(cfgPath.c_str());
        return false;
    }
    // The probe stretches the destination to its full size before any segment is fetched, so the
    // file's length is the download's total, not the amount received.
    const int64_t size = fileLength;
    if (size > INT_MAX || (totalSize.load() != 0 && totalSize.load() != size)) {
        engine::log("file size not match, return size %lld, given size %d. ", static_cast<long long>(size),
                    totalSize.load());
        error(DOWNLOAD_FILE_SIZE_NOT_MATCH);
        return true;
    }
    totalSize = static_cast<int>(size);
    const std::vector<Segment> merged = download::mergeSegments(ranges.missing);
    int64_t missing = 0;
    for (const Segment& s : merged) missing += s.length();
    // With a file of 1000 bytes and 300 missing, progress starts at 700.
    downloadedSize = static_cast<int>(size - missing);
    for (const Segment& s : download::cutSegments(merged, segmentSize)) pendingSegments.push_back(s);
    missingBytes = missing;
    curl_global_init(CURL_GLOBAL_ALL);
    curlInitialised = true;
    // startDownloaders expects the lock to be held. The new threads wait on it before taking their
    // first segment.
    std::lock_guard<std::mutex> g(lock);
    lastSideFileWrite = Clock::now();
    startDownloaders();
    return true;
}

void CStableDownload::startDispatcher() {
    std::lock_guard<std::mutex> g(lock);
    dispatcherStarted = true;
    // Counted before the thread exists, so its own decrement in threadEnded cannot come first.
    ++runningThreads;
    dispatcher = std::thread([this] { runDispatcher(); });
}

// Under the lock.
void CStableDownload::startDownloaders() {
    threadsStarted = true;
    for (int i = 0; i < threadCount; ++i) {
        ++runningThreads;
        downloaders.emplace_back([this, i] { runDownloader(i); });
    }
}

// ---- Errors -----------------------------------------------------------------

void CStableDownload::setErrorLocked(int code, const std::string& message) {
    // Code and text change together under the lock. onCode also runs with the lock held, so a
    // handler must not call getLastError or isFinished, which take it again.
    lastError = code;
    lastErrorMsg = message;
    if (onCode) onCode(code);
}

void CStableDownload::error(int code) {
    const char* message = messageOf(code);
    {
        std::lock_guard<std::mutex> g(lock);
        if (message) {
            setErrorLocked(code, message);
        } else {
            lastError = code;
        }
    }
    if (code == DOWNLOAD_DISK_ERROR || code == DOWNLOAD_FILE_NOT_INTEGRITY || code == DOWNLOAD_FILE_SIZE_NOT_MATCH) {
        // These codes mean the saved ranges no longer describe the file. The flag is raised before
        // the deletion so that a later save, such as the one in threadEnded, does not bring the
        // side file back.
        sideFileDropped = true;
        deleteSideFile();
    }
}

void CStableDownload::error(int code, const std::string& message) {
    std::lock_guard<std::mutex> g(lock);
    setErrorLocked(code, message);
}

// Goes through the two-argument overload, which only records the error. The side file therefore
// survives a failed write, and saveSideFile can call this while holding sideFileLock, which
// deleteSideFile would try to take again.
void CStableDownload::errorDiskMsg(const std::string& msg, const std::string& path) {
    error(DOWNLOAD_DISK_ERROR, download::composeDiskErrorMessage(msg, path));
}

int CStableDownload::getLastError(std::string& msg) {
    std::lock_guard<std::mutex> g(lock);
    const int code = lastError;
    msg = lastErrorMsg;
    // The retry codes are passing notices: they are handed out once and then replaced by 0, which
    // onCode hears too. Other codes stay for later calls.
    if (code == DOWNLOAD_RETRY_DISPATCHER || code == DOWNLOAD_RETRY_DOWNLOADER) setErrorLocked(0, "");
    return code;
}

// ---- Progress and the side file -----------------------------------------------

int64_t CStableDownload::missingBytesLocked() const { return missingBytes; }

// Joins waiting and active segments, the latter as they were handed out. Leaving out the active
// ones would lose their ranges if the process died during a request.
std::vector<CStableDownload::Segment> CStableDownload::snapshotLocked() const {
    std::vector<Segment> all(pendingSegments.begin(), pendingSegments.end());
    for (const auto& entry : activeSegments) all.push_back(entry.second);
    return download::mergeSegments(std::move(all));
}

// With `wait` the save is meant to happen: it queues behind another writer and ignores the
// interval. Without it the call gives up at once when another thread is saving or the last save is
// under 500 ms old.
void CStableDownload::saveSideFile(bool wait) {
    std::unique_lock<std::mutex> writer(sideFileLock, std::defer_lock);
    if (wait) {
        writer.lock();
    } else if (!writer.try_lock()) {
        return;  // another thread is saving a snapshot at least as new
    }
    // Checked after taking sideFileLock: a deletion either comes later and removes what is written
    // here, or its flag is already visible at this point.
    if (completed || sideFileDropped) return;
    std::vector<Segment> snapshot;
    {
        std::lock_guard<std::mutex> g(lock);
        if (!wait && Clock::now() - lastSideFileWrite < kSideFileInterval) return;
        lastSideFileWrite = Clock::now();
        snapshot = snapshotLocked();
    }
    // Done outside `lock`, so that other threads can take and return segments while the disk
    // works.
    if (!download::writeSideFile(cfgPath, snapshot, dstFd)) {
        errorDiskMsg("Cannot write the download dst config file", cfgPath);
    }
}

void CStableDownload::deleteSideFile() {
    std::lock_guard<std::mutex> writer(sideFileLock);
    unlink(cfgPath.c_str());
    unlink((cfgPath + ".tmp").c_str());
}

// After a segment request: progress, completion, a side-file save at most
// every 500 ms (always when `force`).
void CStableDownload::afterSegment(bool force) {
    bool done = false;
    {
        std::lock_guard<std::mutex> g(lock);
        const int64_t missing = missingBytesLocked();
        downloadedSize = static_cast<int>(totalSize.load() - missing);
        // Tested and set in one locked step, so just one thread sees the download complete and
        // deletes the side file.
        done = missing == 0 && !completed;
        if (done) completed = true;
    }
    if (done) {
        deleteSideFile();
        return;
    }
    saveSideFile(force);
}

// `rest` is what the request left of the segment.
void CStableDownload::returnSegment(int id, const Segment& rest) {
    std::lock_guard<std::mutex> g(lock);
    auto it = activeSegments.find(id);
    if (it == activeSegments.end()) return;
    // Subtracts what was fetched. If 100-199 was handed out and 60 bytes arrived, the rest is
    // 160-199, missingBytes falls by 60 and 40 bytes go back to the queue.
    missingBytes -= it->second.length() - rest.length();
    // Both ends are inclusive, so a fully written segment has begin one past end and is dropped.
    // Queueing the rest and erasing the active entry share one lock, so no snapshot misses the
    // range.
    if (rest.end >= rest.begin) pendingSegments.push_back(rest);
    activeSegments.erase(it);
}

void CStableDownload::threadEnded() {
    bool last = false, done = false;
    {
        std::lock_guard<std::mutex> g(lock);
        // The dispatcher still counts as running while it starts downloaders, so the count cannot
        // touch zero in between. With no downloaders started there are no ranges to save.
        last = --runningThreads == 0 && threadsStarted;
        // Covers a resume whose side file listed nothing missing: no segment request runs then, so
        // afterSegment never gets to mark completion.
        if (last && !completed && missingBytesLocked() == 0) {
            completed = true;
            done = true;
            downloadedSize = totalSize.load();
        }
    }
    // The state is saved before the thread counts as ended, so a finished
    // download always has its side file in place.
    if (done) {
        deleteSideFile();
    } else if (last) {
        saveSideFile(true);
    }
    std::lock_guard<std::mutex> g(lock);
    ++endedThreads;
}

// Compares threads started with threads ended, so it is also true before download() and after a
// start that failed early. On completion it clears the last error, which may still hold a retry
// notice from along the way.
bool CStableDownload::isFinished() {
    std::lock_guard<std::mutex> g(lock);
    const int started = (dispatcherStarted ? 1 : 0) + (threadsStarted ? threadCount : 0);
    const bool finished = started == endedThreads;
    if (finished && completed) setErrorLocked(0, "");
    return finished;
}

// ---- Dispatcher ---------------------------------------------------------------

size_t CStableDownload::onProbeHeader(char* data, size_t size, size_t count, void* p) {
    Probe& probe = *static_cast<Probe*>(p);
    CStableDownload& d = *probe.self;
    const size_t n = size * count;
    // Nothing is decided until addLine reports that the answer's headers can be judged.
    if (!probe.answer.addLine(data, n)) return n;
    const download::HttpAnswer& a = probe.answer;
    // A preset of 0 accepts any size. The limit is INT_MAX because totalSize and downloadedSize
    // are ints.
    auto sizeMatches = [&](int64_t size) {
        const int preset = d.totalSize.load();
        if (size <= INT_MAX && (preset == 0 || preset == size)) return true;
        engine::log("file size not match, return size %lld, given size %d. ", static_cast<long long>(size), preset);
        d.error(DOWNLOAD_FILE_SIZE_NOT_MATCH);
        probe.outcome = Probe::kFatal;
        return false;
    };
    if (a.status == 200) {
        if (a.contentLength >= 0 && !sizeMatches(a.contentLength)) return 0;
        // Status 200 means the server ignored the range and sends the entire body. Emptying the
        // file first removes bytes of an earlier attempt that a shorter body would leave at the
        // end.
        if (ftruncate(d.dstFd, 0) != 0) {
            d.errorDiskMsg("Cannot write the download dst file", d.dstPath);
            probe.outcome = Probe::kFatal;
            return 0;
        }
        if (a.contentLength >= 0) d.totalSize = static_cast<int>(a.contentLength);
        d.downloadedSize = 0;
        d.wholeFile = true;
        probe.outcome = Probe::kWholeFile;
        return n;
    }
    if (a.status == 206 && a.hasRange) {
        if (!sizeMatches(a.rangeTotal)) return 0;
        const int total = static_cast<int>(a.rangeTotal);
        // Gives the file its final length at once: each downloader can write at its own offset,
        // and a later resume reads the total from that length.
        if (ftruncate(d.dstFd, total) != 0) {
            d.errorDiskMsg("Cannot write the download dst file", d.dstPath);
            probe.outcome = Probe::kFatal;
            return 0;
        }
        d.totalSize = total;
        d.downloadedSize = 0;
        {
            std::lock_guard<std::mutex> g(d.lock);
            d.pendingSegments.clear();
            // A total of 5000 becomes the inclusive range 0-4999, cut by segmentSize, with
            // missingBytes at 5000.
            for (const Segment& s : download::cutSegments({Segment{0, total - 1}}, d.segmentSize)) {
                d.pendingSegments.push_back(s);
            }
            d.missingBytes = total;
        }
        probe.outcome = Probe::kSegments;
        return 0;  // the two probe bytes are not needed
    }
    // An empty file cannot satisfy the range 0-1, so the server refuses it and names a total of 0.
    // That is a finished download, not an HTTP error.
    if (a.status == 416 && a.unsatisfied && a.rangeTotal == 0) {
        if (!sizeMatches(0)) return 0;
        probe.outcome = ftruncate(d.dstFd, 0) == 0 ? Probe::kEmpty : Probe::kFatal;
        if (probe.outcome == Probe::kFatal) d.errorDiskMsg("Cannot write the download dst file", d.dstPath);
        return 0;
    }
    probe.outcome = Probe::kHttpError;
    return 0;
}

size_t CStableDownload::onProbeData(char* data, size_t size, size_t count, void* p) {
    Probe& probe = *static_cast<Probe*>(p);
    CStableDownload& d = *probe.self;
    size_t n = size * count;
    // Only a whole-file answer has a body worth keeping; returning 0 makes curl end the transfer,
    // also when the download is being stopped.
    if (probe.outcome != Probe::kWholeFile || d.stopping) return 0;
    const int total = d.totalSize.load();
    if (total > 0 && probe.written + int64_t(n) > total) return 0;  // more than announced
    // Needed when no length was announced, as the header check had nothing to compare with
    // INT_MAX.
    if (probe.written + int64_t(n) > INT_MAX) {
        d.error(DOWNLOAD_FILE_SIZE_NOT_MATCH);
        probe.outcome = Probe::kFatal;
        return 0;
    }
    if (!pwriteAll(d.dstFd, data, n, static_cast<off_t>(probe.written))) {
        d.errorDiskMsg("Cannot write the download dst file", d.dstPath);
        probe.diskFailed = true;
        probe.outcome = Probe::kFatal;
        return 0;
    }
    probe.written += int64_t(n);
    d.downloadedSize = static_cast<int>(probe.written);
    return n;
}

// A non-zero result makes curl abort, which lets `stopping` end a transfer even while no data
// arrives.
int CStableDownload::onTransferProgress(void* self, long long, long long, long long, long long) {
    return static_cast<CStableDownload*>(self)->stopping.load() ? 1 : 0;
}

// One attempt. True when the attempt settled the download (segments cut,
// file fetched, or a fatal error); otherwise *code and *text say why it
// failed.
bool CStableDownload::probeOnce(int* code, std::string* text) {
    CURL* c = curl_easy_init();
    if (!c) {
        *code = CURLE_FAILED_INIT;
        *text = curl_easy_strerror(CURLE_FAILED_INIT);
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE];
    Probe p;
    p.self = this;
    // The first probe expects only headers and gets the normal timeout. Once a server has answered
    // with the whole file, later attempts must carry the full body and get an hour.
    commonOptions(c, url, probeWasWholeFile ? 3600L : static_cast<long>(requestTimeoutSeconds), errorBuffer);
    curl_easy_setopt(c, CURLOPT_RANGE, "0-1");
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &CStableDownload::onProbeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &p);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CStableDownload::onProbeData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &p);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CStableDownload::onTransferProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    const CURLcode result = curl_easy_perform(c);
    curl_easy_cleanup(c);

    switch (p.outcome) {
    case Probe::kFatal: return true;
    case Probe::kSegments: {
        {
            std::lock_guard<std::mutex> g(lock);
            lastSideFileWrite = Clock::now();
        }
        // Saved before any downloader starts: the file already has its full length, and without a
        // list of missing ranges that length would say nothing about its content. The call takes
        // `lock` itself, so the lock is not held here.
        saveSideFile(true);
        std::lock_guard<std::mutex> g(lock);
        // Tested under the lock right before starting, so a stop noticed during the save starts no
        // more threads.
        if (!stopping) startDownloaders();
        return true;
    }
    case Probe::kEmpty:
        totalSize = 0;
        downloadedSize = 0;
        completed = true;
        deleteSideFile();
        return true;
    case Probe::kWholeFile:
        probeWasWholeFile = true;
        // A clean end is enough when no length was announced; otherwise the written count must
        // equal it, and a shorter body is retried as a partial file.
        if (result == CURLE_OK && (p.answer.contentLength < 0 || p.written == p.answer.contentLength)) {
            totalSize = static_cast<int>(p.written);
            completed = true;
            deleteSideFile();
            return true;
        }
        downloadedSize = 0;
        *code = result == CURLE_OK ? CURLE_PARTIAL_FILE : result;
        *text = libraryText(*code, errorBuffer);
        return false;
    case Probe::kHttpError:
        *code = DOWNLOAD_HTTP_ERROR;
        *text = "HTTP error " + std::to_string(p.answer.status);
        return false;
    case Probe::kUndecided:
        break;
    }
    *code = result != CURLE_OK ? static_cast<int>(result) : DOWNLOAD_HTTP_ERROR;
    *text = result != CURLE_OK ? libraryText(result, errorBuffer) : "HTTP error " + std::to_string(p.answer.status);
    return false;
}

// Repeats the probe until it settles the download or the attempts run out. dispatcherRetryTimes
// counts attempts in all: 3 means three probes, and 0 still makes one.
void CStableDownload::runDispatcher() {
    while (!stopping) {
        int code = 0;
        std::string text;
        if (probeOnce(&code, &text)) break;
        if (stopping) break;
        error(DOWNLOAD_RETRY_DISPATCHER);
        if (++dispatcherTries >= dispatcherRetryTimes) {
            engine::log("download: %s: %s", url.c_str(), text.c_str());
            const char* own = messageOf(code);
            // For an HTTP error the text with the status number is kept, as it says more than a
            // fixed message.
            error(code, own && code != DOWNLOAD_HTTP_ERROR ? own : text);
            break;
        }
        // Sleeps in steps of 10 ms so that a stop is noticed quickly even with a long pause.
        for (int waited = 0; waited < retryPauseMs && !stopping; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    threadEnded();
}

// ---- Downloaders --------------------------------------------------------------

size_t CStableDownload::onSegmentHeader(char* data, size_t size, size_t count, void* r) {
    Request& req = *static_cast<Request*>(r);
    const size_t n = size * count;
    if (!req.answer.addLine(data, n)) return n;
    const download::HttpAnswer& a = req.answer;
    // A different total means the file changed on the server, so its bytes must not be mixed with
    // those already written.
    if (a.hasRange && a.rangeTotal != req.self->totalSize.load()) {
        req.totalChanged = true;
        return 0;
    }
    // The answer must begin exactly at the requested byte, since the data callback writes it from
    // segment.begin on.
    if (a.status != 206 || !a.hasRange || a.rangeBegin != req.segment.begin) {
        req.rejected = true;
        return 0;
    }
    req.accepted = true;
    return n;
}

size_t CStableDownload::onSegmentData(char* data, size_t size, size_t count, void* r) {
    Request& req = *static_cast<Request*>(r);
    CStableDownload& d = *req.self;
    const size_t n = size * count;
    if (!req.accepted || d.stopping) return 0;
    // Checked before writing, so a piece holding the marker does not reach the file.
    if (containsMarker(data, n)) {
        req.rejected = true;
        return 0;
    }
    const int64_t room = req.segment.length();
    // Never writes past the segment, where another thread may be working. With 40 bytes of room
    // and a piece of 100, 40 are written and the transfer is ended.
    const size_t take = static_cast<size_t>(std::min<int64_t>(room, int64_t(n)));
    if (take > 0 && !pwriteAll(d.dstFd, data, take, req.segment.begin)) {
        d.errorDiskMsg("Cannot write the download dst file", d.dstPath);
        req.diskFailed = true;
        return 0;
    }
    // The shared record catches up when the request ends (returnSegment):
    // until then a saved list still names these bytes, which is allowed.
    req.segment.begin += static_cast<int32_t>(take);
    req.written += int64_t(take);
    if (take == n) return n;
    req.overran = true;  // bytes past the segment's end are never written
    return 0;
}

// Returns 0 when the request made progress, not only when the segment is complete; the caller
// queues the remainder again. req.segment has by then moved past the written bytes.
int CStableDownload::fetchSegment(void* curl, Request& req, std::string* text) {
    CURL* c = static_cast<CURL*>(curl);
    char errorBuffer[CURL_ERROR_SIZE];
    // Clears the previous request's options but keeps the handle's open connections, so
    // consecutive segments can share one.
    curl_easy_reset(c);
    commonOptions(c, url, requestTimeoutSeconds, errorBuffer);
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &CStableDownload::onSegmentHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &req);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CStableDownload::onSegmentData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &req);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CStableDownload::onTransferProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    const std::string range = std::to_string(req.segment.begin) + "-" + std::to_string(req.segment.end);
    curl_easy_setopt(c, CURLOPT_RANGE, range.c_str());
    const CURLcode result = curl_easy_perform(c);
    // Comes first because a rejection also ends the transfer with a curl write error, which would
    // hide the real reason.
    if (req.rejected) {
        *text = messageOf(DOWNLOAD_WRITE_ERROR);
        return DOWNLOAD_WRITE_ERROR;
    }
    // An answer longer than its range ends the request once the range is
    // written; the rest is ignored.
    const bool overran = result == CURLE_WRITE_ERROR && req.overran;
    if ((result == CURLE_OK || result == CURLE_PARTIAL_FILE || overran) && req.written > 0) return 0;
    // A clean answer without any data must count as a failure, or the same segment would be
    // requested forever without using up a retry.
    if (result == CURLE_OK || result == CURLE_PARTIAL_FILE) {
        *text = "the answer brought no byte of the range";
        return CURLE_PARTIAL_FILE;
    }
    *text = libraryText(result, errorBuffer);
    return result;
}

// Takes segments until the queue is empty, a stop is requested or the retries are spent. One curl
// handle serves the thread throughout.
void CStableDownload::runDownloader(int id) {
    CURL* c = curl_easy_init();
    int failure = 0;
    std::string failureText;
    while (c && !stopping) {
        Request req;
        req.self = this;
        req.id = id;
        {
            std::lock_guard<std::mutex> g(lock);
            if (pendingSegments.empty()) break;
            // Moving the segment from the queue to the active map under one lock keeps it in every
            // snapshot.
            req.segment = pendingSegments.front();
            pendingSegments.pop_front();
            activeSegments[id] = req.segment;
        }
        failure = fetchSegment(c, req, &failureText);
        // Done before the result is judged, so the bytes of a failed request still count and only
        // the rest is fetched again.
        returnSegment(id, req.segment);
        if (req.totalChanged) {
            engine::log("file size not match: %s changed on the server", url.c_str());
            error(DOWNLOAD_FILE_SIZE_NOT_MATCH);
            stopAll();
            // The error is already recorded; a zero here keeps the code after the loop from
            // replacing it with curl's result for the aborted transfer.
            failure = 0;
            break;
        }
        if (req.diskFailed) {
            stopAll();
            failure = 0;
            break;
        }
        if (failure == 0) {
            afterSegment(false);
            continue;
        }
        // A transfer cut off by a stop is not a failure to report or to charge against the
        // retries.
        if (stopping) {
            failure = 0;
            break;
        }
        bool giveUp = false;
        {
            std::lock_guard<std::mutex> g(lock);
            // The counter is shared by the downloaders and not reset by a success. With a limit of
            // 3, three failures are retried and the fourth ends its thread, while the others go on
            // with what is queued.
            giveUp = downloaderRetries++ >= downloaderRetryTimes;
            if (!giveUp) setErrorLocked(DOWNLOAD_RETRY_DOWNLOADER, messageOf(DOWNLOAD_RETRY_DOWNLOADER));
        }
        if (giveUp) break;
    }
    if (failure != 0) {
        engine::log("download: %s: %s", url.c_str(), failureText.c_str());
        const char* own = messageOf(failure);
        // Reported before threadEnded, so whoever sees the download finished also finds the
        // reason.
        error(failure, own ? own : failureText);
    }
    if (c) curl_easy_cleanup(c);
    threadEnded();
}
