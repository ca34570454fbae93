#pragma once
// A rectangle of a texture: where a picture sits in its sheet (in points,
// rotated 90° clockwise in the sheet when `rotated`), its offset from the
// centre of the untrimmed original and the original's size.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    CORVEL_SCRIPT_CLASS("SpriteFrame", Ref);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    // The same with the rectangle, offset and size in pixels.
    static SpriteFrame* createWithPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                         const Point& offsetInPixels, const Size& originalSizeInPixels);

    // The same, not autoreleased (for caches that own their frames).
    static RefPtr<SpriteFrame> makeWithPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                              const Point& offsetInPixels, const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture) { m_texture = texture; }
    // In the sheet: width and height are those of the picture as shown
    // (before the sheet's rotation).
    const Rect& getRect() const { return m_rect; }
    Rect getRectInPixels() const;
    bool isRotated() const { return m_rotated; }
    const Point& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

}  // namespace engine
