// Decode throughput of an encrypted + compressed asset container (about
// 64 MB) through the runtime's decoder, against `openssl enc -d
// -aes-256-cbc` (through popen) followed by zlib inflation of the same
// bytes. Prints MB/s of container bytes for both.
//
// Usage: bench_decode [container MB (default 64)] [rounds (default 3)]

#include "host/crypto/AssetCrypto.h"
#include "host/loading/AssetDecoder.h"

#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Builds one encrypted and compressed container in memory and times two ways of getting the text
// back. The plaintext is sized from a trial compression, compressed, then encrypted under a random
// key. The runtime's decoder runs first, whole and then step by step; after that the same
// ciphertext goes through a temporary file to the openssl tool and from there into zlib. Both full
// paths are compared with the plaintext outside the timed span, and the best round of each counts.
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Script-like text: words, numbers and punctuation, compressing about 3:1
// like real game scripts and JSON.
std::string makeText(size_t bytes) {
    static const char* words[] = {"local", "function", "return", "end", "self", "if", "then", "else", "nil",
                                  "true", "false", "for", "in", "pairs", "table", "insert", "button", "scroll",
                                  "movie", "clip", "texture", "frame", "event", "handler", "setValue", "getValue"};
    std::string s;
    // The last pass starts below bytes and adds at most 17 characters, an 8-letter word and " =
    // 99999\n", so 64 spare bytes rule out a late reallocation.
    s.reserve(bytes + 64);
    // A fixed seed gives the same text on every run and makes a short text a prefix of a longer
    // one. It must not be zero, because the shifts and xors below would then yield zero for ever.
    uint64_t x = 88172645463325252ull;
    while (s.size() < bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        s += words[x % (sizeof words / sizeof *words)];
        // Word, separator and number are taken from different bit positions of x, which saves
        // drawing three values. Half of the cases fall to the default, a space.
        switch ((x >> 8) % 6) {
            case 0: s += " = " + std::to_string((x >> 16) % 100000) + "\n"; break;
            case 1: s += "("; break;
            case 2: s += ")\n"; break;
            default: s += ' '; break;
        }
    }
    s.resize(bytes);
    return s;
}

std::string hex(const unsigned char* p, size_t n) {
    static const char* h = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // High half first, so the byte 0x2F becomes "2f", the order openssl expects for its key
        // and IV.
        s += h[p[i] >> 4];
        s += h[p[i] & 15];
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const double targetMB = argc > 1 ? std::atof(argv[1]) : 64.0;
    // At least one round, also when the argument is not a number, so that the best times are real
    // measurements.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const size_t target = static_cast<size_t>(targetMB * 1024 * 1024);

    unsigned char key[32];
    RAND_bytes(key, sizeof key);

    // Size the plaintext so the compressed container lands near the target.
    const std::string sample = makeText(4 << 20);
    unsigned char* z = nullptr;
    size_t zLen = 0;
    zip_compress(reinterpret_cast<const unsigned char*>(sample.data()), sample.size(), &z, &zLen);
    std::free(z);
    // The ratio of a 4 MiB sample stands in for the whole text, which is uniform. At 3:1, a 64 MB
    // target asks for 192 MB of plaintext.
    const double ratio = static_cast<double>(sample.size()) / static_cast<double>(zLen);
    const std::string plain = makeText(static_cast<size_t>(static_cast<double>(target) * ratio));

    unsigned char* compressed = nullptr;
    size_t compressedLen = 0;
    if (!zip_compress(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), &compressed,
                      &compressedLen)) {
        std::fprintf(stderr, "compression failed\n");
        return 1;
    }
    unsigned char* container = nullptr;
    size_t containerLen = 0;
    // The container starts with the 16-byte IV, followed by the ciphertext; the openssl part below
    // relies on that layout.
    if (!AESEncrypt(compressed, compressedLen, key, 32, &container, &containerLen)) {
        std::fprintf(stderr, "encryption failed\n");
        return 1;
    }
    const double containerMB = static_cast<double>(containerLen) / (1024.0 * 1024.0);
    std::printf("container: %.1f MB (plaintext %.1f MB, ratio %.2f:1), %d rounds\n", containerMB,
                static_cast<double>(plain.size()) / (1024.0 * 1024.0), ratio, rounds);

    // --- ours ---
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        corvel::DecodedAsset d = corvel::decodeAssetBytes(container, containerLen, true, true, key);
        auto t1 = Clock::now();
        // The clock has stopped by now, so the comparison costs the decoder nothing.
        if (!d.data || d.length != plain.size() || std::memcmp(d.data.get(), plain.data(), plain.size()) != 0) {
            std::fprintf(stderr, "decoder produced wrong output\n");
            return 1;
        }
        best = std::min(best, seconds(t0, t1));
    }
    // The two steps on their own.
    double bestDecrypt = 1e9, bestInflate = 1e9;
    // One clock reading ends the decryption and starts the inflation, and the buffers are freed
    // after the last one. The two best times may come from different rounds, so they need not add
    // up to the full figure.
    for (int r = 0; r < rounds; ++r) {
        unsigned char *mid = nullptr, *out = nullptr;
        size_t midLen = 0, outLen = 0;
        auto t0 = Clock::now();
        AESDecrypt(container, containerLen, key, 32, &mid, &midLen);
        auto t1 = Clock::now();
        zip_uncompress(mid, midLen, &out, &outLen);
        auto t2 = Clock::now();
        std::free(mid);
        std::free(out);
        bestDecrypt = std::min(bestDecrypt, seconds(t0, t1));
        bestInflate = std::min(bestInflate, seconds(t1, t2));
    }
    std::printf("corvel decodeAssetBytes:          %6.1f MB/s (best %.3f s; AESDecrypt %.3f s, zip_uncompress %.3f s)\n",
                containerMB / best, best, bestDecrypt, bestInflate);

    // --- openssl enc + zlib ---
    char path[] = "/tmp/corvel-bench-decode-XXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0) return 1;
    // openssl gets the IV on its command line, so the file must hold the ciphertext alone.
    const unsigned char* cipher = container + 16;
    const size_t cipherLen = containerLen - 16;
    for (size_t off = 0; off < cipherLen;) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, cipher + off, cipherLen - off);
        if (n <= 0) return 1;
        off += static_cast<size_t>(n);
    }
    ::close(fd);
    const std::string command = "openssl enc -d -aes-256-cbc -K " + hex(key, 32) + " -iv " + hex(container, 16) +
                                " -in " + path;
    double bestOpenssl = 1e9, bestOpensslOnly = 1e9;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        // Fresh, untouched buffers each round, as the decoder gets.
        std::unique_ptr<unsigned char[]> decrypted(new unsigned char[cipherLen + 16]);
        std::unique_ptr<unsigned char[]> inflated(new unsigned char[plain.size() + 1]);
        const size_t decryptedCap = cipherLen + 16;
        FILE* p = ::popen(command.c_str(), "r");
        if (!p) return 1;
        size_t got = 0, n;
        // A pipe delivers in pieces, so reading goes on until the end of the stream. Padding makes
        // the ciphertext longer than its plaintext, so the buffer cannot fill up first.
        while (got < decryptedCap && (n = std::fread(decrypted.get() + got, 1, decryptedCap - got, p)) > 0)
            got += n;
        const int status = ::pclose(p);
        auto t1 = Clock::now();
        if (status != 0 || got != compressedLen) {
            std::fprintf(stderr, "openssl failed (status %d, %zu bytes)\n", status, got);
            return 1;
        }
        uLongf outLen = static_cast<uLongf>(plain.size() + 1);
        // The last four bytes of what zip_compress produced are kept from zlib: of 1,000 bytes
        // read, it gets 996. outLen goes in as the buffer's capacity and comes back as the
        // inflated length.
        const int rc = ::uncompress(inflated.get(), &outLen, decrypted.get(), static_cast<uLong>(got - 4));
        auto t2 = Clock::now();
        if (rc != Z_OK || outLen != plain.size() || std::memcmp(inflated.get(), plain.data(), plain.size()) != 0) {
            std::fprintf(stderr, "openssl + zlib produced wrong output\n");
            return 1;
        }
        bestOpenssl = std::min(bestOpenssl, seconds(t0, t2));
        bestOpensslOnly = std::min(bestOpensslOnly, seconds(t0, t1));
    }
    ::unlink(path);
    // Both rates divide the same container size by the time, so they compare directly: 64 MB in
    // 0.5 s is 128 MB/s.
    std::printf("openssl enc -d + zlib uncompress: %6.1f MB/s (best %.3f s; openssl alone %.3f s)\n",
                containerMB / bestOpenssl, bestOpenssl, bestOpensslOnly);
    // The two buffers come from different allocators: zip_compress output goes back with free,
    // AESEncrypt output with delete[].
    std::free(compressed);
    delete[] container;
    return 0;
}
