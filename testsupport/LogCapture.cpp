/*
 * Registers a sink that appends each engine line to a list, which the two queries search.
 */
#include "testsupport/LogCapture.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace corvel_test {

LogCapture::LogCapture() {
    // The sink keeps this object's address, so the destructor must remove it before the object is
    // gone.
    engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() { engine::setLogSink(nullptr); }

bool LogCapture::contains(const std::string& text) const {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::hasLine(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace corvel_test
