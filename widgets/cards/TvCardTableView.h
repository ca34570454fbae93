#pragma once
// A script table view with card effects: cells near the first visible one
// scale up (setCellScale) and show a selection mask (setCellSelectedMask-
// Animation) when the owner runs runCardFlowActions. It needs a fixed cell
// size; without one the effects do nothing. A release while an animated
// offset change runs raises no SCROLLVIEW_DID_END_DRAGGING.

#include "widgets/table/TvLuaTableView.h"

namespace tavrin {

class TvCardTableView : public TvLuaTableView {
public:
    static TvCardTableView* create(const engine::Size& viewSize);
    CORVEL_SCRIPT_OBJECT("TvCardTableView", TvLuaTableView);

    // 1 switches the card effects on.
    void setCardFlowType(int type) { m_eCardFlowType = type; }
    int getCardFlowType() const { return m_eCardFlowType; }

    TvTableViewCell* tableCellAtIndex(TvTableView* table, int index) override;
    void triggerScrollingEventsAndDelegates(int eventId) override;
    void stoppedAnimatedScroll(engine::Node* node) override;

    virtual void runCardFlowActions();
    virtual void setCellScale(int index, int firstVisible);
    virtual void setCellSelectedMaskAnimation(int index, int firstVisible);

protected:
    TvCardTableView();
    // The displayed cell at an index inside the cached count, or null.
    TvTableViewCell* effectCell(int index) const;

    int m_eCardFlowType = 1;
};

}  // namespace tavrin
