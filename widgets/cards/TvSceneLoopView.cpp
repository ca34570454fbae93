/*
 * Moves the container with an endlessly repeated action, while a timer sends elements that left
 * the view to the other end of the row. startLoop removes the old action and timer first, so that
 * two speeds cannot add up.
 */
#include "widgets/cards/TvSceneLoopView.h"

#include <cmath>

#include "engine/actions/ActionInterval.h"
#include "widgets/cards/TvTeamScrollView.h"

namespace tavrin {

namespace {
constexpr int kLoopActionTag = 0x5c3e;
}

TvSceneLoopView* TvSceneLoopView::create(const engine::Size& viewSize, engine::Node* container) {
    auto* view = new TvSceneLoopView();
    if (!view->initStrip(viewSize, container, 0)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

void TvSceneLoopView::_moveElementOutOfSight(float dt) {
    if (!m_pContainer) return;
    recycleStripElements(*this, m_pElements, m_tFixedElementSize.width, m_fElementSpace,
                         convertToWorldSpace(engine::Point(0, 0)).x, clipWidth());
}

void TvSceneLoopView::startLoop(float speed) {
    if (!m_pContainer) return;
    m_pContainer->stopActionByTag(kLoopActionTag);
    unschedule(&TvSceneLoopView::_moveElementOutOfSight);
    _moveElementOutOfSight(0);
    // Leaves before the division by speed below; the old loop is already stopped here.
    if (speed == 0) return;
    engine::Action* loop = engine::RepeatForever::create(engine::MoveBy::create(1, engine::Point(-speed, 0)));
    loop->setTag(kLoopActionTag);
    m_pContainer->runAction(loop);
    // Width 120 at speed 60 gives a tick every 1.6 s, in which the row travels 96 points, less
    // than one element.
    const float interval = m_tFixedElementSize.width / std::fabs(speed) * 0.8f;
    schedule(&TvSceneLoopView::_moveElementOutOfSight, interval);
}

}  // namespace tavrin
