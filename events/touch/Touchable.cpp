/*
 * Finds the node under a touch and raises events along its chain of ancestors. hitTest stores the
 * touch in the shared statics, and visitChildren leaves its result in pHitNode and hitDeep.
 * genTouchTrackList then turns a node into a chain, which the dispatch method walks with a single
 * event. Each hit test overwrites the statics, so results must be read before the next one starts.
 */
#include "events/touch/Touchable.h"

#include "engine/nodes/Node.h"
#include "engine/touch/Touch.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "events/touch/TvTouchEvent.h"

namespace tavrin {

engine::Node* touchable::pHitNode = nullptr;
int touchable::hitDeep = -1;
engine::Touch* touchable::pTouch = nullptr;
engine::TouchEvent* touchable::pEvent = nullptr;
engine::Point touchable::touchLocation;

void touchable::initOneTouch(engine::Touch* touch, engine::TouchEvent* event) {
    pHitNode = nullptr;
    hitDeep = -1;
    pTouch = touch;
    pEvent = event;
    touchLocation = touch ? touch->getLocation() : engine::Point();
}

bool touchable::checkHitNodeRect(engine::Node* node) { return node->isTouchHitSelf(touchLocation); }

bool touchable::visitDoNode(engine::Node* node, int depth) {
    if (!checkHitNodeRect(node)) return false;
    pHitNode = node;
    hitDeep = depth;
    return true;
}

bool touchable::visitChildren(engine::Node* node, int depth) {
    // Clipped subtrees, hidden ones and touch-disabled ones are pruned.
    if (node->isSureTouchNotInSelf(touchLocation)) return false;
    if (!node->isVisible()) return false;
    if (!node->getIsTouchEnable()) return false;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    // Front to back: children with z >= 0 first, then the node, then the
    // children drawn behind it.
    size_t i = children.size();
    // Relies on the sort above: it walks back from the last child and stops at the first negative
    // z, keeping i for the second loop. With children at z -1, 0 and 5 the order is 5, 0, the
    // node, -1.
    while (i > 0) {
        engine::Node* child = children[i - 1];
        if (child->getZOrder() < 0) break;
        --i;
        if (visitChildren(child, depth + 1)) return true;
    }
    if (visitDoNode(node, depth)) return true;
    while (i > 0) {
        --i;
        if (visitChildren(children[i], depth + 1)) return true;
    }
    return false;
}

engine::Node* touchable::hitTest(engine::Node* root, engine::Touch* touch, engine::TouchEvent* event) {
    initOneTouch(touch, event);
    if (!root) return nullptr;
    // The root stands in when nothing is hit, even if it is hidden or touch-disabled, so a
    // non-null root always gives a non-null result.
    if (!visitChildren(root, 0)) {
        pHitNode = root;
        hitDeep = 0;
    }
    return pHitNode;
}

void touchable::genTouchTrackList(engine::Node* node, int depth, TvTrackList& list) {
    list.clear();
    if (!node) return;
    engine::Node* start = node;
    for (engine::Node* n = node; n; n = n->getParent()) {
        // Each match replaces the last, so the highest one wins. For leaf, button (off), panel
        // (off), scene the chain is panel, scene.
        if (!n->getIsTouchChildren()) start = n;
    }
    list.reserve(static_cast<size_t>(depth > 0 ? depth + 2 : 2));
    for (engine::Node* n = start; n; n = n->getParent()) list.emplace_back(n);
}

TvTouchEvent* touchable::dispatchEventBytrackFromBottomToTop(int type, engine::Touch* touch,
                                                             engine::TouchEvent* event, const TvTrackList& nodes) {
    // The origin is the node of the latest hit test, not necessarily the first of the list.
    TvTouchEvent* ev = TvTouchEvent::create(type, touch, event, pHitNode);
    TvObjectEventDispathcerCenter* centre = TvObjectEventDispathcerCenter::instance();
    for (const auto& node : nodes) {
        if (TvBaseEventDispatcher* dispatcher = centre->getEventDispatcherByNode(node.get())) {
            dispatcher->dispatchEvent(ev);
        }
        if (ev->isStopstopPropagation) break;
    }
    return ev;
}

}  // namespace tavrin
