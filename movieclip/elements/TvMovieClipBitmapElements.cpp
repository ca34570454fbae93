/*
 * Builds the display nodes of plain and scale-9 bitmaps through the hooks held by the base class.
 * createSelf resolves the frame name, asks the hook for a sprite, hands it to setNode and then
 * applies the info; later frames go through updateByInfo alone. The typed sprite pointers are
 * plain aliases of the node that the base class holds.
 */
#include "movieclip/elements/TvMovieClipBitmapElements.h"

#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "movieclip/info/TvMovieClipBitmapElementInfo.h"
#include "movieclip/playback/TvSymbolLookup.h"

namespace tavrin {

namespace {
// Null for a null info as well as for an info of another class, so callers need one test.
const TvMovieClipBitmapElementInfo* bitmapInfo(const TvMovieClipElementInfo* info) {
    return dynamic_cast<const TvMovieClipBitmapElementInfo*>(info);
}

// The source name, or the library name (also the frame's) when a file
// gives none.
std::string frameNameOf(const TvMovieClipBitmapElementInfo& info) {
    if (!info.sourceName.empty()) return info.sourceName;
    const char* name = symbolNameDictionary()->getStringFromInt(info.symbolNameId);
    // The dictionary may give null, from which a std::string must not be built.
    return name ? name : "";
}
}  // namespace

bool TvMovieClipBitmapElement::createSelf() {
    const TvMovieClipBitmapElementInfo* info = bitmapInfo(m_pInfo);
    if (!info || !createBitmapFunc) return false;
    m_pSprite = createBitmapFunc(frameNameOf(*info));
    if (!m_pSprite) return false;
    setNode(m_pSprite);
    m_pSprite->setAnchorPoint(info->anchorPoint);
    updateByInfo();
    return true;
}

void TvMovieClipBitmapElement::updateByInfo() {
    TvMovieClipElement::updateByInfo();
    // The anchor is set again because setPInfo may have given the element another info since the
    // node was made.
    if (const TvMovieClipBitmapElementInfo* info = bitmapInfo(m_pInfo); info && m_pSprite)
        m_pSprite->setAnchorPoint(info->anchorPoint);
}

void TvMovieClipBitmapElement::reCreateSelf() {
    const TvMovieClipBitmapElementInfo* info = bitmapInfo(m_pInfo);
    if (!info || !m_pSprite) return;
    // When the cache has no such frame, the sprite keeps the one it shows and still gets the info.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameNameOf(*info)))
        m_pSprite->setDisplayFrame(frame);
    updateByInfo();
}

bool TvMovieClipScale9SpriteBitmapElement::createSelf() {
    const auto* info = dynamic_cast<const TvMovieClipScale9BitmapElementInfo*>(m_pInfo);
    if (!info || !createScale9Func) return false;
    m_pScale9 = createScale9Func(frameNameOf(*info));
    if (!m_pScale9) return false;
    setNode(m_pScale9);
    m_pScale9->setCapInsets(info->insetRect);
    updateByInfo();
    return true;
}

void TvMovieClipScale9SpriteBitmapElement::updateByInfo() {
    TvMovieClipElement::updateByInfo();
    if (!m_pScale9) return;
    // Has to follow the base update, which has just set the position from the info.
    m_pScale9->setPosition(0, 0);
    m_pScale9->setAnchorPoint(0, 0);
}

}  // namespace tavrin
