/*
 * Keeps sheets in numbered groups and drops a whole group from the frame and texture caches on
 * request. A request only notes the group and schedules one pass; removeTextures then does the
 * work for the noted groups. The group lists and the two maps by sheet path describe the same
 * sheets and must change together.
 */
#include "movieclip/loader/TvTextureCacheInfo.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace tavrin {

namespace {
const char* const kRemoveKey = "TvTextureCacheInfo::removeTextures";
}

TvTextureCacheInfo* TvTextureCacheInfo::instance() {
    static TvTextureCacheInfo* info = new TvTextureCacheInfo();
    return info;
}

void TvTextureCacheInfo::setTexturePriority(const std::string& sheetPath, const std::string& texturePath,
                                            int priority) {
    // This also keeps a path from entering a group list twice.
    if (m_sheetPriority.count(sheetPath)) return;
    m_sheetPriority[sheetPath] = priority;
    m_sheetTexture[sheetPath] = texturePath;
    m_groups[priority].push_back(sheetPath);
}

void TvTextureCacheInfo::removeTexturesByPriority(int priority) {
    if (!m_groups.count(priority) || isPending(priority)) return;
    m_pending.push_back(priority);
    // Only the first request schedules the pass: asking for 3 and then 7 before the tick gives one
    // pass over both.
    if (m_pending.size() == 1) {
        engine::Director::getInstance()->getScheduler()->scheduleOnce([this](float dt) { removeTextures(dt); },
                                                                      this, 0, kRemoveKey);
    }
}

void TvTextureCacheInfo::removeTextures(float) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    std::vector<int> pending;
    // Taken out first, so that m_pending is empty again and the next request schedules a new pass.
    pending.swap(m_pending);
    for (int priority : pending) {
        auto group = m_groups.find(priority);
        if (group == m_groups.end()) continue;
        for (const std::string& sheet : group->second) {
            {
                // The frames go first, and the scope closes before the reference count is read
                // below, so that they do not count as users of the texture.
                engine::AutoreleasePool::ClearingScope clearing;
                frames->removeSpriteFramesFromFile(sheet);
            }
            const std::string& texturePath = m_sheetTexture[sheet];
            engine::Texture2D* texture = textures->getTextureForKey(texturePath);
            // A count of 1 is the cache's own reference. At 2 or more something still uses the
            // texture, and it stays cached although its sheet leaves the group.
            if (texture && texture->getReferenceCount() == 1) textures->removeTextureForKey(texturePath);
            m_sheetPriority.erase(sheet);
            // texturePath refers into this map, so the entry goes only after its last use.
            m_sheetTexture.erase(sheet);
        }
        m_groups.erase(group);
    }
}

int TvTextureCacheInfo::priorityOfSheet(const std::string& sheetPath) const {
    auto it = m_sheetPriority.find(sheetPath);
    return it == m_sheetPriority.end() ? -1 : it->second;
}

const std::vector<std::string>* TvTextureCacheInfo::sheetsOfGroup(int priority) const {
    auto it = m_groups.find(priority);
    return it == m_groups.end() ? nullptr : &it->second;
}

bool TvTextureCacheInfo::isPending(int priority) const {
    return std::find(m_pending.begin(), m_pending.end(), priority) != m_pending.end();
}

}  // namespace tavrin
