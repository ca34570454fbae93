/*
 * Checks PlatformTool's AES and Base64 helpers and its file digests. The cipher cases encrypt a
 * text, look at the decoded container and then decrypt it through both the string and the raw
 * buffer form; keys of the wrong length and malformed input must come back as empty strings. The
 * digest case writes a compressed file and changes AppInformation, a single shared object, so it
 * switches compression off again at the end.
 */
#include "host/PlatformTool.h"
#include "LoadingTestSupport.h"

#include "engine/files/FileUtils.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageBoxCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"

#include <filesystem>

namespace {
const std::string kKey(32, 'K');
}

TEST(PlatformToolCrypto, EncryptBase64RoundTripAndLayout) {
    const std::string text = std::string(100, 'x') + "{\"m\":\"System.bootPointLog\"}";
    const std::string wire = PlatformTool::aes_encrypt_base64_encode(text, kKey);
    // Base64 of IV + padded ciphertext, libb64 layout.
    const std::string container = PlatformTool::base64_decode(wire);
    // Padding adds 1 to 16 bytes, so a full extra block appears when the text already fills its
    // blocks. Here the text has 127 bytes: 127 / 16 + 1 is 8 blocks, 128 bytes, and the 16-byte IV
    // in front makes 144.
    EXPECT_EQ(container.size(), 16 + 16 * (text.size() / 16 + 1));
    EXPECT_EQ(wire.back(), '\n');
    EXPECT_EQ(wire.find('\n'), 72u);
    // Equal plaintexts give equal containers (MD5 IV).
    EXPECT_EQ(wire, PlatformTool::aes_encrypt_base64_encode(text, kKey));
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt(wire, kKey), text);

    unsigned char* out = nullptr;
    size_t len = 0;
    ASSERT_TRUE(PlatformTool::base64_decode_aes_decrypt(wire.data(), wire.size(),
                                                        reinterpret_cast<const unsigned char*>(kKey.data()), 32,
                                                        &out, &len));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), text);
    // The extra zero byte lies past len, so the buffer also reads as a C string; the caller owns
    // it and releases it with free.
    EXPECT_EQ(out[len], 0);
    std::free(out);
}

TEST(PlatformToolCrypto, RefusalsGiveEmptyResults) {
    const std::string wire = PlatformTool::aes_encrypt_base64_encode("hello", kKey);
    EXPECT_EQ(PlatformTool::aes_encrypt_base64_encode("hello", "short key"), "");
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt(wire, "short key"), "");
    // Another key is refused or gives garbage, never the plaintext.
    EXPECT_NE(PlatformTool::base64_decode_aes_decrypt(wire, std::string(32, 'Z')), "hello");
    // The tolerant decoder's "=" rule fails the whole decode.
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt("Q=" + wire, kKey), "");
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt("", kKey), "");
    // Junk between characters is skipped.
    std::string noisy;
    for (char c : wire) noisy += std::string(1, c) + "\r";
    EXPECT_EQ(PlatformTool::base64_decode_aes_decrypt(noisy, kKey), "hello");
}

TEST(PlatformToolCrypto, FileDigestsOverTheMapping) {
    corvel_test::LogCapture log;
    corvel_test::MessageBoxCapture boxes;
    const std::string dir = corvel_test::makeTempDir("md5");
    AppInformation* app = AppInformation::getInstance();
    app->search_file_from_reslib = false;
    app->android_dev_res_path_prefix = dir;
    const std::string plain = "hello";
    // The explicit length 5 keeps the leading NUL of the literal. After decompression md5file is
    // expected to hash only what precedes that NUL, while md5filecoded covers the stored bytes
    // unchanged.
    const std::string stored = loading_test::compress(plain + std::string("\0tail", 5));
    corvel_test::writeFile(dir + "asset/a.bin", stored);
    app->setValue("enable_asset_compress", "1");
    EXPECT_EQ(PlatformTool::md5file("asset/a.bin"), PlatformTool::md5sum(plain));
    EXPECT_EQ(PlatformTool::md5filecoded("asset/a.bin"), PlatformTool::md5sum(stored));
    EXPECT_EQ(PlatformTool::md5file("asset/none.bin"), "");
    EXPECT_EQ(PlatformTool::md5filecoded("asset/none.bin"), "");
    app->setValue("enable_asset_compress", "0");
    std::filesystem::remove_all(dir);
}
