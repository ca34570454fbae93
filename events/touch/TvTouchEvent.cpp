/*
 * Builds the event that touch listeners receive and answers their questions about target and
 * position. The GL location is copied once at construction, so later movement of the engine's
 * touch does not change it, while the target getters follow whatever target the base event holds
 * at that moment.
 */
#include "events/touch/TvTouchEvent.h"

#include "engine/nodes/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/touch/Touch.h"

namespace tavrin {

TvTouchEvent* TvTouchEvent::create(int type, engine::Touch* touch, engine::TouchEvent* event, engine::Node* origin) {
    auto* e = new TvTouchEvent(type, touch, event, origin);
    e->autorelease();
    return e;
}

TvTouchEvent::TvTouchEvent(int type, engine::Touch* touch, engine::TouchEvent* event, engine::Node* origin)
    : TvEvent(type), m_pOriginTarget(origin), m_pTouch(touch), m_pEvent(event) {
    // Touch::getLocation is the view location converted to GL points.
    if (touch) m_tTouchLocation = touch->getLocation();
}

TvTouchEvent::~TvTouchEvent() = default;

// The cast yields null when the current target is null or is not a node.
engine::Node* TvTouchEvent::getNodeTarget() const { return dynamic_cast<engine::Node*>(pTargert); }

engine::Sprite* TvTouchEvent::getSpriteTarget() const { return dynamic_cast<engine::Sprite*>(pTargert); }

engine::Point TvTouchEvent::getTouchLocationLocal(engine::Node* node) const {
    return node ? node->convertToNodeSpace(m_tTouchLocation) : m_tTouchLocation;
}

}  // namespace tavrin
