#pragma once
// Downloads one large file over HTTP with parallel range requests and
// survives interruptions: the ranges still missing are kept in a side file
// beside the destination (<dstPath>.download.cfg, see SideFile.h), and a
// later download() of the same destination resumes from it.
//
// download() returns at once. A dispatcher thread probes the server with
// the range "0-1":
//   200 (any HTTP version)       whole-file mode: the dispatcher writes the
//                                 one stream itself;
//   206 with a full Content-Range the file is cut into segmentSize pieces
//                                 and threadCount downloader threads fetch
//                                 them, one range request each;
//   416 with "bytes */0"          an empty file;
//   anything else                 a failed attempt (notice 106), ending in
//                                 22 "HTTP error N".
// A segment answer is checked before its first byte is written: 206,
// starting at the segment's begin, with the known total. Other totals mean
// the file changed (103, side file deleted); any other mismatch, an HTML
// error page, a failed transfer or an answer with no new byte is a failed
// request (notice 107; the unfetched part goes back to the queue). Bytes
// are written with pwrite and never past a segment's end.
//
// The owner polls getDownloadedSize/getTotalSize/getLastError/isFinished
// from any thread; the destructor stops the threads early and joins them.

#include <atomic>
#include <chrono>
#include <functional>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/download/SideFile.h"
#include "net/download/UpdateClientError.h"

class CStableDownload {
public:
    using Segment = download::Segment;

    CStableDownload(const std::string& url, const std::string& dstPath);
    ~CStableDownload();
    CStableDownload(const CStableDownload&) = delete;
    CStableDownload& operator=(const CStableDownload&) = delete;

    // ---- Tuning: set before download() ---------------------------------
    int threadCount = 16;              // 1..64
    int segmentSize = 16384;           // >= 1
    int dispatcherRetryTimes = 3;      // attempts of the probe, >= 0
    int downloaderRetryTimes = 20;     // failed segment requests tolerated over all threads, >= 0
    int requestTimeoutSeconds = 120;   // whole-transfer limit of the probe and of each segment
    int retryPauseMs = 200;            // between two probe attempts
    // When set, told every code as it is set, on the thread that sets it and
    // under the downloader's lock (so it must not call back): a poller can
    // miss a notice that a later code replaces.
    std::function<void(int code)> onCode;
    // The file size; preset it to the expected size (0 = not known).
    std::atomic<int> totalSize{0};

    // Starts the work; out-of-range tuning gives 105 and starts nothing.
    void download();
    int getDownloadedSize() const { return downloadedSize.load(); }
    int getTotalSize() const { return totalSize.load(); }
    // True when every started thread has ended (at once when none started).
    bool isFinished();
    // The last code and its message; the notices 106 and 107 are then
    // cleared, so each is reported once.
    int getLastError(std::string& msg);

    // Sets the code with its own message ("" for 0); 101, 102 and 103 also
    // delete the side file.
    void error(int code);
    // A code with the transfer library's text.
    void error(int code, const std::string& message);
    // 101 with the composed disk message (DiskErrorMessage.h).
    void errorDiskMsg(const std::string& msg, const std::string& path);

    const std::string url;
    const std::string dstPath;
    const std::string cfgPath;

private:
    struct Request;

    bool tuningIsValid() const;
    bool resume(const download::SideFileRanges& ranges);
    void startDispatcher();
    void startDownloaders();
    void runDispatcher();
    bool probeOnce(int* code, std::string* text);
    void runDownloader(int id);
    int fetchSegment(void* curl, Request& request, std::string* text);
    void returnSegment(int id, const Segment& rest);
    void afterSegment(bool force);
    void threadEnded();
    int64_t missingBytesLocked() const;
    std::vector<Segment> snapshotLocked() const;
    void saveSideFile(bool wait);
    void deleteSideFile();
    void stopAll() { stopping = true; }
    void setErrorLocked(int code, const std::string& message);

    static size_t onProbeHeader(char* data, size_t size, size_t count, void* self);
    static size_t onProbeData(char* data, size_t size, size_t count, void* self);
    static size_t onSegmentHeader(char* data, size_t size, size_t count, void* request);
    static size_t onSegmentData(char* data, size_t size, size_t count, void* request);
    static int onTransferProgress(void* self, long long, long long, long long, long long);

    std::atomic<int> downloadedSize{0};
    std::atomic<bool> wholeFile{false};
    std::atomic<int> endedThreads{0};
    std::atomic<bool> stopping{false};  // a fatal error or the destructor: threads end early
    std::atomic<bool> completed{false};

    int dstFd = -1;
    int dispatcherTries = 0;  // dispatcher thread only
    bool probeWasWholeFile = false;

    std::mutex lock;  // segments, thread list, retry counter, error, side-file snapshot
    std::deque<Segment> pendingSegments;
    std::map<int, Segment> activeSegments;
    int64_t missingBytes = 0;  // over pendingSegments and activeSegments
    int downloaderRetries = 0;
    int runningThreads = 0;
    bool dispatcherStarted = false;
    bool threadsStarted = false;
    int lastError = 0;
    std::string lastErrorMsg;
    std::thread dispatcher;
    std::vector<std::thread> downloaders;

    // One writer of the side file at a time, in snapshot order.
    std::mutex sideFileLock;
    std::chrono::steady_clock::time_point lastSideFileWrite;

    std::atomic<bool> sideFileDropped{false};  // deleted after 101/102/103: never written again
    bool curlInitialised = false;
    bool downloadCalled = false;

    struct Probe;
};
