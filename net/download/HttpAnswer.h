#pragma once
// What the header lines of one HTTP answer say about its body: the status
// and the byte range it carries. Fed line by line from the transfer's
// header callback; a new status line (after a redirect) starts over.

#include <cstddef>
#include <cstdint>

namespace download {

struct HttpAnswer {
    int status = 0;
    bool hasRange = false;   // "Content-Range: bytes b-e/total"
    bool unsatisfied = false;  // "Content-Range: bytes */total"
    int64_t rangeBegin = -1, rangeEnd = -1, rangeTotal = -1;
    int64_t contentLength = -1;
    bool ended = false;  // the blank line after the headers

    // One header line (with or without its line end). True when it ends
    // the headers of an answer that is not a redirect being followed.
    bool addLine(const char* line, size_t length);
    bool isRedirect() const { return status >= 300 && status < 400 && status != 304; }
};

}  // namespace download
