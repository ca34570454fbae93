/*
 * Runs a script function pair as an instant action. The action holds a retained delegate, and
 * starting it on a node looks up the current bridge and calls the delegate's pair once.
 */
#include "host/bridge/TvCalLuaFunc.h"

#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

TvCalLuaFunc* TvCalLuaFunc::create(int target, int func) {
    TvLuaFunctionDelegate* delegate = TvLuaFunctionDelegate::create(target, func);
    if (!delegate) return nullptr;
    auto* action = new TvCalLuaFunc();
    // The action takes its own retain here, since the delegate from create is only autoreleased.
    action->initWithLuaFuncDelegate(delegate);
    action->autorelease();
    return action;
}

TvCalLuaFunc::~TvCalLuaFunc() {
    if (m_pDelegate) m_pDelegate->release();
}

bool TvCalLuaFunc::initWithLuaFuncDelegate(TvLuaFunctionDelegate* delegate) {
    if (!delegate) return false;
    delegate->retain();  // before the release: the same delegate may be passed again
    if (m_pDelegate) m_pDelegate->release();
    m_pDelegate = delegate;
    return true;
}

TvCalLuaFunc* TvCalLuaFunc::clone() const {
    auto* copy = new TvCalLuaFunc();
    // An action without a delegate clones to another one without a delegate, whose execute does
    // nothing.
    if (m_pDelegate) copy->initWithLuaFuncDelegate(m_pDelegate);
    copy->setDuration(getDuration());
    copy->autorelease();
    return copy;
}

void TvCalLuaFunc::startWithTarget(engine::Node* target) {
    // The base class is started first, so its state is set before the script runs.
    engine::ActionInstant::startWithTarget(target);
    execute();
}

void TvCalLuaFunc::execute() {
    if (!m_pDelegate) return;
    if (TvLuaEngine* bridge = TvLuaEngine::current())
        bridge->executeTvLuaActionFunc(m_pDelegate->target, m_pDelegate->handler);
}

}  // namespace tavrin
