/*
 * Runs eased moves and zooms on the child of a view port, one animation at a time. Move targets
 * are worked out up front through getValidPosition and handed to runOnChild, which replaces
 * whatever the child was running. The actions drive the node directly, so the base class's scaled
 * rectangle stays as it was until the scale is set again through setChildScale or
 * setChildScaleActionCall.
 */
#include "widgets/viewport/TvViewPortWithTween.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"

namespace tavrin {

float TvViewPortWithTween::ActionTime = 5.0f;

TvViewPortWithTween* TvViewPortWithTween::create(const engine::Rect& rect, engine::Node* child) {
    auto* port = new TvViewPortWithTween();
    if (!port->init(rect, child)) {
        port->release();
        return nullptr;
    }
    port->autorelease();
    return port;
}

// An exact comparison, which matches when setChildScale has stored the minimum itself.
bool TvViewPortWithTween::checkIsMinScale() const { return getChildScale() == m_fMinChildScale; }

void TvViewPortWithTween::runOnChild(engine::ActionInterval* action, float rate) {
    m_pChild->stopAllActions();
    m_pChild->runAction(engine::EaseInOut::create(action, rate));
}

void TvViewPortWithTween::movePointToCenter(const engine::Point& c, float duration) {
    if (checkIsMinScale() || checkIsHadTouch()) return;
    // Stopped before measuring, since the offset below depends on the scale at which the child
    // comes to rest.
    m_pChild->stopAllActions();
    const engine::Point a = convertToContainerPos(c) - convertToContainerPos(engine::Point(0, 0));
    const engine::Point target = getValidPosition(
        engine::Point(m_tViewRect.size.width * 0.5f - a.x, m_tViewRect.size.height * 0.5f - a.y));
    runOnChild(engine::MoveTo::create(duration, target), 3);
}

void TvViewPortWithTween::movePointInSight(const engine::Point& c, float duration, float r) {
    if (checkIsMinScale() || checkIsHadTouch()) return;
    m_pChild->stopAllActions();
    const engine::Point q = convertToContainerPos(c);
    engine::Point moved = q;
    const float w = m_tViewRect.size.width;
    const float h = m_tViewRect.size.height;
    const float cx = w / 2;
    const float cy = h / 2;
    // Each correction is tested on q itself; a point on the centre line
    // has no slope and is left alone.
    if (w > 0 && h > 0) {
        if (q.x != cx) {
            const float k = (q.y - cy) / (q.x - cx);
            // True when the line from the centre to q leaves the window through its left or right
            // side. In a 400 by 200 window with r 0.1, q (0, 50) has slope 0.25, inside 0.5, and
            // moves to (40, 60).
            const bool steepEnough = -h / w < k && k < h / w;
            if (q.x < r * w && steepEnough) moved = engine::Point(r * w, cy + (r * w - cx) * k);
            if (q.x > w - r * w && steepEnough) moved = engine::Point(w - r * w, cy + (w - r * w - cx) * k);
        }
        if (q.y != cy) {
            const float k = (q.x - cx) / (q.y - cy);
            const bool flatEnough = -w / h < k && k < w / h;
            if (q.y < r * h && flatEnough) moved = engine::Point(cx + (r * h - cy) * k, r * h);
            if (q.y > h - r * h && flatEnough) moved = engine::Point(cx + (h - r * h - cy) * k, h - r * h);
        }
    }
    const engine::Point a = q - convertToContainerPos(engine::Point(0, 0));
    // Shifts the child by moved minus q; a point already in sight leaves its position as the
    // proposal.
    runOnChild(engine::MoveTo::create(duration, getValidPosition(moved - a)), 3);
}

void TvViewPortWithTween::zoomTo(float scale, float duration) {
    if (checkIsHadTouch()) return;
    runOnChild(engine::ScaleTo::create(duration, scale), 2);
}

void TvViewPortWithTween::zoomAndMoveTo(float scale, const engine::Point& c, float duration) {
    // At the smallest scale this is refused only after setCanNotMoveAndZoom; by default it may
    // start from there.
    if (!m_bCanMoveAndZoom && checkIsMinScale()) return;
    const float oldScale = getChildScale();
    const engine::Point oldPosition = m_pChild->getPosition();
    // Where the child ends: centred at the new scale, inside its limits.
    applyChildScale(limitScale(scale));
    // The child briefly takes the final scale so that the position is clamped for it. Using
    // applyChildScale avoids the scale callbacks, though a script position callback does run
    // during this trial.
    centerPoint(c);
    const engine::Point target = m_pChild->getPosition();
    // Restores node scale and scaled rectangle together, so the animation starts from what was on
    // screen.
    applyChildScale(oldScale);
    m_pChild->setPosition(oldPosition);
    runOnChild(engine::Spawn::create(engine::ScaleTo::create(duration, scale), engine::MoveTo::create(duration, target)),
               2);
}

void TvViewPortWithTween::stopAllViewActions() { m_pChild->stopAllActions(); }

}  // namespace tavrin
