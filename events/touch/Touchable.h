#pragma once
// Hit-test state and walks of the single-touch router (one touch is
// handled at a time, on the main thread, so one set of statics suffices).

#include "engine/math/Geometry.h"
#include "events/touch/TvTouchHitList.h"

namespace engine {
class Node;
class Touch;
class TouchEvent;
}  // namespace engine

namespace tavrin {

struct touchable {
    static engine::Node* pHitNode;
    static int hitDeep;
    static engine::Touch* pTouch;
    static engine::TouchEvent* pEvent;
    static engine::Point touchLocation;  // GL

    static void initOneTouch(engine::Touch* touch, engine::TouchEvent* event);
    // Finds the deepest frontmost touchable node under touchLocation in
    // `node`'s subtree; true when one was found (pHitNode, hitDeep).
    static bool visitChildren(engine::Node* node, int depth);
    static bool visitDoNode(engine::Node* node, int depth);
    static bool checkHitNodeRect(engine::Node* node);
    // Hit test from `root`; with no hit, the root itself at depth 0.
    static engine::Node* hitTest(engine::Node* root, engine::Touch* touch, engine::TouchEvent* event);
    // The chain for `node`: the highest ancestor with touch-children off
    // (or the node), then every ancestor up to the root.
    static void genTouchTrackList(engine::Node* node, int depth, TvTrackList& list);
    // Raises `type` along the chain, child first, until a listener stops
    // propagation. Nodes without a dispatcher are passed over. Returns the
    // event (autoreleased).
    static class TvTouchEvent* dispatchEventBytrackFromBottomToTop(int type, engine::Touch* touch,
                                                                    engine::TouchEvent* event,
                                                                    const TvTrackList& nodes);
};

}  // namespace tavrin
