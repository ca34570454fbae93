/*
 * Appends values to a byte vector, least significant byte first whatever the host's order, because
 * putInt shifts instead of copying memory: 0x0102 becomes 02 01 00 00. putFloat sends the float's
 * raw bits the same way.
 */
#include "movieclip/convert/ByteWriter.h"

#include <cstring>

namespace tavrin {

void putInt(std::vector<uint8_t>& out, int32_t v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}

void putFloat(std::vector<uint8_t>& out, float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    putInt(out, i);
}

void putStrings(std::vector<uint8_t>& out, const std::vector<std::string>& strings) {
    putInt(out, int(strings.size()));
    for (const std::string& s : strings) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
}

}  // namespace tavrin
