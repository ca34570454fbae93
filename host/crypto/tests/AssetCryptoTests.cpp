/*
 * Checks the container functions against published vectors, round trips and deliberately damaged
 * input. Small wrappers turn the raw pointer interface into vectors, release each block with the
 * allocator it came from, and check that refusals clear the outputs. Encryption cases share one
 * fixed key and IV, and rawContainer bypasses the encoder to build padding it would not write. The
 * zip cases mostly edit the stored length or the stream of a genuine container and look at how
 * much content survives.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/crypto/AssetCrypto.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads two digits at a time; a leftover single digit is ignored, and a pair that does not start
// with a hex digit makes stoi throw.
Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

const Bytes kKey = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = fromHex("000102030405060708090a0b0c0d0e0f");

// terminated records whether the byte just past the content is 0, which the length alone would not
// show.
struct Decrypted {
    bool ok = false;
    Bytes bytes;
    bool terminated = false;
};

// The outputs start as a non-null pointer and 99, so a refusal passes only if AESDecrypt really
// resets them. An empty vector is passed as a null pointer.
Decrypted decrypt(const Bytes& in, const Bytes& key = kKey) {
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    size_t len = 99;
    Decrypted d;
    d.ok = AESDecrypt(in.empty() ? nullptr : in.data(), in.size(), key.data(), key.size(), &out, &len);
    if (d.ok) {
        d.bytes.assign(out, out + len);
        d.terminated = out[len] == 0;
        std::free(out);
    } else {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(len, 0u);
    }
    return d;
}

// The result is copied before delete[], the release that matches AESEncrypt's new[].
Bytes encrypt(const Bytes& plain, const Bytes& iv) {
    unsigned char* out = nullptr;
    size_t len = 0;
    EXPECT_TRUE(AESEncrypt(plain.data(), plain.size(), kKey.data(), kKey.size(), iv.data(), iv.size(), &out, &len));
    Bytes result(out, out + len);
    delete[] out;
    return result;
}

// A container whose last decrypted block is exactly `block` (no padding
// added), for padding cases the encoder never produces.
Bytes rawContainer(const Bytes& block) {
    // With padding off the block's size must be a multiple of 16, since the cipher then holds back
    // any incomplete block. Final is not called because whole blocks are already written by the
    // update.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey.data(), kIv.data());
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(kIv);
    out.resize(16 + block.size());
    int n = 0;
    EVP_EncryptUpdate(ctx, out.data() + 16, &n, block.data(), static_cast<int>(block.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

struct Inflated {
    bool ok = false;
    Bytes bytes;
};

// Same approach as decrypt: non-null starting values expose a refusal that forgets to clear them.
// Reading out[len] is within bounds because the block has one byte beyond the stored length.
Inflated inflateContainer(const Bytes& in) {
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    size_t len = 99;
    Inflated r;
    r.ok = zip_uncompress(in.empty() ? nullptr : in.data(), in.size(), &out, &len);
    if (r.ok) {
        EXPECT_EQ(out[len], 0) << "inflated data is NUL-terminated";
        r.bytes.assign(out, out + len);
        std::free(out);
    } else {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(len, 0u);
    }
    return r;
}

Bytes compressContainer(const Bytes& plain) {
    unsigned char* out = nullptr;
    size_t len = 0;
    EXPECT_TRUE(zip_compress(plain.data(), plain.size(), &out, &len));
    Bytes result(out, out + len);
    std::free(out);
    return result;
}

// Overwrites the last four bytes, low byte first, and leaves the stream alone; the container must
// hold at least four bytes.
void setStoredLength(Bytes& container, uint32_t n) {
    for (int i = 0; i < 4; ++i) container[container.size() - 4 + i] = static_cast<unsigned char>(n >> (8 * i));
}

}  // namespace

TEST(AesTest, MatchesTheStandardVectorAndRoundTrips) {
    // NIST SP 800-38A F.2.5: the first ciphertext block of AES-256-CBC.
    Bytes c = encrypt(fromHex("6bc1bee22e409f96e93d7e117393172a"), kIv);
    ASSERT_EQ(c.size(), 48u);  // IV + the block + a whole block of padding
    EXPECT_EQ(Bytes(c.begin(), c.begin() + 16), kIv);
    EXPECT_EQ(Bytes(c.begin() + 16, c.begin() + 32), fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));

    // The sizes sit on both sides of block boundaries, where the padding changes: 15 gives a
    // container of 32 bytes, 16 and 17 both give 48.
    for (size_t n : {0, 1, 15, 16, 17, 31, 32, 1000}) {
        Bytes plain(n);
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<unsigned char>(i * 7 + 1);
        Bytes container = encrypt(plain, kIv);
        EXPECT_EQ(container.size(), 16 + 16 * (n / 16 + 1)) << n;
        Decrypted d = decrypt(container);
        ASSERT_TRUE(d.ok) << n;
        EXPECT_EQ(d.bytes, plain) << n;
        EXPECT_TRUE(d.terminated) << n;
    }
}

TEST(AesTest, Md5DerivedIvMakesEqualPlaintextsEqualContainers) {
    Bytes plain = bytesOf("return { answer = 42 }");
    unsigned char* a = nullptr;
    unsigned char* b = nullptr;
    size_t la = 0, lb = 0;
    // The overload without an IV argument, which hashes the plaintext to get one.
    ASSERT_TRUE(AESEncrypt(plain.data(), plain.size(), kKey.data(), 32, &a, &la));
    ASSERT_TRUE(AESEncrypt(plain.data(), plain.size(), kKey.data(), 32, &b, &lb));
    ASSERT_EQ(la, lb);
    EXPECT_EQ(std::memcmp(a, b, la), 0);
    unsigned char digest[16];
    md5Digest(plain.data(), plain.size(), digest);
    // The container starts with its IV, so these 16 bytes have to equal the digest.
    EXPECT_EQ(std::memcmp(a, digest, 16), 0);
    Decrypted d = decrypt(Bytes(a, a + la));
    EXPECT_EQ(d.bytes, plain);
    delete[] a;
    delete[] b;
}

TEST(AesTest, FifteenBytePlaintextInOneBlock) {
    // Fifteen bytes leave room for a single pad byte of value 1, so the container is the IV plus
    // one block, 32 bytes.
    Bytes container = encrypt(bytesOf("fifteen bytes!!"), kIv);
    ASSERT_EQ(container.size(), 32u);
    Decrypted d = decrypt(container);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, bytesOf("fifteen bytes!!"));
    EXPECT_TRUE(d.terminated);
}

TEST(AesTest, DecryptRefusals) {
    Bytes good = encrypt(bytesOf("some plaintext"), kIv);
    EXPECT_FALSE(decrypt(Bytes()).ok);
    EXPECT_FALSE(decrypt(Bytes(kIv)).ok);  // IV only
    // The good container is 32 bytes, so one more makes 33, which is no multiple of 16.
    Bytes misaligned(good);
    misaligned.push_back(0);
    EXPECT_FALSE(decrypt(misaligned).ok);
    // Decryption needs exactly 32 key bytes: 31 is refused here, and so is 33 below.
    EXPECT_FALSE(decrypt(good, Bytes(kKey.begin(), kKey.end() - 1)).ok);
    Bytes longKey(kKey);
    longKey.push_back(0);
    EXPECT_FALSE(decrypt(good, longKey).ok);
    unsigned char* out = nullptr;
    size_t len = 0;
    EXPECT_FALSE(AESDecrypt(good.data(), good.size(), nullptr, 32, &out, &len));

    // Padding: only the last byte counts; it must be 1..16, and that many
    // bytes are cut (and zeroed) whatever they hold.
    Bytes block(16, 'x');
    // 0 and 17 lie just outside the accepted pad range of 1 to 16.
    block[15] = 0;
    EXPECT_FALSE(decrypt(rawContainer(block)).ok);
    block[15] = 17;
    EXPECT_FALSE(decrypt(rawContainer(block)).ok);
    // The last byte asks for 3 bytes to be cut, so 'y' and 'z' go unexamined and 13 of the 16
    // remain.
    block[13] = 'y', block[14] = 'z', block[15] = 3;  // pad bytes that are not 3
    Decrypted d = decrypt(rawContainer(block));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, Bytes(13, 'x'));
    EXPECT_TRUE(d.terminated);
    EXPECT_EQ(decrypt(rawContainer(Bytes(16, 16))).bytes, Bytes());  // a whole block of padding
}

TEST(AesTest, EncryptRefusesShortKeysAndIvs) {
    Bytes plain = bytesOf("x");
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    size_t len = 5;
    // Each length is one short of its minimum, 31 for the key and 15 for the IV below.
    EXPECT_FALSE(AESEncrypt(plain.data(), 1, kKey.data(), 31, kIv.data(), 16, &out, &len));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_FALSE(AESEncrypt(plain.data(), 1, kKey.data(), 32, kIv.data(), 15, &out, &len));
    // These two calls use the derived-IV overload: a null key is refused whatever length is
    // claimed, and null input is refused when its length is not 0.
    EXPECT_FALSE(AESEncrypt(plain.data(), 1, nullptr, 32, &out, &len));
    EXPECT_FALSE(AESEncrypt(nullptr, 4, kKey.data(), 32, &out, &len));
}

TEST(ZipTest, RoundTripsAndHonoursTheStoredLength) {
    Bytes text;
    // Repetitive text of 20000 bytes, so the expected prefix at any stored length is easy to name.
    for (int i = 0; i < 20000; ++i) text.push_back(static_cast<unsigned char>("abcdefgh"[i % 8]));
    for (const Bytes& plain : {Bytes(), Bytes{0}, bytesOf("hello\0world"), text}) {
        Inflated r = inflateContainer(compressContainer(plain));
        ASSERT_TRUE(r.ok) << plain.size();
        EXPECT_EQ(r.bytes, plain);
    }

    Bytes container = compressContainer(text);
    // The output buffer is full after 100 bytes, so inflation stops there and still counts as
    // success.
    setStoredLength(container, 100);  // smaller than the content: truncated content
    Inflated small = inflateContainer(container);
    ASSERT_TRUE(small.ok);
    EXPECT_EQ(small.bytes, Bytes(text.begin(), text.begin() + 100));
    // With a stored length of 0 the stream is not inflated at all, yet the container is accepted.
    setStoredLength(container, 0);
    EXPECT_TRUE(inflateContainer(container).ok);
    EXPECT_TRUE(inflateContainer(container).bytes.empty());
    // 30000 stays under the ratio limit for this stream, so it passes, and the 10000 unused bytes
    // are not counted in the result.
    setStoredLength(container, 30000);  // larger: the real content
    EXPECT_EQ(inflateContainer(container).bytes, text);
}

TEST(ZipTest, RefusesImpossibleLengthsAndYieldsWhatDamagedStreamsGive) {
    Bytes text(5000, 'z');
    Bytes container = compressContainer(text);
    const size_t streamLen = container.size() - 4;

    Bytes huge(container);
    setStoredLength(huge, 0xffffffffu);
    EXPECT_FALSE(inflateContainer(huge).ok);
    Bytes atBound(container);
    // The largest stored length accepted for this stream; the check refuses only values above it,
    // so one more must fail.
    setStoredLength(atBound, static_cast<uint32_t>(streamLen * kMaxInflateRatio));
    EXPECT_EQ(inflateContainer(atBound).bytes, text);  // the bound itself is allowed
    setStoredLength(atBound, static_cast<uint32_t>(streamLen * kMaxInflateRatio + 1));
    EXPECT_FALSE(inflateContainer(atBound).ok);
    // Deflate's best case stays within the bound.
    Bytes zeros(4u << 20, 0);
    // About four million zeros compress extremely well, so this would fail if the ratio limit were
    // set too low for genuine data.
    EXPECT_EQ(inflateContainer(compressContainer(zeros)).bytes.size(), zeros.size());

    // Cut off: the trailer is kept, the stream loses its end; the result is
    // a prefix of the content.
    Bytes text2;
    for (int i = 0; i < 3000; ++i) text2.push_back(static_cast<unsigned char>(i * 31 % 251));
    Bytes full = compressContainer(text2);
    // A zlib stream ends with a 4-byte checksum, so cuts of 1 and 4 touch only that, while cutting
    // half the container's size removes compressed data.
    for (size_t cut : {size_t(1), size_t(4), full.size() / 2}) {
        Bytes shortened(full.begin(), full.end() - 4 - cut);
        // Puts the original length trailer back, so only the stream is damaged and the stored
        // length still says 3000.
        shortened.insert(shortened.end(), full.end() - 4, full.end());
        Inflated r = inflateContainer(shortened);
        ASSERT_TRUE(r.ok) << cut;
        // Losing only checksum bytes keeps the whole content.
        if (cut > 4) {
            EXPECT_LT(r.bytes.size(), text2.size());
        }
        EXPECT_LE(r.bytes.size(), text2.size()) << cut;
        EXPECT_TRUE(std::equal(r.bytes.begin(), r.bytes.end(), text2.begin())) << cut;
    }
    Bytes corrupt(full);
    // Flipping the first header byte makes inflate fail before any output; the call still
    // succeeds, with length 0.
    corrupt[0] ^= 0xff;  // bad header: nothing comes out
    Inflated r = inflateContainer(corrupt);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.bytes.empty());

    EXPECT_FALSE(inflateContainer(Bytes()).ok);
    EXPECT_FALSE(inflateContainer(Bytes{1, 2, 3}).ok);  // no room for the trailer
    // The stream part is empty, so the limit is 0 * 1032 = 0: a stored 0 passes and a stored 1 is
    // refused.
    Bytes trailerOnly{0, 0, 0, 0};
    EXPECT_TRUE(inflateContainer(trailerOnly).bytes.empty());
    trailerOnly[0] = 1;  // one byte from an empty stream cannot be
    EXPECT_FALSE(inflateContainer(trailerOnly).ok);
}

TEST(Md5Test, RfcVectorsInLowercaseHex) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // Both calls give the length explicitly, so the NUL byte and the 'b' behind it are hashed too.
    EXPECT_EQ(md5Hex(std::string("a\0b", 3)), md5Hex(reinterpret_cast<const unsigned char*>("a\0b"), 3));
    // Null input hashes as empty text, giving the same digest as "".
    EXPECT_EQ(md5Hex(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(StrxorTest, CyclesThePadAndIgnoresAnEmptyOne) {
    Bytes buf = bytesOf("abcdef");
    const Bytes pad{1, 2};
    strxor(buf.data(), buf.size(), pad.data(), pad.size());
    // The pad has two bytes, so even positions are XORed with 1 and odd ones with 2; applying the
    // same pad again restores the text.
    EXPECT_EQ(buf, (Bytes{'a' ^ 1, 'b' ^ 2, 'c' ^ 1, 'd' ^ 2, 'e' ^ 1, 'f' ^ 2}));
    strxor(buf.data(), buf.size(), pad.data(), pad.size());
    EXPECT_EQ(buf, bytesOf("abcdef"));
    strxor(buf.data(), buf.size(), pad.data(), 0);
    // A null pad is ignored even when its length is not 0.
    strxor(buf.data(), buf.size(), nullptr, 3);
    EXPECT_EQ(buf, bytesOf("abcdef"));
}
