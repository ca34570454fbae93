/*
 * Scales and masks table cells by their distance from the view's left edge, counted in cell
 * widths. runCardFlowActions hands four indices around the first visible one to both effect
 * methods, which read the current content offset. No progress is stored, so the effects must be
 * run again after the offset changes.
 */
#include "widgets/cards/TvCardTableView.h"

#include <algorithm>
#include <cmath>

#include "host/constants/EventTypes.h"

namespace tavrin {

TvCardTableView::TvCardTableView() { m_nScrollStyle = 3; }

TvCardTableView* TvCardTableView::create(const engine::Size& viewSize) {
    auto* table = new TvCardTableView();
    // Its own data source, but not its own delegate: the owner observes it.
    if (!table->initTableView(table, viewSize, nullptr)) {
        table->release();
        return nullptr;
    }
    table->m_nScrollStyle = 3;
    table->autorelease();
    return table;
}

TvTableViewCell* TvCardTableView::tableCellAtIndex(TvTableView* table, int index) {
    return TvLuaTableView::tableCellAtIndex(this, index);
}

void TvCardTableView::triggerScrollingEventsAndDelegates(int eventId) {
    if (eventId == SCROLLVIEW_DID_END_DRAGGING && m_bAnimatedScrolling) return;
    TvLuaTableView::triggerScrollingEventsAndDelegates(eventId);
}

void TvCardTableView::stoppedAnimatedScroll(engine::Node* node) { TvLuaTableView::stoppedAnimatedScroll(node); }

TvTableViewCell* TvCardTableView::effectCell(int index) const {
    // Index -1 does arrive here: the window starts one before the first visible cell, which may be
    // cell 0.
    if (index < 0 || index >= m_nCachedCount) return nullptr;
    return cellAtIndex(index);
}

void TvCardTableView::runCardFlowActions() {
    if (m_eCardFlowType != 1) return;
    const int first = getFirstVisibleCellIndex();
    for (int i = first - 1; i <= first + 2; ++i) {
        setCellScale(i, first);
        setCellSelectedMaskAnimation(i, first);
    }
}

void TvCardTableView::setCellScale(int index, int firstVisible) {
    TvTableViewCell* cell = effectCell(index);
    const float w = m_tFixedCellSize.width;
    if (!cell || w == 0) return;
    // With w 100 and offset -130, cell 1 is 0.3 widths off and gets about 1.17; cell 2, 0.7 off,
    // is held at 1.
    float t = 1.4705882352941175f - std::fabs(w * index + getContentOffset().x) / w;
    t = std::max(1.0f, std::min(t, 1.4705882f));
    cell->setScaleAtCenter(t);
}

void TvCardTableView::setCellSelectedMaskAnimation(int index, int firstVisible) {
    TvTableViewCell* cell = effectCell(index);
    const float w = m_tFixedCellSize.width;
    if (!cell || w == 0) return;
    float alpha = 0;
    // The other cells of the window get alpha 0, which clears a mask left from an earlier run.
    if (index == firstVisible) {
        alpha = std::fabs(w * firstVisible + getContentOffset().x) / w + 0.2f;
        cell->setPosition(cell->getPosition());
        // With w 100, offset -160 and first cell 1, alpha is 0.6 + 0.2 = 0.8. Below about 0.3 or
        // from about 0.8 widths of travel the mask is hidden.
        if (alpha >= 1 || alpha <= 0.5f) alpha = 0;
    }
    TvSimpleSprite* content = cell->getChildSimpleSpriteByLongTagStr("sectionContentView");
    if (!content) return;
    content->setAlpha(alpha);
    if (engine::Node* mask = content->getChildByLongTagStr("selectedMask")) mask->setAlpha(alpha);
}

}  // namespace tavrin
