/*
 * Tries the placeholder image first, then falls back to a sprite without an image.
 */
#include "movieclip/factory/PlaceholderSprite.h"

#include "engine/sprites/Sprite.h"

namespace tavrin {

engine::Sprite* createPlaceholderSprite() {
    if (engine::Sprite* s = engine::Sprite::create(kPlaceholderImage)) return s;
    return engine::Sprite::create();
}

}  // namespace tavrin
