/*
 * Draws a node once into an offscreen target and returns the target, its texture, or the texture
 * filed under a key. The three functions build on each other, so the size checks in the first
 * apply to all, and a refused rectangle comes back as null from each.
 */
#include "controls/richtext/TvDrawTexture.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace tavrin {

engine::RenderTexture* TvDrawTexture::getRenderTextureFromNode(engine::Node* node, std::optional<engine::Rect> given) {
    if (!node) return nullptr;
    const engine::Rect rect = given ? *given : node->getBoundingBox();
    const float scale = engine::Texture2D::getContentScaleFactor();
    const double w = std::ceil(rect.size.width), h = std::ceil(rect.size.height);
    // The test runs on doubles ahead of the integer casts, and its negated form also refuses NaN.
    // The upper limit applies to pixels, hence the content scale.
    if (!(w >= 1 && h >= 1) || w * scale > engine::Image::kMaxSide || h * scale > engine::Image::kMaxSide) {
        engine::log("TvDrawTexture: cannot render a %gx%g rectangle", rect.size.width, rect.size.height);
        return nullptr;
    }
    // Rounding up keeps a fractional edge: 10.2 by 5 becomes 11 by 5, with the surplus at the
    // right.
    engine::RenderTexture* target = engine::RenderTexture::create(static_cast<int>(w), static_cast<int>(h));
    if (!target) return nullptr;
    // Parent space to the texture: the rectangle's top row first, as image
    // textures hold their rows, so a sprite of the texture is upright.
    const engine::AffineTransform toTexture =
        engine::AffineTransform::make(1, 0, 0, -1, -rect.origin.x, rect.origin.y + static_cast<float>(h));
    // Clearing to zero alpha leaves the parts the node does not cover transparent.
    target->beginWithClear(0, 0, 0, 0);
    node->visit(target->context(), toTexture);
    target->end();
    return target;
}

engine::Texture2D* TvDrawTexture::drawTexture2DFromNode(engine::Node* node, std::optional<engine::Rect> rect) {
    engine::RenderTexture* target = getRenderTextureFromNode(node, rect);
    if (!target) return nullptr;
    engine::Texture2D* texture = target->getTexture();
    // Outlives the render target when the caller keeps it.
    texture->retain();
    // This reference goes when the pool drains, so a caller needing the texture longer must retain
    // it.
    texture->autorelease();
    return texture;
}

engine::Texture2D* TvDrawTexture::drawTexture2DFromNode(engine::Node* node, std::optional<engine::Rect> rect,
                                                        const std::string& key) {
    engine::Texture2D* texture = drawTexture2DFromNode(node, rect);
    // A failed render returns before the caches are touched, so whatever the key held stays there.
    if (!texture || key.empty()) return texture;
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    textures->removeTextureForKey(key);
    textures->addTexture(texture, key);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->removeSpriteFrameByName(key);
    frames->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(engine::Point(), texture->getContentSize())),
                           key);
    return texture;
}

}  // namespace tavrin
