// Container operations of PlatformTool: AES + Base64 combinations used for
// HTTP bodies, and file digests over the resource mapping.
#include "host/PlatformTool.h"

#include "host/crypto/AssetCrypto.h"
#include "host/loading/AssetDecoder.h"
#include "host/loading/TolerantBase64.h"
#include "settings/AppInformation.h"

#include "engine/files/FileUtils.h"

#include <memory>

// Encrypts, then encodes with base64_encode2, so the text carries libb64's line feeds, one after
// every 72 characters and one at the end. A successful result therefore holds at least that final
// line feed, and an empty string means AESEncrypt failed.
std::string PlatformTool::aes_encrypt_base64_encode(const unsigned char* bytes, size_t len, const unsigned char* key,
                                                    size_t keyLen) {
    unsigned char* container = nullptr;
    size_t containerLen = 0;
    if (!AESEncrypt(bytes, len, key, keyLen, &container, &containerLen)) return std::string();
    // AESEncrypt hands over an array made with new[], so it is owned here by an array unique_ptr,
    // not released with std::free as the decrypt side does.
    std::unique_ptr<unsigned char[]> owned(container);
    return base64_encode2(std::string(reinterpret_cast<const char*>(container), containerLen));
}

std::string PlatformTool::aes_encrypt_base64_encode(const std::string& text, const std::string& key) {
    return aes_encrypt_base64_encode(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                     reinterpret_cast<const unsigned char*>(key.data()), key.size());
}

// Undoes the encoding first and the encryption second. On success *out belongs to the caller, who
// releases it with std::free.
bool PlatformTool::base64_decode_aes_decrypt(const char* text, size_t textLen, const unsigned char* key,
                                             size_t keyLen, unsigned char** out, size_t* outLen) {
    *out = nullptr;
    *outLen = 0;
    size_t decodedLen = 0;
    unsigned char* decoded =
        php_base64_decode_ex(reinterpret_cast<const unsigned char*>(text), textLen, &decodedLen);
    if (!decoded) return false;
    const bool ok = AESDecrypt(decoded, decodedLen, key, keyLen, out, outLen);
    // The ciphertext copy is freed whether or not decryption succeeded.
    std::free(decoded);
    return ok;
}

// Bad Base64, a failed decryption and an empty plaintext all come back as an empty string.
std::string PlatformTool::base64_decode_aes_decrypt(const std::string& text, const std::string& key) {
    unsigned char* plain = nullptr;
    size_t plainLen = 0;
    if (!base64_decode_aes_decrypt(text.data(), text.size(), reinterpret_cast<const unsigned char*>(key.data()),
                                   key.size(), &plain, &plainLen)) {
        return std::string();
    }
    std::string result(reinterpret_cast<const char*>(plain), plainLen);
    std::free(plain);
    return result;
}

// Digest of the decoded content. A missing or empty file gives an empty string, while a file that
// cannot be decoded gives the MD5 of empty input.
std::string PlatformTool::md5file(const std::string& name, const std::string& type) {
    const std::string path = AppInformation::getInstance()->getRealFileName(name, type);
    auto bytes = engine::FileUtils::getInstance().getFileData(path, "rb");
    if (!bytes || bytes->empty()) return std::string();
    corvel::DecodedAsset decoded = corvel::decodeAsset(*bytes);
    if (!decoded.data) return md5sum(std::string());
    // The string is built from the pointer alone, so decoded bytes "a\0b" are hashed as "a".
    return md5sum(std::string(reinterpret_cast<const char*>(decoded.data.get())));
}

// Digest of the stored bytes without decoding, over their full length.
std::string PlatformTool::md5filecoded(const std::string& name, const std::string& type) {
    const std::string path = AppInformation::getInstance()->getRealFileName(name, type);
    auto bytes = engine::FileUtils::getInstance().getFileData(path, "rb");
    if (!bytes) return std::string();
    return md5sum(bytes->data(), bytes->size());
}
