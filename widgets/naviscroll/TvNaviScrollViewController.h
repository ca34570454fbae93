#pragma once
// Two table views kept in step: tapping a cell of the navigation table
// (tag 101) scrolls the content table (tag 102) to the same index, and the
// content table coming to rest selects the navigation cell of the index it
// rests on. A marker node slides over the selected navigation cell: the
// clip "CellCover_testCell" unless one is set (none when the game lacks it).

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "widgets/table/TvTableView.h"

namespace tavrin {

class TvNaviScrollViewController : public engine::Ref, public TvTableViewDataSource, public TvTableViewDelegate {
public:
    static constexpr int kNaviTag = 101;
    static constexpr int kContentTag = 102;

    // Autoreleased; a missing table is made (with this controller as its
    // data source and a zero view size).
    static TvNaviScrollViewController* create(TvTableView* navi = nullptr, TvTableView* content = nullptr);
    TvNaviScrollViewController();
    ~TvNaviScrollViewController() override;
    CORVEL_SCRIPT_OBJECT("TvNaviScrollViewController", engine::Ref);

    bool init(TvTableView* navi, TvTableView* content);
    TvTableView* getNaviView() const { return m_pNaviView.get(); }
    TvTableView* getContentView() const { return m_pContentView.get(); }
    // Holds both tables: the navigation one above the content one.
    engine::Node* getMainView() const { return m_pMainView.get(); }
    void setSelectedCellCover(engine::Node* cover);
    engine::Node* getSelectedCellCover() const { return m_pSelectedCellCover; }
    int getSelectedIndex() const { return m_nSelectedIndex; }

    // For tables made here: one cell, and no cell for any index.
    TvTableViewCell* tableCellAtIndex(TvTableView* table, int index) override { return nullptr; }
    int numberOfCellsInTableView(TvTableView* table) override { return 1; }
    void tableCellTouched(TvTableView* table, TvTableViewCell* cell) override;
    void scrollViewDidEndDecelerating(TvScrollView* view) override;

    TvTableViewDataSource* asDataSource() { return this; }
    TvTableViewDelegate* asDelegate() { return this; }

private:
    // The default marker, made on first need when none was set.
    void ensureCover();
    void runCoverMoveAction(const engine::Point& to);
    void detachFrom(TvTableView* table);

    int m_nSelectedIndex = 0;
    engine::RefPtr<TvTableView> m_pNaviView;
    engine::RefPtr<TvTableView> m_pContentView;
    engine::RefPtr<engine::Node> m_pMainView;
    engine::Node* m_pSelectedCellCover = nullptr;  // a child of the navigation table's content
    bool m_bTriedDefaultCover = false;
};

}  // namespace tavrin
