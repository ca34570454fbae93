#include "controls/richtext/RichTextImages.h"

#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

namespace tavrin {

engine::Node* createRichTextImage(const std::string& libName) {
    if (libName.empty()) return nullptr;
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(libName))
        return engine::Sprite::createWithSpriteFrameName(libName);
    return engine::Sprite::create(libName);
}

}  // namespace tavrin
