#pragma once
// POSTs one local file as a multipart form (part "filename"); the answer is
// dropped.

#include "net/http/CommunicationTask.h"

class UploadCommunicationTask : public CommunicationTask {
public:
    UploadCommunicationTask(const char* localPath, const char* url);
    ~UploadCommunicationTask() override;

    int begin() override;

    char* localPath;
};
