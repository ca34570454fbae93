/*
 * Decodes Base64 in one pass, collecting 6-bit values into bytes and stepping over whatever is not
 * in the alphabet. The count of alphabet characters modulo 4 decides which bits of which byte a
 * value fills, so skipped characters never shift the grouping.
 */
#include "host/loading/TolerantBase64.h"

#include <cstdlib>

namespace {
int reverse(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

unsigned char* php_base64_decode_ex(const unsigned char* str, size_t length, size_t* retLength) {
    if (retLength) *retLength = 0;
    if (!str) return nullptr;
    // Three bytes per full group, plus room for up to two bytes of a partial group, a leftover
    // byte and the NUL.
    unsigned char* result = static_cast<unsigned char*>(std::malloc(length / 4 * 3 + 4));
    if (!result) return nullptr;
    size_t i = 0;  // alphabet characters read so far
    size_t j = 0;  // bytes written
    result[0] = 0;
    bool lastWasPad = false;
    for (size_t pos = 0; pos < length && str[pos] != '\0'; ++pos) {
        const unsigned char ch = str[pos];
        if (ch == '=') {
            // Peek only inside the input: the next character ends the group
            // rule when it is another "=".
            const bool nextIsPad = pos + 1 < length && str[pos + 1] == '=';
            // In a run of "=" just the last one is tested, so "Y==" fails at its second "=".
            if (!nextIsPad && i % 4 == 1) {
                std::free(result);
                return nullptr;
            }
            lastWasPad = true;
            continue;
        }
        lastWasPad = false;
        const int v = reverse(ch);
        if (v < 0) continue;
        // For "YWJj" the values are 24, 22, 9 and 35: 24<<2 | 22>>4 is 97, 6<<4 | 9>>2 is 98, and
        // 1<<6 | 35 is 99, giving "abc".
        switch (i % 4) {
            case 0: result[j] = static_cast<unsigned char>(v << 2); break;
            case 1:
                result[j++] |= static_cast<unsigned char>(v >> 4);
                result[j] = static_cast<unsigned char>((v & 0x0f) << 4);
                break;
            case 2:
                result[j++] |= static_cast<unsigned char>(v >> 2);
                result[j] = static_cast<unsigned char>((v & 0x03) << 6);
                break;
            case 3: result[j++] |= static_cast<unsigned char>(v); break;
        }
        ++i;
    }
    if (lastWasPad && i % 4 == 1) {
        std::free(result);
        return nullptr;
    }
    // Overwrites the leftover bits of an unfinished group, so a lone "Y" decodes to zero bytes.
    result[j] = '\0';
    if (retLength) *retLength = j;
    return result;
}
