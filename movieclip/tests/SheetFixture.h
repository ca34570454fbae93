#pragma once
// Real sprite sheets and PNG files for the factory and loader tests, in a
// scratch folder that is also the development asset root.

#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace movieclip_test {

struct SheetFrame {
    std::string name;
    engine::Rect rect;  // pixels
};

// The sheet property list (format 2) with the given metadata members
// (key, value pairs of strings).
std::string sheetPlist(const std::vector<SheetFrame>& frames,
                       const std::vector<std::pair<std::string, std::string>>& metadata);

// The scratch folder (ends with "/"), which is made the asset root of the
// development mode, the package root and the writable folder.
const std::string& assetRoot();

// A PNG of w×h pixels, left half `left`, right half `right`.
std::string writeTwoColourPng(const std::string& relativePath, int w, int h, engine::Color4B left,
                              engine::Color4B right);

void writeText(const std::string& relativePath, const std::string& text);

// Clears the texture and frame caches, the texture index and the texture
// groups.
void resetCaches();

}  // namespace movieclip_test
