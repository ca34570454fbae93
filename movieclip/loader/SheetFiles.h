#pragma once
// Where a sprite sheet and its texture are: the one rule the factory and the
// asynchronous loader share, so both key sheets and textures by the same
// resolved paths.
//
// The texture is the sheet's metadata "TvAssetID" (an asset name), else the
// sheet's directory + "/" + "realTextureFileName" (an asset name), else
// "textureFileName" beside the resolved sheet, else the resolved sheet with
// ".png" for its extension.

#include <optional>
#include <string>

#include "engine/containers/PlistValue.h"

namespace engine {
class Texture2D;
}

namespace tavrin {

struct SheetFiles {
    std::string sheetPath;    // resolved
    std::string texturePath;  // resolved
    engine::PlistValue dictionary;
};

// Reads the sheet `sheet` (an asset name or an absolute path); nothing when
// it cannot be read or holds no "frames".
std::optional<SheetFiles> readSheetFiles(const std::string& sheet);

// The sheet's resolved path, without reading it.
std::string resolvedSheetPath(const std::string& sheet);

// The texture path of a read sheet dictionary (see above).
std::string sheetTexturePath(const std::string& sheet, const std::string& resolvedSheet,
                             const engine::PlistValue& dictionary);

// Loads a sheet and its texture now and registers its frames (keyed by the
// resolved sheet path). False when the sheet or its texture fails.
bool loadSheetNow(const std::string& sheet, SheetFiles* loaded = nullptr);

}  // namespace tavrin
