#pragma once
// The script's update request, a JSON object, for example
//   {"url": "http://cdn.example.com/res/patch-12.7z",
//    "filePath": "/sdcard/game/patch-12.7z",
//    "dirPath": "/sdcard/game/res",
//    "intervalTime": 200,
//    "fileSize": 5242880, "threadCount": 8, "segmentSize": 65536,
//    "dispatcherRetryTimes": 3, "downloaderRetryTimes": 20}
// url, filePath, dirPath (strings) and intervalTime (integer, ms between
// download reports; below 10 counts as 10) are required; the other
// members are optional integers (0 = not given): threadCount 1-64,
// segmentSize >= 1, the retry counts and fileSize >= 0.

#include <string>

namespace update {

struct UpdateRequest {
    std::string url, filePath, dirPath;
    int intervalTime = 0;
    // -1: not in the request.
    int fileSize = -1, threadCount = -1, segmentSize = -1, dispatcherRetryTimes = -1, downloaderRetryTimes = -1;
};

// 0 when the text is a valid request; otherwise 104 (not a JSON object) or
// 105 (a member missing, of another type or out of range).
int parseUpdateRequest(const std::string& jsonText, UpdateRequest* out);

}  // namespace update
