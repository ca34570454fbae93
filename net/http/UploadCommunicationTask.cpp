#include "net/http/UploadCommunicationTask.h"

#include <curl/curl.h>

UploadCommunicationTask::UploadCommunicationTask(const char* localPath_, const char* url_)
    : CommunicationTask(url_), localPath(allocBuffer(localPath_)) {
    workerId = 2;
}

UploadCommunicationTask::~UploadCommunicationTask() { delete[] localPath; }

int UploadCommunicationTask::begin() {
    if (!prepare()) return status;
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, "filename");
    // The part carries the file's own name; an unreadable file fails the
    // transfer with a read error.
    curl_mime_filedata(part, localPath ? localPath : "");
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    perform();
    curl_mime_free(form);
    return status;
}
