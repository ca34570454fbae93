#pragma once
// An endless, page-snapping carousel (scroll style 2) whose cards slide
// along a slanted line (setScrollAngelRatio) while it scrolls.

#include "widgets/cards/TvEndlessStrip.h"

namespace tavrin {

class TvCardFlowView : public TvEndlessStrip {
public:
    static TvCardFlowView* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    CORVEL_SCRIPT_OBJECT("TvCardFlowView", TvScrollView);

    // Appended at the end of the row, raised onto the slanted line.
    void insertElement(engine::Node* node, int zOrder) override;
    void triggerScrollingEventsAndDelegates(int eventId) override;
    // A card wholly left of the view goes behind the last one; a gap at
    // the left is filled with the last card (four moves at most).
    virtual void _moveElementOutOfSight();
    void reloadElements() { _moveElementOutOfSight(); }

protected:
    TvCardFlowView() = default;
};

}  // namespace tavrin
