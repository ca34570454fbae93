/*
 * Implements the encrypted and compressed containers on top of OpenSSL and zlib, plus the XOR and
 * MD5 helpers. The container functions clear their outputs first, validate, build the result in a
 * private block and publish it only on success, so a refusal leaves null and 0. Ownership differs:
 * AESEncrypt results come from new[], while AESDecrypt and the zip functions use malloc. No state
 * is shared between calls.
 */
#include "host/crypto/AssetCrypto.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Frees the cipher context on every return path; ctx may be null if allocation failed, so callers
// test it before use.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// Runs before validation so that each later early return already has cleared outputs; either
// pointer may be null.
template <class T>
void refuse(T** out, size_t* outLen) {
    if (out) *out = nullptr;
    if (outLen) *outLen = 0;
}

}  // namespace

bool AESDecrypt(const unsigned char* in, size_t inLen, const unsigned char* key, size_t keyLen,
                unsigned char** out, size_t* outLen) {
    refuse(out, outLen);
    // A length above 16 that is also a multiple of 16 means at least 32 bytes, so there is at
    // least one cipher block after the IV. The INT_MAX limit protects the cast to OpenSSL's int
    // length.
    if (!out || !outLen || !in || inLen <= kAesIvLength || inLen % kAesBlockLength != 0 || !key ||
        keyLen != kAesKeyLength || inLen > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    CipherContext c;
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, key, in) != 1) return false;
    // The padding is judged by its last byte alone (the container format's
    // rule); OpenSSL's own check would also examine the other pad bytes.
    EVP_CIPHER_CTX_set_padding(c.ctx, 0);
    const size_t cipherLen = inLen - kAesIvLength;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(inLen + kAesBlockLength));
    if (!block) return false;
    int n = 0, tail = 0;
    // With padding off the output must be exactly as long as the ciphertext; checking this ensures
    // the last byte read below was really written.
    if (EVP_DecryptUpdate(c.ctx, block, &n, in + kAesIvLength, static_cast<int>(cipherLen)) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, block + n, &tail) != 1 || static_cast<size_t>(n + tail) != cipherLen) {
        std::free(block);
        return false;
    }
    // cipherLen is at least 16 and pad at most 16, so the subtraction cannot wrap: 16 decrypted
    // bytes ending in 3 leave 13.
    const unsigned pad = block[cipherLen - 1];
    if (pad < 1 || pad > kAesBlockLength) {
        std::free(block);
        return false;
    }
    // Zeroing the pad leaves the plaintext NUL-terminated.
    std::memset(block + cipherLen - pad, 0, pad);
    *out = block;
    *outLen = cipherLen - pad;
    return true;
}

bool AESEncrypt(const unsigned char* in, size_t inLen, const unsigned char* key, size_t keyLen,
                const unsigned char* iv, size_t ivLen, unsigned char** out, size_t* outLen) {
    refuse(out, outLen);
    // Longer keys and IVs are accepted here and only their leading bytes used, whereas AESDecrypt
    // demands exactly 32 key bytes.
    if (!out || !outLen || !key || keyLen < kAesKeyLength || !iv || ivLen < kAesIvLength || (!in && inLen) ||
        inLen > static_cast<size_t>(INT_MAX) - 2 * kAesBlockLength) {
        return false;
    }
    CipherContext c;
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, key, iv) != 1) return false;
    // Padding adds 1 to 16 bytes: 15 bytes of input give 16 + 16 = 32, and 16 bytes give 16 + 32 =
    // 48.
    const size_t total = kAesIvLength + kAesBlockLength * (inLen / kAesBlockLength + 1);
    std::unique_ptr<unsigned char[]> block(new unsigned char[total]);
    std::memcpy(block.get(), iv, kAesIvLength);
    int n = 0, tail = 0;
    // Gives OpenSSL a valid pointer when the input is null and empty; no byte of it is read.
    static const unsigned char nothing = 0;
    if (EVP_EncryptUpdate(c.ctx, block.get() + kAesIvLength, &n, in ? in : &nothing, static_cast<int>(inLen)) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, block.get() + kAesIvLength + n, &tail) != 1 ||
        kAesIvLength + static_cast<size_t>(n) + static_cast<size_t>(tail) != total) {
        return false;
    }
    *out = block.release();
    *outLen = total;
    return true;
}

bool AESEncrypt(const unsigned char* in, size_t inLen, const unsigned char* key, size_t keyLen,
                unsigned char** out, size_t* outLen) {
    refuse(out, outLen);
    // Must come before the hash, because md5Digest treats null as empty input whatever the length.
    if (!in && inLen) return false;
    unsigned char iv[16];
    md5Digest(in, inLen, iv);
    return AESEncrypt(in, inLen, key, keyLen, iv, sizeof iv, out, outLen);
}

void strxor(unsigned char* buf, size_t bufLen, const unsigned char* pad, size_t padLen) {
    if (!buf || !pad || padLen == 0) return;
    for (size_t i = 0; i < bufLen; ++i) buf[i] ^= pad[i % padLen];
}

bool zip_uncompress(const unsigned char* in, size_t inLen, unsigned char** out, size_t* outLen) {
    refuse(out, outLen);
    // Too short to hold the length trailer: nothing to read it from.
    if (!out || !outLen || !in || inLen < 4 || inLen - 4 > UINT_MAX) return false;
    const size_t streamLen = inLen - 4;
    // Low byte first: trailer bytes 100, 0, 0, 0 mean 100. Widening before the shifts keeps the
    // top byte out of the sign bit of an int.
    const uint32_t stored = static_cast<uint32_t>(in[streamLen]) | static_cast<uint32_t>(in[streamLen + 1]) << 8 |
                            static_cast<uint32_t>(in[streamLen + 2]) << 16 |
                            static_cast<uint32_t>(in[streamLen + 3]) << 24;
    // The trailer is not trusted with the allocation size: no stream of
    // this size can inflate to more.
    if (stored > static_cast<uint64_t>(streamLen) * kMaxInflateRatio) return false;

    // The extra byte holds the terminator and keeps the request non-zero when the stored length is
    // 0.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(stored) + 1));
    if (!block) return false;
    z_stream zs;
    // Null allocator fields make zlib use its default ones; they must be set before inflateInit.
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) {
        std::free(block);
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = static_cast<uInt>(streamLen);
    zs.next_out = block;
    zs.avail_out = stored;
    // Whatever the stream yields within the stored length is the result;
    // a damaged or cut-off stream gives what came out before the damage.
    if (stored > 0) inflate(&zs, Z_FINISH);
    // Counts what was written: a stored 30000 with 10000 bytes of room left over gives 20000.
    const size_t produced = static_cast<size_t>(stored) - zs.avail_out;
    inflateEnd(&zs);
    block[produced] = 0;
    *out = block;
    *outLen = produced;
    return true;
}

bool zip_compress(const unsigned char* in, size_t inLen, unsigned char** out, size_t* outLen) {
    refuse(out, outLen);
    if (!out || !outLen || (!in && inLen) || inLen > UINT32_MAX) return false;
    uLongf capacity = compressBound(static_cast<uLong>(inLen));
    unsigned char* block = static_cast<unsigned char*>(std::malloc(capacity + 4));
    if (!block) return false;
    static const unsigned char nothing = 0;
    // capacity goes in as the buffer size and comes back as the stream's real length, so the
    // trailer lands directly behind the stream.
    if (compress(block, &capacity, in ? in : &nothing, static_cast<uLong>(inLen)) != Z_OK) {
        std::free(block);
        return false;
    }
    const uint32_t n = static_cast<uint32_t>(inLen);
    for (int i = 0; i < 4; ++i) block[capacity + i] = static_cast<unsigned char>(n >> (8 * i));
    *out = block;
    *outLen = capacity + 4;
    return true;
}

void md5Digest(const unsigned char* in, size_t inLen, unsigned char digest[16]) {
    static const unsigned char nothing = 0;
    unsigned int n = 0;
    EVP_Digest(in ? in : &nothing, in ? inLen : 0, digest, &n, EVP_md5(), nullptr);
}

std::string md5Hex(const unsigned char* in, size_t inLen) {
    unsigned char digest[16];
    md5Digest(in, inLen, digest);
    static const char* hex = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // High half first, so byte 0xd4 becomes "d4".
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 15];
    }
    return text;
}
