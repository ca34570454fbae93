/*
 * Covers the two Base64 decoders and the MD5 helper. PlatformTool's encoders must agree on
 * libb64's line layout and its decoders must reverse it, while php_base64_decode_ex is held to its
 * own rules on padding, junk and length.
 */
#include "host/PlatformTool.h"
#include "host/loading/TolerantBase64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Starts len at a nonzero value so that a failure proves the function resets it. The "<fail>"
// marker separates failure from an empty result.
std::string tolerant(const std::string& in, bool* failed = nullptr) {
    size_t len = 123;
    unsigned char* out = php_base64_decode_ex(reinterpret_cast<const unsigned char*>(in.data()), in.size(), &len);
    if (failed) *failed = out == nullptr;
    if (!out) {
        EXPECT_EQ(len, 0u);
        return "<fail>";
    }
    EXPECT_EQ(out[len], 0);
    std::string s(reinterpret_cast<char*>(out), len);
    std::free(out);
    return s;
}

}  // namespace

// The expected texts pin the line feeds too: even empty input yields one.
TEST(Base64, LibB64Layout) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", "\n"},
        {"a", "YQ==\n"},
        {"ab", "YWI=\n"},
        {"abc", "YWJj\n"},
        // 54 input bytes fill exactly one line: its line feed, then the final one.
        {std::string(54, 'a'), repeat("YWFh", 18) + "\n\n"},
        {std::string(60, 'a'),
         "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFh\nYWFhYWFh\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlatformTool::base64_encode(c.in), c.out) << c.in.size();
        EXPECT_EQ(PlatformTool::base64_encode2(c.in), c.out) << c.in.size();
    }
}

TEST(Base64, ChunkedAndWholeEncodingsAgreeAndRoundTrip) {
    std::string data;
    // 131 is odd, so any 256 consecutive values of i produce every byte value once. With 5000
    // bytes base64_encode needs five chunks, and as 1024 is not a multiple of 3, groups of three
    // straddle the chunk borders.
    for (int i = 0; i < 5000; ++i) data += static_cast<char>((i * 131) & 0xff);
    const std::string a = PlatformTool::base64_encode(data);
    EXPECT_EQ(a, PlatformTool::base64_encode2(data));
    // Every line but the last holds 72 characters.
    size_t start = 0, lines = 0;
    while (true) {
        size_t nl = a.find('\n', start);
        ASSERT_NE(nl, std::string::npos);
        // The line feed that ends the text closes the last line, which may be shorter and is not
        // counted.
        if (nl + 1 == a.size()) break;
        EXPECT_EQ(nl - start, 72u);
        start = nl + 1;
        ++lines;
    }
    // 5000 bytes make 6668 characters: 92 full lines and 44 characters over. The formula gives
    // (6666 + 71) / 72 - 1 = 92.
    EXPECT_EQ(lines, (data.size() * 4 / 3 + 71) / 72 - 1);
    EXPECT_EQ(PlatformTool::base64_decode(a), data);
    EXPECT_EQ(PlatformTool::base64_decode2(a), data);
}

TEST(Base64, DecoderSkipsCharactersOutsideTheAlphabet) {
    EXPECT_EQ(PlatformTool::base64_decode("YW\nJj\r\n *"), "abc");
    EXPECT_EQ(PlatformTool::base64_decode2("YQ==\n"), "a");
    EXPECT_EQ(PlatformTool::base64_decode(""), "");
}

TEST(Base64, Md5) {
    EXPECT_EQ(PlatformTool::md5sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(PlatformTool::md5sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const unsigned char bytes[] = {'a', 0, 'b'};
    // Both forms must hash all three bytes and not stop at the NUL.
    EXPECT_EQ(PlatformTool::md5sum(bytes, 3), PlatformTool::md5sum(std::string("a\0b", 3)));
}

// The failing rows have exactly one character in the open group when the last "=" of a run
// arrives. "YW=Jj" passes because two are already there.
TEST(TolerantBase64, PhpNonStrictRules) {
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "YWJj", "abc"},
        {"padding", "YWI=", "ab"},
        {"double padding", "YQ==", "a"},
        {"line feeds and junk", "Y\nW\r\nJ*j", "abc"},
        {"padding mid text is skipped", "YW=Jj", "abc"},
        {"one char then lone =", "Y=", "<fail>"},
        {"one char of a later group then lone =", "YWJjZ=", "<fail>"},
        {"one char then ==", "Y==", "<fail>"},
        {"one char then == and more", "Y==WJj", "<fail>"},
        {"stops at NUL", std::string("YWJj\0YWJj", 9), "abc"},
        {"empty", "", ""},
        {"only junk", "!!!\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tolerant(c.in), c.out) << c.name;
}

TEST(TolerantBase64, LengthBoundsTheWalk) {
    // The length ends the input even without a NUL; the "=" look-ahead stays
    // inside it.
    const char text[] = {'Y', 'Q', '=', '='};
    size_t len = 0;
    // Length 3 hides the second "=", so the decoder sees "YQ=". Two characters have been read by
    // then, so the single "=" is skipped and "a" results.
    unsigned char* out = php_base64_decode_ex(reinterpret_cast<const unsigned char*>(text), 3, &len);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), "a");
    std::free(out);
    // A null input is refused before the length is used.
    EXPECT_EQ(php_base64_decode_ex(nullptr, 4, &len), nullptr);
}
