#pragma once
// One background HTTP request of the task queue. Created on the rendering
// thread, run once by the queue's worker, read back on the rendering thread
// after the worker has handed it over through its locked finished list.

#include <cstddef>

#include "engine/script/ScriptType.h"

typedef void CURL;

class CommunicationTask {
public:
    CORVEL_SCRIPT_CLASS("CommunicationTask");
    // Result codes in `status` besides 0 and 3000 + libcurl code.
    enum {
        kStatusNotStarted = 1,    // no transfer handle, or no temporary file
        kStatusDecodeFailed = 2,  // transferred, but the answer could not be used
        kStatusTransferBase = 3000,
    };
    static constexpr int kErrorBufferSize = 256;

    explicit CommunicationTask(const char* url);
    virtual ~CommunicationTask();
    CommunicationTask(const CommunicationTask&) = delete;
    CommunicationTask& operator=(const CommunicationTask&) = delete;

    // Runs the whole transfer on the worker thread; returns `status`.
    virtual int begin() = 0;
    // Takes one received chunk; returns the bytes accepted (fewer aborts).
    virtual size_t write_data(const char* data, size_t length);

    int getStatus() const { return status; }

    // NUL-terminated heap copy (delete[]); null stays null.
    static char* allocBuffer(const char* text);

    static int m_total_id;

    CURL* curl = nullptr;
    int id;
    int workerId = 0;
    bool releaseWhenFinished = false;
    char* url;
    int status = 0;
    int timeoutMs = 30000;
    char* errorBuffer;
    long httpCode = 0;  // status line of the answer (0 for none or non-HTTP)

protected:
    // Creates and configures the transfer handle; sets status 1 on failure.
    bool prepare();
    // Runs the transfer, destroys the handle and sets status.
    void perform();
    // Leaves a message of ours where libcurl's would go.
    void setErrorText(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// libcurl write callback: forwards size * count bytes to the task.
extern "C" size_t g_write_data(char* data, size_t size, size_t count, void* task);
