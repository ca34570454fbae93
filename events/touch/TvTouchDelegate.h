#pragma once
// The single-touch router. It takes every touch from the engine's touch
// dispatcher (targeted, priority -128, not swallowing), finds the deepest
// node under the finger in the running scene, and raises the TOUCH_EVENT_*
// family on the dispatchers of that node's chain, child first.
//
// Down: DOWN along the down chain.
// Move: ROLL_OUT on the nodes left since the last chain, ROLL_IN on those
//   entered, SENSITIVE on nodes still under the finger that were pressed,
//   ROLL on every node under the finger, MOVE on the down chain.
// Up: UP on the chain under the finger, UP_ANYWAY on the pressed nodes,
//   CLICK on nodes both pressed and under the finger, then, unless UP or
//   UP_ANYWAY was stopped, CLICK_ANYWAY + CLICK_ACCURATE on pressed nodes.
// Cancel: UP_ANYWAY + CLICK_ANYWAY on the pressed nodes.
// A listener's stopstopPropagation ends only the loop of its own event.

#include <map>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"

namespace tavrin {

class TvTouchHitList;

class TvTouchDelegate : public engine::Layer {
public:
    // Made on first call (touch enabled), autoreleased: whoever shows it
    // adds it to the running scene, which keeps it alive.
    static TvTouchDelegate* instance();
    ~TvTouchDelegate() override;
    bool init() override;
    void onEnter() override;
    CORVEL_SCRIPT_OBJECT("TvTouchDelegate", engine::Layer);

    void registerWithTouchDispatcher() override;

    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::TouchEvent* event) override;

    TvTouchHitList* createOrGetTvTouchHitList(engine::Touch* touch);
    void cleanTouchTrackList(engine::Touch* touch);

    // The root hit tests start from: the director's running scene, unless
    // set (tests route through a scene that is not running).
    void setRootNode(engine::Node* root) { m_pRootOverride = root; }

protected:
    TvTouchDelegate() = default;
    engine::Node* rootNode() const;

private:
    std::map<engine::Touch*, engine::RefPtr<TvTouchHitList>> m_mHitLists;
    engine::RefPtr<engine::Node> m_pRootOverride;
};

}  // namespace tavrin
