#pragma once
// Where the movie clip system finds its files: relative names are asset
// names (the settings store's real file name in group "asset"), absolute
// paths are used as given.

#include <string>

namespace tavrin {

std::string resolveAssetPath(const std::string& path);

// Everything before the last "/" ("" when there is none).
std::string directoryOf(const std::string& path);
// Everything after the last "/".
std::string lastPathComponent(const std::string& path);

}  // namespace tavrin
