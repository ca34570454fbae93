/*
 * Maps bitmap frame names to the path of the sprite sheet that holds them, filled by merging index
 * files. Each merged sheet entry stores its path once, and the frame map only points at that
 * string, so lookups copy the path out and both containers are emptied together.
 */
#include "movieclip/lib/TvTextureInfoLib.h"

#include "engine/containers/PlistValue.h"
#include "movieclip/lib/AssetPaths.h"

namespace tavrin {

std::string TvTextureInfoLib::textureFileUrlPreStr;
std::string TvTextureInfoLib::textureFileExtensionStr;

TvTextureInfoLib* TvTextureInfoLib::instance() {
    static TvTextureInfoLib* lib = new TvTextureInfoLib();
    return lib;
}

bool TvTextureInfoLib::acceptOneFileDict(const std::string& path) {
    std::optional<engine::PlistValue> index = engine::loadPlistFile(resolveAssetPath(path));
    if (!index) return false;
    mergeIndex(*index);
    return true;
}

void TvTextureInfoLib::mergeIndex(const engine::PlistValue& index) {
    const engine::PlistValue::DictType* sheets = index.dictPtr();
    if (!sheets) return;
    for (const auto& [key, entry] : *sheets) {
        // Held by unique_ptr so that the string keeps its address when the vector grows; strings
        // stored directly would move and leave the frame map with dangling pointers.
        plistNameVec.push_back(std::make_unique<std::string>(textureFileUrlPreStr + key + textureFileExtensionStr));
        const std::string* sheet = plistNameVec.back().get();
        const engine::PlistValue* frames = entry.get("frames");
        const engine::PlistValue::ArrayType* list = frames ? frames->arrayPtr() : nullptr;
        // A sheet without a frame list keeps its stored path, but no frame leads to it.
        if (!list) continue;
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if (const std::string* name = it->stringPtr()) frameNameToTextureListNameDict[*name] = sheet;
        }
    }
}

bool TvTextureInfoLib::getTextureListNameByFrameName(const std::string& frame, std::string& sheet) const {
    auto it = frameNameToTextureListNameDict.find(frame);
    if (it == frameNameToTextureListNameDict.end()) return false;
    sheet = *it->second;
    return true;
}

bool TvTextureInfoLib::haveFrame(const std::string& frame) const {
    return frameNameToTextureListNameDict.count(frame) > 0;
}

void TvTextureInfoLib::clearInfo() {
    // Emptied before the strings its values point to.
    frameNameToTextureListNameDict.clear();
    plistNameVec.clear();
}

}  // namespace tavrin
