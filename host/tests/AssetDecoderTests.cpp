/*
 * Checks asset decoding at two levels. ContainerCases passes the decrypt and decompress switches
 * and a key directly to decodeAssetBytes, while the second test lets decodeAsset take them from
 * the settings store. Inputs are made with the production encoders and then cut or altered to
 * reach the failure paths.
 */
#include "host/loading/AssetDecoder.h"
#include "LoadingTestSupport.h"

#include "engine/files/FileUtils.h"

using loading_test::compress;
using loading_test::encrypt;

namespace {

const unsigned char kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

const unsigned char kOtherKey[32] = {9};

// Keeps "refused" apart from "decoded to nothing", as both have empty bytes.
struct Result {
    bool present;
    std::string bytes;
};

// Also checks, for each successful decode, the NUL that must follow the last byte, because callers
// use the data as a C string.
Result decode(const std::string& in, bool decrypt, bool decompress) {
    corvel::DecodedAsset d = corvel::decodeAssetBytes(reinterpret_cast<const uint8_t*>(in.data()), in.size(),
                                                      decrypt, decompress, kKey);
    if (!d.data) return {false, ""};
    EXPECT_EQ(d.data.get()[d.length], 0) << "not NUL-terminated";
    return {true, std::string(reinterpret_cast<char*>(d.data.get()), d.length)};
}

// Rewrites the last four bytes, which hold the uncompressed length with the low byte first: 10
// becomes 0A 00 00 00.
std::string withStoredLength(std::string container, uint32_t n) {
    for (int i = 0; i < 4; ++i) container[container.size() - 4 + i] = static_cast<char>(n >> (8 * i));
    return container;
}

// The first half of the zlib stream, with the original trailer.
std::string cutOff(const std::string& container) {
    // For a container of 104 bytes the stream is 100, so the first 50 bytes and the 4-byte trailer
    // remain.
    const size_t stream = container.size() - 4;
    return container.substr(0, stream / 2) + container.substr(stream);
}

}  // namespace

TEST(AssetDecoder, ContainerCases) {
    const std::string text = "local x = 1\nreturn x\n";
    const std::string fifteen = "fifteen bytes!!";
    ASSERT_EQ(fifteen.size(), 15u);
    const std::string big(100000, 'q');
    std::string noisy;
    // A fixed generator gives the same letters on each run, starting "aq". Their lack of pattern
    // keeps the compressed stream long, so half of it still inflates to a useful prefix.
    for (uint32_t i = 0, x = 1; i < 20000; ++i, x = x * 1103515245u + 12345u) noisy += static_cast<char>('a' + (x >> 16) % 26);
    const std::string encrypted15 = encrypt(fifteen, kKey);
    // A 16-byte IV plus one block: 15 bytes of text and one of padding.
    ASSERT_EQ(encrypted15.size(), 32u);

    const struct {
        const char* name;
        std::string in;
        bool decrypt, decompress;
        bool present;
        std::string out;
    } cases[] = {
        {"plain copy", text, false, false, true, text},
        {"plain copy keeps NULs", std::string("a\0b", 3), false, false, true, std::string("a\0b", 3)},
        {"15-byte plaintext", encrypted15, true, false, true, fifteen},
        {"IV only (16 bytes) is refused", encrypted15.substr(0, 16), true, false, false, ""},
        {"misaligned is refused", encrypted15.substr(0, 31), true, false, false, ""},
        {"compressed", compress(text), false, true, true, text},
        {"encrypted and compressed", encrypt(compress(big), kKey), true, true, true, big},
        {"stored length too small truncates", withStoredLength(compress(big), 10), false, true, true,
         big.substr(0, 10)},
        {"stored length zero", withStoredLength(compress(text), 0), false, true, true, ""},
        {"hostile stored length", withStoredLength(compress(text), 0xFFFFFFFFu), false, true, false, ""},
        {"compress over a refused decryption", encrypted15.substr(0, 16), true, true, false, ""},
        {"empty input, compressed", "", false, true, false, ""},
    };
    for (const auto& c : cases) {
        Result r = decode(c.in, c.decrypt, c.decompress);
        EXPECT_EQ(r.present, c.present) << c.name;
        EXPECT_EQ(r.bytes, c.out) << c.name;
    }

    // A cut-off stream gives what inflated before the cut.
    Result cut = decode(cutOff(compress(noisy)), false, true);
    ASSERT_TRUE(cut.present);
    // Both checks are needed: the output must be shorter than the input and must match its
    // beginning.
    EXPECT_LT(cut.bytes.size(), noisy.size());
    EXPECT_EQ(cut.bytes, noisy.substr(0, cut.bytes.size()));
    // Another key's container is refused or decodes to garbage; it never
    // gives the plaintext.
    EXPECT_NE(decode(encrypt(text, kOtherKey), true, false).bytes, text);
}

TEST(AssetDecoder, SwitchesComeFromTheSettingsStoreAndMustBeExactlyOne) {
    AppInformation* app = AppInformation::getInstance();
    const std::string text = "print('hi')";
    const std::string key = loading_test::assetKey();
    // Compressed first and encrypted second, so decoding has to decrypt before it inflates.
    const std::string both = encrypt(compress(text), reinterpret_cast<const unsigned char*>(key.data()));
    const std::vector<uint8_t> bytes(both.begin(), both.end());
    const struct {
        const char* encrypt;
        const char* compress;
        bool decodes;
    } cases[] = {{"1", "1", true}, {"true", "1", false}, {"1", " 1", false}, {"0", "0", false}};
    for (const auto& c : cases) {
        app->setValue("enable_asset_encrypt", c.encrypt);
        app->setValue("enable_asset_compress", c.compress);
        corvel::DecodedAsset d = corvel::decodeAsset(bytes);
        const bool decoded = d.data && std::string(reinterpret_cast<char*>(d.data.get()), d.length) == text;
        EXPECT_EQ(decoded, c.decodes) << c.encrypt << "/" << c.compress;
    }
    // The settings store is shared by the whole process, so the switches are turned off again for
    // later tests.
    app->setValue("enable_asset_encrypt", "0");
    app->setValue("enable_asset_compress", "0");
}
