/*
 * Makes the inputs of download tests and gathers their results: repeatable bytes, SHA-256 digests
 * and raw side files. runDownload drives one transfer and collects codes in two ways, because
 * polling can miss a code that is replaced between two reads, while the onCode callback records
 * each one it is given. The callback's list is guarded by a mutex.
 */
#include "net/download/tests/DownloadFixture.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "net/download/CStableDownload.h"
#include "testsupport/WholeFile.h"

namespace download_test {

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string sha256OfFile(const std::string& path) { return sha256Hex(corvel_test::readFile(path)); }

// lstat does not follow links, so a symlink counts as existing even when its target is gone.
bool fileExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

RunResult runDownload(CStableDownload& d, int seconds, bool start) {
    RunResult r;
    struct Seen {
        std::mutex lock;
        std::vector<int> codes;
    };
    // Shared ownership, because d.onCode keeps its copy after this function returns, when a plain
    // local would be gone.
    auto seen = std::make_shared<Seen>();
    if (start) {
        d.onCode = [seen](int code) {
            std::lock_guard<std::mutex> g(seen->lock);
            seen->codes.push_back(code);
        };
        d.download();
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string msg;
    while (!d.isFinished() && std::chrono::steady_clock::now() < deadline) {
        int code = d.getLastError(msg);
        if (r.codes.empty() || r.codes.back() != code) r.codes.push_back(code);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    r.finished = d.isFinished();
    r.code = d.getLastError(r.message);
    if (r.codes.empty() || r.codes.back() != r.code) r.codes.push_back(r.code);
    std::lock_guard<std::mutex> g(seen->lock);
    r.set = seen->codes;
    return r;
}

bool contains(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void writeSideFileRecords(const std::string& path, const std::vector<std::pair<int, int>>& records) {
    std::string bytes;
    for (const auto& r : records) {
        for (int v : {r.first, r.second}) {
            // Each int is stored low byte first, eight bytes a record: 16384 becomes 00 40 00 00.
            // The conversion to unsigned keeps the bits of negative values, so -5 becomes fb ff ff
            // ff.
            const unsigned u = static_cast<unsigned>(v);
            for (int i = 0; i < 4; ++i) bytes += static_cast<char>((u >> (8 * i)) & 0xff);
        }
    }
    corvel_test::writeFile(path, bytes);
}

}  // namespace download_test
