/*
 * Turns single touches into events on the nodes of the running scene or of an override root. Each
 * handler hit-tests the touch and raises its events along chains of nodes that run from child to
 * ancestor. The chain pressed at the start is kept per touch in a hit list, which the move, end
 * and cancel handlers read; end and cancel then erase it. Moves also compare the previous chain
 * with the current one to find what the finger left and entered. Chains are copied before
 * listeners run, because a listener may change or drop the hit list.
 */
#include "events/touch/TvTouchDelegate.h"

#include <unordered_map>

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "events/touch/Touchable.h"
#include "events/touch/TvTouchEvent.h"
#include "events/touch/TvTouchHitList.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

namespace {
TvTouchDelegate* g_instance = nullptr;

// Raises `ev` on each node of `nodes` that passes `filter`, in order,
// until a listener stops its propagation.
template <class Filter>
void raiseAlong(TvTouchEvent* ev, const TvTrackList& nodes, Filter filter) {
    TvObjectEventDispathcerCenter* centre = TvObjectEventDispathcerCenter::instance();
    for (const auto& node : nodes) {
        if (!filter(node.get())) continue;
        if (TvBaseEventDispatcher* dispatcher = centre->getEventDispatcherByNode(node.get())) {
            dispatcher->dispatchEvent(ev);
        }
        if (ev->isStopstopPropagation) break;
    }
}

const auto kEveryNode = [](engine::Node*) { return true; };

// A pressed node may get the release-anywhere events only when every
// ancestor lets touches through to its children.
class Eligibility {
public:
    explicit Eligibility(const TvTrackList& down) {
        // Walks from the top down so that a parent is already in the map when its child is
        // computed. Take button, panel, scene with the panel's touch-children flag now off: scene
        // and panel are eligible, the button is not.
        for (auto it = down.rbegin(); it != down.rend(); ++it) {
            engine::Node* node = it->get();
            m_eligible[node] = compute(node);
        }
    }
    bool operator()(engine::Node* node) const {
        auto it = m_eligible.find(node);
        return it != m_eligible.end() && it->second;
    }

private:
    bool compute(engine::Node* node) const {
        // The nearest ancestor in the map settles the answer together with its own flag; ancestors
        // not in the map are tested one by one up to the top.
        for (engine::Node* up = node->getParent(); up; up = up->getParent()) {
            auto known = m_eligible.find(up);
            if (known != m_eligible.end()) return known->second && up->getIsTouchChildren();
            if (!up->getIsTouchChildren()) return false;
        }
        return true;
    }
    std::unordered_map<engine::Node*, bool> m_eligible;
};

// Raises `first` then `second` on each pressed node that may get the
// release-anywhere events, until a listener stops either of them.
void raiseOnEligible(TvTouchEvent* first, TvTouchEvent* second, const TvTrackList& down, const Eligibility& eligible) {
    TvObjectEventDispathcerCenter* centre = TvObjectEventDispathcerCenter::instance();
    for (const auto& entry : down) {
        engine::Node* node = entry.get();
        // The touch-enabled flag is read anew for each node, since a listener called earlier may
        // have changed it.
        if (!eligible(node) || !node->getIsTouchEnable()) continue;
        TvBaseEventDispatcher* dispatcher = centre->getEventDispatcherByNode(node);
        if (!dispatcher) continue;
        // Keeps the dispatcher alive for the second event if a listener of the first removes it.
        engine::RefPtr<TvBaseEventDispatcher> hold(dispatcher);
        dispatcher->dispatchEvent(first);
        dispatcher->dispatchEvent(second);
        // Tested after both calls, so a stop in the first event still lets the second reach this
        // node.
        if (first->isStopstopPropagation || second->isStopstopPropagation) break;
    }
}
}  // namespace

TvTouchDelegate* TvTouchDelegate::instance() {
    if (!g_instance) {
        auto* delegate = new TvTouchDelegate();
        if (!delegate->init()) {
            delegate->release();
            return nullptr;
        }
        delegate->autorelease();
        g_instance = delegate;
    }
    return g_instance;
}

TvTouchDelegate::~TvTouchDelegate() {
    if (g_instance == this) g_instance = nullptr;
}

bool TvTouchDelegate::init() {
    if (!engine::Layer::init()) return false;
    // The router covers the screen but is never a touch target itself.
    setIsTouchEnable(false);
    setTouchEnabled(true);
    return true;
}

void TvTouchDelegate::onEnter() { engine::Layer::onEnter(); }

void TvTouchDelegate::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, -128, false);
}

engine::Node* TvTouchDelegate::rootNode() const {
    if (m_pRootOverride) return m_pRootOverride.get();
    return engine::Director::getInstance()->getRunningScene();
}

TvTouchHitList* TvTouchDelegate::createOrGetTvTouchHitList(engine::Touch* touch) {
    // Lists are keyed by the touch's address, so one left behind after a gesture would be taken up
    // by a later touch at the same address.
    auto it = m_mHitLists.find(touch);
    if (it != m_mHitLists.end()) return it->second.get();
    TvTouchHitList* list = TvTouchHitList::create(touch);
    m_mHitLists.emplace(touch, list);
    return list;
}

void TvTouchDelegate::cleanTouchTrackList(engine::Touch* touch) { m_mHitLists.erase(touch); }

bool TvTouchDelegate::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    // Listeners may drop the last reference to this layer.
    engine::RefPtr<TvTouchDelegate> keep(this);
    engine::Node* hit = touchable::hitTest(rootNode(), touch, event);
    engine::RefPtr<TvTouchHitList> hits(createOrGetTvTouchHitList(touch));
    hits->genDownHitTrackList(hit, touchable::hitDeep);
    const TvTrackList down = hits->downTrackList();
    touchable::dispatchEventBytrackFromBottomToTop(TOUCH_EVENT_DOWN, touch, event, down);
    return true;
}

void TvTouchDelegate::onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) {
    engine::RefPtr<TvTouchDelegate> keep(this);
    engine::Node* hit = touchable::hitTest(rootNode(), touch, event);
    TvTouchEvent* move = TvTouchEvent::create(TOUCH_EVENT_MOVE, touch, event, hit);
    TvTouchEvent* sensitive = TvTouchEvent::create(TOUCH_EVENT_MOVE_SENSITIVE, touch, event, hit);
    TvTouchEvent* roll = TvTouchEvent::create(TOUCH_EVENT_MOVE_ROLL, touch, event, hit);

    engine::RefPtr<TvTouchHitList> hits(createOrGetTvTouchHitList(touch));
    // Local copies: listeners may end the gesture (and the hit list) early.
    const TvTrackList down = hits->downTrackList();
    // The first move has no earlier move chain, so it is compared with the pressed chain.
    const TvTrackList old = hits->hasMoveTrackList() ? hits->detachMoveTrackList() : down;
    hits->genMoveHitTrackList(hit, touchable::hitDeep);
    const TvTrackList current = hits->moveTrackList();

    int j = -1, k = -1;
    // j and k become the places of the first shared node in the new and old chains. With old a, p,
    // scene and current b, c, p, scene, j is 2 and k is 1: a gets roll-out, b and c get roll-in,
    // and p and scene get neither. An unchanged chain gives 0 and 0, so neither event is raised.
    for (size_t n = 0; n < current.size() && j < 0; ++n) {
        for (size_t o = 0; o < old.size(); ++o) {
            if (current[n] == old[o]) {
                j = static_cast<int>(n);
                k = static_cast<int>(o);
                break;
            }
        }
    }
    if (k > 0) {
        TvTouchEvent* rollOut = TvTouchEvent::create(TOUCH_EVENT_MOVE_ROLL_OUT, touch, event, hit);
        raiseAlong(rollOut, TvTrackList(old.begin(), old.begin() + k), kEveryNode);
    }
    if (j > 0) {
        TvTouchEvent* rollIn = TvTouchEvent::create(TOUCH_EVENT_MOVE_ROLL_IN, touch, event, hit);
        raiseAlong(rollIn, TvTrackList(current.begin(), current.begin() + j), kEveryNode);
    }
    // Only pressed nodes still under the finger get this one, while the plain move below goes to
    // the pressed chain wherever the finger is.
    raiseAlong(sensitive, current, [&](engine::Node* node) { return trackListContains(down, node); });
    raiseAlong(roll, current, kEveryNode);
    raiseAlong(move, down, kEveryNode);
}

void TvTouchDelegate::onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) {
    engine::RefPtr<TvTouchDelegate> keep(this);
    engine::Node* hit = touchable::hitTest(rootNode(), touch, event);
    TvTouchEvent* upAnyway = TvTouchEvent::create(TOUCH_EVENT_UP_ANYWAY, touch, event, hit);
    TvTouchEvent* up = TvTouchEvent::create(TOUCH_EVENT_UP, touch, event, hit);
    TvTouchEvent* click = TvTouchEvent::create(TOUCH_EVENT_CLICK, touch, event, hit);
    TvTouchEvent* clickAccurate = TvTouchEvent::create(TOUCH_EVENT_CLICK_ACCURATE, touch, event, hit);
    TvTouchEvent* clickAnyway = TvTouchEvent::create(TOUCH_EVENT_CLICK_ANYWAY, touch, event, hit);

    engine::RefPtr<TvTouchHitList> hits(createOrGetTvTouchHitList(touch));
    const TvTrackList down = hits->downTrackList();
    // Worked out before any listener runs, so changes they make to touch-children flags do not
    // affect this release.
    const Eligibility eligible(down);
    TvTrackList upList;
    touchable::genTouchTrackList(hit, touchable::hitDeep, upList);

    raiseAlong(up, upList, kEveryNode);
    raiseAlong(upAnyway, down, [&](engine::Node* node) { return eligible(node) && node->getIsTouchEnable(); });
    // A click needs the node in both chains: pressed on a button and released on its sibling, it
    // reaches only the ancestors they share.
    raiseAlong(click, upList, [&](engine::Node* node) { return trackListContains(down, node); });
    // Stopping either release event cancels this pair; stopping the click does not.
    if (!up->isStopstopPropagation && !upAnyway->isStopstopPropagation) {
        raiseOnEligible(clickAnyway, clickAccurate, down, eligible);
    }
    cleanTouchTrackList(touch);
}

void TvTouchDelegate::onTouchCancelled(engine::Touch* touch, engine::TouchEvent* event) {
    engine::RefPtr<TvTouchDelegate> keep(this);
    engine::Node* hit = touchable::hitTest(rootNode(), touch, event);
    TvTouchEvent* upAnyway = TvTouchEvent::create(TOUCH_EVENT_UP_ANYWAY, touch, event, hit);
    TvTouchEvent* clickAnyway = TvTouchEvent::create(TOUCH_EVENT_CLICK_ANYWAY, touch, event, hit);
    engine::RefPtr<TvTouchHitList> hits(createOrGetTvTouchHitList(touch));
    const TvTrackList down = hits->downTrackList();
    // Unlike a normal end, each node gets both events before the next node gets any, and neither
    // up nor click is raised.
    raiseOnEligible(upAnyway, clickAnyway, down, Eligibility(down));
    cleanTouchTrackList(touch);
}

}  // namespace tavrin
