/*
 * Places a list of nodes in wrapping rows or columns in two separate steps. Changes to the list
 * only mark a range of slots dirty; a placement pass then measures the slots and stores their
 * rectangles, and rendering turns those rectangles into node positions and parents the nodes. The
 * pass saves its running state before each slot, so it can resume at the first dirty slot and stop
 * early once it meets the old placement again. Rendering does not compute anything itself, so
 * after a change the pass must run first, which is the order refresh keeps.
 */
#include "widgets/layout/TvLayoutBase.h"

#include <algorithm>
#include <climits>

namespace tavrin {

// Returns null when init fails, after releasing the half-built layout. On success the layout is
// autoreleased, so the caller must retain it or add it to a parent to keep it.
TvLayoutBase* TvLayoutBase::node(int type, float limit, float hGap, float vGap, int fitMode, engine::Array* elements) {
    auto* layout = new TvLayoutBase();
    if (!layout->init(type, limit, hGap, vGap, fitMode, elements)) {
        layout->release();
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

bool TvLayoutBase::init(int type, float limit, float hGap, float vGap, int fitMode, engine::Array* elements) {
    if (!TvBaseNode::init()) return false;
    m_nLayoutType = type;
    // The one limit serves as column height for type 1 and as row width otherwise. A type other
    // than 1 or 2 is accepted, but callNextPosition then computes no rectangles.
    if (type == kGrowInColumns) m_fLineHeight = limit;
    else m_fLineWidth = limit;
    m_fHorizontalGap = hGap;
    m_fVerticalGap = vGap;
    m_nFitMode = fitMode;
    if (elements) m_pLayoutElements = engine::Array::createWithArray(elements);
    // Only marks the slots: elements passed in get neither parent nor position until refresh or
    // renderPosition runs.
    markDirtyFrom(0);
    return true;
}

void TvLayoutBase::insertElementArr(engine::Array* nodes, int index, bool refresh) {
    if (!nodes) return;
    // A copy: the array may be this layout's own.
    engine::RefPtr<engine::Array> copy(engine::Array::createWithArray(nodes));
    for (const auto& item : *copy) {
        auto* node = dynamic_cast<engine::Node*>(item.get());
        if (!node) continue;
        insertElement(node, index, false);
        // Advancing the index keeps the array's order: A, B inserted at 1 into X, Y gives X, A, B,
        // Y. A negative index stays as it is, so each node is appended in turn. Items that are not
        // nodes are skipped without advancing it.
        if (index >= 0) ++index;
    }
    if (refresh) this->refresh();
}

bool TvLayoutBase::insertElement(engine::Node* node, int index, bool refresh) {
    if (!node) return false;
    if (!m_pLayoutElements) m_pLayoutElements = engine::Array::create();
    const int count = static_cast<int>(m_pLayoutElements->count());
    if (index < 0 || index >= count) {
        m_pLayoutElements->addObject(node);
        // The old count is the new element's slot, so earlier rectangles stay valid. With 3
        // elements, index -1 or 3 appends and marks from slot 3.
        markDirtyFrom(count);
    } else {
        m_pLayoutElements->insertObject(node, static_cast<size_t>(index));
        markDirtyFrom(index);
    }
    if (refresh) this->refresh();
    return true;
}

bool TvLayoutBase::removeElement(engine::Node* node, bool refresh) {
    if (!node || !m_pLayoutElements) return false;
    const size_t index = m_pLayoutElements->indexOfObject(node);
    // A node that is not an element is left untouched, even if it is a child of this layout.
    if (index == engine::Array::npos) return false;
    // Holds the node until the method returns, since the parent and the list both drop their
    // references below.
    engine::RefPtr<engine::Node> keep(node);
    makeNodeRemoveFromStage(node);
    m_pLayoutElements->removeObjectAtIndex(index);
    markDirtyFrom(static_cast<int>(index));
    if (refresh) this->refresh();
    return true;
}

int TvLayoutBase::getElementCount() const {
    return m_pLayoutElements ? static_cast<int>(m_pLayoutElements->count()) : 0;
}

engine::Node* TvLayoutBase::getElementAtIndex(int index) const {
    if (!m_pLayoutElements || index < 0) return nullptr;
    return m_pLayoutElements->objectAtIndex<engine::Node>(static_cast<size_t>(index));
}

void TvLayoutBase::setFinalOffsetX(float offset, bool render) {
    // Offsets are added when rendering and are not part of the rectangles, so nothing is marked
    // dirty.
    m_fFinalOffsetX = offset;
    if (render) renderPosition();
}

void TvLayoutBase::setFinalOffsetY(float offset, bool render) {
    m_fFinalOffsetY = offset;
    if (render) renderPosition();
}

void TvLayoutBase::callNextPosition() {
    if (!m_bIsPosDirty) return;
    if (m_nLayoutType == kGrowInColumns) calNextPositionForExtendsH(false);
    else if (m_nLayoutType == kGrowInRows) calNextPositionForExtendsV(false);
    m_bIsPosDirty = false;
}

void TvLayoutBase::forceCallNextPosition() {
    // A forced pass ignores the marked range and the fixed-size shortcut and measures every slot
    // again. Nodes do not move until renderPosition.
    markDirtyFrom(0);
    if (m_nLayoutType == kGrowInColumns) calNextPositionForExtendsH(true);
    else if (m_nLayoutType == kGrowInRows) calNextPositionForExtendsV(true);
    m_bIsPosDirty = false;
}

void TvLayoutBase::setIsPosDirty(bool dirty) {
    if (dirty) markDirtyFrom(0);
    else m_bIsPosDirty = false;
}

void TvLayoutBase::markDirtyFrom(int index) {
    // Marks accumulate until a pass clears them: from 5, then from 2, then from 7 leaves 2. The
    // open end means that later slots may have shifted to other indices, so no early stop is
    // allowed.
    m_nDirtyFrom = std::min(m_nDirtyFrom, std::max(index, 0));
    m_nDirtyTo = INT_MAX;
    m_bIsPosDirty = true;
}

void TvLayoutBase::markSlotChanged(int index) {
    index = std::max(index, 0);
    m_nDirtyFrom = std::min(m_nDirtyFrom, index);
    // Widens the range instead of replacing it: slots 4 and 9 give 4 to 9. An open end set by
    // markDirtyFrom survives, because INT_MAX wins the maximum.
    m_nDirtyTo = std::max(m_nDirtyTo, index);
    m_bIsPosDirty = true;
}

void TvLayoutBase::refresh() {
    callNextPosition();
    renderPosition();
}

void TvLayoutBase::renderPosition() {
    const int end = getRenderEndIndex();
    if (end < 1) return;
    const int computed = static_cast<int>(m_vElementRects.size());
    for (int i = std::max(getRenderStartIndex(), 0); i < end; ++i) {
        engine::Node* node = getElementAtIndex(i);
        if (!node) continue;
        checkElementInLayout(node);
        // A slot added since the last pass has no rectangle yet; its node becomes a child but
        // keeps its position.
        if (i >= computed) continue;
        if (m_bIsAutoOffsetAnchorPoint && i < static_cast<int>(m_vAnchorOffsets.size())) {
            setPositionForElement(node, m_vElementRects[i], m_vAnchorOffsets[i]);
        } else {
            setPositionForElement(node, m_vElementRects[i]);
        }
    }
}

void TvLayoutBase::setIsAutoOffsetAnchorPoint(bool on, bool refresh) {
    if (on == m_bIsAutoOffsetAnchorPoint) return;
    m_bIsAutoOffsetAnchorPoint = on;
    if (!on) m_vAnchorOffsets.clear();
    // Anchor offsets are recorded during a pass, so switching them on needs all slots measured
    // again.
    markDirtyFrom(0);
    if (refresh) this->refresh();
}

void TvLayoutBase::makeNodeRemoveFromStage(engine::Node* node) {
    if (node && node->getParent()) node->removeFromParentAndCleanup(true);
}

void TvLayoutBase::getElementRect(engine::Node* node, engine::Rect& rect) {
    if (!node) {
        rect = engine::Rect();
        return;
    }
    const engine::Rect bounds = node->getBoundRect(true);
    const engine::Point position = node->getPosition();
    // Subtracting the position makes the result independent of where the node stands now. Bounds
    // starting at (40, 5) on a node at (50, 20) give the origin (-10, -15).
    rect = engine::Rect(bounds.origin.x - position.x, bounds.origin.y - position.y, bounds.size.width,
                        bounds.size.height);
}

void TvLayoutBase::setPositionForElement(engine::Node* node, const engine::Rect& rect) {
    if (!node) return;
    node->setPosition(rect.origin.x + m_fFinalOffsetX,
                      rect.origin.y + m_fFinalOffsetY - rect.size.height + m_fTopLine);
}

void TvLayoutBase::setPositionForElement(engine::Node* node, const engine::Rect& rect,
                                         const engine::Point& anchorOffset) {
    if (!node) return;
    // Taking off the measured origin puts the visible bounds, not the node's own origin, into the
    // rectangle. If the plain position is y 130 and the offset is -15, the node goes to 145 and
    // its bounds start at 130.
    node->setPosition(rect.origin.x + m_fFinalOffsetX - anchorOffset.x,
                      rect.origin.y + m_fFinalOffsetY - anchorOffset.y - rect.size.height + m_fTopLine);
}

// An empty slot measures 0 by 0 but still counts as an element, so it can add a gap to its line.
void TvLayoutBase::measureSlot(int index, engine::Rect& rect) { getElementRect(getElementAtIndex(index), rect); }

void TvLayoutBase::calNextPositionForExtendsV(bool force) { place(force, true); }

void TvLayoutBase::calNextPositionForExtendsH(bool force) { place(force, false); }

// One pass over the slots, in rows or columns. The rectangle, state and anchor lists must stay in
// step, as a later pass resumes from them.
void TvLayoutBase::place(bool force, bool rows) {
    const int n = getElementCount();
    if (n <= 0) {
        m_vElementRects.clear();
        m_vAnchorOffsets.clear();
        m_vPassStates.clear();
        m_nDirtyFrom = INT_MAX;
        m_nDirtyTo = -1;
        // A range whose end lies before its start tells subclasses that no rectangle was
        // recomputed.
        onElementRectsChanged(0, -1);
        return;
    }
    const int computed = static_cast<int>(m_vElementRects.size());
    // With fixed sizes the placement depends on the count alone, so an equal count keeps the
    // rectangles.
    if (!force && m_bIsElementWithFixedSize && n == computed) return;

    // A pass can resume no later than the end of the computed rectangles. Inserting at 4 into 10
    // computed slots restarts at 4.
    int start = force ? 0 : std::min({m_nDirtyFrom, computed, n});
    // Slots after this one are as they were (only a placement shift could
    // move them): with the same running state the pass can stop.
    int unchangedAfter = force ? INT_MAX : m_nDirtyTo;
    if (computed != n) unchangedAfter = INT_MAX;
    // There is one state more than rectangles: the last one is the state after the final slot,
    // from which appending resumes. A first pass has no states at all and therefore starts at 0
    // here.
    if (m_vPassStates.size() != m_vElementRects.size() + 1 ||
        (m_bIsAutoOffsetAnchorPoint && m_vAnchorOffsets.size() != m_vElementRects.size())) {
        start = 0;  // state lists out of step: start over
        unchangedAfter = INT_MAX;
    }
    if (!m_bIsAutoOffsetAnchorPoint) m_vAnchorOffsets.clear();
    PassState state;
    if (start > 0) state = m_vPassStates[start];
    // Kept while the pass may still join the old placement.
    const bool mayJoin = unchangedAfter != INT_MAX;
    // Without a possible join the old tail is useless and is cut off, so the loop appends.
    // Otherwise the lists already have n rectangles and are overwritten in place.
    if (!mayJoin) {
        m_vElementRects.resize(start);
        m_vPassStates.resize(start);
        if (m_bIsAutoOffsetAnchorPoint) m_vAnchorOffsets.resize(start);
    }
    m_vElementRects.reserve(n);
    m_vPassStates.reserve(n + 1);

    int last = n - 1;
    for (int i = start; i < n; ++i) {
        // An equal state and unchanged elements from here on must give the same rectangles. The
        // slots up to unchangedAfter have to be measured first, since their sizes may differ even
        // where the state agrees.
        if (mayJoin && i > unchangedAfter && state == m_vPassStates[i]) {
            last = i - 1;  // from here on the placement is the old one
            break;
        }
        engine::Rect r;
        measureSlot(i, r);
        const float w = r.size.width;
        const float h = r.size.height;
        engine::Rect placed;
        const PassState before = state;
        if (rows) {
            // Wraps before placing: at width 100 with x 80, an element 40 wide would end at 120
            // and starts a new row. The inLine test keeps an element wider than the limit from
            // leaving an empty row. In other fit modes it stays at 80 and the row ends after it.
            if (state.inLine > 0 && m_nFitMode == kFitModeCheckFirst && state.x + w > m_fLineWidth) {
                state.y -= state.line + m_fVerticalGap;  // the row height carries over
                state.x = 0;
                state.inLine = 0;
            }
            placed = engine::Rect(state.x, state.y, w, h);
            state.line = std::max(state.line, h);
            state.x += w;
            // Tested before the gap is added, so a row filled exactly to the limit ends here. A
            // row 30 high with a gap of 5 moves y from 0 to -35.
            if (state.x >= m_fLineWidth) {
                state.y -= state.line + m_fVerticalGap;
                state.x = 0;
                state.line = 0;
                state.inLine = 0;
            } else {
                state.inLine += 1;
                state.x += m_fHorizontalGap;
            }
        } else {
            // The row rule turned downwards, where y is negative: at height 100 with y -70, an
            // element 40 high would reach -110 and starts a new column.
            if (state.inLine > 0 && m_nFitMode == kFitModeCheckFirst && state.y - h < -m_fLineHeight) {
                state.x += state.line + m_fHorizontalGap;  // the column width carries over
                state.y = 0;
                state.inLine = 0;
            }
            placed = engine::Rect(state.x, state.y, w, h);
            state.line = std::max(state.line, w);
            state.y -= h;
            if (state.y <= -m_fLineHeight) {
                state.x += state.line + m_fHorizontalGap;
                state.line = 0;
                state.y = 0;
                state.inLine = 0;
            } else {
                state.inLine += 1;
                state.y -= m_fVerticalGap;
            }
        }
        if (i < static_cast<int>(m_vElementRects.size())) {
            m_vElementRects[i] = placed;
            m_vPassStates[i] = before;
            if (m_bIsAutoOffsetAnchorPoint) m_vAnchorOffsets[i] = r.origin;
        } else {
            m_vElementRects.push_back(placed);
            m_vPassStates.push_back(before);
            if (m_bIsAutoOffsetAnchorPoint) m_vAnchorOffsets.push_back(r.origin);
        }
        if (i == n - 1) {
            // Drops the old final state when slots were overwritten in place, then stores the new
            // one. After an early stop the old final state still holds and is kept.
            m_vPassStates.resize(n);
            m_vPassStates.push_back(state);
        }
    }
    m_nDirtyFrom = INT_MAX;
    m_nDirtyTo = -1;
    onElementRectsChanged(start, last);
}

engine::Rect TvLayoutBase::getElementRectAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_vElementRects.size())) return engine::Rect();
    return m_vElementRects[index];
}

void TvLayoutBase::checkElementInLayout(engine::Node* node) {
    if (!node || node->getParent() == this) return;
    // Leaving the old parent may drop the last reference, so the node is held until this layout
    // has added it.
    engine::RefPtr<engine::Node> keep(node);
    if (node->getParent()) node->removeFromParentAndCleanup(true);
    addChild(node);
}

}  // namespace tavrin
