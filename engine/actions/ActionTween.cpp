/*
 * Sends a number running from m_from to m_to, with its key, to a target that implements
 * ActionTweenDelegate; startWithTarget looks up that interface before update uses it.
 */
#include "engine/actions/ActionTween.h"

#include "engine/base/Log.h"

namespace engine {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    ActionTween* a = new ActionTween();
    a->initWithDuration(duration);
    a->m_key = key;
    a->m_from = from;
    a->m_to = to;
    a->autorelease();
    return a;
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_delegate = dynamic_cast<ActionTweenDelegate*>(target);
    if (!m_delegate) log("engine: ActionTween \"%s\": the target is not an ActionTweenDelegate", m_key.c_str());
    m_delta = m_to - m_from;
}

// Blends by weight: from 10 to 20 at t = 0.25 gives 7.5 + 5 = 12.5. Without a delegate it does
// nothing.
void ActionTween::update(float t) {
    if (!m_delegate) return;
    // Exact at both ends.
    float value = t <= 0 ? m_from : t >= 1 ? m_to : m_from * (1 - t) + m_to * t;
    m_delegate->updateTweenAction(value, m_key);
}

}  // namespace engine
