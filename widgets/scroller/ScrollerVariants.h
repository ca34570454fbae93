#pragma once
// The ready-made scrollers: a single row, a single column, and horizontal
// and vertical pagers that snap to their pages. Each is made by
// create(gap, count), scrolls by touch and places in fit mode 1.

#include "widgets/scroller/TvScrollerWithDelayInit.h"

namespace tavrin {

class TvHorSingleRowScroller : public TvScrollerWithDelayInit {
public:
    static TvHorSingleRowScroller* create(float gap, int count);
    CORVEL_SCRIPT_OBJECT("TvHorSingleRowScroller", TvScrollerWithDelayInit);

    // Public for the shared maker; scripts and games use create.
    TvHorSingleRowScroller() = default;
};

class TvVerSingleColScroller : public TvScrollerWithDelayInit {
public:
    static TvVerSingleColScroller* create(float gap, int count);
    CORVEL_SCRIPT_OBJECT("TvVerSingleColScroller", TvScrollerWithDelayInit);

    // Public for the shared maker; scripts and games use create.
    TvVerSingleColScroller() = default;
};

// Pages as wide as the view unless a default width is set.
class TvHorPageScroller : public TvScrollerWithDelayInit {
public:
    static TvHorPageScroller* create(float gap, int count);
    CORVEL_SCRIPT_OBJECT("TvHorPageScroller", TvScrollerWithDelayInit);
    void setVisibleRect(const engine::Rect& rect, int offsetX, int offsetY, int buffCount) override;

    // Public for the shared maker; scripts and games use create.
    TvHorPageScroller() = default;
};

// Pages as high as the view unless a default height is set.
class TvVerPageScroller : public TvScrollerWithDelayInit {
public:
    static TvVerPageScroller* create(float gap, int count);
    CORVEL_SCRIPT_OBJECT("TvVerPageScroller", TvScrollerWithDelayInit);
    void setVisibleRect(const engine::Rect& rect, int offsetX, int offsetY, int buffCount) override;

    // Public for the shared maker; scripts and games use create.
    TvVerPageScroller() = default;
};

}  // namespace tavrin
