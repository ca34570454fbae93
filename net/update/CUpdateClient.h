#pragma once
// The resource update: one 7z archive is downloaded (CStableDownload,
// resumable), tested and unpacked into a folder on a thread of its own,
// while reports go to a callback on the rendering thread.
//
// A report is a compact JSON text and a code (UpdateClientError), e.g.
//   {"percent":42,"bytesPerSecond":512,"errMsg":""}  0
// percent: 0-96 downloading (96 also: downloaded, about to test), 100-150
// testing, 150-199 unpacking, 200 done (code 0, archive deleted). The
// download reports every intervalTime ms; every change of phase and each
// rise of the test and unpack percentages is reported once. The last
// report has a non-zero code or percent 200; it is posted after the
// downloader is gone, so its callback may start the next update.
//
// One update at a time: a request while one runs gets one report (105,
// "update in progress") and changes nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Scheduler;
}

class CUpdateClient : public engine::Ref {
public:
    using Callback = std::function<void(const std::string& text, int code)>;
    using Finished = std::function<void()>;

    static CUpdateClient* getInstance();

    // Starts the update of the request (UpdateRequest.h). False when it was
    // refused; the one report then carries 104 or 105. `finished` runs on
    // the rendering thread after the last report of this request.
    bool update(const std::string& jsonText, Callback callback, Finished finished = Finished());
    bool isUpdating() const { return running.load(); }

    // Posts the current report to the rendering thread.
    void updateProgress();
    // Decoder progress of the test (100-150) and the unpacking (150-199).
    void progress7zIntegrity(uint64_t done, uint64_t total);
    void progress7zExtract(uint64_t done, uint64_t total);

private:
    CUpdateClient() = default;
    ~CUpdateClient() override;
    void run();
    void refuse(int code, const std::string& message, const Callback& to, const Finished& finished);
    void post(const std::string& text, int code, const Callback& to);

    std::string url, filePath, dirPath;
    int intervalTime = 0;
    // 0 = not given; kept for later updates of the process.
    int fileSize = 0, threadCount = 0, segmentSize = 0, dispatcherRetryTimes = 0, downloaderRetryTimes = 0;
    // Written by the update thread, read by a refused request's report.
    std::atomic<int> percent{0};
    std::atomic<int> bytesPerSecond{0};
    int errorCode = 0;
    std::string errMsg;
    Callback callback;
    Finished finished;

    std::atomic<bool> running{false};
    engine::Scheduler* scheduler = nullptr;
};
