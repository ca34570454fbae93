#pragma once
// A table view whose data source is the game's script: three target/
// function pairs answer the count, each cell and (optionally) each size.
// The view is its own data source and delegates, so scripts follow it
// through the events on its dispatcher. The count and the sizes are
// cached until reloadData.
//
// In a script:
//
//     local list = TvLuaTableView:create(CCSizeMake(300, 400))
//     list:setNumberOfCellsCallback(self, function(self, table) return #self.items end)
//     list:setCellSizeCallback(self, function(self, table, index) return CCSizeMake(300, 60) end)
//     list:setTableCellCallback(self, function(self, table, index)
//         local cell = table:dequeueCell("row") or TvMovieClipFactory:getTableViewCellByName("RowCell")
//         ... fill the cell for self.items[index + 1] ...
//         return cell
//     end)
//     list:reloadData()

#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "host/bridge/TvLuaFunctionDelegate.h"
#include "widgets/table/TvTableView.h"

namespace tavrin {

class TvLuaTableView : public TvTableView, public TvTableViewDataSource, public TvTableViewDelegate {
public:
    static TvLuaTableView* create(const engine::Size& viewSize);
    CORVEL_SCRIPT_OBJECT("TvLuaTableView", TvTableView);

    // Each takes over the pair's references (released with the view or
    // the next pair).
    void setTableCellCallback(int target, int handler);
    void setNumberOfCellsCallback(int target, int handler);
    void setCellSizeCallback(int target, int handler);

    TvTableViewCell* tableCellAtIndex(TvTableView* table, int index) override;
    int numberOfCellsInTableView(TvTableView* table) override;
    // Both the cell and the size callbacks are set.
    bool hasSetCellSizeCallback(TvTableView* table) override;
    engine::Size cellSizeForIndex(TvTableView* table, int index) override;
    void reloadData() override;
    // Keep the cached count and sizes in step with the model.
    void insertCellAtIndex(int index) override;
    void removeCellAtIndex(int index) override;

    TvTableViewDataSource* asDataSource() { return this; }
    TvTableViewDelegate* asDelegate() { return this; }

protected:
    TvLuaTableView() = default;
    bool initLuaTableView(const engine::Size& viewSize);

    engine::RefPtr<TvLuaFunctionDelegate> m_pTableCellPair, m_pNumberOfCellsPair, m_pCellSizePair;
    int m_nCachedCount = 0;
    std::unordered_map<int, engine::Size> m_mCachedSizes;
};

}  // namespace tavrin
