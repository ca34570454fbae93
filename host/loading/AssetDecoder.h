#pragma once
// Turns a loaded asset file back into its content: AES container
// decryption when "enable_asset_encrypt" is "1", then inflation of the
// compressed container when "enable_asset_compress" is "1". The switches
// are read afresh for every file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace corvel {

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using CBlock = std::unique_ptr<unsigned char, FreeDeleter>;

struct DecodedAsset {
    CBlock data;        // NUL-terminated when not null
    size_t length = 0;  // bytes before the terminator
    bool compressRequested = false;
};

// Decodes with explicit switches and key (32 bytes; may be null when
// decryption is off).
DecodedAsset decodeAssetBytes(const uint8_t* bytes, size_t count, bool decrypt, bool decompress,
                              const unsigned char* key32);

// Decodes with the settings store's switches and asset key.
DecodedAsset decodeAsset(const std::vector<uint8_t>& fileBytes);

}  // namespace corvel
