// The encrypted-body transforms must match the byte layout the game server
// and asset tools share: an MD5-derived IV, PKCS#7 padding, libb64 lines.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "net/http/TaskSecurity.h"

namespace {

// Each Key starts with the same request key, so a test can build a second one and alter its bytes
// to get a key that differs in a known place.
struct Key {
    unsigned char bytes[TaskSecurity::kKeyLength];
    Key() { TaskSecurity::requestKey(bytes); }
};

// The decoder hands back its buffer through out and the length through n. The length is used only
// when a buffer came back, so a refused text gives an empty string, and callers must look at ok to
// tell it from an empty plaintext.
std::string decrypt(const std::string& text, const Key& key, bool* ok) {
    unsigned char* out = nullptr;
    int n = -1;
    *ok = TaskSecurity::base64DecodeAesDecrypt(text.data(), text.size(), key.bytes, 32, &out, &n);
    std::string s = out ? std::string(reinterpret_cast<char*>(out), n) : "";
    if (out) {
        EXPECT_EQ(out[n], 0) << "NUL-terminated";
    }
    // This buffer is released with free, while the text from aesEncryptBase64Encode is released
    // with delete[]; the two must not be swapped.
    std::free(out);
    return s;
}

}  // namespace

TEST(TaskSecurity, ContainerLayoutAndRoundTrip) {
    Key key;
    // 15, 16 and 17 sit around a block boundary. A length of 16 gets a whole extra padding block:
    // 16 + 16 * 2 = 48 bytes, the same as for 17.
    for (size_t len : {0u, 1u, 15u, 16u, 17u, 53u, 54u, 1000u}) {
        SCOPED_TRACE(len);
        std::string plain(len, 'a');
        for (size_t i = 0; i < len; ++i) plain[i] = static_cast<char>('a' + i % 26);
        char* text = TaskSecurity::aesEncryptBase64Encode(reinterpret_cast<const unsigned char*>(plain.data()),
                                                          plain.size(), key.bytes, 32);
        ASSERT_NE(text, nullptr);
        std::string encoded = text;
        delete[] text;

        // libb64 layout: 72-character lines and one final line feed.
        size_t containerLen = 16 + 16 * (len / 16 + 1);
        // For 1000 characters the container has 16 + 16 * 63 = 1024 bytes, which makes 1368 base64
        // characters, 18 inner line feeds and the final one: 1387 in all.
        size_t chars = 4 * ((containerLen + 2) / 3);
        ASSERT_EQ(encoded.size(), chars + (chars - 1) / 72 + 1);
        // The step is 73 because each full line is followed by its own line feed.
        for (size_t at = 72; at < chars; at += 73) EXPECT_EQ(encoded[at], '\n');
        EXPECT_EQ(encoded.back(), '\n');

        // The IV is the MD5 of the plaintext: equal texts give equal bodies.
        unsigned char md5[16];
        unsigned int n = 0;
        EVP_Digest(plain.data(), plain.size(), md5, &n, EVP_md5(), nullptr);
        // 24 characters decode to whole bytes without padding and end before the first line feed
        // at 72. They hold the 16-byte IV and the first 2 bytes of ciphertext.
        std::string first = encoded.substr(0, 24);  // 18 bytes
        unsigned char head[18];
        ASSERT_EQ(EVP_DecodeBlock(head, reinterpret_cast<const unsigned char*>(first.data()), 24), 18);
        EXPECT_EQ(std::memcmp(head, md5, 16), 0);

        bool ok = false;
        EXPECT_EQ(decrypt(encoded, key, &ok), plain);
        EXPECT_TRUE(ok);
    }
}

TEST(TaskSecurity, TolerantDecodingAndRefusals) {
    Key key;
    const char* plain = "{\"code\":0}";
    char* text = TaskSecurity::aesEncryptBase64Encode(reinterpret_cast<const unsigned char*>(plain), std::strlen(plain),
                                                      key.bytes, 32);
    std::string good = text;
    delete[] text;
    std::string stripped;
    for (char c : good) {
        if (c != '\n') stripped += c;
    }
    bool ok = false;
    // Line feeds, spaces and other foreign characters are skipped.
    std::string noisy;
    for (char c : stripped) noisy += std::string(1, c) + "\r\n *";
    EXPECT_EQ(decrypt(noisy, key, &ok), plain);
    EXPECT_TRUE(ok);
    // Decoding stops at a NUL.
    EXPECT_EQ(decrypt(stripped + std::string("\0AAAA", 5), key, &ok), plain);
    EXPECT_TRUE(ok);

    // The plaintext has 10 bytes, so the container has 32 and its base64 44 characters. Cutting
    // the last group leaves 40 characters, or 30 bytes, which is no whole number of blocks.
    struct Case {
        std::string text;
        const char* why;
    } refused[] = {
        {"", "empty"},
        {"AAAAAAAAAAAAAAAAAAAAAA==", "16 bytes: IV only"},
        {stripped.substr(0, stripped.size() - 4), "not a multiple of 16"},
        {"QUJD", "3 bytes"},
        {stripped.substr(0, 4) + "Q=AAAA" + stripped.substr(4), "pad after one character of a group"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        decrypt(c.text, key, &ok);
        EXPECT_FALSE(ok);
    }
    Key other;
    other.bytes[0] ^= 0x5a;
    // A wrong key mostly breaks the padding, but by chance the padding can look valid and yield
    // garbage. Both outcomes are accepted; only getting the plaintext back fails.
    std::string wrong = decrypt(good, other, &ok);
    EXPECT_TRUE(!ok || wrong != plain) << "another key does not give the text back";
}

TEST(TaskSecurity, KeysAreStableAndDistinct) {
    unsigned char a[32], b[32], r[32];
    TaskSecurity::requestKey(a);
    TaskSecurity::requestKey(b);
    TaskSecurity::responseKey(r);
    EXPECT_EQ(std::memcmp(a, b, 32), 0);
    EXPECT_NE(std::memcmp(a, r, 32), 0);
    TaskSecurity::wipeKey(a);
    unsigned char zero[32] = {};
    EXPECT_EQ(std::memcmp(a, zero, 32), 0);
}
