// Where a committed document and the generated text part.

#include <gtest/gtest.h>

#include <string>

#include "tools/script-api-doc/DocumentCheck.h"

namespace {

using scriptapidoc::differenceHint;

// Covers equal texts, which give an empty hint, a changed line, and a committed text that ends
// early or is empty. In the fourth case the lines match and just the final newline differs, so the
// hint names the end instead of quoting a line.
TEST(DifferenceHint, NamesTheFirstDifferingLineOfEach) {
    const struct {
        const char* committed;
        const char* generated;
        const char* hint;
    } cases[] = {
        {"a\nb\n", "a\nb\n", ""},
        {"a\nold\nc\n", "a\nnew\nc\n", "line 2 differs\n  committed: old\n  generated: new"},
        {"a\n", "a\nadded\n", "line 2 differs\n  committed: (no such line: the text ends before)\n  generated: added"},
        {"a\nb", "a\nb\n", "the texts differ at their end (line 2)"},
        {"", "a\n", "line 1 differs\n  committed: (no such line: the text ends before)\n  generated: a"},
    };
    for (const auto& c : cases) EXPECT_EQ(differenceHint(c.committed, c.generated), c.hint) << c.committed;
}

TEST(DifferenceHint, ShortensLongLines) {
    // Each quoted line is cut to its first 100 characters plus "...".
    const std::string hint = differenceHint(std::string(300, 'x') + "\n", std::string(300, 'y') + "\n");
    EXPECT_EQ(hint, "line 1 differs\n  committed: " + std::string(100, 'x') +
                        "...\n  generated: " + std::string(100, 'y') + "...");
}

}  // namespace
