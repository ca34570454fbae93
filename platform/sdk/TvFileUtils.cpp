/*
 * Checks, creates, deletes and copies files for scripts, reporting results as small integer codes
 * instead of exceptions. Checking, creating and deleting go straight to the C library with the
 * path as given, while copyFile reads and writes through the engine's FileUtils and uses
 * createDirectoryIfNotExits for a missing target folder. Resolving an asset name is left to a host
 * hook. The class keeps no state between calls.
 */
#include "platform/sdk/TvFileUtils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <openssl/evp.h>

#include "engine/files/FileUtils.h"
#include "platform/shell/HostCallbacks.h"

namespace tavrin {

namespace {

// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Lowercase hex MD5 of the rest of the file, read in blocks; empty on a
// read error.
std::string md5Hex(FILE* file) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return "";
    unsigned char block[64 * 1024];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        EVP_DigestUpdate(ctx.get(), block, n);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(file)) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return "";
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: byte 0xAF gives 'a' (10), then 'f' (15).
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

// 0 when `path` is a directory afterwards, 1 otherwise.
int makeComponent(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : 1;
    if (mkdir(path.c_str(), 0755) == 0) return 0;
    // Someone else may have made it in between.
    return (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : 1;
}

// Trailing and repeated slashes are ignored: "/a/b//" gives "/a", "/a" gives "/", and "a" gives ""
// because it has no parent part.
std::string parentOf(const std::string& path) {
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return "";
    size_t slash = path.find_last_of('/', end);
    if (slash == std::string::npos) return "";
    size_t parentEnd = path.find_last_not_of('/', slash);
    return parentEnd == std::string::npos ? std::string("/") : path.substr(0, parentEnd + 1);
}

}  // namespace

int TvFileUtils::fileExists(const char* path, long long size, const char* md5) {
    if (!path) return -1;
    FilePtr file(std::fopen(path, "rb"));
    if (!file) return -1;
    if (size != -1) {
        if (fseeko(file.get(), 0, SEEK_END) != 0) return -1;
        off_t actual = ftello(file.get());
        if (actual < 0) return -1;
        if (static_cast<long long>(actual) != size) return -2;
        if (md5 && *md5) {
            // Measuring left the position at the end; without the rewind the digest would cover no
            // bytes.
            std::rewind(file.get());
            // A failed digest comes back empty and so differs from the non-empty md5, which also
            // ends in −3.
            if (md5Hex(file.get()) != md5) return -3;
        }
    }
    return 1;
}

int TvFileUtils::createDirectoryIfNotExits(const char* path) {
    if (!path || !*path) return 1;
    struct stat st {};
    if (stat(path, &st) == 0) {
        return (S_ISDIR(st.st_mode) && chmod(path, 0755) == 0) ? 0 : 1;
    }
    std::string full(path);
    // Makes each parent in turn, starting at 1 to pass over a leading slash. For "/data/a//b" it
    // makes "/data" and "/data/a", skips the second slash, and leaves the full path to the last
    // call.
    for (size_t i = 1; i < full.size(); ++i) {
        if (full[i] != '/' || full[i - 1] == '/') continue;
        if (makeComponent(full.substr(0, i)) != 0) return 1;
    }
    return makeComponent(full);
}

int TvFileUtils::removeDirectory(const char* path) {
    if (!path) return -1;
    struct stat st {};
    if (lstat(path, &st) != 0) return -1;
    if (!S_ISDIR(st.st_mode)) return unlink(path);
    DIR* dir = opendir(path);
    if (!dir) return -1;
    std::string base(path);
    if (base.back() != '/') base += '/';
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // Following these entries would recurse into the same directory or climb into its parent.
        if (name == "." || name == "..") continue;
        int result = removeDirectory((base + name).c_str());
        if (result != 0) {
            closedir(dir);
            return result;
        }
    }
    closedir(dir);
    return rmdir(path);
}

int TvFileUtils::copyFile(const char* src, const char* dst, bool overwrite) {
    if (!src || !dst) return -1;
    auto& files = engine::FileUtils::getInstance();
    struct stat st {};
    if (engine::FileUtils::isAbsolutePath(src)) {
        // Only absolute sources are checked here; a relative one is resolved by getFileData below.
        if (stat(src, &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    }
    std::string target = engine::FileUtils::isAbsolutePath(dst) ? std::string(dst) : files.writablePathFor(dst);
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || !overwrite) return -1;
    } else {
        std::string parent = parentOf(target);
        // An existing parent is left alone, since createDirectoryIfNotExits would also reset its
        // mode to 0755.
        if (!parent.empty() && stat(parent.c_str(), &st) != 0 &&
            createDirectoryIfNotExits(parent.c_str()) != 0) {
            return -1;
        }
    }
    // A source that cannot be read is a failed copy, not an empty one.
    auto data = files.getFileData(src, "rb");
    if (!data) return -1;
    return files.writeToFile(target, *data) ? 0 : -1;
}

std::string TvFileUtils::getActualFullPathFromRelativePath(const std::string& name) {
    auto hooks = corvel::hostEntryPoints();
    // Without the hook the name comes back unchanged.
    return hooks->realFileName ? hooks->realFileName(name, "asset") : name;
}

}  // namespace tavrin
