/*
 * Builds the node for an element that shows another symbol and restarts it on request. createSelf
 * picks the sprite class by kind, keeps the result both as m_pSprite and as the element's node,
 * then applies the info. doRest works on that m_pSprite, so it does nothing until createSelf has
 * succeeded.
 */
#include "movieclip/elements/TvMovieClipSymbolElement.h"

#include "engine/base/Log.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "movieclip/elements/TvElementRegistry.h"
#include "movieclip/info/TvMovieClipElementKinds.h"
#include "movieclip/playback/TvMovieClip.h"
#include "movieclip/playback/TvSymbolLookup.h"

namespace tavrin {

namespace {
// Adopts a sprite made with new and initialised; null when init fails.
template <class S>
S* initialised(S* sprite) {
    if (sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}
}  // namespace

bool TvMovieClipSymbolElement::createSelf() {
    if (!m_pInfo) return false;
    const int symbolId = m_pInfo->symbolNameId;
    // Checked before any sprite is constructed; otherwise a symbol that contains itself would go
    // on building inner copies without end.
    if (TvSimpleSprite::isSymbolBeingBuilt(symbolId)) {
        const char* name = symbolNameDictionary()->getStringFromInt(symbolId);
        engine::log("movie clip: symbol \"%s\" is nested in itself; the inner one is not shown", name ? name : "?");
        return false;
    }
    TvSimpleSprite* sprite = nullptr;
    switch (m_pInfo->type) {
        case kElementSimpleSprite: sprite = initialised(new TvSimpleSprite(symbolId)); break;
        case kElementButton:
            // A registered maker that returns null makes createSelf fail; the stopped clip is used
            // only when no maker is registered.
            if (const auto& makeButton = TvElementRegistry::buttonMaker()) {
                sprite = makeButton(symbolId);
            } else if (TvMovieClip* clip = initialised(new TvMovieClip(symbolId))) {
                clip->gotoAndStop(0);
                sprite = clip;
            }
            break;
        default: sprite = initialised(new TvMovieClip(symbolId)); break;
    }
    if (!sprite) return false;
    m_pSprite = sprite;
    setNode(sprite);
    updateByInfo();
    if (m_pInfo->type == kElementSimpleSprite && sprite->getScale9Node())
        sprite->getScale9Node()->setContentSize(m_pInfo->size);
    return true;
}

void TvMovieClipSymbolElement::doRest() {
    // Kind 12 and buttons can hold a TvMovieClip too, but are left at their current frame.
    if (!m_pInfo || (m_pInfo->type != kElementSymbol && m_pInfo->type != kElementMovieClip)) return;
    auto* clip = dynamic_cast<TvMovieClip*>(m_pSprite);
    if (!clip) return;
    // With 0 or 1 frames there is nothing to play, so the clip is stopped.
    if (clip->getFrameLength() < 2) clip->gotoAndStop(0);
    else clip->gotoAndPlay(0);
}

}  // namespace tavrin
