#pragma once
// Byte-level asset containers shared by the script loader and the HTTP task
// queue. All functions are pure and safe on any thread.
//
// Encrypted container: 16-byte IV, then AES-256-CBC ciphertext of the
// plaintext with PKCS#7 padding (a whole block of 16 when the plaintext is
// a multiple of 16 bytes).
// Compressed container: a zlib stream, then the uncompressed length as an
// unsigned 32-bit little-endian number.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kAesKeyLength = 32;
constexpr size_t kAesIvLength = 16;
constexpr size_t kAesBlockLength = 16;

// Decrypts an encrypted container. Refuses (out null, outLen 0, false)
// unless `in` is non-null, inLen > 16 and a multiple of 16, `key` is
// non-null and keyLen is 32, and the last decrypted byte p is 1..16 (the
// other pad bytes are not examined). On success *out is a block from the C
// allocator (release with free) holding the plaintext, whose p pad bytes
// are zeroed so it is NUL-terminated; *outLen excludes them.
bool AESDecrypt(const unsigned char* in, size_t inLen, const unsigned char* key, size_t keyLen,
                unsigned char** out, size_t* outLen);

// Builds an encrypted container with the given IV (its first 16 bytes) and
// key (its first 32 bytes). *out is allocated with new[] (release with
// delete[]); *outLen = 16 + 16 * (inLen / 16 + 1). Refuses (null, 0, false)
// when the key is shorter than 32 bytes, the IV shorter than 16, or `in` is
// null with a non-zero length.
bool AESEncrypt(const unsigned char* in, size_t inLen, const unsigned char* key, size_t keyLen,
                const unsigned char* iv, size_t ivLen, unsigned char** out, size_t* outLen);
// The same with the IV taken as the raw MD5 digest of the plaintext, so
// equal plaintexts give equal containers.
bool AESEncrypt(const unsigned char* in, size_t inLen, const unsigned char* key, size_t keyLen,
                unsigned char** out, size_t* outLen);

// XORs buf in place with pad, cycling through the pad. An empty pad leaves
// buf unchanged.
void strxor(unsigned char* buf, size_t bufLen, const unsigned char* pad, size_t padLen);

// Largest expansion a deflate stream can give (about 1032:1); a stored
// length beyond compressed size times this cannot be genuine.
constexpr uint64_t kMaxInflateRatio = 1032;

// Inflates a compressed container. *out is a block from the C allocator
// (release with free) holding what the stream yields, at most the stored
// length, followed by a 0 byte, and *outLen their count: a stored length
// smaller than the content truncates it, and a damaged or cut-off stream
// gives the bytes before the damage (zlib's verdict is not consulted).
// Refuses (null, 0, false) for null input, input shorter than the 4-byte
// trailer, and a stored length no stream of that size can produce.
bool zip_uncompress(const unsigned char* in, size_t inLen, unsigned char** out, size_t* outLen);

// Builds a compressed container (zlib's default level). *out is from the C
// allocator (release with free). False when the input is larger than the
// 32-bit length field.
bool zip_compress(const unsigned char* in, size_t inLen, unsigned char** out, size_t* outLen);

// MD5 (RFC 1321): the raw 16-byte digest, and its lowercase hexadecimal text.
void md5Digest(const unsigned char* in, size_t inLen, unsigned char digest[16]);
std::string md5Hex(const unsigned char* in, size_t inLen);
inline std::string md5Hex(const std::string& text) {
    return md5Hex(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}
