/*
 * Gives a node a lazily made dispatcher and event map, and clips its subtree to a rectangle. The
 * rectangle is stored in the node's own space and turned into a world-space box when it is set and
 * again at each clipped visit. Before the children are drawn, the box is narrowed by any enclosing
 * clip and published in two statics; afterwards the previous values come back. The before and
 * after hooks must therefore stay paired, with nested nodes finishing before their parents.
 */
#include "events/node/TvBaseNode.h"

#include <algorithm>

#include "engine/renderer/RenderContext.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEventMap.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"

namespace tavrin {

bool TvBaseNode::isSissorActive = false;
engine::Rect TvBaseNode::activeScissorRect;

TvBaseNode* TvBaseNode::create() {
    auto* node = new TvBaseNode();
    if (!node->init()) {
        // The node is not in the autorelease pool yet, so this drops its creation reference.
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

TvBaseNode::~TvBaseNode() {
    // The map first: it removes this node's listeners from every
    // dispatcher, its own included.
    if (m_pEventMap) {
        TvEventMap* map = m_pEventMap;
        // Cleared before the release so that code triggered by the unmapping cannot reach the
        // dying map through this node.
        m_pEventMap = nullptr;
        map->release();
    }
    m_pEventDispatcher.reset();
    m_pTransitionHelper.reset();
    m_pScissorMaskNode.reset();
}

TvBaseEventDispatcher* TvBaseNode::getEventDispatcher() {
    if (!m_pEventDispatcher) {
        // The member counts its own reference on top of the registry's, and later calls skip the
        // lookup.
        m_pEventDispatcher = TvObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(this);
    }
    return m_pEventDispatcher.get();
}

TvEventMap* TvBaseNode::getEventMap() {
    if (!m_pEventMap) m_pEventMap = new TvEventMap(getEventDispatcher());
    return m_pEventMap;
}

void TvBaseNode::mapEventListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                                  SEL_TvEventHandler selector, int priority) {
    getEventMap()->mapListener(dispatcher, type, target, selector, priority);
}

void TvBaseNode::unmapEventListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                                    SEL_TvEventHandler selector) {
    getEventMap()->unmapListener(dispatcher, type, target, selector);
}

void TvBaseNode::setScissorRect(const engine::Rect& rect) {
    m_tScissorRect = rect;
    m_bHaveScissor = true;
    // Computed at once so that getScissorBox is current before the first visit.
    freshScissorBoxRect(getNodeToWorldTransform());
}

bool TvBaseNode::getScissorRect(engine::Rect& rect) const {
    rect = m_tScissorRect;
    return m_bHaveScissor;
}

void TvBaseNode::freshScissorBoxRect(const engine::AffineTransform& nodeToWorld) {
    // Two opposite corners describe the box as long as the transform only moves, scales or
    // mirrors.
    const engine::Point origin = nodeToWorld.apply(m_tScissorRect.origin);
    const engine::Point corner = nodeToWorld.apply(
        engine::Point(m_tScissorRect.getMaxX(), m_tScissorRect.getMaxY()));
    engine::Rect box(origin.x, origin.y, corner.x - origin.x, corner.y - origin.y);
    if (box.size.width < 0) {
        // With the node at x 100, a 50-wide clip and x scale -1, the corners land at 100 and 50;
        // width -50 becomes origin 50, width 50.
        box.origin.x += box.size.width;
        box.size.width = -box.size.width;
    }
    if (box.size.height < 0) {
        box.origin.y += box.size.height;
        box.size.height = -box.size.height;
    }
    m_tScissorBox = box;
}

namespace {
// The nested clip: `box` limited to `outer`; empty when nothing is left.
engine::Rect intersectClip(const engine::Rect& box, const engine::Rect& outer) {
    // Moving an edge inwards has to shrink the size too, or the far edge would shift. For 10..40
    // inside 20..30, the left step gives 20..40 and the right step cuts the width to 10.
    // Rectangles that do not meet end with a negative size and come back empty.
    engine::Rect r = box;
    if (r.origin.x < outer.origin.x) {
        r.size.width -= outer.origin.x - r.origin.x;
        r.origin.x = outer.origin.x;
    }
    if (r.origin.y < outer.origin.y) {
        r.size.height -= outer.origin.y - r.origin.y;
        r.origin.y = outer.origin.y;
    }
    if (r.getMaxX() > outer.getMaxX()) r.size.width = outer.getMaxX() - r.origin.x;
    if (r.getMaxY() > outer.getMaxY()) r.size.height = outer.getMaxY() - r.origin.y;
    // A zero-height clip is as empty as a zero-width one.
    if (r.size.width <= 0 || r.size.height <= 0) return engine::Rect();
    return r;
}
}  // namespace

bool TvBaseNode::onBeforeVisit(engine::RenderContext* context, const engine::AffineTransform& nodeToWorld) {
    if (!engine::Node::onBeforeVisit(context, nodeToWorld)) return false;
    m_bClipPushed = false;
    // getBoundRect answers in the mask's parent space, which is this node's space when the mask is
    // a direct child. The call also turns clipping on again if it had been switched off.
    if (m_pScissorMaskNode) setScissorRect(m_pScissorMaskNode->getBoundRect(true));
    if (!m_bHaveScissor) return true;
    freshScissorBoxRect(nodeToWorld);
    // Each clipped node keeps the outer state in its own members, so nested clips unwind like a
    // stack.
    m_bSavedActive = isSissorActive;
    m_tSavedActiveRect = activeScissorRect;
    const engine::Rect clip = isSissorActive ? intersectClip(m_tScissorBox, activeScissorRect) : m_tScissorBox;
    activeScissorRect = clip;
    // Stays true for an empty clip as well, so that deeper clips are narrowed to nothing instead
    // of starting afresh.
    isSissorActive = true;
    if (context) {
        // The render context flushes what was batched under the outer clip
        // and intersects with its own stack (render targets keep theirs).
        context->pushScissor(clip);
    }
    // Set even without a context, because the statics have changed and must be restored.
    m_bClipPushed = true;
    return true;
}

void TvBaseNode::onAfterVisit(engine::RenderContext* context, const engine::AffineTransform& nodeToWorld) {
    // Tests what this visit did, not m_bHaveScissor, which may be switched while the subtree is
    // drawn.
    if (m_bClipPushed) {
        if (context) context->popScissor();
        isSissorActive = m_bSavedActive;
        activeScissorRect = m_tSavedActiveRect;
        m_bClipPushed = false;
    }
    engine::Node::onAfterVisit(context, nodeToWorld);
}

bool TvBaseNode::isSureTouchNotInSelf(const engine::Point& worldPoint) const {
    // Without a clip nothing can be ruled out, since children may reach beyond the content size.
    if (!m_bHaveScissor) return false;
    // Comparing in node space keeps the test exact for rotated nodes, where the world box would
    // not do.
    return !m_tScissorRect.containsPoint(convertToNodeSpace(worldPoint));
}

engine::Rect TvBaseNode::getBoundRectAsSelf(bool visibleOnly) const {
    if (!m_bHaveScissor) return engine::Node::getBoundRectAsSelf(visibleOnly);
    const engine::Rect bound = engine::Node::getBoundRectAsSelf(true);
    // The overlap runs from the larger minimum to the smaller maximum: bounds 0..200 and clip
    // 0..50 give 0..50.
    const float x = std::max(bound.getMinX(), m_tScissorRect.getMinX());
    const float y = std::max(bound.getMinY(), m_tScissorRect.getMinY());
    const float w = std::min(bound.getMaxX(), m_tScissorRect.getMaxX()) - x;
    const float h = std::min(bound.getMaxY(), m_tScissorRect.getMaxY()) - y;
    return engine::Rect(x, y, w, h);
}

}  // namespace tavrin
