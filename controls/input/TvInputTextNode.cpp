/*
 * Gives an engine text field touch activation and an event for typed text. Enabling input
 * registers a touch-down listener with the node's dispatcher from the shared event centre, and a
 * touch then attaches the field to the IME. Typed text goes through insertText, which updates the
 * field and then notifies listeners.
 */
#include "controls/input/TvInputTextNode.h"

#include "controls/number/TvTextAlign.h"
#include "engine/base/RefPtr.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

TvInputTextNode* TvInputTextNode::node(const std::string& placeHolder, const engine::Size& dimensions, int alignment,
                                       const std::string& fontName, float fontSize) {
    engine::TextHAlignment h;
    engine::TextVAlignment v;
    TvTextAlignmentToEngineAlignment(alignment, h, v);
    auto* n = new TvInputTextNode();
    if (!n->initWithPlaceHolder(placeHolder, dimensions, h, v, fontName, fontSize)) {
        n->release();
        return nullptr;
    }
    // Goes through the setter, not the field, because the setter is what registers the touch
    // listener.
    n->setIsInputEnable(true);
    n->autorelease();
    return n;
}

TvInputTextNode* TvInputTextNode::node(const std::string& placeHolder, const std::string& fontName, float fontSize) {
    // Passes an empty size and a fixed alignment code to the longer form, so both forms share one
    // construction path.
    return node(placeHolder, engine::Size(), 11, fontName, fontSize);
}

TvInputTextNode::~TvInputTextNode() { setIsInputEnable(false); }

void TvInputTextNode::setIsInputEnable(bool enable) {
    // Repeating the current state does nothing, so enabling twice still leaves one listener.
    if (enable == inputEnabled) return;
    inputEnabled = enable;
    TvObjectEventDispathcerCenter* centre = TvObjectEventDispathcerCenter::instance();
    if (enable) {
        centre->createOrGetEventDispatcherByNode(this)->addEventListener(
            TOUCH_EVENT_DOWN, this, tv_event_selector(TvInputTextNode::onTouchDownText), 0, 0);
        return;
    }
    // Uses the lookup that may return null, so that disabling, which the destructor also does,
    // does not create a dispatcher just to remove a listener from it. The type, target and
    // selector must match those used when adding.
    if (TvBaseEventDispatcher* dispatcher = centre->getEventDispatcherByNode(this))
        dispatcher->removeEventListener(TOUCH_EVENT_DOWN, this, tv_event_selector(TvInputTextNode::onTouchDownText), 0);
    // Without this, a field disabled while being edited would stay attached and keep receiving
    // typed text.
    if (isAttachedWithIME()) detachWithIME();
}

void TvInputTextNode::onTouchDownText(TvEvent*) { attachWithIME(); }

void TvInputTextNode::insertText(const char* text, size_t length) {
    // The base class runs first so that listeners find the field already updated. The event
    // carries only its type, so they must read the text from the node.
    engine::TextField::insertText(text, length);
    if (TvBaseEventDispatcher* dispatcher = TvObjectEventDispathcerCenter::instance()->getEventDispatcherByNode(this)) {
        engine::RefPtr<TvEvent> event = engine::RefPtr<TvEvent>::adopt(new TvEvent(EVT_INSERT_TEXT));
        dispatcher->dispatchEvent(event.get());
    }
}

}  // namespace tavrin
