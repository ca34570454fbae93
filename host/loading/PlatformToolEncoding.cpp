// MD5 and libb64-layout Base64.
#include "host/PlatformTool.h"

// libb64's C headers carry no C++ linkage guards.
extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// libb64 takes int lengths; feed it pieces well below that. Line breaks
// carry across pieces in the encoder state, so the layout is unchanged.
constexpr size_t kPiece = size_t(1) << 28;

size_t encodedCapacity(size_t n) {
    const size_t chars = (n / 3 + 1) * 4;
    return chars + chars / 72 + 4;
}

std::string encodeInPieces(const std::string& text, size_t piece) {
    std::string out;
    out.resize(encodedCapacity(text.size()));
    base64_encodestate state;
    base64_init_encodestate(&state);
    size_t written = 0;
    for (size_t pos = 0; pos < text.size(); pos += piece) {
        const size_t n = std::min(piece, text.size() - pos);
        written += static_cast<size_t>(
            base64_encode_block(text.data() + pos, static_cast<int>(n), &out[written], &state));
    }
    written += static_cast<size_t>(base64_encode_blockend(&out[written], &state));
    out.resize(written);
    return out;
}

std::string decodeInPieces(const std::string& text) {
    std::string out;
    out.resize(text.size() / 4 * 3 + 3);
    base64_decodestate state;
    base64_init_decodestate(&state);
    size_t written = 0;
    for (size_t pos = 0; pos < text.size(); pos += kPiece) {
        const size_t n = std::min(kPiece, text.size() - pos);
        written += static_cast<size_t>(
            base64_decode_block(text.data() + pos, static_cast<int>(n), &out[written], &state));
    }
    out.resize(written);
    return out;
}

}  // namespace

std::string PlatformTool::md5sum(const unsigned char* bytes, size_t len) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    static const unsigned char empty = 0;
    EVP_Digest(bytes ? bytes : &empty, bytes ? len : 0, digest, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (unsigned int i = 0; i < n; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    return out;
}

std::string PlatformTool::md5sum(const std::string& text) {
    return md5sum(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Streams the input in 1024-byte chunks.
std::string PlatformTool::base64_encode(const std::string& text) { return encodeInPieces(text, 1024); }

// Encodes the whole text in one block (in pieces only beyond libb64's int).
std::string PlatformTool::base64_encode2(const std::string& text) { return encodeInPieces(text, kPiece); }

std::string PlatformTool::base64_decode(const std::string& text) { return decodeInPieces(text); }

std::string PlatformTool::base64_decode2(const std::string& text) { return decodeInPieces(text); }
