#pragma once
// Writes one description of an animation library as a JSON file and as a
// binary file, so tests can check that both readers agree.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Geometry.h"

namespace movieclip_test {

using AttrValue = std::variant<int, float, std::string, engine::Point, engine::Rect>;

struct ElementDesc {
    std::vector<std::pair<std::string, AttrValue>> attrs;  // in the JSON's member order
};

struct KeyFrameDesc {
    int start = 0;
    int motionEnd = -1;
    std::vector<ElementDesc> elements;
};

struct LayerDesc {
    int frames = 1;
    std::vector<KeyFrameDesc> keyFrames;
};

struct SymbolDesc {
    std::string name;
    int frames = 1;
    int rate = 30;
    // A single-frame symbol: no layers, the elements of singleKeyFrame.
    bool single = false;
    KeyFrameDesc singleKeyFrame;
    std::vector<LayerDesc> layers;
};

struct FileDesc {
    float pix = 1;
    std::vector<SymbolDesc> symbols;
};

std::string writeJson(const FileDesc& file);
std::vector<uint8_t> writeBobj(const FileDesc& file);

// A library index (symbols.plist or textures.plist) naming one file key and
// the symbols it defines.
std::string writeLibraryIndex(const std::string& fileKey, const std::vector<std::string>& symbols);

// A bitmap element with the members every kind needs.
ElementDesc bitmapElement(const std::string& frame, engine::Point position);

}  // namespace movieclip_test
