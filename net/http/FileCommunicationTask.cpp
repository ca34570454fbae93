/*
 * Downloads a URL to a temporary file and renames it over the target once the checks pass. The
 * checks run in order and each looks at status first, so the earliest failure keeps its code and
 * message. A failure after the file was opened ends with the temporary file being removed.
 */
#include "net/http/FileCommunicationTask.h"

#include <curl/curl.h>

#include <cstdlib>
#include <string>

FileCommunicationTask::FileCommunicationTask(const char* localPath_, const char* url_)
    : CommunicationTask(url_), localPath(allocBuffer(localPath_)) {
    workerId = 1;
}

FileCommunicationTask::~FileCommunicationTask() {
    if (file) std::fclose(file);
    delete[] localPath;
}

size_t FileCommunicationTask::write_data(const char* data, size_t length) {
    // A short count makes libcurl abort the transfer.
    return std::fwrite(data, 1, length, file);
}

int FileCommunicationTask::begin() {
    if (!prepare()) return status;

    std::string temporary = std::string(localPath ? localPath : "") + "." + std::to_string(lrand48());
    file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        curl_easy_cleanup(curl);
        curl = nullptr;
        status = kStatusNotStarted;
        std::printf("ERROR: can not open file for write, [%s]", temporary.c_str());
        std::fflush(stdout);
        return status;
    }

    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    perform();

    // Closing flushes buffered bytes, so a write error may first show here; it becomes 3023.
    bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (status == 0 && !closed) {
        status = kStatusTransferBase + CURLE_WRITE_ERROR;
        setErrorText("can not write [%s]", temporary.c_str());
    }
    // A redirect or error page is not the file that was asked for (HTTP
    // only: other schemes report code 0).
    if (status == 0 && httpCode != 0 && (httpCode < 200 || httpCode > 299)) {
        // A 404 gives 3022, since this libcurl code is 22.
        status = kStatusTransferBase + CURLE_HTTP_RETURNED_ERROR;
        setErrorText("The requested URL returned error: %ld", httpCode);
    }
    // The file must be closed by now, so that the rename publishes complete contents.
    if (status == 0 && std::rename(temporary.c_str(), localPath) != 0) {
        status = kStatusDecodeFailed;
        setErrorText("can not rename [%s] to [%s]", temporary.c_str(), localPath);
    }
    if (status != 0) std::remove(temporary.c_str());
    return status;
}
