#pragma once
// An endless carousel of table view cells that grow towards the middle of
// the view and shrink towards its sides. Cells keep their resting place in
// their origin point; scaling places them around it.

#include "widgets/cards/TvEndlessStrip.h"

namespace tavrin {

class TvTableViewCell;

class TvCardScaledView : public TvEndlessStrip {
public:
    static TvCardScaledView* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    CORVEL_SCRIPT_OBJECT("TvCardScaledView", TvScrollView);

    // Appended, raised onto the slanted line, its origin point recorded, scaled.
    void insertElement(engine::Node* node, int zOrder) override;
    void triggerScrollingEventsAndDelegates(int eventId) override;
    virtual void _moveElementOutOfSight();
    // Scale by distance from the view's middle: sin(q) x 1.35 with
    // q = c / (d + 0.5 x W x 0.9757233630481851 + c), c half the view width.
    virtual void _cellScrollWithScale();
    void reloadElements();

    // The scale a cell `distance` points from the middle gets.
    static float scaleForDistance(float distance, float viewWidth, float elementWidth);

protected:
    TvCardScaledView() = default;
    // Where a scaled cell goes, from its origin point.
    virtual engine::Point scaledPlace(const engine::Point& origin, float scale) const;
};

}  // namespace tavrin
