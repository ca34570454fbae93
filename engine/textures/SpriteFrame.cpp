/*
 * Builds sprite frames from point or pixel measurements, storing points in both cases. The create
 * functions return autoreleased frames, which a caller must retain to keep, while makeWithPixels
 * hands over an owned reference.
 */
#include "engine/textures/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithPixels(Texture2D* texture, const Rect& r, bool rotated, const Point& offset,
                                           const Size& original) {
    // At a content scale of 2, a picture 64 pixels wide is stored as 32 points.
    float s = Texture2D::getContentScaleFactor();
    return create(texture, Rect(r.origin / s, r.size / s), rotated, offset / s, original / s);
}

RefPtr<SpriteFrame> SpriteFrame::makeWithPixels(Texture2D* texture, const Rect& r, bool rotated,
                                                const Point& offset, const Size& original) {
    float s = Texture2D::getContentScaleFactor();
    // Adopting takes over the initial reference without adding one; a cache that compares
    // reference counts depends on there being no extra holder.
    auto f = RefPtr<SpriteFrame>::adopt(new SpriteFrame());
    f->m_texture = texture;
    f->m_rect = Rect(r.origin / s, r.size / s);
    f->m_rotated = rotated;
    f->m_offset = offset / s;
    f->m_originalSize = original / s;
    return f;
}

Rect SpriteFrame::getRectInPixels() const {
    float s = Texture2D::getContentScaleFactor();
    return Rect(m_rect.origin * s, m_rect.size * s);
}

SpriteFrame* SpriteFrame::clone() const {
    // The copy shares the texture but has its own rectangle and offset, and is autoreleased.
    return create(m_texture.get(), m_rect, m_rotated, m_offset, m_originalSize);
}

}  // namespace engine
