/*
 * Moves the view sideways by one container width per transition, using an eased MoveBy that
 * slide() builds and tags so that it can be found again; the out-slide starts from wherever the
 * view stands.
 */
#include "controls/transition/TvTransitionSlideHelper.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"

namespace tavrin {

namespace {

engine::Action* slide(float seconds, float dx) {
    engine::Action* a = engine::EaseInOut::create(engine::MoveBy::create(seconds, engine::Point(dx, 0)), 2.5f);
    a->setTag(TvTransitionSlideHelper::kSlideActionTag);
    return a;
}

}  // namespace

TvTransitionSlideHelper* TvTransitionSlideHelper::create(const engine::Rect& rect, float inTime, float outTime) {
    auto* h = new TvTransitionSlideHelper();
    if (!h->init()) {
        h->release();
        return nullptr;
    }
    h->m_tSlideRect = rect;
    if (inTime > 0) h->m_fTransInTime = inTime;
    if (outTime > 0) h->m_fTransOutTime = outTime;
    h->autorelease();
    return h;
}

void TvTransitionSlideHelper::startTransitionIn(bool reverse) {
    TvTransitionBaseHelper::startTransitionIn(reverse);
    if (!m_pView) return;
    const float w = m_tSlideRect.size.width;
    m_pView->stopAllActions();
    // MoveBy measures from the position it finds when it starts, so the view must be placed before
    // the action runs: from 480, a move of -480 ends at 0.
    m_pView->setPositionX(reverse ? -w : w);
    m_pView->runAction(slide(m_fTransInTime, reverse ? w : -w));
}

void TvTransitionSlideHelper::startTransitionOut(bool reverse) {
    TvTransitionBaseHelper::startTransitionOut(reverse);
    if (!m_pView) return;
    const float w = m_tSlideRect.size.width;
    m_pView->stopAllActions();
    m_pView->runAction(slide(m_fTransOutTime, reverse ? w : -w));
}

}  // namespace tavrin
