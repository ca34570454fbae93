/*
 * Shows a row or column of nodes through a clip rectangle and lets a finger drag it. The items are
 * children of one inner container, so scrolling moves that container and leaves their own
 * positions alone. Setup adopts the items, lines them up and then listens for touch events on the
 * slider's own dispatcher.
 */
#include "widgets/nav/TvRowSlider.h"

#include "engine/base/Log.h"
#include "engine/touch/Touch.h"
#include "events/touch/TvTouchEvent.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

TvRowSlider* TvRowSlider::node(engine::Array* items, const engine::Rect& clipRect, bool horizontal, float itemSpace,
                               float startX, float startY, const engine::Size& size) {
    auto* slider = new TvRowSlider(items, clipRect, horizontal, itemSpace, startX, startY, size);
    if (!slider->initSlider()) {
        slider->release();
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

TvRowSlider::TvRowSlider(engine::Array* items, const engine::Rect& clipRect, bool horizontal, float itemSpace,
                         float startX, float startY, const engine::Size& size)
    : m_pRowItems(items ? items : engine::Array::create()),
      m_bRowHorizontal(horizontal),
      m_fItemSpace(itemSpace),
      m_fRowStartX(startX),
      m_fRowStartY(startY),
      m_tRowSize(size),
      m_tClipRect(clipRect) {}

bool TvRowSlider::initSlider() {
    if (!TvBaseNode::init()) return false;
    setScissorRect(m_tClipRect);
    setContentSize(m_tRowSize);
    m_pRowContainer = TvBaseNode::create();
    m_pRowContainer->setPosition(0, 0);
    addChild(m_pRowContainer.get());
    for (const auto& object : *m_pRowItems) {
        auto* item = dynamic_cast<engine::Node*>(object.get());
        if (!item) continue;
        // A node can have one parent at a time, so it leaves the old one before it is added here.
        // Entries that are not nodes are skipped, as in updateAllPositions.
        if (item->getParent()) item->removeFromParentAndCleanup(true);
        m_pRowContainer->addChild(item);
    }
    updateAllPositions();
    ITvEventDispatcher* own = getEventDispatcher();
    mapEventListener(own, TOUCH_EVENT_MOVE_SENSITIVE, this, tv_event_selector(TvRowSlider::touchMove), 0);
    mapEventListener(own, TOUCH_EVENT_UP_ANYWAY, this, tv_event_selector(TvRowSlider::touchUp), 0);
    return true;
}

// Places items by their measured bounds plus the gap: widths 100 and 50 with a gap of 10 give
// offsets 0, 110 and 170. A column subtracts instead, because y grows upwards.
void TvRowSlider::updateAllPositions() {
    float offset = 0;
    for (const auto& object : *m_pRowItems) {
        auto* item = dynamic_cast<engine::Node*>(object.get());
        if (!item) continue;
        const engine::Rect r = item->getBoundRect(true);
        if (m_bRowHorizontal) {
            item->setPosition(offset + m_fRowStartX, m_fRowStartY);
            offset += r.size.width + m_fItemSpace;
        } else {
            item->setPosition(m_fRowStartX, offset + m_fRowStartY);
            offset -= r.size.height + m_fItemSpace;
        }
    }
}

void TvRowSlider::touchMove(TvEvent* event) {
    // Events aimed at another target, such as an item inside the row, do not scroll.
    if (!event || event->pTargert != this) {
        engine::log("Touch End not on this->unscheduleUpdate(); Scroller");
        return;
    }
    auto* touchEvent = dynamic_cast<TvTouchEvent*>(event);
    engine::Touch* touch = touchEvent ? touchEvent->getPTouch() : nullptr;
    if (!touch) return;
    // Adding the step since the last event, along the slider's axis alone, makes the row follow
    // the finger without storing where the drag began.
    const engine::Point delta = touch->getLocation() - touch->getPreviousLocation();
    engine::Point at = m_pRowContainer->getPosition();
    if (m_bRowHorizontal) at.x += delta.x;
    else at.y += delta.y;
    m_pRowContainer->setPosition(at);
}

}  // namespace tavrin
