#pragma once
// GETs a URL into a local file. The answer goes to a temporary file beside
// the target and replaces the target only after a complete, successful
// transfer, so a failed download never damages the file already there.

#include <cstdio>

#include "net/http/CommunicationTask.h"

class FileCommunicationTask : public CommunicationTask {
public:
    FileCommunicationTask(const char* localPath, const char* url);
    ~FileCommunicationTask() override;

    int begin() override;
    size_t write_data(const char* data, size_t length) override;

    char* localPath;
    FILE* file = nullptr;
};
