/*
 * Converts between UTF-8 and code points, and counts and cuts text by code point rather than by
 * byte. A character built from several code points therefore counts as several.
 */
#include "engine/text/TextAlignment.h"

namespace engine {

std::vector<uint32_t> utf8ToCodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        uint8_t c = (uint8_t)s[i];
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. For E2 82 AC the mask 0x0F leaves 2, and the two
        // continuation bytes make it 0x20AC.
        uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            uint8_t cc = (uint8_t)s[i + k];
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string codePointsToUtf8(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t cp : cps) {
        if (cp < 0x80) {
            out += (char)cp;
        } else if (cp < 0x800) {
            out += (char)(0xC0 | (cp >> 6));
            out += (char)(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += (char)(0xE0 | (cp >> 12));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        } else {
            out += (char)(0xF0 | (cp >> 18));
            out += (char)(0x80 | ((cp >> 12) & 0x3F));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

size_t utf8Length(const std::string& s) { return utf8ToCodePoints(s).size(); }

std::string utf8DropLast(const std::string& s) {
    if (s.empty()) return s;
    size_t i = s.size() - 1;
    // Step back over continuation bytes (at most three of them).
    for (int k = 0; k < 3 && i > 0 && ((uint8_t)s[i] >> 6) == 2; ++k) --i;
    // For "a" followed by a three-byte character, i goes from 3 back to 1 and "a" remains.
    return s.substr(0, i);
}

std::string utf8Prefix(const std::string& s, size_t count) {
    std::vector<uint32_t> cps = utf8ToCodePoints(s);
    // Text that is short enough is returned byte for byte; cut text is re-encoded, with malformed
    // bytes as U+FFFD.
    if (cps.size() <= count) return s;
    cps.resize(count);
    return codePointsToUtf8(cps);
}

}  // namespace engine
