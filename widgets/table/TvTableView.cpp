/*
 * Shows a long list while keeping cell nodes just for the visible indices and m_nExtraCellCount
 * beyond them. syncCellOffsets picks the source of the lengths and fills m_offsets,
 * _updateContentSize turns their total into the content size, and refreshCells queues cells that
 * left the range and asks the data source for missing ones. Measuring a new cell can change the
 * lengths; m_bNeedUpdateContentSize then asks for another content size pass. Lengths in m_offsets
 * run from the start of the list, while container positions in a vertical list run upwards from
 * its bottom.
 */
#include "widgets/table/TvTableView.h"

#include <algorithm>

#include "engine/touch/Touch.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/touch/TvTouchEvent.h"
#include "host/constants/EventTypes.h"
#include "settings/AppInformation.h"

namespace tavrin {

using engine::Point;
using engine::Size;

namespace {

// Where the lengths come from, with a fixed size tried first, then the script's sizes, then the
// cells as they are made. m_nOffsetsRule is -1 after a reload, which matches none of these and
// forces a rebuild.
enum SizeRule { kFixedSizes = 0, kScriptSizes = 1, kMeasuredSizes = 2 };

// A size with one non-zero side still counts as set.
bool isZero(const Size& s) { return s.width == 0 && s.height == 0; }

engine::Touch* touchOf(TvEvent* event) { return static_cast<TvTouchEvent*>(event)->getPTouch(); }

// An event that carries no engine event counts as not cancelled.
bool isCancelled(TvEvent* event) {
    engine::TouchEvent* e = static_cast<TvTouchEvent*>(event)->getPEvent();
    return e && e->getPhase() == engine::TouchEvent::Phase::CANCELLED;
}

}  // namespace

TvTableView* TvTableView::create(TvTableViewDataSource* dataSource, const Size& viewSize, engine::Node* container) {
    auto* table = new TvTableView();
    if (!table->initTableView(dataSource, viewSize, container)) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    return table;
}

TvTableView::TvTableView() = default;

TvTableView::~TvTableView() = default;

bool TvTableView::initTableView(TvTableViewDataSource* dataSource, const Size& viewSize, engine::Node* container) {
    if (!initWithViewSize(viewSize, container)) return false;
    setContentSize(viewSize);
    setDirection(kTvScrollViewDirectionVertical);
    // Has to be set before the content size pass, which asks it for the count.
    m_pDataSource = dataSource;
    _updateContentSize();
    return true;
}

// ---- Sizes and offsets -------------------------------------------------------

double TvTableView::lengthAlong(const Size& size) const {
    return m_nDirection == kTvScrollViewDirectionHorizontal ? size.width : size.height;
}

Size TvTableView::headerSize() const { return m_pHeaderView ? m_pHeaderView->getBoundRectAsSelf(true).size : Size(); }

Size TvTableView::footerSize() const { return m_pFooterView ? m_pFooterView->getBoundRectAsSelf(true).size : Size(); }

bool TvTableView::usesScriptSizes() { return m_pDataSource && m_pDataSource->hasSetCellSizeCallback(this); }

// Rebuilds m_offsets when the rule, the direction or the count differs from what it was built for.
// It runs on scroll steps through refreshCells, so the early return keeps scrolling cheap.
void TvTableView::syncCellOffsets() {
    const int count = m_pDataSource ? std::max(0, m_pDataSource->numberOfCellsInTableView(this)) : 0;
    const int rule = !isZero(m_tFixedCellSize) ? kFixedSizes : usesScriptSizes() ? kScriptSizes : kMeasuredSizes;
    const bool stale = rule != m_nOffsetsRule || m_nDirection != m_nOffsetsDirection || count != m_offsets.count() ||
                       (rule == kScriptSizes && !m_bScriptSizesRead);
    // Stored before the early return because the callers read it straight afterwards.
    m_nCellCount = count;
    if (!stale) return;
    m_nOffsetsRule = rule;
    m_nOffsetsDirection = m_nDirection;
    if (rule == kFixedSizes) {
        m_offsets.reset(count, lengthAlong(m_tFixedCellSize));
    } else if (rule == kScriptSizes) {
        // Once per reload: the script is not asked again while scrolling.
        m_vScriptSizes.resize(static_cast<size_t>(count));
        std::vector<double> lengths(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            m_vScriptSizes[static_cast<size_t>(i)] = m_pDataSource->cellSizeForIndex(this, i);
            lengths[static_cast<size_t>(i)] = lengthAlong(m_vScriptSizes[static_cast<size_t>(i)]);
        }
        m_bScriptSizesRead = true;
        m_offsets.assign(lengths);
    } else {
        // The first measured size stands in for cells not made yet, and the known ones are
        // recorded over it. With an estimate of 60 and cell 4 measured as 90, cell 10 starts at
        // 630.
        m_offsets.reset(count, lengthAlong(m_tFirstMeasuredSize));
        for (const auto& measured : m_vCellSizes) m_offsets.setLength(measured.first, lengthAlong(measured.second));
    }
}

Size TvTableView::getCellSizeAtIndex(int index) {
    if (!isZero(m_tFixedCellSize)) return m_tFixedCellSize;
    if (usesScriptSizes()) {
        // Until the sizes have been read for this reload, the data source is asked directly.
        if (m_bScriptSizesRead && index >= 0 && index < static_cast<int>(m_vScriptSizes.size())) {
            return m_vScriptSizes[static_cast<size_t>(index)];
        }
        return m_pDataSource->cellSizeForIndex(this, index);
    }
    const auto measured = m_vCellSizes.find(index);
    if (measured != m_vCellSizes.end()) return measured->second;
    if (isZero(m_tFirstMeasuredSize) && !m_bMeasuringEnded) {
        // One cell is made to learn a size; should it have none (or be
        // null), this pass makes no more.
        m_bMeasuringEnded = true;
        // Making the cell also places it, and placing asks for this size again. The flag set above
        // stops that from recursing when the cell turns out to have no size.
        updateCellAtIndex(index);
    }
    return m_tFirstMeasuredSize;
}

void TvTableView::_updateCellSizeAtIndex(int index, TvTableViewCell* cell) {
    // Measuring matters just for the third rule; a fixed or script size is never overruled by the
    // cell's own.
    if (!isZero(m_tFixedCellSize) || usesScriptSizes() || !cell) return;
    const Size size = cell->getBoundRectAsSelf(true).size;
    if (isZero(m_tFirstMeasuredSize)) {
        if (isZero(size)) {
            m_bMeasuringEnded = true;
            return;
        }
        m_tFirstMeasuredSize = size;
        // Moves the start of the cells behind unrecorded ones. After a reload the rule is -1 and
        // this is skipped, since syncCellOffsets later builds from m_tFirstMeasuredSize and
        // m_vCellSizes anyway.
        if (m_nOffsetsRule == kMeasuredSizes) m_offsets.setEstimate(lengthAlong(size));
        m_bNeedUpdateContentSize = true;
    }
    const auto found = m_vCellSizes.find(index);
    if (found != m_vCellSizes.end()) {
        // An unchanged size must not set the flag below, or placing the same cells again would
        // keep asking for content size passes.
        if (found->second == size) return;
        found->second = size;
    } else {
        m_vCellSizes[index] = size;
    }
    if (m_nOffsetsRule == kMeasuredSizes) m_offsets.setLength(index, lengthAlong(size));
    m_bNeedUpdateContentSize = true;
}

Point TvTableView::__offsetFromIndex(int index) {
    // The distance from the list's start, with the header in front. For a vertical list this still
    // counts downwards; offsetFromIndex flips it.
    const double along = m_offsets.offsetOf(index);
    const Size header = headerSize();
    if (m_nDirection == kTvScrollViewDirectionHorizontal) return Point(static_cast<float>(along + header.width), 0);
    return Point(0, static_cast<float>(along + header.height));
}

int TvTableView::__indexFromOffset(const Point& offset) {
    return m_offsets.indexAt(m_nDirection == kTvScrollViewDirectionHorizontal ? offset.x : offset.y);
}

Point TvTableView::offsetFromIndex(int index) {
    Point p = __offsetFromIndex(index);
    if (m_nDirection != kTvScrollViewDirectionHorizontal) {
        // Gives the cell's bottom edge in the container, where y grows upwards. With a content
        // height of 600 and cells of 60, index 2 gets 600 - 120 - 60 = 420.
        p.y = getContentSize().height - p.y - getCellSizeAtIndex(index).height;
    }
    return p;
}

int TvTableView::indexFromOffset(Point offset) {
    if (m_nCellCount <= 0) return -1;
    const Size header = headerSize();
    if (m_nDirection == kTvScrollViewDirectionHorizontal) offset.x -= header.width;
    else offset.y = getContentSize().height - offset.y - header.height;
    const int index = __indexFromOffset(offset);
    // Points over the header, past the end or beside a grid still give a valid index, so a caller
    // that needs a real hit has to check the cell's rectangle as well.
    return std::max(0, std::min(index, m_nCellCount - 1));
}

// The content offset is the container's position in the view, so its negative is the view's origin
// in container coordinates.
Point TvTableView::getMinVisiableContentPoint() const { return -getContentOffset(); }

Point TvTableView::getMaxVisiableContentPoint() const {
    const Point min = getMinVisiableContentPoint();
    if (m_nDirection == kTvScrollViewDirectionHorizontal) return min + Point(m_tViewSize.width, 0);
    return min + Point(0, m_tViewSize.height);
}

int TvTableView::getFirstVisibleCellIndex() {
    if (m_nCellCount <= 0) return 0;
    const bool horizontal = m_nDirection == kTvScrollViewDirectionHorizontal;
    // The first cell of a vertical list is at the top, which is the largest y, so the maximum
    // point is looked up there.
    return std::max(0, indexFromOffset(horizontal ? getMinVisiableContentPoint() : getMaxVisiableContentPoint()));
}

int TvTableView::getLastVisibleCellIndex() {
    if (m_nCellCount <= 0) return 0;
    const bool horizontal = m_nDirection == kTvScrollViewDirectionHorizontal;
    const int index = indexFromOffset(horizontal ? getMaxVisiableContentPoint() : getMinVisiableContentPoint());
    // In a grid the end of the line can lie past the last cell, hence the second clamp.
    return std::max(0, std::min(lastIndexOnLineOf(index), m_nCellCount - 1));
}

void TvTableView::_updateContentSize() {
    // Lets this pass make one cell again to learn a size, even if an earlier attempt gave none.
    m_bMeasuringEnded = false;
    syncCellOffsets();
    if (m_nOffsetsRule == kMeasuredSizes && isZero(m_tFirstMeasuredSize) && m_nCellCount > 0) {
        getCellSizeAtIndex(0);  // learns the estimate from the first cell
    }
    const Size header = headerSize();
    const Size footer = footerSize();
    const bool horizontal = m_nDirection == kTvScrollViewDirectionHorizontal;
    const float along = static_cast<float>(m_offsets.total()) +
                        (horizontal ? header.width + footer.width : header.height + footer.height);
    // An empty list gets no extent across the scroll direction, just its header and footer along
    // it.
    const bool any = m_nCellCount > 0;
    const float oldHeight = getContentSize().height;
    setContentSize(horizontal ? Size(along, any ? m_tViewSize.height : 0)
                              : Size(any ? m_tViewSize.width : 0, along));
    // A vertical list hangs from the top of the content: when the height
    // changes, the content moves so that its top stays where it was on the
    // screen, and every shown cell is placed again.
    const float grown = getContentSize().height - oldHeight;
    if (!horizontal && grown != 0) {
        // Skipped after a change of direction, because the block below then sets a new start
        // position.
        if (m_nOldDirection == m_nDirection && m_pContainer) {
            m_pContainer->setPosition(m_pContainer->getPosition() - Point(0, grown));
            // Adds up the moves, including those of a nested pass, so that setContentOffset can
            // correct a target given in the old coordinates.
            m_fTopShift += grown;
        }
        for (auto& used : m_pCellsUsed) _setIndexForCell(used.first, used.second.get());
    }
    if (m_nDirection != m_nOldDirection && m_pContainer) {
        m_pContainer->setPosition(horizontal ? Point(0, 0) : Point(0, minContainerOffset().y));
        m_nOldDirection = m_nDirection;
    }
    if (m_bNeedUpdateContentSize) {
        // Cleared before the repeat, so another round follows only if measuring sets it anew.
        m_bNeedUpdateContentSize = false;
        _updateContentSize();
        // Forced, so that cells already shown are measured and placed with the new offsets too.
        tableViewDidScroll(true);
    }
    rejustHeaderAndFooter();
}

// A vertical list's header depends on the content height and a horizontal list's footer on its
// width, so these two are moved; the other two keep the position they have.
void TvTableView::rejustHeaderAndFooter() {
    const Size content = getContentSize();
    if (m_pHeaderView) {
        m_pHeaderView->setVisible(true);
        if (m_nDirection != kTvScrollViewDirectionHorizontal) {
            m_pHeaderView->setPosition(Point(0, content.height - headerSize().height));
        }
    }
    if (m_pFooterView) {
        m_pFooterView->setVisible(true);
        if (m_nDirection == kTvScrollViewDirectionHorizontal) {
            m_pFooterView->setPosition(Point(content.width - footerSize().width, 0));
        }
    }
}

void TvTableView::setHeaderView(engine::Node* header) {
    if (m_pHeaderView && m_pHeaderView->getParent()) m_pHeaderView->removeFromParentAndCleanup(true);
    m_pHeaderView = header;
    if (!header) return;
    // Stays hidden until a content size pass has placed it.
    header->setVisible(false);
    TvScrollView::addChild(header);
}

void TvTableView::setFooterView(engine::Node* footer) {
    if (m_pFooterView && m_pFooterView->getParent()) m_pFooterView->removeFromParentAndCleanup(true);
    m_pFooterView = footer;
    if (!footer) return;
    footer->setVisible(false);
    TvScrollView::addChild(footer);
}

void TvTableView::setFixedSize(const Size& size) {
    m_tFixedCellSize = size;
    m_bNeedUpdateContentSize = true;
}

// ---- Cells ---------------------------------------------------------------------

TvTableViewCell* TvTableView::cellAtIndex(int index) const {
    const auto found = m_pCellsUsed.find(index);
    return found == m_pCellsUsed.end() ? nullptr : found->second.get();
}

size_t TvTableView::getQueuedCellCount(const std::string& identifier) const {
    const auto found = m_pCellsFreed.find(identifier);
    return found == m_pCellsFreed.end() ? 0 : found->second.size();
}

// Makes a cell from the data source free for a new index. Without this, a cell that is still shown
// elsewhere or still queued would be held under two roles, and a later dequeue could pull it out
// of its row.
void TvTableView::detachForReuse(TvTableViewCell* cell, int index) {
    const int shownAt = cell->getIndex();
    // The cell's own index is not enough, as another cell may be registered there by now.
    if (shownAt != index && cellAtIndex(shownAt) == cell) {
        m_pCellsUsed.erase(shownAt);
        m_pIndices.erase(shownAt);
    }
    auto queue = m_pCellsFreed.find(cell->getCellID());
    if (queue != m_pCellsFreed.end()) {
        auto& q = queue->second;
        q.erase(std::remove_if(q.begin(), q.end(), [cell](const auto& c) { return c.get() == cell; }), q.end());
    }
    // A cell already in the container stays, which saves removing and adding it again.
    if (cell->getParent() && cell->getParent() != m_pContainer) cell->removeFromParentAndCleanup(false);
}

// A cell already on display is just measured and placed again; the data source is not asked for
// new contents. A missing one is fetched, and a null answer leaves the index empty.
void TvTableView::updateCellAtIndex(int index) {
    if (index < 0 || index >= m_nCellCount) return;
    // Holds the cell while detachForReuse erases the entries that may own it.
    engine::RefPtr<TvTableViewCell> cell(cellAtIndex(index));
    const bool displayed = cell != nullptr;
    if (!displayed) {
        if (!m_pDataSource) return;
        cell = m_pDataSource->tableCellAtIndex(this, index);
        if (!cell) return;
        detachForReuse(cell.get(), index);
    }
    // Measured before it is placed, because a vertical position depends on the cell's height.
    _updateCellSizeAtIndex(index, cell.get());
    _setIndexForCell(index, cell.get());
    // Comes after the index is set, which serves as the map key and the default z-order.
    if (!displayed) _addCellIfNecessary(cell.get());
}

void TvTableView::_setIndexForCell(int index, TvTableViewCell* cell) {
    // With the anchor at the corner, the position is the cell's lower left, as offsetFromIndex
    // computes it.
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(offsetFromIndex(index));
    cell->setIndex(index);
}

void TvTableView::_addCellIfNecessary(TvTableViewCell* cell) {
    if (!m_pContainer) return;
    if (cell->getParent() != m_pContainer) {
        m_pContainer->addChild(cell, cell->getZOrder() != 0 ? cell->getZOrder() : cell->getIndex());
    }
    m_pCellsUsed[cell->getIndex()] = cell;
    m_pIndices.insert(cell->getIndex());
    // The most cells ever shown at once; it caps each reuse queue in _moveCellOutOfSight.
    m_nMostDisplayed = std::max(m_nMostDisplayed, m_pCellsUsed.size());
}

void TvTableView::_moveCellOutOfSight(TvTableViewCell* cell) {
    // When the queue is full, the map entry erased below may hold the last other reference.
    engine::RefPtr<TvTableViewCell> keep(cell);
    auto& queue = m_pCellsFreed[cell->getCellID()];
    const bool queued = std::any_of(queue.begin(), queue.end(), [cell](const auto& c) { return c.get() == cell; });
    // A data source that never dequeues would grow the queue for ever.
    if (!queued && queue.size() < std::max<size_t>(m_nMostDisplayed, 1)) queue.emplace_back(cell);
    if (cellAtIndex(cell->getIndex()) == cell) {
        m_pCellsUsed.erase(cell->getIndex());
        m_pIndices.erase(cell->getIndex());
    }
    // Follows the erase, which still needs the old index as its key.
    cell->setIndex(-1);
    if (m_pContainer && cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
}

TvTableViewCell* TvTableView::dequeueCell(const char* identifier) {
    const std::string id = identifier ? identifier : "";
    auto found = m_pCellsFreed.find(id);
    if (found == m_pCellsFreed.end()) {
        m_pCellsFreed[id];
        return nullptr;
    }
    if (found->second.empty()) return nullptr;
    TvTableViewCell* cell = found->second.front().get();
    // Popping drops the queue's reference, so the autoreleased one keeps the cell alive until the
    // caller has taken it.
    cell->retain();
    cell->autorelease();
    found->second.pop_front();
    // Otherwise a reused cell would keep the z-order taken from its previous index.
    cell->setZOrder(0);
    return cell;
}

void TvTableView::refreshCells(bool force) {
    syncCellOffsets();
    if (m_nCellCount <= 0) {
        while (!m_pCellsUsed.empty()) _moveCellOutOfSight(m_pCellsUsed.begin()->second.get());
        return;
    }
    const int maxIndex = std::max(m_nCellCount - 1, 0);
    // With cells 5 .. 9 visible and 2 extra, cells 3 .. 11 are kept.
    const int start = std::max(getFirstVisibleCellIndex() - m_nExtraCellCount, 0);
    const int end = std::min(getLastVisibleCellIndex() + m_nExtraCellCount, maxIndex);
    // The map is ordered by index, so trimming at both ends is enough. It comes before the loop
    // that makes cells, so the freed ones can be dequeued there.
    while (!m_pCellsUsed.empty() && m_pCellsUsed.begin()->first < start) {
        _moveCellOutOfSight(m_pCellsUsed.begin()->second.get());
    }
    // Cells past the end of a list that shrank go too.
    while (!m_pCellsUsed.empty() && m_pCellsUsed.rbegin()->first > end) {
        _moveCellOutOfSight(m_pCellsUsed.rbegin()->second.get());
    }
    for (int i = start; i <= end; ++i) {
        // Sizes learnt here do not change this loop's range; they set the flag for a later content
        // size pass.
        if (force || !cellAtIndex(i)) updateCellAtIndex(i);
    }
}

void TvTableView::tableViewDidScroll(bool force) {
    if (m_nCellCount <= 0) return;
    // Sent before the cells are refreshed, so listeners run while the previous cells are still
    // shown.
    triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_SCROLL);
    refreshCells(force);
}

void TvTableView::reloadData() {
    // Returns the shown cells to their queues without the usual cap, so the layout that follows
    // can reuse them. The map is cleared after the loop, as erasing inside it would break the
    // iteration.
    for (auto& used : m_pCellsUsed) {
        TvTableViewCell* cell = used.second.get();
        auto& queue = m_pCellsFreed[cell->getCellID()];
        if (std::none_of(queue.begin(), queue.end(), [cell](const auto& c) { return c.get() == cell; })) {
            queue.emplace_back(cell);
        }
        cell->setIndex(-1);
        if (m_pContainer && cell->getParent() == m_pContainer) m_pContainer->removeChild(cell, true);
    }
    m_pCellsUsed.clear();
    m_pIndices.clear();
    m_vCellSizes.clear();
    m_tFirstMeasuredSize = Size();
    // Leads _updateContentSize into its second pass and a forced tableViewDidScroll, which makes
    // the visible cells.
    m_bNeedUpdateContentSize = true;
    m_bScriptSizesRead = false;
    // Matches no rule, so the offsets are rebuilt even when the count is unchanged.
    m_nOffsetsRule = -1;
    m_bTouchMoved = false;
    forgetTouchedCell(true);
    _updateContentSize();
    rejustHeaderAndFooter();
    relocateContainer(false, false);
}

// Renumbers the shown cells from an index on. A new map is filled because changing keys in place
// would overwrite neighbours: from 2 by 1, cells 1, 2, 3 become 1, 3, 4. Positions are left to the
// caller.
void TvTableView::shiftDisplayed(int from, int by) {
    std::map<int, engine::RefPtr<TvTableViewCell>> shifted;
    for (auto& used : m_pCellsUsed) {
        const int index = used.first >= from ? used.first + by : used.first;
        used.second->setIndex(index);
        shifted[index] = used.second;
    }
    m_pCellsUsed.swap(shifted);
    m_pIndices.clear();
    for (const auto& used : m_pCellsUsed) m_pIndices.insert(used.first);
}

void TvTableView::insertCellAtIndex(int index) {
    const int old = m_nCellCount;
    if (index < 0 || index > old) return;
    int count = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    // A model that grows only after this call catches up later.
    if (count <= old) count = old + 1;
    std::unordered_map<int, Size> sizes;
    for (const auto& measured : m_vCellSizes) {
        sizes[measured.first >= index ? measured.first + 1 : measured.first] = measured.second;
    }
    m_vCellSizes.swap(sizes);
    // Keeps the offsets' count in step, so when the data source reports one more cell, the
    // recorded lengths survive the next sync.
    m_offsets.insert(index);
    if (m_nOffsetsRule == kScriptSizes && m_bScriptSizesRead) {
        // Asks for the new cell's size alone; the others move up with their entries.
        const Size size = m_pDataSource->cellSizeForIndex(this, index);
        m_vScriptSizes.insert(m_vScriptSizes.begin() + index, size);
        m_offsets.setLength(index, lengthAlong(size));
    }
    m_nCellCount = count;
    // Done before the content size pass, which looks cells up by their new indices.
    shiftDisplayed(index, 1);
    _updateContentSize();
    // The content size pass places cells again just when a vertical height changed, so the rest is
    // covered here.
    for (auto& used : m_pCellsUsed) _setIndexForCell(used.first, used.second.get());
    // The inserted index has no cell yet, and this makes it if it is in range.
    refreshCells(false);
}

void TvTableView::removeCellAtIndex(int index) {
    const int old = m_nCellCount;
    if (index < 0 || index >= old) return;
    int count = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    // A model that has not shrunk yet is taken as one cell shorter.
    if (count >= old) count = old - 1;
    // Has to leave before the shift, or the next cell would move onto its key.
    if (TvTableViewCell* cell = cellAtIndex(index)) _moveCellOutOfSight(cell);
    std::unordered_map<int, Size> sizes;
    for (const auto& measured : m_vCellSizes) {
        if (measured.first == index) continue;
        sizes[measured.first > index ? measured.first - 1 : measured.first] = measured.second;
    }
    m_vCellSizes.swap(sizes);
    m_offsets.remove(index);
    if (m_nOffsetsRule == kScriptSizes && index < static_cast<int>(m_vScriptSizes.size())) {
        m_vScriptSizes.erase(m_vScriptSizes.begin() + index);
    }
    m_nCellCount = count;
    // After removing 2, cell 3 becomes 2 and cell 4 becomes 3.
    shiftDisplayed(index + 1, -1);
    _updateContentSize();
    for (auto& used : m_pCellsUsed) _setIndexForCell(used.first, used.second.get());
    refreshCells(false);
}

// ---- Offsets ---------------------------------------------------------------------

void TvTableView::setContentOffset(const Point& offset, bool animated) {
    Point target = offset;
    if (m_bNeedUpdateContentSize) {
        m_bNeedUpdateContentSize = false;
        // Reset so that it holds the moves of this pass alone. If the content grows by 60, a
        // target y of -300 becomes -360 and still shows the same cells.
        m_fTopShift = 0;
        _updateContentSize();
        // The offset was asked for before the content grew under it.
        target.y -= m_fTopShift;
    }
    TvScrollView::setContentOffset(target, animated);
    // Not forced: cells already shown keep their place and just the missing ones are made.
    tableViewDidScroll(false);
    AppInformation::getInstance()->fileDebugLog("setContentOffset y %.2f", offset.y);
}

void TvTableView::performedAnimatedScroll(float dt) {
    TvScrollView::performedAnimatedScroll(dt);
    tableViewDidScroll(false);
}

void TvTableView::stoppedAnimatedScroll(engine::Node* node) {
    TvScrollView::stoppedAnimatedScroll(node);
    // One more refresh, for the position where the animation came to rest.
    tableViewDidScroll(false);
}

bool TvTableView::_checkCellAtIndexIsOnDisplay(int index) {
    const Point start = offsetFromIndex(index);
    const Size size = getCellSizeAtIndex(index);
    const Point min = getMinVisiableContentPoint();
    const Point max = getMaxVisiableContentPoint();
    if (m_nDirection == kTvScrollViewDirectionHorizontal) {
        // The whole cell has to be inside the view; a partly visible one counts as not on display.
        return start.x >= min.x && start.x + size.width <= max.x;
    }
    return start.y >= min.y && start.y + size.height <= max.y;
}

void TvTableView::scrollToCellAtIndex(int index, bool animated, bool force) {
    if (m_bNeedUpdateContentSize) {
        m_bNeedUpdateContentSize = false;
        // Settles pending sizes first, because the target below is computed from the offsets.
        _updateContentSize();
    }
    if (index < 0 || index >= m_nCellCount) return;
    if (!force && _checkCellAtIndexIsOnDisplay(index)) return;
    // Puts the cell's lower left corner at the view's origin; the steps below shift it from there.
    Point target = -offsetFromIndex(index);
    // Scroll style 0 leaves 0.3 of a cell free at the far edge. In a horizontal view 300 wide, a
    // cell of 100 is shifted by 300 - 130 = 170 and ends at 270.
    const float k = m_nScrollStyle == 0 ? 1.3f : 1.0f;
    const Size cell = getCellSizeAtIndex(index);
    const bool horizontal = m_nDirection == kTvScrollViewDirectionHorizontal;
    if (!force) {
        if (horizontal) target.x += m_tViewSize.width - k * cell.width;
    } else if (!horizontal && index != getFirstVisibleCellIndex()) {
        target.y += m_tViewSize.height - k * cell.height;
    }
    // Cells near either end cannot reach the wanted place, so the target stays within the
    // container's limits.
    const Point lo = minContainerOffset();
    const Point hi = maxContainerOffset();
    if (horizontal) target.x = std::min(std::max(target.x, lo.x), hi.x);
    else target.y = std::min(std::max(target.y, lo.y), hi.y);
    setContentOffset(target, animated);
}

// ---- Touches -----------------------------------------------------------------------

TvTableViewCell* TvTableView::touchedCellAt(const Point& inContainer) {
    const int index = indexFromOffset(inContainer);
    if (index < 0) return nullptr;
    const engine::Rect span(offsetFromIndex(index), getCellSizeAtIndex(index));
    // indexFromOffset answers with the nearest cell even over the header or past the end, so the
    // point is checked against the cell's rectangle.
    return span.containsPoint(inContainer) ? cellAtIndex(index) : nullptr;
}

void TvTableView::forgetTouchedCell(bool unhighlight) {
    engine::RefPtr<TvTableViewCell> cell = m_pTouchedCell;
    // Cleared before the delegate is called, so a call back into the table finds no touched cell;
    // the local reference keeps the cell alive meanwhile.
    m_pTouchedCell.reset();
    if (cell && unhighlight && m_pTableViewDelegate) m_pTableViewDelegate->tableCellUnhighlight(this, cell.get());
}

void TvTableView::touchBegan(TvEvent* event) {
    TvScrollView::touchBegan(event);
    engine::Touch* touch = touchOf(event);
    // A single finger picks a cell; when a second one joins, the branch below drops it again.
    if (m_pTouches.size() == 1 && hasTouch(touch) && m_pContainer) {
        m_pTouchedCell = touchedCellAt(m_pContainer->convertTouchToNodeSpace(touch));
        if (m_pTouchedCell && m_pTableViewDelegate) m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell.get());
    } else if (m_pTouchedCell) {
        forgetTouchedCell(true);
    }
}

void TvTableView::touchMoved(TvEvent* event) {
    TvScrollView::touchMoved(event);
    if (m_pTouchedCell && isTouchMoved()) forgetTouchedCell(true);  // a drag never selects
}

void TvTableView::touchEnded(TvEvent* event) {
    // A cancelled touch can arrive as an end event and must not select anything.
    if (isCancelled(event)) {
        touchCancelled(event);
        return;
    }
    engine::Touch* touch = touchOf(event);
    if (m_pTouchedCell && touch) {
        const Point p = convertTouchToNodeSpace(touch);
        // Lifting the finger outside the view drops the cell without selecting it.
        if (engine::Rect(0, 0, m_tViewSize.width, m_tViewSize.height).containsPoint(p)) {
            // A listener may reload the table, which resets m_pTouchedCell, so this reference
            // keeps the cell for the delegate calls.
            engine::RefPtr<TvTableViewCell> cell = m_pTouchedCell;
            getEventDispatcher()->dispatchEvent(TvEvent::gerTvEvent(TABLEVIEW_DID_SELECTED, cell->getIndex()));
            if (m_pTableViewDelegate) {
                m_pTableViewDelegate->tableCellUnhighlight(this, cell.get());
                m_pTableViewDelegate->tableCellTouched(this, cell.get());
            }
            // Reset directly, as the delegate has already been told to remove the highlight.
            m_pTouchedCell.reset();
        } else {
            forgetTouchedCell(true);
        }
    }
    TvScrollView::touchEnded(event);
}

void TvTableView::touchCancelled(TvEvent* event) {
    TvScrollView::touchCancelled(event);
    forgetTouchedCell(true);
}

}  // namespace tavrin
