#pragma once
// What a scroll view tells its delegate, besides the events on its own
// dispatcher. Every operation is optional.

namespace tavrin {

class TvScrollView;

class TvScrollViewDelegate {
public:
    virtual ~TvScrollViewDelegate() = default;
    virtual void scrollViewWillBeginDragging(TvScrollView* view) {}
    // Never called by the scroll view itself; kept for delegates that
    // share one interface with other scrolling widgets.
    virtual void scrollViewBeginScrolling(TvScrollView* view) {}
    virtual void scrollViewDidScroll(TvScrollView* view) {}
    virtual void scrollViewDidEndDragging(TvScrollView* view) {}
    virtual void scrollViewDidEndDecelerating(TvScrollView* view) {}
};

}  // namespace tavrin
