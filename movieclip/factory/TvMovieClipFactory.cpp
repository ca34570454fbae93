/*
 * Turns frame names into sprites, loading a frame's sheet when it is first needed. findOrLoadFrame
 * does the lookup for plain and scale-9 bitmaps alike: sprite frame cache, texture index, sheet
 * load, then the cache again. The other getBitmapByName overloads and the two display functions
 * end in the three-argument form, which swaps a failed lookup for the placeholder.
 */
#include "movieclip/factory/TvMovieClipFactory.h"

#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "movieclip/factory/PlaceholderSprite.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "movieclip/loader/SheetFiles.h"
#include "movieclip/loader/TvTextureCacheInfo.h"

namespace tavrin {

int TvMovieClipFactory::texturePriority = -1;

engine::SpriteFrame* TvMovieClipFactory::findOrLoadFrame(const std::string& frame, int priority) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // A cached frame returns before the priority is looked at, so only the call that loads the
    // sheet can set its group.
    if (engine::SpriteFrame* f = frames->getSpriteFrameByName(frame)) return f;
    std::string sheet;
    if (!TvTextureInfoLib::instance()->getTextureListNameByFrameName(frame, sheet)) return nullptr;
    SheetFiles loaded;
    if (!loadSheetNow(sheet, &loaded)) return nullptr;
    // The index can name a sheet that loads but lacks the frame, so this second lookup may still
    // fail.
    engine::SpriteFrame* f = frames->getSpriteFrameByName(frame);
    if (!f) return nullptr;
    // With texturePriority 3, a priority of -1 becomes 3, while 0 stays 0 and sets no group.
    if (priority < 0) priority = texturePriority;
    if (priority > 0) TvTextureCacheInfo::instance()->setTexturePriority(loaded.sheetPath, loaded.texturePath, priority);
    return f;
}

engine::Sprite* TvMovieClipFactory::getBitmapByName(const std::string& frame, int priority, bool) {
    if (engine::SpriteFrame* f = findOrLoadFrame(frame, priority)) {
        if (engine::Sprite* s = engine::Sprite::createWithSpriteFrame(f)) return s;
    }
    return createPlaceholderSprite();
}

engine::Sprite* TvMovieClipFactory::getBitmapByName(const std::string& frame, int priority) {
    return getBitmapByName(frame, priority, false);
}

// The -1 hands the choice to texturePriority, which is how bitmaps made inside a clip get the
// clip's group.
engine::Sprite* TvMovieClipFactory::getBitmapByName(const std::string& frame, bool) {
    return getBitmapByName(frame, -1, false);
}

engine::Sprite* TvMovieClipFactory::getBitmapByName(const std::string& frame) {
    return getBitmapByName(frame, -1, false);
}

engine::Sprite* TvMovieClipFactory::getBitmapDisplayByName(const std::string& frame, bool) {
    return getBitmapByName(frame, -1, false);
}

engine::Sprite* TvMovieClipFactory::getBimapDisplayByName(const std::string& frame, bool) {
    return getBitmapByName(frame, -1, false);
}

engine::Scale9Sprite* TvMovieClipFactory::getBitmapByNameForScale9Sprite(const std::string& frame, int priority,
                                                                         bool) {
    if (engine::SpriteFrame* f = findOrLoadFrame(frame, priority)) {
        if (engine::Scale9Sprite* s = engine::Scale9Sprite::createWithSpriteFrame(f)) return s;
    }
    return engine::Scale9Sprite::create(kPlaceholderImage);
}

bool TvMovieClipFactory::checkExistByName(const char* name) {
    if (!name) return false;
    int id = 0;
    // Only the indexes are asked and nothing is loaded, so true does not promise that the frame's
    // sheet will load.
    if (TvMovieClipInfoLib::instance()->getLibNameStringToInt()->getInt(name, &id)) return true;
    return TvTextureInfoLib::instance()->haveFrame(name);
}

}  // namespace tavrin
