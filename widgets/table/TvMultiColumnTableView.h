#pragma once
// A table of uniform cells laid out as a grid: columns across a vertical
// view, rows down a horizontal one (the count is then the number of rows).

#include "widgets/table/TvTableView.h"

namespace tavrin {

class TvMultiColumnTableView : public TvTableView {
public:
    static TvMultiColumnTableView* create(TvTableViewDataSource* dataSource, const engine::Size& viewSize,
                                          engine::Node* container = nullptr);
    CORVEL_SCRIPT_OBJECT("TvMultiColumnTableView", TvTableView);

    void setColumnsCount(int count) { m_nColumnsCount = count < 1 ? 1 : count; }
    int getColumnsCount() const { return m_nColumnsCount; }
    // As many columns as fit the view (at least one); only when the count
    // is unset or with force.
    void calculateColumnsCount(bool force);

    void _updateContentSize() override;
    // -1 right of the last column (below the last row for horizontal views).
    int __indexFromOffset(const engine::Point& offset) override;
    engine::Point __offsetFromIndex(int index) override;

protected:
    TvMultiColumnTableView() = default;
    int lastIndexOnLineOf(int index) override;
    engine::Size gridCellSize() const;

    int m_nColumnsCount = 1;
};

}  // namespace tavrin
