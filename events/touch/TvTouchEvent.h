#pragma once
// A touch event: the node hit when it was made (the origin), the engine's
// touch and touch event, and the touch's GL location at creation.

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "events/dispatch/TvEvent.h"

namespace engine {
class Node;
class Sprite;
class Touch;
class TouchEvent;
}  // namespace engine

namespace tavrin {

class TvTouchEvent : public TvEvent {
public:
    // Autoreleased.
    static TvTouchEvent* create(int type, engine::Touch* touch, engine::TouchEvent* event, engine::Node* origin);
    TvTouchEvent(int type, engine::Touch* touch, engine::TouchEvent* event, engine::Node* origin);
    ~TvTouchEvent() override;
    CORVEL_SCRIPT_OBJECT("TvTouchEvent", TvEvent);

    engine::Node* getPOriginTarget() const { return m_pOriginTarget.get(); }
    engine::Touch* getPTouch() const { return m_pTouch.get(); }
    engine::TouchEvent* getPEvent() const { return m_pEvent.get(); }
    const engine::Point& getTouchLocation() const { return m_tTouchLocation; }
    // The node whose dispatcher is dispatching right now.
    engine::Node* getNodeTarget() const;
    // The same target as a sprite; null when it is not one. The movie clip
    // and button flavours live with those classes (their own headers).
    engine::Sprite* getSpriteTarget() const;
    // The location in `node`'s space (the GL location for null).
    engine::Point getTouchLocationLocal(engine::Node* node) const;

private:
    engine::RefPtr<engine::Node> m_pOriginTarget;
    engine::RefPtr<engine::Touch> m_pTouch;
    engine::RefPtr<engine::TouchEvent> m_pEvent;
    engine::Point m_tTouchLocation;
};

}  // namespace tavrin
