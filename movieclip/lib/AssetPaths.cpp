/*
 * Turns asset names into file paths and splits paths at the last slash.
 */
#include "movieclip/lib/AssetPaths.h"

#include "engine/files/FileUtils.h"
#include "settings/AppInformation.h"

namespace tavrin {

std::string resolveAssetPath(const std::string& path) {
    // An empty path comes back empty and never reaches the settings lookup, which would otherwise
    // be asked for a nameless asset.
    if (path.empty() || engine::FileUtils::isAbsolutePath(path)) return path;
    return AppInformation::getInstance()->getRealFileName(path, "asset");
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string lastPathComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace tavrin
