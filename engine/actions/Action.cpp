/*
 * Records which node an action works on and implements Speed, which retains an inner interval
 * action and drives it by scaling the time handed to its step().
 */
#include "engine/actions/Action.h"

#include "engine/actions/ActionInterval.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

// The original target is kept, so it can still be read after the action has ended.
void Action::stop() { m_target = nullptr; }

// ---- Speed -------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) return nullptr;
    Speed* s = new Speed();
    action->retain();
    s->m_inner = action;
    s->m_speed = speed;
    s->autorelease();
    return s;
}

Speed::~Speed() {
    if (m_inner) m_inner->release();
}

Speed* Speed::clone() const { return create(m_inner->clone(), m_speed); }

Speed* Speed::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r, m_speed) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

// At speed 2, a frame of 1/60 s advances the inner action by 1/30 s.
void Speed::step(float dt) { m_inner->step(dt * m_speed); }

bool Speed::isDone() const { return m_inner->isDone(); }

}  // namespace engine
