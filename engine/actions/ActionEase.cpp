/*
 * Bends the progress of an inner interval action: the base class turns time into t, and update()
 * passes it through tweenTo() before the inner action applies it.
 */
#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase* ActionEase::create(ActionInterval* inner, EaseType type, float param) {
    if (!inner) return nullptr;
    ActionEase* a = new ActionEase();
    a->initWithAction(inner, type, param);
    a->autorelease();
    return a;
}

bool ActionEase::initWithAction(ActionInterval* inner, EaseType type, float param) {
    if (!inner) return false;
    initWithDuration(inner->getDuration());
    // Retained before the old one is released, so passing the action already held does not destroy
    // it.
    inner->retain();
    if (m_inner) m_inner->release();
    m_inner = inner;
    m_type = type;
    m_param = param;
    return true;
}

ActionEase::~ActionEase() {
    if (m_inner) m_inner->release();
}

ActionEase* ActionEase::clone() const { return create(m_inner->clone(), m_type, m_param); }

ActionEase* ActionEase::reverse() const {
    ActionInterval* r = m_inner->reverse();
    if (!r) return nullptr;
    EaseType type = reverseEaseType(m_type);
    float param = m_param;
    // The rate is inverted along with the curve, so 2.5 becomes 0.4. Zero has no inverse and is
    // kept.
    if (m_type == EaseType::IN || m_type == EaseType::OUT) param = m_param != 0 ? 1 / m_param : m_param;
    return create(r, type, param);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { m_inner->update(tweenTo(t, m_type, m_param)); }

}  // namespace engine
