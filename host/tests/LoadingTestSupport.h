/*
 * Builds encrypted and compressed containers as std::string values for the loading tests. Each
 * helper expects the production call to succeed, copies its buffer and releases it.
 */
#pragma once
// Helpers of the loading tests: containers built with the production
// encoders and the build's asset key.

#include "host/crypto/AssetCrypto.h"
#include "settings/AppInformation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace loading_test {

// key32 must point to 32 bytes. The buffer comes from new[], hence delete[].
inline std::string encrypt(const std::string& plain, const unsigned char* key32) {
    unsigned char* out = nullptr;
    size_t len = 0;
    EXPECT_TRUE(AESEncrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), key32, 32, &out, &len));
    std::string s(reinterpret_cast<char*>(out), len);
    delete[] out;
    return s;
}

// Unlike the encrypted buffer, this one comes from the C allocator.
inline std::string compress(const std::string& plain) {
    unsigned char* out = nullptr;
    size_t len = 0;
    EXPECT_TRUE(zip_compress(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), &out, &len));
    std::string s(reinterpret_cast<char*>(out), len);
    std::free(out);
    return s;
}

// Returns the 32 key bytes with an explicit length, as they may contain NULs.
inline std::string assetKey() {
    unsigned char key[32];
    AppInformation::getInstance()->generate_key(key);
    return std::string(reinterpret_cast<char*>(key), 32);
}

}  // namespace loading_test
