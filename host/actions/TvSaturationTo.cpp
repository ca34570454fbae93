/*
 * Runs a linear saturation change: starting fixes the target's present value and the distance to
 * the goal, and each step sets the start plus that fraction of the distance.
 */
#include "host/actions/TvSaturationTo.h"

namespace tavrin {

TvSaturationTo* TvSaturationTo::create(float duration, float to) {
    auto* action = new TvSaturationTo();
    if (!action->initWithDuration(duration, to)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool TvSaturationTo::initWithDuration(float duration, float to) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    m_fTo = to;
    return true;
}

TvSaturationTo* TvSaturationTo::clone() const { return create(m_duration, m_fTo); }

void TvSaturationTo::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (!target) return;
    m_fFrom = target->getSaturation();
    m_fDelta = m_fTo - m_fFrom;
}

// Nothing is clamped here: 1 to 0 at t 0.25 gives 0.75, and at t 1.5 it would pass -0.5.
void TvSaturationTo::update(float t) {
    if (m_target) m_target->setSaturation(m_fFrom + t * m_fDelta);
}

}  // namespace tavrin
