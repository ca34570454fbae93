/*
 * Keeps a sparse map from slot number to node beside a slot count that can be larger, so space can
 * be laid out for elements that do not exist yet. A second map from node to slot mirrors the
 * first, and the two must change together. Edits and setters only mark where placement has to
 * start again; a refresh then has to run before the rectangles are current. getElementRect
 * supplies the size of a slot, and renderPosition puts the nodes of the visible range on their
 * computed rectangles.
 */
#include "widgets/layout/TvLayoutWithDelayInit.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace tavrin {

TvLayoutWithDelayInit* TvLayoutWithDelayInit::node(int type, float limit, float hGap, float vGap, float defaultWidth,
                                                   float defaultHeight, int fitMode, int maxCount) {
    // The reference from new is released on failure and handed to the autorelease pool on success,
    // so a caller that keeps the layout must hold its own reference.
    auto* layout = new TvLayoutWithDelayInit();
    if (!layout->init(type, limit, hGap, vGap, defaultWidth, defaultHeight, fitMode, maxCount)) {
        layout->release();
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

TvLayoutWithDelayInit::~TvLayoutWithDelayInit() { m_mElements.clear(); }

// The array is ignored and the base gets null: elements enter through insertElement, which keeps
// both maps in step.
bool TvLayoutWithDelayInit::init(int type, float limit, float hGap, float vGap, int fitMode, engine::Array*) {
    return TvLayoutBase::init(type, limit, hGap, vGap, fitMode, nullptr);
}

bool TvLayoutWithDelayInit::init(int type, float limit, float hGap, float vGap, float defaultWidth,
                                 float defaultHeight, int fitMode, int maxCount) {
    if (!TvLayoutBase::init(type, limit, hGap, vGap, fitMode, nullptr)) return false;
    m_fDefaultElementWidth = defaultWidth;
    m_fDefaultElementHeight = defaultHeight;
    // A negative count becomes 0, since the count is also the end of the valid index range.
    m_nElementMaxCount = maxCount < 0 ? 0 : maxCount;
    return true;
}

// Null means either an empty slot or an index outside the range; the slot keeps its reference to a
// returned node.
engine::Node* TvLayoutWithDelayInit::getElementAtIndex(int index) const {
    auto it = m_mElements.find(index);
    return it == m_mElements.end() ? nullptr : it->second.get();
}

int TvLayoutWithDelayInit::indexOfElement(const engine::Node* node) const {
    if (!node) return -1;
    auto it = m_mElementIndices.find(node);
    return it == m_mElementIndices.end() ? -1 : it->second;
}

void TvLayoutWithDelayInit::dropElement(int index) {
    auto it = m_mElements.find(index);
    if (it == m_mElements.end()) return;
    // The reference is moved out first, so the node outlives the erase and both maps have already
    // forgotten it when it leaves the stage. Marking the slot and changing the count are left to
    // the caller.
    engine::RefPtr<engine::Node> node = std::move(it->second);
    m_mElements.erase(it);
    m_mElementIndices.erase(node.get());
    makeNodeRemoveFromStage(node.get());
}

bool TvLayoutWithDelayInit::insertElement(engine::Node* node, int index, bool refresh) {
    if (index >= 0) {
        engine::Node* present = getElementAtIndex(index);
        // The same node in the same slot changes nothing, so even a requested refresh is skipped.
        // A null node gets past this test and empties an occupied slot.
        if (present == node && node) return false;
        if (present) dropElement(index);
    }
    // Must be worked out before the count changes, because afterwards the index is below the count
    // in either case. With a count of 2, index 5 makes it 6, while index -1 takes slot 2 and makes
    // it 3.
    const bool grows = index < 0 || index >= m_nElementMaxCount;
    if (index < 0) {
        index = m_nElementMaxCount;
        m_nElementMaxCount += 1;
    } else if (index >= m_nElementMaxCount) {
        m_nElementMaxCount = index + 1;
    }
    if (node) {
        // A node moves here from another slot of this layout.
        const int old = indexOfElement(node);
        if (old >= 0) {
            // Erasing the old slot drops its reference, so this one keeps the node alive until the
            // new slot holds it. The old slot stays behind empty, and the node's index entry is
            // simply overwritten below.
            engine::RefPtr<engine::Node> keep(node);
            m_mElements.erase(old);
            markSlotChanged(old);
        }
        m_mElements[index] = node;
        m_mElementIndices[node] = index;
    }
    if (grows) markDirtyFrom(index);
    else markSlotChanged(index);
    // One zero is enough to replace both values: defaults of 0 x 50 and a node of 80 x 30 give 80
    // x 30. The base measurement is called by name so that a fixed size cannot become the default.
    if (node && (m_fDefaultElementHeight == 0 || m_fDefaultElementWidth == 0)) {
        engine::Rect r;
        TvLayoutBase::getElementRect(node, r);
        m_fDefaultElementWidth = r.size.width;
        m_fDefaultElementHeight = r.size.height;
        markDirtyFrom(0);  // the empty slots take the new size
    }
    if (refresh) this->refresh();
    return true;
}

bool TvLayoutWithDelayInit::removeElement(engine::Node* node, bool refresh, bool shift) {
    const int index = indexOfElement(node);
    if (index < 0) return false;
    return removeElementByIndex(index, refresh, shift);
}

bool TvLayoutWithDelayInit::removeElementByIndex(int index, bool refresh, bool shift) {
    // An empty slot inside the range may be removed too and gives true.
    if (index < 0 || index >= m_nElementMaxCount) return false;
    dropElement(index);  // marks nothing: done below
    if (shift) {
        // Map keys cannot be changed in place, so the later entries are taken out and put back one
        // lower. With slots 0, 1 and 3 filled and a count of 4, removing 1 brings slot 3 down to 2
        // and the count to 3.
        std::vector<std::pair<int, engine::RefPtr<engine::Node>>> later;
        for (auto it = m_mElements.upper_bound(index); it != m_mElements.end();) {
            later.emplace_back(it->first - 1, std::move(it->second));
            it = m_mElements.erase(it);
        }
        for (auto& entry : later) {
            // The pointer has to be read before the next line moves the reference away.
            m_mElementIndices[entry.second.get()] = entry.first;
            m_mElements.emplace(entry.first, std::move(entry.second));
        }
        m_nElementMaxCount -= 1;
        markDirtyFrom(index);
    } else {
        markSlotChanged(index);
    }
    if (refresh) this->refresh();
    return true;
}

void TvLayoutWithDelayInit::removeAllExistElement(bool resetCount) {
    std::map<int, engine::RefPtr<engine::Node>> elements;
    // The members are already empty while the nodes leave the stage, and the local map holds the
    // references until that is done.
    elements.swap(m_mElements);
    m_mElementIndices.clear();
    for (auto& entry : elements) makeNodeRemoveFromStage(entry.second.get());
    elements.clear();
    if (resetCount) m_nElementMaxCount = 0;
    markDirtyFrom(0);
}

void TvLayoutWithDelayInit::setElementMaxCount(int count) {
    if (count < 0) count = 0;
    // The indices are collected first because dropElement erases from the map, which would
    // invalidate the iterator of this loop.
    std::vector<int> beyond;
    for (auto it = m_mElements.lower_bound(count); it != m_mElements.end(); ++it) beyond.push_back(it->first);
    for (int index : beyond) dropElement(index);
    // The smaller count is the first slot that appears or disappears: both 5 to 3 and 3 to 6 mark
    // from 3. It needs the old count, so the assignment comes after.
    markDirtyFrom(std::min(count, m_nElementMaxCount));
    m_nElementMaxCount = count;
}

void TvLayoutWithDelayInit::setIgnoreActualElmentSize(bool ignore) {
    if (ignore == m_bIgnoreActualElmentSize) return;
    m_bIgnoreActualElmentSize = ignore;
    markDirtyFrom(0);
}

void TvLayoutWithDelayInit::setFixedWidth(float width) {
    if (width == m_fFixedWidth) return;
    m_fFixedWidth = width;
    markDirtyFrom(0);
}

void TvLayoutWithDelayInit::setFixedHeight(float height) {
    if (height == m_fFixedHeight) return;
    m_fFixedHeight = height;
    markDirtyFrom(0);
}

void TvLayoutWithDelayInit::setDefaultElementWidth(float width) {
    if (width == m_fDefaultElementWidth) return;
    m_fDefaultElementWidth = width;
    markDirtyFrom(0);
}

void TvLayoutWithDelayInit::setDefaultElementHeight(float height) {
    if (height == m_fDefaultElementHeight) return;
    m_fDefaultElementHeight = height;
    markDirtyFrom(0);
}

void TvLayoutWithDelayInit::getElementRect(engine::Node* node, engine::Rect& rect) {
    // One fixed dimension is enough to override real and default sizes alike, and the other is
    // used as it is: width 50 with height 0 gives 50 x 0.
    if (m_fFixedWidth > 0 || m_fFixedHeight > 0) {
        rect = engine::Rect(0, 0, m_fFixedWidth, m_fFixedHeight);
    } else if (node) {
        TvLayoutBase::getElementRect(node, rect);
    } else {
        rect = engine::Rect(0, 0, m_fDefaultElementWidth, m_fDefaultElementHeight);
    }
}

void TvLayoutWithDelayInit::renderPosition() {
    const int end = getRenderEndIndex();
    if (end < 1) return;
    // The pairs are copied out so that the map is not being walked while elements are checked in
    // and positioned. The end index is exclusive.
    std::vector<std::pair<int, engine::Node*>> shown;
    for (auto it = m_mElements.lower_bound(std::max(getRenderStartIndex(), 0));
         it != m_mElements.end() && it->first < end; ++it) {
        shown.emplace_back(it->first, it->second.get());
    }
    const int computed = static_cast<int>(m_vElementRects.size());
    for (const auto& entry : shown) {
        const int i = entry.first;
        checkElementInLayout(entry.second);
        // A slot without a computed rectangle still has its node checked into the layout, but
        // there is no position to give it yet.
        if (i >= computed) continue;
        if (m_bIsAutoOffsetAnchorPoint && i < static_cast<int>(m_vAnchorOffsets.size())) {
            setPositionForElement(entry.second, m_vElementRects[i], m_vAnchorOffsets[i]);
        } else {
            setPositionForElement(entry.second, m_vElementRects[i]);
        }
    }
}

void TvLayoutWithDelayInit::setPositionForElement(engine::Node* node, const engine::Rect& rect) {
    if (node) TvLayoutBase::setPositionForElement(node, rect);
}

void TvLayoutWithDelayInit::setPositionForElement(engine::Node* node, const engine::Rect& rect,
                                                  const engine::Point& anchorOffset) {
    if (node) TvLayoutBase::setPositionForElement(node, rect, anchorOffset);
}

}  // namespace tavrin
