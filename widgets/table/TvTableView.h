#pragma once
// A scroll view showing a long list of cells of which only the visible
// ones (plus setExtraCellCount on each side) exist: cells that scroll out
// are parked in reuse queues by identifier and handed back through
// dequeueCell.
//
// Cell sizes, first rule that applies: the fixed size (setFixedSize); the
// data source's sizes when it has them (read once per reloadData); the
// size a cell measured when it was shown; the first measured size as the
// estimate for the others. Offsets, the cell at an offset and the content
// size come from a prefix-sum structure and never walk the list.
//
// A vertical list fills from the top: cell 0 is the highest.

#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "widgets/scroll/TvScrollView.h"
#include "widgets/table/TvCellOffsets.h"
#include "widgets/table/TvTableViewCell.h"
#include "widgets/table/TvTableViewDataSource.h"

namespace tavrin {

class TvTableView : public TvScrollView {
public:
    static TvTableView* create(TvTableViewDataSource* dataSource, const engine::Size& viewSize,
                               engine::Node* container = nullptr);
    ~TvTableView() override;
    CORVEL_SCRIPT_OBJECT("TvTableView", TvScrollView);

    // ---- Operations subclasses refine --------------------------------
    // Parks every cell and lays the list out anew (sizes read again).
    virtual void reloadData();
    // Brings a cell into view (see the .cpp for where it lands).
    virtual void scrollToCellAtIndex(int index, bool animated, bool force);
    virtual void _updateContentSize();
    // The index at a point of the list measured from its start (below the
    // header), count - 1 past the end.
    virtual int __indexFromOffset(const engine::Point& offset);
    // Where cell `index` starts, measured from the list's start.
    virtual engine::Point __offsetFromIndex(int index);
    virtual void _updateCellSizeAtIndex(int index, TvTableViewCell* cell);

    void setContentOffset(const engine::Point& offset, bool animated) override;
    void touchBegan(TvEvent* event) override;
    void touchMoved(TvEvent* event) override;
    void touchEnded(TvEvent* event) override;
    void touchCancelled(TvEvent* event) override;
    void performedAnimatedScroll(float dt) override;
    void stoppedAnimatedScroll(engine::Node* node) override;

    // ---- Plain operations ----------------------------------------------
    void setDataSource(TvTableViewDataSource* source) { m_pDataSource = source; }
    TvTableViewDataSource* getDataSource() const { return m_pDataSource; }
    void setTableViewDelegate(TvTableViewDelegate* delegate) { m_pTableViewDelegate = delegate; }
    TvTableViewDelegate* getTableViewDelegate() const { return m_pTableViewDelegate; }
    // A parked cell with this identifier (z-order 0), or null.
    TvTableViewCell* dequeueCell(const char* identifier);
    // The displayed cell at `index`, or null.
    TvTableViewCell* cellAtIndex(int index) const;
    void updateCellAtIndex(int index);
    // For a model that grew by one at `index` (0 .. old count).
    virtual void insertCellAtIndex(int index);
    // For a model that lost `index` (0 .. old count - 1).
    virtual void removeCellAtIndex(int index);
    engine::Size getCellSizeAtIndex(int index);
    // Where cell `index` sits in the container.
    engine::Point offsetFromIndex(int index);
    // The index of the cell at a point of the container, clamped to the
    // list; -1 for an empty list.
    int indexFromOffset(engine::Point offset);
    int getFirstVisibleCellIndex();
    int getLastVisibleCellIndex();
    engine::Point getMinVisiableContentPoint() const;
    engine::Point getMaxVisiableContentPoint() const;
    void refreshCells(bool force);
    void tableViewDidScroll(bool force);
    void setHeaderView(engine::Node* header);
    void setFooterView(engine::Node* footer);
    engine::Node* getHeaderView() const { return m_pHeaderView.get(); }
    engine::Node* getFooterView() const { return m_pFooterView.get(); }
    void rejustHeaderAndFooter();
    void setFixedSize(const engine::Size& size);
    const engine::Size& getFixedSize() const { return m_tFixedCellSize; }
    void setExtraCellCount(int count) { m_nExtraCellCount = count < 0 ? 0 : count; }
    int getExtraCellCount() const { return m_nExtraCellCount; }
    void setReuseable(bool reuseable) { m_bReuseable = reuseable; }
    bool _checkCellAtIndexIsOnDisplay(int index);
    void _setIndexForCell(int index, TvTableViewCell* cell);
    void _addCellIfNecessary(TvTableViewCell* cell);
    void _moveCellOutOfSight(TvTableViewCell* cell);

    // The number of cells the view works with (as last read).
    int getCellCount() const { return m_nCellCount; }
    const std::set<int>& getDisplayedIndices() const { return m_pIndices; }
    size_t getQueuedCellCount(const std::string& identifier) const;
    const engine::Size& getFirstMeasuredSize() const { return m_tFirstMeasuredSize; }

protected:
    TvTableView();
    bool initTableView(TvTableViewDataSource* dataSource, const engine::Size& viewSize, engine::Node* container);

    // Reads the count and, when it or the size rule changed, rebuilds the
    // offsets. Script sizes are read here once per reload.
    void syncCellOffsets();
    double lengthAlong(const engine::Size& size) const;
    engine::Size headerSize() const;
    engine::Size footerSize() const;
    bool usesScriptSizes();
    // The cell under a container point, when the point lies in its span.
    TvTableViewCell* touchedCellAt(const engine::Point& inContainer);
    void forgetTouchedCell(bool unhighlight);
    // The last index on the line (row of a grid) of `index`.
    virtual int lastIndexOnLineOf(int index) { return index; }
    // Takes a cell out of this view's lists before it is shown at `index`.
    void detachForReuse(TvTableViewCell* cell, int index);
    // Moves the displayed cells at `from` and beyond by `by` indices.
    void shiftDisplayed(int from, int by);

    TvTableViewDataSource* m_pDataSource = nullptr;      // not owned
    TvTableViewDelegate* m_pTableViewDelegate = nullptr;  // not owned
    engine::RefPtr<TvTableViewCell> m_pTouchedCell;
    int m_nOldDirection = -1;
    std::set<int> m_pIndices;
    std::map<int, engine::RefPtr<TvTableViewCell>> m_pCellsUsed;
    std::map<std::string, std::deque<engine::RefPtr<TvTableViewCell>>> m_pCellsFreed;
    engine::RefPtr<engine::Node> m_pHeaderView, m_pFooterView;
    engine::Size m_tFixedCellSize;
    std::unordered_map<int, engine::Size> m_vCellSizes;  // measured, by index
    engine::Size m_tFirstMeasuredSize;
    bool m_bReuseable = true;
    int m_nExtraCellCount = 0;
    bool m_bNeedUpdateContentSize = true;

    int m_nCellCount = 0;
    TvCellOffsets m_offsets;
    int m_nOffsetsDirection = -1;
    int m_nOffsetsRule = -1;  // 0 fixed, 1 script, 2 measured
    std::vector<engine::Size> m_vScriptSizes;
    bool m_bScriptSizesRead = false;
    // Set once a pass found no size to measure (a null or empty first cell).
    bool m_bMeasuringEnded = false;
    // The most cells ever displayed at once: no queue grows beyond it.
    size_t m_nMostDisplayed = 0;
    // How far content-size passes moved a vertical list's content to keep its top.
    float m_fTopShift = 0;
};

}  // namespace tavrin
