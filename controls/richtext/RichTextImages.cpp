#include "controls/richtext/RichTextImages.h"

#include "engine/sprites/Sprite.h"
#include "movieclip/factory/TvMovieClipFactory.h"

namespace tavrin {

engine::Node* createRichTextImage(const std::string& libName) {
    if (libName.empty()) return nullptr;
    // The frame as movie clips find it (its sheet loaded when needed);
    // no placeholder: a missing image is a skipped run.
    if (engine::SpriteFrame* frame = TvMovieClipFactory::findOrLoadFrame(libName, -1))
        return engine::Sprite::createWithSpriteFrame(frame);
    return engine::Sprite::create(libName);
}

}  // namespace tavrin
