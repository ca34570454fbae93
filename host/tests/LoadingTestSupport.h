#pragma once
// Helpers of the loading tests: containers built with the production
// encoders, a temporary script tree, and capture of engine output.

#include "host/crypto/AssetCrypto.h"
#include "settings/AppInformation.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace loading_test {

inline std::string encrypt(const std::string& plain, const unsigned char* key32) {
    unsigned char* out = nullptr;
    size_t len = 0;
    EXPECT_TRUE(AESEncrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), key32, 32, &out, &len));
    std::string s(reinterpret_cast<char*>(out), len);
    delete[] out;
    return s;
}

inline std::string compress(const std::string& plain) {
    unsigned char* out = nullptr;
    size_t len = 0;
    EXPECT_TRUE(zip_compress(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), &out, &len));
    std::string s(reinterpret_cast<char*>(out), len);
    std::free(out);
    return s;
}

inline std::string assetKey() {
    unsigned char key[32];
    AppInformation::getInstance()->generate_key(key);
    return std::string(reinterpret_cast<char*>(key), 32);
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string makeTempDir(const char* tag) {
    std::string templ = std::string("/tmp/corvel-") + tag + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    char* dir = ::mkdtemp(buf.data());
    EXPECT_NE(dir, nullptr);
    return std::string(dir ? dir : "/tmp") + "/";
}

struct EngineCapture {
    EngineCapture() {
        engine::setLogSink([this](const std::string& l) { logLines.push_back(l); });
        engine::setMessageBoxHandler([this](const std::string& text, const std::string& title) {
            boxes.emplace_back(title, text);
        });
    }
    ~EngineCapture() {
        engine::setLogSink(nullptr);
        engine::setMessageBoxHandler(nullptr);
    }
    std::vector<std::string> logLines;
    std::vector<std::pair<std::string, std::string>> boxes;
};

}  // namespace loading_test
