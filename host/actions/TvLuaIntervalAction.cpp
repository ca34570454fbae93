/*
 * Lets a Lua function follow an interval action's progress. The integer target and handler are
 * wrapped in a counted delegate, and both the start and the steps go through call, which passes
 * the pair, the node and the fraction to the current bridge. The action owns one reference to its
 * delegate, taken when it is set and dropped on replacement or destruction.
 */
#include "host/actions/TvLuaIntervalAction.h"

#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

TvLuaIntervalAction* TvLuaIntervalAction::actionWithDuration(float duration, int target, int function) {
    auto* action = new TvLuaIntervalAction();
    if (!action->initWithDuration(duration, target, function)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

TvLuaIntervalAction::~TvLuaIntervalAction() {
    if (m_pDelegate) m_pDelegate->release();
}

bool TvLuaIntervalAction::initWithDuration(float duration, int target, int function) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    return initWithLuaFuncDelegate(TvLuaFunctionDelegate::create(target, function));
}

bool TvLuaIntervalAction::initWithLuaFuncDelegate(TvLuaFunctionDelegate* delegate) {
    if (!delegate) return false;
    delegate->retain();  // before the release: the same delegate may be passed again
    if (m_pDelegate) m_pDelegate->release();
    m_pDelegate = delegate;
    return true;
}

TvLuaIntervalAction* TvLuaIntervalAction::clone() const {
    auto* copy = new TvLuaIntervalAction();
    // The base must be named, since this class's three-argument initWithDuration hides the one
    // that takes a duration alone.
    copy->engine::ActionInterval::initWithDuration(m_duration);
    if (m_pDelegate) copy->initWithLuaFuncDelegate(m_pDelegate);
    copy->autorelease();
    return copy;
}

void TvLuaIntervalAction::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    call(0);
}

void TvLuaIntervalAction::update(float t) {
    if (m_target) call(t);
}

void TvLuaIntervalAction::call(float t) {
    if (!m_pDelegate) return;
    // With no current bridge the step is skipped and the action just keeps its timing.
    if (TvLuaEngine* bridge = TvLuaEngine::current())
        bridge->executeNodeCallback(m_pDelegate->target, m_pDelegate->handler, m_target, t);
}

}  // namespace tavrin
