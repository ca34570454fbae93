/*
 * Splits text by skipping delimiters, then cutting up to the next one.
 */
#include "platform/sdk/StrSplit.h"

namespace tavrin {

// With delimiters ",", "a,,b," gives "a" and "b"; out keeps its earlier contents.
void strSplit(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        size_t end = text.find_first_of(delimiters, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = text.find_first_not_of(delimiters, end);
    }
}

}  // namespace tavrin
