/*
 * Maps resource names to paths and reads whole files into memory under a size limit. The two steps
 * are separate: readResourceFile opens the path exactly as given, so callers resolve names first.
 */
#include "engine/textures/ResourceFile.h"

#include "engine/files/FileUtils.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex g_resolverMutex;
// Allocated once and never deleted, so it stays usable during static destruction.
ResourcePathResolver& resolver() {
    static ResourcePathResolver* r = new ResourcePathResolver();
    return *r;
}
}  // namespace

void setResourcePathResolver(ResourcePathResolver r) {
    std::lock_guard<std::mutex> lock(g_resolverMutex);
    resolver() = std::move(r);
}

std::string resolveResourcePath(const std::string& name) {
    // Copied under the lock but called outside it, so a resolver may itself install another
    // without deadlock.
    ResourcePathResolver r;
    {
        std::lock_guard<std::mutex> lock(g_resolverMutex);
        r = resolver();
    }
    if (name.empty()) return name;
    std::string resolved = r ? r(name) : FileUtils::getInstance().fullPathForFilename(name);
    return resolved.empty() ? name : resolved;
}

bool readResourceFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0) {
            ok = !std::ferror(f);
            break;
        }
        // Tested before appending, so out never exceeds the limit; a file of exactly maxBytes
        // passes.
        if (out.size() + n > maxBytes) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace engine
