/*
 * Turns raw header lines into the status, byte range and length of one HTTP answer. Each status
 * line resets the whole object, so lines must arrive in order and only the latest answer's values
 * remain. Range fields are stored together after the complete line has been checked, so a
 * malformed range leaves them untouched.
 */
#include "net/download/HttpAnswer.h"

#include <cctype>
#include <string>

namespace download {

namespace {

// Leading decimal digits of s from `at`; -1 when there are none or the
// value would not fit 62 bits.
int64_t parseNumber(const std::string& s, size_t& at) {
    size_t start = at;
    int64_t v = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
        // Checked before multiplying: v is at most 2^58 here, so v * 10 + 9 is about 2.9e18 and
        // fits int64_t.
        if (v > (int64_t(1) << 58)) return -1;
        v = v * 10 + (s[at] - '0');
        ++at;
    }
    // On success at stands on the first character after the digits, where callers check the
    // separator.
    return at == start ? -1 : v;
}

// Only s is folded to lower case, so prefix must already be lower case.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

size_t skipSpaces(const std::string& s, size_t at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    return at;
}

}  // namespace

bool HttpAnswer::addLine(const char* data, size_t length) {
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        *this = HttpAnswer();
        size_t at = line.find(' ');
        if (at != std::string::npos) {
            at = skipSpaces(line, at);
            int64_t code = parseNumber(line, at);
            status = code >= 100 && code <= 999 ? static_cast<int>(code) : 0;
        }
        return false;
    }
    if (line.empty()) {
        ended = true;
        return status != 0 && !isRedirect();
    }
    if (startsWithNoCase(line, "content-range:")) {
        size_t at = skipSpaces(line, 14);
        if (line.compare(at, 5, "bytes") != 0) return false;
        at = skipSpaces(line, at + 5);
        if (at < line.size() && line[at] == '*') {
            ++at;
            if (at < line.size() && line[at] == '/') {
                ++at;
                rangeTotal = parseNumber(line, at);
                unsatisfied = rangeTotal >= 0;
            }
            return false;
        }
        int64_t b = parseNumber(line, at);
        if (b < 0 || at >= line.size() || line[at] != '-') return false;
        ++at;
        int64_t e = parseNumber(line, at);
        // A failed parse gives -1, which is below b and so is rejected here too.
        if (e < b || at >= line.size() || line[at] != '/') return false;
        ++at;
        int64_t t = parseNumber(line, at);
        // "bytes 0-1/2" passes, since offset 1 is the last byte of 2; "bytes 0-1/1" does not.
        if (t <= e) return false;  // "*" or a total that cannot hold the range
        rangeBegin = b;
        rangeEnd = e;
        rangeTotal = t;
        hasRange = true;
    } else if (startsWithNoCase(line, "content-length:")) {
        size_t at = skipSpaces(line, 15);
        contentLength = parseNumber(line, at);
    }
    return false;
}

}  // namespace download
