/*
 * Formats in two passes: the first measures the text, the second writes it.
 */
#include "engine/base/StringFormat.h"

#include <cstdio>
#include <vector>

namespace engine {

std::string formatTextV(const char* format, va_list args) {
    va_list copy;
    // Measuring consumes its list, so it works on a copy and `args` stays usable for the writing
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A formatting error (negative) or empty result returns an empty string.
    if (n > 0) {
        // Room for the terminator: "abc" gives n = 3, buffer 4.
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(n));
    }
    return text;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    return text;
}

}  // namespace engine
