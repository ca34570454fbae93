/*
 * Turns a sheet name into a resolved path, a parsed dictionary and a texture path, and can load
 * the pair into the engine's caches at once. readSheetFiles does the finding and parsing and asks
 * sheetTexturePath for the image; loadSheetNow adds the image first, since the frames are
 * registered against its texture. On failure no frames are registered.
 */
#include "movieclip/loader/SheetFiles.h"

#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "movieclip/lib/AssetPaths.h"

namespace tavrin {

std::string resolvedSheetPath(const std::string& sheet) { return resolveAssetPath(sheet); }

std::string sheetTexturePath(const std::string& sheet, const std::string& resolvedSheet,
                             const engine::PlistValue& dictionary) {
    const engine::PlistValue* meta = dictionary.get("metadata");
    // Missing metadata, a missing key and a value that is not a string all give an empty string,
    // so the choice falls through to the next source.
    auto metaString = [&](const char* key) {
        const engine::PlistValue* v = meta ? meta->get(key) : nullptr;
        return v && v->stringPtr() ? *v->stringPtr() : std::string();
    };
    std::string assetId = metaString("TvAssetID");
    if (!assetId.empty()) return resolveAssetPath(assetId);
    std::string real = metaString("realTextureFileName");
    if (!real.empty()) {
        // Joined to the name as asked for, not to the resolved path, because the result is itself
        // resolved as an asset name.
        std::string dir = directoryOf(sheet);
        return resolveAssetPath(dir.empty() ? real : dir + "/" + real);
    }
    std::string textureFile = metaString("textureFileName");
    if (!textureFile.empty()) {
        if (textureFile[0] == '/') return textureFile;
        std::string dir = directoryOf(resolvedSheet);
        return dir.empty() ? textureFile : dir + "/" + textureFile;
    }
    size_t dot = resolvedSheet.rfind('.');
    // A dot counts only after the last slash: "/v1.2/hero" has no extension and becomes
    // "/v1.2/hero.png".
    size_t slash = resolvedSheet.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        return resolvedSheet.substr(0, dot) + ".png";
    }
    return resolvedSheet + ".png";
}

std::optional<SheetFiles> readSheetFiles(const std::string& sheet) {
    SheetFiles files;
    files.sheetPath = resolvedSheetPath(sheet);
    if (files.sheetPath.empty()) return std::nullopt;
    std::optional<engine::PlistValue> dict = engine::loadPlistFile(files.sheetPath);
    if (!dict || !dict->get("frames")) return std::nullopt;
    files.texturePath = sheetTexturePath(sheet, files.sheetPath, *dict);
    files.dictionary = std::move(*dict);
    return files;
}

bool loadSheetNow(const std::string& sheet, SheetFiles* loaded) {
    std::optional<SheetFiles> files = readSheetFiles(sheet);
    if (!files || files->texturePath.empty()) return false;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(files->texturePath);
    if (!texture) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(files->dictionary, texture,
                                                                           files->sheetPath);
    // Moved out last, as the registration above still reads the dictionary.
    if (loaded) *loaded = std::move(*files);
    return true;
}

}  // namespace tavrin
