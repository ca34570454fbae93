/*
 * Keeps a strip filled by moving its end elements round on scroll events, before the base class
 * handles the event. recycleStripElements changes the strip's own list in place and relies on its
 * order from left to right.
 */
#include "widgets/cards/TvTeamScrollView.h"

#include "host/constants/EventTypes.h"

namespace tavrin {

TvTeamScrollView* TvTeamScrollView::create(const engine::Size& viewSize, engine::Node* container) {
    auto* view = new TvTeamScrollView();
    if (!view->initStrip(viewSize, container, 1)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

void TvTeamScrollView::triggerScrollingEventsAndDelegates(int eventId) {
    if (eventId == SCROLLVIEW_DID_SCROLL) _moveElementOutOfSight();
    TvScrollView::triggerScrollingEventsAndDelegates(eventId);
}

void TvTeamScrollView::_moveElementOutOfSight() {
    if (!m_pContainer) return;
    recycleStripElements(*this, m_pElements, m_tFixedElementSize.width, m_fElementSpace,
                         convertToWorldSpace(engine::Point(0, 0)).x, clipWidth());
}

void recycleStripElements(TvEndlessStrip& strip, std::vector<engine::RefPtr<engine::Node>>& elements, float w,
                          float space, float viewLeft, float clipWidth) {
    engine::Node* container = strip.getContainer();
    // A move to the back ends the call, so only moves to the front can repeat.
    for (int pass = 0; pass < 3 && !elements.empty(); ++pass) {
        engine::RefPtr<engine::Node> first = elements.front();
        engine::RefPtr<engine::Node> last = elements.back();
        const engine::Point p1 = first->getPosition();
        const engine::Point pL = last->getPosition();
        const float x1 = container->convertToWorldSpace(p1).x - viewLeft;
        const float xL = container->convertToWorldSpace(pL).x - viewLeft;
        // With w 100, space 0 and elements at 0, 100 and 200, offset -101 puts the first one's
        // right edge at -1, so it goes to x 300.
        if (x1 + w < 0) {
            first->setPosition(engine::Point(pL.x + w + space, 0));
            elements.erase(elements.begin());
            elements.push_back(first);
            return;
        }
        // With elements at 100, 200 and 300 in a view 300 wide, offset 10 puts the last one at
        // 310, so it goes to x 0.
        if (xL > clipWidth) {
            last->setPosition(engine::Point(p1.x - w - space, 0));
            elements.pop_back();
            elements.insert(elements.begin(), last);
        }
    }
}

}  // namespace tavrin
