#pragma once
// POSTs a JSON text (encrypted under the request key when the settings ask
// for it) and keeps the answer, decrypted and inflated as the server's
// response headers announce.

#include <string>

#include "net/http/CommunicationTask.h"
#include "net/http/TaskSecurity.h"

class JsonCommunicationTask : public CommunicationTask {
public:
    // Largest answer kept, received or inflated; a bigger one fails the task.
    static constexpr int kMaxResponseBytes = 256 * 1024 * 1024;

    JsonCommunicationTask(const char* json, const char* url);
    ~JsonCommunicationTask() override;

    int begin() override;
    size_t write_data(const char* data, size_t length) override;
    // One response header line (not NUL-terminated).
    void write_header(const char* line, size_t length);

    char* body;
    char* response = nullptr;  // always NUL-terminated after responseSize bytes
    int responseSize = 0;
    int responseLength = 0;  // announced inflated length; 0: not compressed
    bool responseEncrypted = false;

private:
    bool decodeResponse();
    bool reserve(size_t needed);

    size_t responseCapacity = 0;
    // Taken on the creating thread so the worker never reads the settings.
    bool zipSupport;
    bool encSupport;
    bool epush;
    std::string agent;
    TaskSecurity::KeyIndices responseKeyIndices;
};
