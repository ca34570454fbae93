#pragma once
// Whole-file reads for images, sheets and fonts. Every read is bounded;
// names are turned into paths by the file utilities' search-path lookup,
// or by a resolver installed here (a name that resolves to nothing is
// used as it is).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Larger files are refused (a decoded 4096×4096 RGBA sheet is 64 MiB; a
// compressed file of that many bytes is already unreasonable).
constexpr size_t kMaxResourceFileBytes = 64u << 20;

using ResourcePathResolver = std::function<std::string(const std::string& name)>;
void setResourcePathResolver(ResourcePathResolver resolver);
std::string resolveResourcePath(const std::string& name);

// Reads the file at `path` (already resolved). False when it is missing,
// unreadable or larger than `maxBytes`.
bool readResourceFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = kMaxResourceFileBytes);

// Directory part of a path including the final '/', or "".
std::string directoryOf(const std::string& path);

}  // namespace engine
