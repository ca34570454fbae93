#pragma once
// Collects the engine's log lines while a test runs instead of printing them.

#include <string>
#include <vector>

namespace corvel_test {

// Takes the engine log for its lifetime; afterwards lines go to standard
// error again (the engine keeps one sink, so captures do not nest).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether some line holds `text`.
    bool contains(const std::string& text) const;
    // Whether some line is exactly `line`.
    bool hasLine(const std::string& line) const;

    std::vector<std::string> lines;
};

}  // namespace corvel_test
