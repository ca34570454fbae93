/*
 * Leaves the animation to scripts: each start method arms the base timer, then calls the script
 * pair for that direction. The transition ends by the timer, so the script's own animation should
 * fit the given seconds.
 */
#include "controls/transition/TvTransitionLuaHelper.h"

namespace tavrin {

TvTransitionLuaHelper* TvTransitionLuaHelper::create(float inTime, float outTime) {
    auto* h = new TvTransitionLuaHelper();
    if (!h->init()) {
        h->release();
        return nullptr;
    }
    // Replaces the base default of 0.5 s.
    h->m_fTransInTime = inTime;
    h->m_fTransOutTime = outTime;
    h->autorelease();
    return h;
}

void TvTransitionLuaHelper::setTransInLuaCall(int target, int handler) {
    m_pTransInLuaCall = TvLuaFunctionDelegate::create(target, handler);
}

void TvTransitionLuaHelper::setTransOutLuaCall(int target, int handler) {
    m_pTransOutLuaCall = TvLuaFunctionDelegate::create(target, handler);
}

void TvTransitionLuaHelper::startTransitionIn(bool reverse) {
    // The script called below may drop the last reference to this helper.
    engine::RefPtr<TvTransitionLuaHelper> self(this);
    TvTransitionBaseHelper::startTransitionIn(reverse);
    callScript(m_pTransInLuaCall.get());
}

void TvTransitionLuaHelper::startTransitionOut(bool reverse) {
    engine::RefPtr<TvTransitionLuaHelper> self(this);
    TvTransitionBaseHelper::startTransitionOut(reverse);
    callScript(m_pTransOutLuaCall.get());
}

}  // namespace tavrin
