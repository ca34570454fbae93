#include "host/actions/TvAlphaTo.h"

#include <cmath>

namespace tavrin {

TvAlphaTo* TvAlphaTo::create(float duration, float toFraction) {
    auto* action = new TvAlphaTo();
    if (!action->initWithDuration(duration, toFraction)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool TvAlphaTo::initWithDuration(float duration, float to) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    m_fTo = to;
    return true;
}

TvAlphaTo* TvAlphaTo::clone() const { return create(m_duration, m_fTo); }

void TvAlphaTo::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (!target) return;
    m_fFrom = target->getOpacity() / 255.0f;
    m_fDelta = m_fTo - m_fFrom;
}

void TvAlphaTo::update(float t) {
    if (!m_target) return;
    const double value = std::trunc((double(m_fFrom) + double(t) * m_fDelta) * 255.0);
    // Keeping the low 8 bits of a value outside the int64 range (or NaN)
    // would be undefined; such fractions come only from bad input.
    long long whole = std::isfinite(value) && std::fabs(value) < 9.0e18 ? static_cast<long long>(value) : 0;
    m_target->setOpacity(static_cast<uint8_t>(static_cast<unsigned long long>(whole) & 0xFFu));
}

}  // namespace tavrin
