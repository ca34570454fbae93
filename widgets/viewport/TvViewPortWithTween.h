#pragma once
// A view port with animated moves and zooms (eased engine actions on the
// child). None starts while a finger moves or pinches the child.

#include "widgets/viewport/TvViewPort.h"

namespace engine {
class ActionInterval;
}

namespace tavrin {

class TvViewPortWithTween : public TvViewPort {
public:
    // A default duration for scripts (5 seconds); nothing here reads it.
    static float ActionTime;

    static TvViewPortWithTween* create(const engine::Rect& rect, engine::Node* child);
    CORVEL_SCRIPT_OBJECT("TvViewPortWithTween", TvViewPort);

    // Nothing at the smallest scale or while touched.
    void movePointToCenter(const engine::Point& childPoint, float duration);
    // Pulls the point along its line to the window centre until it lies
    // inside the window less a margin of marginRatio of each side.
    void movePointInSight(const engine::Point& childPoint, float duration, float marginRatio);
    // The limits follow when a script calls setChildScaleActionCall.
    void zoomTo(float scale, float duration);
    void zoomAndMoveTo(float scale, const engine::Point& childPoint, float duration);
    void zoomAtPoint(float scale, const engine::Point& point) {}
    void stopAllViewActions();
    void setCanNotMoveAndZoom() { m_bCanMoveAndZoom = false; }
    bool checkIsMinScale() const;
    bool checkIsHadTouch() const { return m_bMoving || m_bMultiTouching; }

protected:
    TvViewPortWithTween() = default;
    void runOnChild(engine::ActionInterval* action, float rate);

    bool m_bCanMoveAndZoom = true;
};

}  // namespace tavrin
