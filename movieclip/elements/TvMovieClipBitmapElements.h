#pragma once
// Bitmap elements (kind 2) and scale-9 bitmap elements (kind 13), made
// through the factory's bitmap hooks from the info's source name (its
// library name when the file gives no source name).

#include "movieclip/elements/TvMovieClipElement.h"

namespace engine {
class Scale9Sprite;
class Sprite;
}  // namespace engine

namespace tavrin {

class TvMovieClipBitmapElement : public TvMovieClipElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipBitmapElement", TvMovieClipElement);
    bool createSelf() override;
    void updateByInfo() override;
    // Takes the frame again from the sprite frame cache (after its sheet
    // was reloaded) and applies the info.
    void reCreateSelf();
    engine::Sprite* getSprite() const { return m_pSprite; }

private:
    engine::Sprite* m_pSprite = nullptr;  // the node
};

class TvMovieClipScale9SpriteBitmapElement : public TvMovieClipElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipScale9SpriteBitmapElement", TvMovieClipElement);
    bool createSelf() override;
    // Always at the origin with anchor (0, 0): the owning sprite's stretch
    // resizes it.
    void updateByInfo() override;
    engine::Scale9Sprite* getScale9Sprite() const { return m_pScale9; }

private:
    engine::Scale9Sprite* m_pScale9 = nullptr;  // the node
};

}  // namespace tavrin
