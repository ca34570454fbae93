#pragma once
// What a table view asks for its cells, and what it tells about them.

#include "engine/math/Geometry.h"
#include "engine/script/ScriptType.h"
#include "widgets/scroll/TvScrollViewDelegate.h"

namespace tavrin {

class TvTableView;
class TvTableViewCell;

class TvTableViewDataSource {
public:
    virtual ~TvTableViewDataSource() = default;
    CORVEL_SCRIPT_CLASS("TvTableViewDataSource");
    // A cell for `index` (dequeueCell first, then a new one); null leaves
    // the index empty.
    virtual TvTableViewCell* tableCellAtIndex(TvTableView* table, int index) = 0;
    virtual int numberOfCellsInTableView(TvTableView* table) = 0;
    // True when cellSizeForIndex answers every index's size.
    virtual bool hasSetCellSizeCallback(TvTableView* table) { return false; }
    virtual engine::Size cellSizeForIndex(TvTableView* table, int index) { return engine::Size(); }
};

class TvTableViewDelegate : public TvScrollViewDelegate {
public:
    CORVEL_SCRIPT_CLASS("TvTableViewDelegate");
    void scrollViewWillBeginDragging(TvScrollView* view) override {}
    void scrollViewDidScroll(TvScrollView* view) override {}
    void scrollViewDidEndDragging(TvScrollView* view) override {}
    void scrollViewDidEndDecelerating(TvScrollView* view) override {}
    // A tap on the cell (after its unhighlight).
    virtual void tableCellTouched(TvTableView* table, TvTableViewCell* cell) {}
    virtual void tableCellHighlight(TvTableView* table, TvTableViewCell* cell) {}
    virtual void tableCellUnhighlight(TvTableView* table, TvTableViewCell* cell) {}
    // Not called by the table view; kept for delegates that recycle by hand.
    virtual void tableCellWillRecycle(TvTableView* table, TvTableViewCell* cell) {}
};

}  // namespace tavrin
