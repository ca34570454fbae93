/*
 * Checks both UTF conversions against fixed tables: well-formed texts must convert exactly in each
 * direction, and malformed ones must give the right number of replacement characters. Each table
 * row becomes its own named test.
 */
#include "platform/jni/Utf16.h"

#include <gtest/gtest.h>

#include "testsupport/TestNames.h"

using corvel::jni::utf16ToUtf8;
using corvel::jni::utf8ToUtf16;

namespace {

struct Utf8Case {
    const char* name;
    // A std::string rather than a pointer, so the "nul" row can hold a zero byte with an explicit
    // length of 3.
    std::string utf8;
    std::u16string utf16;
};

class WellFormed : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(WellFormed, RoundTripsBothWays) {
    const auto& c = GetParam();
    // Each direction is compared with the table, not with the other's output, so two errors that
    // cancel out would still show.
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
}

// The "limits" row takes the first and last code points of each encoded length, such as U+007F
// beside U+0080 and U+FFFF beside U+10000.
INSTANTIATE_TEST_SUITE_P(
    Texts, WellFormed,
    ::testing::Values(Utf8Case{"empty", "", u""}, Utf8Case{"ascii", "wifi", u"wifi"},
                      // NUL stays one unit (modified UTF-8 would make it C0 80).
                      Utf8Case{"nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      Utf8Case{"mixed", "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80",
                               u"h\u00e9llo \u4e16\u754c \U0001F600"},
                      Utf8Case{"limits", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                               u"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010FFFF"}),
    corvel_test::ByCaseName());

struct BadCase {
    const char* name;
    std::string utf8;
    std::u16string expected;
};

class IllFormedUtf8 : public ::testing::TestWithParam<BadCase> {};

TEST_P(IllFormedUtf8, BecomesReplacementCharacters) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().expected);
}

// The counts matter as much as the character: F0 9F 98 before "A" is one valid beginning and gives
// one U+FFFD, while F4 90 80 80 fails at its second byte and gives four.
INSTANTIATE_TEST_SUITE_P(
    Bytes, IllFormedUtf8,
    ::testing::Values(BadCase{"strayContinuation", "a\x80z", u"a\ufffdz"},
                      BadCase{"overlongSlash", "\xC0\xAF", u"\ufffd\ufffd"},
                      BadCase{"overlongThreeBytes", "\xE0\x80\x80", u"\ufffd\ufffd\ufffd"},
                      BadCase{"encodedSurrogate", "\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},
                      BadCase{"aboveUnicode", "\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
                      BadCase{"invalidLead", "\xFF", u"\ufffd"},
                      BadCase{"truncatedAtEnd", "ok\xE4\xB8", u"ok\ufffd"},
                      BadCase{"truncatedThenAscii", "\xF0\x9F\x98" "A", u"\ufffdA"}),
    corvel_test::ByCaseName());

TEST(Utf16ToUtf8, UnpairedSurrogatesBecomeReplacementCharacters) {
    // These arrays have no terminator, so the length is passed explicitly; a high surrogate in the
    // last place must not make the converter read past it.
    const char16_t loneHighAtEnd[] = {u'a', 0xD83D};
    const char16_t loneLow[] = {0xDE00, u'b'};
    const char16_t highThenLetter[] = {0xD83D, u'c'};
    EXPECT_EQ(utf16ToUtf8(loneHighAtEnd, 2), "a\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(loneLow, 2), "\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf16ToUtf8(highThenLetter, 2), "\xEF\xBF\xBD" "c");
}

}  // namespace
