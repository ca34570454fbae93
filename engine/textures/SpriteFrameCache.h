#pragma once
// Sprite frames by name, filled from texture-packer style property lists
// (formats 0 to 3: plain numbers, "{{x,y},{w,h}}" frames, rotated frames,
// and the "textureRect"/"spriteOffset" form with aliases).

#include "engine/base/RefPtr.h"
#include "engine/script/ScriptType.h"
#include "engine/textures/SpriteFrame.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class PlistValue;

class SpriteFrameCache {
public:
    CORVEL_SCRIPT_CLASS("SpriteFrameCache");
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The texture is the one named by the sheet's metadata
    // "textureFileName" (relative to the sheet), or the sheet's path with
    // ".png" for its extension.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames of an already read sheet; `sheet` names it in the loaded set
    // (may be empty).
    bool addSpriteFramesWithDictionary(const PlistValue& sheetDict, Texture2D* texture,
                                       const std::string& sheet = std::string());
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t getSpriteFrameCount() const { return m_frames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    // The frames that came from this sheet (later sheets that took over a
    // name keep it).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    // A sheet stays in the set while all of its frames are in the cache.
    bool isSheetLoaded(const std::string& plist) const { return m_loadedSheets.count(plist) > 0; }
    const std::set<std::string>& getLoadedSheets() const { return m_loadedSheets; }

    // Reads the sheet, then loads its texture through the texture cache's
    // asynchronous loader. `onLoaded` or `onFailed` gets the sheet name on
    // the rendering thread in a later frame. A sheet already loaded is
    // reported loaded in the next frame.
    using SheetCallback = std::function<void(const std::string& sheet)>;
    void addSpriteFrameAsync(const std::string& plist, SheetCallback onLoaded, SheetCallback onFailed = nullptr);
    bool isAsyncLoading() const { return m_asyncInFlight > 0; }

    // Path of the texture a sheet names (see addSpriteFramesWithFile).
    static std::string texturePathForSheet(const PlistValue& sheetDict, const std::string& sheetFullPath);

private:
    SpriteFrameCache() = default;
    void forgetName(const std::string& name);

    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::map<std::string, std::string> m_frameSheet;                 // frame name → sheet
    std::map<std::string, std::vector<std::string>> m_sheetFrames;   // sheet → frame names
    std::set<std::string> m_loadedSheets;
    int m_asyncInFlight = 0;
};

}  // namespace engine
