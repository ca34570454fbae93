#pragma once
// JSON animation files to binary ones. Each element gets exactly the
// members the JSON reader reads for its kind, as the binary attributes of
// those names, so the binary file loads into the same model as the JSON
// one (under the same settings). Member names go through the current
// small-key map, as when reading.

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin {

struct ConversionResult {
    bool ok = false;
    std::vector<uint8_t> bytes;
    int symbols = 0;
    // Why it failed: the JSON error with its line, or what is malformed.
    std::string error;
};

ConversionResult convertJsonAnimationToBinary(const char* text, size_t size);

}  // namespace tavrin
