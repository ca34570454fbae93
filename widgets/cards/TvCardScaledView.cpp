/*
 * Shows an endless row of cards that shrink with distance from the middle of the view. A card's
 * origin point holds its unscaled place in the row, and its position is worked out from that and
 * the scale. Inserting a card or scrolling therefore settles the origin points before
 * _cellScrollWithScale runs.
 */
#include "widgets/cards/TvCardScaledView.h"

#include <cmath>

#include "host/constants/EventTypes.h"
#include "widgets/table/TvTableViewCell.h"

namespace tavrin {

TvCardScaledView* TvCardScaledView::create(const engine::Size& viewSize, engine::Node* container) {
    auto* view = new TvCardScaledView();
    if (!view->initStrip(viewSize, container, 0)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

void TvCardScaledView::insertElement(engine::Node* node, int zOrder) {
    TvScrollView::insertElement(node, zOrder);
    const int i = indexOfElement(node);
    node->setPosition(node->getPosition() + engine::Point(0, i * m_fScrollAngelRatio * m_tViewSize.width));
    if (auto* cell = dynamic_cast<TvTableViewCell*>(node)) cell->setOriginPoint(cell->getPosition());
    _cellScrollWithScale();
}

void TvCardScaledView::triggerScrollingEventsAndDelegates(int eventId) {
    if (eventId == SCROLLVIEW_DID_SCROLL) {
        _moveElementOutOfSight();
        runCardFlowEffect();
        _cellScrollWithScale();
    }
    TvScrollView::triggerScrollingEventsAndDelegates(eventId);
}

void TvCardScaledView::reloadElements() {
    _moveElementOutOfSight();
    setContentOffset(engine::Point(1.65f * m_tFixedElementSize.width, 0), false);
}

void TvCardScaledView::_moveElementOutOfSight() {
    const float w = m_tFixedElementSize.width;
    const float r = m_fScrollAngelRatio;
    const float V = m_tViewSize.width;
    const float S = m_fElementSpace;
    for (int pass = 0; pass < 4 && !m_pElements.empty(); ++pass) {
        auto* first = dynamic_cast<TvTableViewCell*>(m_pElements.front().get());
        auto* last = dynamic_cast<TvTableViewCell*>(m_pElements.back().get());
        if (!first || !last) return;
        const engine::Point o1 = first->getOriginPoint();
        const engine::Point oL = last->getOriginPoint();
        // The tests use origin points, as positions are shifted by the scaling. A move from the
        // left end finishes the call, while moves from the right end can go on for up to four
        // passes.
        if (screenX(o1) + w < 0) {
            const engine::Point p(oL.x + w + S, oL.y + r * V);
            first->setPosition(p);
            first->setOriginPoint(p);
            moveFirstToEnd();
            return;
        }
        if (screenX(oL) > clipWidth()) {
            const engine::Point p(o1.x - w - S, o1.y - r * V);
            last->setPosition(p);
            last->setOriginPoint(p);
            moveLastToFront();
        }
    }
}

// With a view 600 wide and elements 200 wide, distance 0 gives q = 300 / 397.6 and a scale of
// about 0.92; distance 300 gives 300 / 697.6 and about 0.56.
float TvCardScaledView::scaleForDistance(float distance, float viewWidth, float elementWidth) {
    const float c = viewWidth * 0.5f;
    const float sum = static_cast<float>(static_cast<double>(distance) + 0.5 * elementWidth * 0.9757233630481851 + c);
    const float q = c / sum;
    return static_cast<float>(std::sin(q) * static_cast<double>(1.35f));
}

engine::Point TvCardScaledView::scaledPlace(const engine::Point& o, float s) const {
    const double W = m_tFixedElementSize.width;
    const double H = m_tFixedElementSize.height;
    const double sw = s * W, sh = s * H;
    // For W = 200 the x shift is 90 - 80 * s: 10 at scale 1, 50 at scale 0.5.
    return engine::Point(static_cast<float>(o.x - sw * 0.5 * 0.8 + W * 0.45),
                         static_cast<float>(o.y - sh * 0.5 * 0.8 + H * 0.55));
}

void TvCardScaledView::_cellScrollWithScale() {
    if (!m_pContainer) return;
    for (const auto& element : m_pElements) {
        auto* cell = dynamic_cast<TvTableViewCell*>(element.get());
        if (!cell) continue;
        // Distance is measured from the current position, which an earlier pass may have shifted,
        // but the new place starts from the origin point, so shifts don't add up.
        const float d = std::fabs(m_tViewSize.width * 0.5f - screenX(cell->getPosition()));
        const float s = scaleForDistance(d, m_tViewSize.width, m_tFixedElementSize.width);
        cell->setScale(s);
        setCellScale(cell);
        cell->setPosition(scaledPlace(cell->getOriginPoint(), s));
    }
}

}  // namespace tavrin
