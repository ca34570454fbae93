/*
 * Builds the four ready-made scrollers through one template that sets the gaps, runs init and
 * returns an autoreleased object, or null if init fails. The pagers also take the view's size as
 * their page size.
 */
#include "widgets/scroller/ScrollerVariants.h"

namespace tavrin {

namespace {

template <class T>
T* makeScroller(int type, float gap, int count, bool pages) {
    T* scroller = new T();
    // The gap goes to the axis the layout grows along and the other gets 1: columns with gap 8
    // give hGap 8, vGap 1.
    const float hGap = type == TvLayoutBase::kGrowInColumns ? gap : 1;
    const float vGap = type == TvLayoutBase::kGrowInColumns ? 1 : gap;
    if (!scroller->init(type, 0, hGap, vGap, 0, 0, 1, count, true)) {
        scroller->release();
        return nullptr;
    }
    if (pages) scroller->startAtFirstPage();
    scroller->autorelease();
    return scroller;
}

}  // namespace

TvHorSingleRowScroller* TvHorSingleRowScroller::create(float gap, int count) {
    return makeScroller<TvHorSingleRowScroller>(kGrowInColumns, gap, count, false);
}

TvVerSingleColScroller* TvVerSingleColScroller::create(float gap, int count) {
    return makeScroller<TvVerSingleColScroller>(kGrowInRows, gap, count, false);
}

TvHorPageScroller* TvHorPageScroller::create(float gap, int count) {
    return makeScroller<TvHorPageScroller>(kGrowInColumns, gap, count, true);
}

TvVerPageScroller* TvVerPageScroller::create(float gap, int count) {
    return makeScroller<TvVerPageScroller>(kGrowInRows, gap, count, true);
}

void TvHorPageScroller::setVisibleRect(const engine::Rect& rect, int offsetX, int offsetY, int buffCount) {
    TvScrollerWithDelayInit::setVisibleRect(rect, offsetX, offsetY, buffCount);
    // Fills in only an unset width: a first rect 320 wide gives 320-point pages, and later rects
    // leave that as it is.
    if (getDefaultElementWidth() <= 0) setDefaultElementWidth(rect.size.width);
}

void TvVerPageScroller::setVisibleRect(const engine::Rect& rect, int offsetX, int offsetY, int buffCount) {
    TvScrollerWithDelayInit::setVisibleRect(rect, offsetX, offsetY, buffCount);
    if (getDefaultElementHeight() <= 0) setDefaultElementHeight(rect.size.height);
    setIsPosDirty(true);
}

}  // namespace tavrin
