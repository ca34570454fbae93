/*
 * Times each direction with a delay action on the helper and reports when it ends. A start method
 * arms the tagged timer, whose end calls the matching after method; that stops the timer, then
 * runs the native callback, then the script pair. The container may call an after method early to
 * cut the wait short, which takes the same path.
 */
#include "controls/transition/TvTransitionBaseHelper.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

TvTransitionBaseHelper* TvTransitionBaseHelper::create() {
    auto* h = new TvTransitionBaseHelper();
    if (!h->init()) {
        h->release();
        return nullptr;
    }
    h->autorelease();
    return h;
}

TvTransitionBaseHelper::~TvTransitionBaseHelper() = default;

bool TvTransitionBaseHelper::init() { return engine::Node::init(); }

void TvTransitionBaseHelper::setView(engine::Node* view) { m_pView = view; }

void TvTransitionBaseHelper::startTimer(int tag, float seconds, void (TvTransitionBaseHelper::*after)()) {
    // A restart replaces the pending timer, so the earlier one no longer fires.
    stopActionByTag(tag);
    // The member pointers name virtual methods, so the timer runs a subclass's override.
    engine::Action* timer = engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(seconds), engine::CallFunc::create([this, after] { (this->*after)(); }));
    timer->setTag(tag);
    runAction(timer);
    // Not in the scene: entering lets its actions run.
    if (!isRunning()) onEnter();
}

void TvTransitionBaseHelper::stopTimer(int tag) {
    stopActionByTag(tag);
    // With both directions running, ending one leaves the other's action in place and the helper
    // keeps running; the second end calls onExit.
    if (isRunning() && !getActionByTag(kTransInTimerTag) && !getActionByTag(kTransOutTimerTag)) onExit();
}

bool TvTransitionBaseHelper::isTransitionInRunning() const { return getActionByTag(kTransInTimerTag) != nullptr; }
bool TvTransitionBaseHelper::isTransitionOutRunning() const { return getActionByTag(kTransOutTimerTag) != nullptr; }

void TvTransitionBaseHelper::startTransitionIn(bool) {
    startTimer(kTransInTimerTag, m_fTransInTime, &TvTransitionBaseHelper::afterTransitionIn);
}

void TvTransitionBaseHelper::startTransitionOut(bool) {
    startTimer(kTransOutTimerTag, m_fTransOutTime, &TvTransitionBaseHelper::afterTransitionOut);
}

float TvTransitionBaseHelper::getTransOutDelay() { return m_bWaitTransOut ? m_fTransOutTime : 0; }

void TvTransitionBaseHelper::callScript(TvLuaFunctionDelegate* delegate) {
    if (!delegate || m_bScriptsSuppressed) return;
    if (TvLuaEngine* bridge = TvLuaEngine::current())
        bridge->executeTvLuaActionFunc(delegate->getTarget(), delegate->getHandler());
}

void TvTransitionBaseHelper::afterTransitionIn() {
    // The callbacks may release this helper.
    engine::RefPtr<TvTransitionBaseHelper> self(this);
    // Must come before the callbacks: one of them may start a new transition on this helper, and a
    // later stop would kill its timer.
    stopTimer(kTransInTimerTag);
    if (m_fnInCallback) {
        // Calls a copy, because the container may assign a new callback to this member while the
        // old one is still executing.
        std::function<void()> callback = m_fnInCallback;
        callback();
    }
    callScript(m_pLuaAfterInCallback.get());
}

void TvTransitionBaseHelper::afterTransitionOut() {
    engine::RefPtr<TvTransitionBaseHelper> self(this);
    stopTimer(kTransOutTimerTag);
    if (m_fnOutCallback) {
        std::function<void()> callback = m_fnOutCallback;
        callback();
    }
    callScript(m_pLuaAfterOutCallback.get());
}

void TvTransitionBaseHelper::setLuaAfterInCallback(int target, int handler) {
    m_pLuaAfterInCallback = TvLuaFunctionDelegate::create(target, handler);
}

void TvTransitionBaseHelper::setLuaAfterOutCallback(int target, int handler) {
    m_pLuaAfterOutCallback = TvLuaFunctionDelegate::create(target, handler);
}

}  // namespace tavrin
