#pragma once
// Remote client logger: game-logic records appended to a local
// tab-separated file, closed files and crash files uploaded to the logging
// server by one background thread, after a configuration request that may
// change the rhythm and limits and supplies the server clock and the
// client's public address.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/script/ScriptType.h"

class ClientLogger {
public:
    CORVEL_SCRIPT_CLASS("ClientLogger");
    static ClientLogger* getInstance();

    // The process uses getInstance(); tests make their own. Destroying one
    // stops its upload thread.
    ClientLogger();
    ~ClientLogger();
    ClientLogger(const ClientLogger&) = delete;
    ClientLogger& operator=(const ClientLogger&) = delete;

    void init(const std::string& applicationId, const std::string& token, const std::string& logDir,
              const std::string& deviceId, const std::string& buildNum, const std::string& version);
    // Starts the upload thread the first time a non-empty URL is set.
    void setServerUrl(const std::string& url);
    void setLogDir(const std::string& dir);
    void setDeviceId(const std::string& id);
    void setBuildNum(const std::string& buildNum);
    void setVersion(const std::string& version);
    void setUploadInterval(int seconds);
    void setMaxLogicLogSize(int bytes);

    // Drops the record while no server URL is set; keeps it in memory until
    // the configuration has been attempted; then appends it to the file.
    void log(const std::string& type, const std::string& text);

    // Asks the upload thread for a pass now (after its configuration
    // attempts): the current file is closed and uploaded with the crash
    // files. Waits up to `timeoutMs` for that pass; true when it ran, and
    // at once when no upload thread exists. A short-lived process calls
    // this so its last records leave with it.
    bool flush(int timeoutMs);

    // Observers (tests and diagnostics).
    bool isConfigUpdated();
    std::string currentFilePath();
    std::string clientAddress();

    static constexpr const char* kLogicSuffix = ".logic.log";
    static constexpr const char* kCrashSuffix = ".crash.log";
    static constexpr const char* kCurrentFileName = ".gamelogic.log";
    static constexpr const char* kUserAgent = "crul/7.9.8";
    static constexpr size_t kMaxConfigAnswer = 64 * 1024;

private:
    struct Pending {
        int64_t time;
        std::string type;
        std::string text;
    };

    void logAfterConfigUpdated(int64_t time, const std::string& type, const std::string& text);
    void closeCurrentFileLocked();
    void uploadLoop();
    bool updateConfig();
    // The server's URL for `route` and the request timeout, read together.
    std::string endpoint(const char* route, int* timeout);
    void uploadPass();
    void uploadFiles(const char* suffix, int maxFiles);
    bool uploadFile(const std::string& path);
    bool stopping();

    // Configuration and identity: written by setters and the upload thread.
    std::mutex m_stateLock;
    std::string m_sApplicationId = "0";
    std::string m_sToken = "0";
    std::string m_sLogDir;
    std::string m_sServerUrl;
    std::string m_sVersion = "0";
    std::string m_sBuildNum = "0";
    std::string m_sDeviceId;
    std::string m_sClientAddress = "0.0.0.0";
    int m_nMaxCrashOnce = 2;
    int m_nMaxLogicOnce = 5;
    int m_nMaxLogicSize = 1024;
    int m_nRequestTimeout = 120;
    int m_nUploadInterval = 60;
    int64_t m_nServerTime = 0;
    int64_t m_nLocalTimeAtConfig = 0;

    // Records made before the configuration attempts ended.
    std::mutex m_pendingLock;
    bool m_bConfigUpdated = false;
    std::deque<Pending> m_vPending;

    // Orders appending to and renaming of the current file.
    std::mutex m_fileLock;

    std::thread m_uploadThread;
    std::condition_variable m_wake;
    bool m_bStop = false;  // under m_stateLock
    // Flush requests made and served (under m_stateLock).
    uint64_t m_nFlushRequested = 0;
    uint64_t m_nFlushServed = 0;
    std::condition_variable m_flushed;
    std::atomic<bool> m_bAbort{false};
};
