/*
 * Carries out the one-shot actions: each applies its effect in update() and ignores the progress
 * value. The target checks matter because an action has no target before it starts or after it
 * stops. Callbacks run under an extra reference, since they may end the action that called them.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

namespace {
// The pool owns the only reference to the new action, so a caller that keeps it must retain it.
template <class T, class... A>
T* make(A&&... args) {
    T* a = new T(std::forward<A>(args)...);
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() { return make<Show>(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* a = make<RemoveSelf>();
    a->m_cleanup = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    // Nothing may be read from this action's target after the call, as cleanup can stop the node's
    // actions, this one included.
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

Place* Place::create(const Point& position) {
    Place* a = make<Place>();
    a->m_position = position;
    return a;
}
void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    CallFunc* a = make<CallFunc>();
    a->m_function = std::move(function);
    return a;
}
void CallFunc::update(float) { execute(); }
void CallFunc::execute() {
    if (m_function) {
        // The function may stop this action (and drop the last reference).
        retain();
        auto f = m_function;
        f();
        release();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    CallFuncN* a = make<CallFuncN>();
    a->m_function = std::move(function);
    return a;
}
void CallFuncN::update(float) {
    if (m_function) {
        retain();
        auto f = m_function;
        // The target is read before the call, so the function receives the node even if it then
        // stops this action.
        f(m_target);
        release();
    }
}

}  // namespace engine
