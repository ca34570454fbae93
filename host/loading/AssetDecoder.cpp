/*
 * Undoes the packing of an asset in a fixed order, decryption first and inflation second, with
 * each stage feeding the next through one malloc block. decodeAsset reads the switches and key
 * from the settings and passes them to decodeAssetBytes. A stage that refuses its input leaves
 * null and 0, which ends as an empty result.
 */
#include "host/loading/AssetDecoder.h"

#include "host/crypto/AssetCrypto.h"
#include "settings/AppInformation.h"

#include <cstring>

namespace corvel {

DecodedAsset decodeAssetBytes(const uint8_t* bytes, size_t count, bool decrypt, bool decompress,
                              const unsigned char* key32) {
    DecodedAsset result;
    result.compressRequested = decompress;
    unsigned char* block = nullptr;
    size_t length = 0;
    if (decrypt) {
        // A refused container decodes to nothing.
        if (!AESDecrypt(bytes, count, key32, key32 ? kAesKeyLength : 0, &block, &length)) {
            block = nullptr;
            length = 0;
        }
    } else {
        // One spare byte for the terminator, which also keeps the request non-zero for an empty
        // file.
        block = static_cast<unsigned char*>(std::malloc(count + 1));
        if (block) {
            if (count) std::memcpy(block, bytes, count);
            block[count] = 0;
            length = count;
        }
    }
    if (decompress) {
        unsigned char* inflated = nullptr;
        size_t inflatedLength = 0;
        // After a failed decryption block is null, which zip_uncompress refuses, so the failure
        // carries through.
        if (!zip_uncompress(block, length, &inflated, &inflatedLength)) {
            inflated = nullptr;
            inflatedLength = 0;
        }
        // Either branch above allocates with malloc, so free matches both, and it accepts null.
        std::free(block);
        block = inflated;
        length = inflatedLength;
    }
    result.data.reset(block);
    result.length = block ? length : 0;
    return result;
}

DecodedAsset decodeAsset(const std::vector<uint8_t>& fileBytes) {
    AppInformation* app = AppInformation::getInstance();
    const bool decrypt = app->getValue("enable_asset_encrypt") == "1";
    const bool decompress = app->getValue("enable_asset_compress") == "1";
    unsigned char key[32] = {0};
    if (decrypt) app->generate_key(key);
    DecodedAsset decoded = decodeAssetBytes(fileBytes.data(), fileBytes.size(), decrypt, decompress, key);
    std::memset(key, 0, sizeof key);
    return decoded;
}

}  // namespace corvel
