/*
 * Replaces the base table's running offsets with plain division, as all cells share one size. An
 * index splits into a line along the scroll direction and a place across it, with m_nColumnsCount
 * places on a line. The base class still decides which cells to show: it turns the view's edges
 * into indices through __indexFromOffset and widens the last one with lastIndexOnLineOf. Header
 * and footer add to the length along the scroll direction.
 */
#include "widgets/table/TvMultiColumnTableView.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

using engine::Point;
using engine::Size;

TvMultiColumnTableView* TvMultiColumnTableView::create(TvTableViewDataSource* dataSource, const Size& viewSize,
                                                       engine::Node* container) {
    auto* table = new TvMultiColumnTableView();
    if (!table->initTableView(dataSource, viewSize, container)) {
        table->release();
        return nullptr;
    }
    table->m_nColumnsCount = 1;
    table->autorelease();
    return table;
}

Size TvMultiColumnTableView::gridCellSize() const {
    // A size counts when both sides are non-zero, and the fixed one wins over the measured one. An
    // empty result means the size is not known yet.
    if (m_tFixedCellSize.width != 0 && m_tFixedCellSize.height != 0) return m_tFixedCellSize;
    if (m_tFirstMeasuredSize.width != 0 && m_tFirstMeasuredSize.height != 0) return m_tFirstMeasuredSize;
    return Size();
}

void TvMultiColumnTableView::calculateColumnsCount(bool force) {
    if (m_nColumnsCount != 0 && !force) return;
    const Size cs = gridCellSize();
    if (cs.width == 0 || cs.height == 0) {
        m_nColumnsCount = 1;
        return;
    }
    const float fit = m_nDirection == kTvScrollViewDirectionHorizontal ? m_tViewSize.height / cs.height
                                                                       : m_tViewSize.width / cs.width;
    // The fraction is cut off: a view 300 wide with cells of 90 gives 3.33, so 3 columns. A cell
    // larger than the view still gets one.
    m_nColumnsCount = std::max(1, static_cast<int>(fit));
}

Point TvMultiColumnTableView::__offsetFromIndex(int index) {
    const int count = std::max(1, m_nColumnsCount);
    const int row = index / count;
    const int column = index % count;
    const Size s = getCellSizeAtIndex(index);
    const Size header = m_pHeaderView ? m_pHeaderView->getContentSize() : Size();
    if (m_nDirection == kTvScrollViewDirectionHorizontal) {
        return Point(row * s.width + header.width, column * s.height);
    }
    return Point(column * s.width, row * s.height + header.height);
}

int TvMultiColumnTableView::__indexFromOffset(const Point& offset) {
    // The cell size the column count was worked out with.
    const Size cs = gridCellSize();
    const int count = std::max(1, m_nColumnsCount);
    // Guards the divisions below while no cell size is known.
    if (cs.width <= 0 || cs.height <= 0) return 0;
    const int across = static_cast<int>(m_nDirection == kTvScrollViewDirectionHorizontal ? offset.y / cs.height
                                                                                         : offset.x / cs.width);
    const int line = static_cast<int>(m_nDirection == kTvScrollViewDirectionHorizontal ? offset.x / cs.width
                                                                                       : offset.y / cs.height);
    // Beside the grid there is no cell (the next line's first one is not it).
    if (across < 0 || across >= count) return -1;
    return across + line * count;
}

// The visible edge is looked up at one place on the line, so the rest of that line has to be
// added. With 3 columns index 4 gives 5. The result can pass the last cell;
// getLastVisibleCellIndex clamps it.
int TvMultiColumnTableView::lastIndexOnLineOf(int index) {
    const int count = std::max(1, m_nColumnsCount);
    return (index / count) * count + count - 1;
}

void TvMultiColumnTableView::_updateContentSize() {
    // Refreshes m_nCellCount, which the line count below depends on.
    syncCellOffsets();
    const int count = std::max(1, m_nColumnsCount);
    const Size cs = gridCellSize();
    // Rounds up so that a partly filled line gets its space: 7 cells in 3 columns give (7 + 2) / 3
    // = 3 lines.
    const int lines = (m_nCellCount + count - 1) / count;
    const Size header = m_pHeaderView ? m_pHeaderView->getContentSize() : Size();
    const Size footer = m_pFooterView ? m_pFooterView->getContentSize() : Size();
    const bool horizontal = m_nDirection == kTvScrollViewDirectionHorizontal;
    Size size = horizontal ? Size(std::max(m_tViewSize.width, lines * cs.width), count * cs.height)
                           : Size(std::max(m_tViewSize.width, count * cs.width), lines * cs.height);
    if (horizontal) size.width += header.width + footer.width;
    else size.height += header.height + footer.height;
    const float oldHeight = getContentSize().height;
    setContentSize(size);
    // Cells of a vertical grid are placed down from the top of the content, so a new height
    // changes the y of those already shown.
    if (!horizontal && size.height != oldHeight) {
        for (auto& used : m_pCellsUsed) _setIndexForCell(used.first, used.second.get());
    }
    if (m_nDirection != m_nOldDirection) {
        m_nOldDirection = m_nDirection;
        // Calls the scroll view's version directly, because the table's own one can start another
        // content size pass from inside this one.
        TvScrollView::setContentOffset(horizontal ? Point(0, 0) : Point(0, minContainerOffset().y), false);
    }
}

}  // namespace tavrin
