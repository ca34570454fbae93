#pragma once
// Alignment of text inside a label's box, and UTF-8 helpers shared by the
// labels.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::vector<uint32_t> utf8ToCodePoints(const std::string& text);
std::string codePointsToUtf8(const std::vector<uint32_t>& codePoints);
// Number of characters of UTF-8 text.
size_t utf8Length(const std::string& text);
// The text without its last character.
std::string utf8DropLast(const std::string& text);
// The first `count` characters.
std::string utf8Prefix(const std::string& text, size_t count);

}  // namespace engine
