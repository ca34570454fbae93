/*
 * Gathers name/value pairs in a sorted map and sends them as one multipart form on the task's curl
 * handle.
 */
#include "net/http/PostCommunicationTask.h"

#include <curl/curl.h>

PostCommunicationTask::PostCommunicationTask(const char* url_) : CommunicationTask(url_) { workerId = 2; }

void PostCommunicationTask::addField(const char* name, const char* value) {
    // A null name or value is stored as an empty string.
    fields[name ? name : ""] = value ? value : "";
}

int PostCommunicationTask::begin() {
    if (!prepare()) return status;
    curl_mime* form = curl_mime_init(curl);
    for (const auto& field : fields) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, field.first.c_str());
        curl_mime_data(part, field.second.c_str(), CURL_ZERO_TERMINATED);
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    perform();
    // The handle refers to the form during the transfer, so it is freed only afterwards.
    curl_mime_free(form);
    return status;
}
