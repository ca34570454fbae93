#pragma once
// Little-endian pieces of binary animation files, as the binary reader
// reads them back.

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin {

void putInt(std::vector<uint8_t>& out, int32_t v);
void putFloat(std::vector<uint8_t>& out, float v);

// The string dictionary: its count, then each string ended by a NUL byte.
void putStrings(std::vector<uint8_t>& out, const std::vector<std::string>& strings);

}  // namespace tavrin
