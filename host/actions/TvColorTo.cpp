/*
 * Runs a linear tint whose start colour is read from the target when the action starts. Each step
 * recomputes all channels from that start and not from the previous step, so truncation does not
 * build up. A clone carries just the duration and end colour.
 */
#include "host/actions/TvColorTo.h"

#include <algorithm>

namespace tavrin {

namespace {
uint8_t between(uint8_t from, uint8_t to, float t) {
    // The float conversion allows a falling channel: 255 to 0 at t 0.5 gives 127.5, which the cast
    // cuts to 127.
    const float v = from + (float(to) - float(from)) * t;
    // t stays in 0..1 under the action manager; an easing may overshoot.
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)));
}
}  // namespace

TvColorTo* TvColorTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* action = new TvColorTo();
    if (!action->initWithDuration(duration, r, g, b)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool TvColorTo::initWithDuration(float duration, uint8_t r, uint8_t g, uint8_t b) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    m_tTo = engine::Color3B(r, g, b);
    return true;
}

TvColorTo* TvColorTo::clone() const { return create(m_duration, m_tTo.r, m_tTo.g, m_tTo.b); }

void TvColorTo::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    if (target) m_tFrom = target->getColor();
}

void TvColorTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(engine::Color3B(between(m_tFrom.r, m_tTo.r, t), between(m_tFrom.g, m_tTo.g, t),
                                       between(m_tFrom.b, m_tTo.b, t)));
}

}  // namespace tavrin
