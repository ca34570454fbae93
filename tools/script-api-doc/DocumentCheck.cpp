/*
 * Describes the first difference between two texts. differenceHint turns the position of the first
 * unequal character into a line index, lineAt fetches that line from each text, and shown shortens
 * it or says that it is absent.
 */
#include "tools/script-api-doc/DocumentCheck.h"

#include <algorithm>

namespace scriptapidoc {

namespace {

const size_t kShownLength = 100;

// Line `index` (from 0) of `text`, and whether it exists.
bool lineAt(const std::string& text, size_t index, std::string& line) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    if (start >= text.size()) return false;
    line = text.substr(start, text.find('\n', start) - start);
    return true;
}

std::string shown(bool exists, const std::string& line) {
    if (!exists) return "(no such line: the text ends before)";
    if (line.size() <= kShownLength) return line;
    return line.substr(0, kShownLength) + "...";
}

}  // namespace

std::string differenceHint(const std::string& committed, const std::string& generated) {
    if (committed == generated) return "";
    // With both ends given, the comparison stops at the end of the shorter text.
    const auto mismatch = std::mismatch(committed.begin(), committed.end(), generated.begin(), generated.end());
    // Everything before the mismatch is the same in both texts, so one newline count serves as the
    // line index for both.
    const size_t line = static_cast<size_t>(std::count(committed.begin(), mismatch.first, '\n'));
    std::string a, b;
    const bool hasA = lineAt(committed, line, a);
    const bool hasB = lineAt(generated, line, b);
    if (hasA && hasB && a == b) {
        // Only the end differs (a missing or extra final newline).
        return "the texts differ at their end (line " + std::to_string(line + 1) + ")";
    }
    return "line " + std::to_string(line + 1) + " differs\n" + "  committed: " + shown(hasA, a) + "\n" +
           "  generated: " + shown(hasB, b);
}

}  // namespace scriptapidoc
