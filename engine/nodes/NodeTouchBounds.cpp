// Hit operations and bound rectangles every node carries.

#include <algorithm>

#include "engine/nodes/Node.h"

namespace engine {

bool Node::isTouchHitSelf(const Point& worldPoint) const {
    // No area, no hit: a container of size zero (a clip, a plain node)
    // would otherwise take a touch landing exactly on its origin from the
    // children drawn there.
    if (m_contentSize.width <= 0 || m_contentSize.height <= 0) return false;
    const Point local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

Rect Node::getBoundRectAsSelf(bool visibleOnly) const {
    const bool hasContent = m_contentSize.width > 0 && m_contentSize.height > 0;
    float minX, minY, maxX, maxY;
    if (hasContent || m_children.empty()) {
        minX = 0;
        minY = 0;
        maxX = m_contentSize.width;
        maxY = m_contentSize.height;
    } else {
        minX = minY = 2147483648.0f;
        maxX = maxY = -2147483648.0f;
    }
    bool counted = false;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const Node* child = *it;
        if (child->m_bIgnoreBoundForParent) continue;
        if (visibleOnly && !child->isVisible()) continue;
        const Rect r = child->getNodeToParentTransform().applyToRect(child->getBoundRectAsSelf(true));
        minX = std::min(minX, r.getMinX());
        minY = std::min(minY, r.getMinY());
        maxX = std::max(maxX, r.getMaxX());
        maxY = std::max(maxY, r.getMaxY());
        counted = true;
    }
    if (!counted && !hasContent) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Node::getBoundRect(bool visibleOnly) const {
    return getNodeToParentTransform().applyToRect(getBoundRectAsSelf(visibleOnly));
}

}  // namespace engine
