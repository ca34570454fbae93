#pragma once
// Priority groups of sprite sheets: sheets loaded for a group (a screen, a
// battle ...) are dropped from the engine's caches together.

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace tavrin {

class TvTextureCacheInfo : public engine::Ref {
public:
    CORVEL_SCRIPT_OBJECT("TvTextureCacheInfo", engine::Ref);
    static TvTextureCacheInfo* instance();

    // Puts the sheet (and its texture) into the group `priority`; a sheet
    // stays in the group it was first registered with.
    void setTexturePriority(const std::string& sheetPath, const std::string& texturePath, int priority);
    // Drops the group's sheets at the next scheduler tick (once, however
    // often it is asked before then).
    void removeTexturesByPriority(int priority);
    // Removes the pending groups: their sheets' frames leave the frame
    // cache, textures nothing else uses leave the texture cache.
    void removeTextures(float dt);

    // The group of a sheet, or -1.
    int priorityOfSheet(const std::string& sheetPath) const;
    const std::vector<std::string>* sheetsOfGroup(int priority) const;
    bool isPending(int priority) const;

    TvTextureCacheInfo() = default;

private:
    std::map<int, std::vector<std::string>> m_groups;
    std::map<std::string, int> m_sheetPriority;
    std::map<std::string, std::string> m_sheetTexture;
    std::vector<int> m_pending;
};

}  // namespace tavrin
