/*
 * Keeps an endless row of cards filled along a slanted line. Each did-scroll event first wraps
 * cards round from one end of the row to the other and runs the card flow effect, and only then
 * goes on to TvScrollView's own handling. insertElement sets where a new card starts on the line.
 */
#include "widgets/cards/TvCardFlowView.h"

#include "host/constants/EventTypes.h"

namespace tavrin {

TvCardFlowView* TvCardFlowView::create(const engine::Size& viewSize, engine::Node* container) {
    auto* view = new TvCardFlowView();
    if (!view->initStrip(viewSize, container, 2)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

void TvCardFlowView::insertElement(engine::Node* node, int zOrder) {
    TvScrollView::insertElement(node, zOrder);
    const int i = indexOfElement(node);
    if (i > 0) node->setPosition(node->getPosition() + engine::Point(0, i * m_fScrollAngelRatio * m_tViewSize.width));
}

void TvCardFlowView::triggerScrollingEventsAndDelegates(int eventId) {
    if (eventId == SCROLLVIEW_DID_SCROLL) {
        _moveElementOutOfSight();
        runCardFlowEffect();
    }
    TvScrollView::triggerScrollingEventsAndDelegates(eventId);
}

void TvCardFlowView::_moveElementOutOfSight() {
    for (int pass = 0; pass < 4 && !m_pElements.empty(); ++pass) {
        engine::Node* first = m_pElements.front().get();
        engine::Node* last = m_pElements.back().get();
        const bool noFixedSize = m_tFixedElementSize.width == 0 && m_tFixedElementSize.height == 0;
        const float w = noFixedSize ? first->getBoundRectAsSelf(true).size.width : m_tFixedElementSize.width;
        const float r = m_fScrollAngelRatio;
        const engine::Point p1 = first->getPosition();
        const engine::Point pL = last->getPosition();
        const float x1 = screenX(p1);
        // Wholly left of the view: with w 100, r 0.1 and the last card at (300, 30), the first
        // goes to (400, 40) behind it. Each pass fetches both ends afresh, as a move changes which
        // card is first.
        if (x1 + w < 0) {
            first->setPosition(engine::Point(pL.x + w, pL.y + w * r));
            moveFirstToEnd();
        } else if (x1 > 0) {
            last->setPosition(engine::Point(p1.x - w, p1.y - w * r));
            moveLastToFront();
        }
    }
}

}  // namespace tavrin
