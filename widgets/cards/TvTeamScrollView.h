#pragma once
// An endless strip that snaps to whole pages (scroll style 1).

#include "widgets/cards/TvEndlessStrip.h"

namespace tavrin {

class TvTeamScrollView : public TvEndlessStrip {
public:
    static TvTeamScrollView* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    CORVEL_SCRIPT_OBJECT("TvTeamScrollView", TvScrollView);

    void insertElement(engine::Node* node, int zOrder) override { TvScrollView::insertElement(node, zOrder); }
    void triggerScrollingEventsAndDelegates(int eventId) override;
    virtual void _moveElementOutOfSight();
    void reloadElements() { _moveElementOutOfSight(); }

protected:
    TvTeamScrollView() = default;
};

// The recycling of the team and scene loop strips (three moves at most):
// an element wholly left of the view goes behind the last one, the last
// one goes in front when it lies beyond the view's right edge.
void recycleStripElements(TvEndlessStrip& strip, std::vector<engine::RefPtr<engine::Node>>& elements, float width,
                          float space, float viewLeft, float clipWidth);

}  // namespace tavrin
