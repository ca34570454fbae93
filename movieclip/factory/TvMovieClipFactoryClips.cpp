// The factory's clip half: connecting playback to the libraries, and clips
// of a symbol by name.

#include "movieclip/factory/TvMovieClipFactory.h"

#include "engine/sprites/ParticleSystemQuad.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "movieclip/elements/TvElementRegistry.h"
#include "movieclip/elements/TvMovieClipElement.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/lib/TvTexturePixelFormatRule.h"
#include "movieclip/playback/TvMovieClip.h"

namespace tavrin {

namespace {

// texturePriority = priority while a clip is built, when none is set.
class PriorityScope {
public:
    explicit PriorityScope(int priority) : m_set(TvMovieClipFactory::texturePriority < 0 && priority >= 0) {
        if (m_set) TvMovieClipFactory::texturePriority = priority;
    }
    ~PriorityScope() {
        if (m_set) TvMovieClipFactory::texturePriority = -1;
    }
    PriorityScope(const PriorityScope&) = delete;
    PriorityScope& operator=(const PriorityScope&) = delete;

private:
    bool m_set;
};

}  // namespace

void TvMovieClipFactory::init() {
    TvSimpleSprite::instanceNameStringToInt = TvMovieClipInfoLib::instance()->getInstanceNameStringToInt();
    // Playing clips keep playing under the new driver.
    TvMovieClip::initMovieClipUpdateFrame();
    TvMovieClipElement::createBitmapFunc = [](const std::string& frame) { return getBitmapByName(frame, true); };
    TvMovieClipElement::createScale9Func = [](const std::string& frame) {
        return getBitmapByNameForScale9Sprite(frame, 0, false);
    };
    TvMovieClipElement::createParticleFunc = [](const std::string& file, int) { return getParticleByName(file); };
    // No rule loaded yet: HD (the rule's own default), without making one.
    TvMovieClipElement::isUseHDResourceFunc = [] {
        return !TvTexturePixelFormatRule::hasInstance() || TvTexturePixelFormatRule::instance()->getIsUseHDResource();
    };
}

TvMovieClip* TvMovieClipFactory::getMovieClipByName(const std::string& name, int priority) {
    PriorityScope scope(priority);
    return TvMovieClip::node(name);
}

TvSimpleSprite* TvMovieClipFactory::getSimpleSpriteByName(const std::string& name, int priority) {
    PriorityScope scope(priority);
    return TvSimpleSprite::node(name);
}

TvMovieClip* TvMovieClipFactory::getButtonByName(const std::string& name) {
    const auto& make = TvElementRegistry::buttonByNameMaker();
    return make ? make(name) : nullptr;
}

TvMovieClip* TvMovieClipFactory::getTableViewCellByName(const std::string& name) {
    const auto& make = TvElementRegistry::tableViewCellByNameMaker();
    return make ? make(name) : nullptr;
}

}  // namespace tavrin
