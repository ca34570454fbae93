#pragma once
// Shared helpers of the settings tests: a temporary directory, captured
// engine log lines and message boxes, and whole-file reads.

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace corvel_test {

inline std::string makeTempDir(const char* tag) {
    std::string templ = std::string("/tmp/corvel-") + tag + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    char* dir = ::mkdtemp(buf.data());
    EXPECT_NE(dir, nullptr);
    return std::string(dir ? dir : "/tmp") + "/";
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Captures engine log lines and message boxes for the lifetime of the object.
class EngineCapture {
public:
    EngineCapture() {
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { boxes.emplace_back(title, text); });
    }
    ~EngineCapture() {
        engine::setLogSink(nullptr);
        engine::setMessageBoxHandler(nullptr);
    }
    bool logged(const std::string& text) const {
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logLines;
    std::vector<std::pair<std::string, std::string>> boxes;  // title, text
};

}  // namespace corvel_test
