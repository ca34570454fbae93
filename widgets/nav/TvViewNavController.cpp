/*
 * Joins a tab control and a stack view under one index. A click on a button arrives at onBtnClick,
 * changeNav turns the button into its place in the list, and changeSelectIndex marks the button
 * and shows the page at the same place. With remembering on, the position of a scroller page is
 * saved under its index when it is left and put back when that index is chosen again.
 */
#include "widgets/nav/TvViewNavController.h"

#include "events/dispatch/TvEvent.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "host/constants/EventTypes.h"
#include "widgets/scroller/TvScroller.h"

namespace tavrin {

TvViewNavController* TvViewNavController::node(engine::Node* container, engine::Array* buttons, engine::Array* views,
                                               int index, bool rememberPositions) {
    auto* controller = new TvViewNavController(container, buttons, views, rememberPositions);
    controller->autorelease();
    // The stack view starts at index 0 with its container not yet filled; this call attaches the
    // first page, also when the index is 0.
    controller->changeSelectIndex(index);
    return controller;
}

TvViewNavController::TvViewNavController(engine::Node* container, engine::Array* buttons, engine::Array* views,
                                         bool rememberPositions)
    : m_pStackView(TvStackView::node(container, views, 0)),
      m_pTabControl(TvTabControl::node(buttons, TvTabControl::kNoneSelected, TvTabControl::kNoneSelected)),
      m_bRememberPositions(rememberPositions) {
    if (!buttons) return;
    for (const auto& object : *buttons) {
        auto* button = dynamic_cast<TvBaseButton*>(object.get());
        // A skipped object still takes up a place in the list, so the later buttons keep matching
        // their pages.
        if (!button) continue;
        TvBaseEventDispatcher* d = TvObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(button);
        d->addEventListener(TOUCH_EVENT_CLICK, this, tv_event_selector(TvViewNavController::onBtnClick), 0, 0);
        m_vListenedDispatchers.emplace_back(d);
    }
}

// The counted dispatchers are still valid here even if their buttons are gone. Type, target and
// selector repeat those of the constructor, to name the same listener.
TvViewNavController::~TvViewNavController() {
    for (auto& d : m_vListenedDispatchers) {
        d->removeEventListener(TOUCH_EVENT_CLICK, this, tv_event_selector(TvViewNavController::onBtnClick), 0);
    }
}

void TvViewNavController::onBtnClick(TvEvent* event) {
    if (event) changeNav(dynamic_cast<TvBaseButton*>(event->pTargert));
}

void TvViewNavController::changeNav(TvBaseButton* button) {
    const int index = m_pTabControl->indexOfButton(button);
    if (index >= 0) changeSelectIndex(index);
}

void TvViewNavController::changeSelectIndex(int index) {
    // Keeps the controller alive to the end of the method if its last other reference goes while
    // marks and pages change.
    engine::RefPtr<TvViewNavController> self(this);
    m_pTabControl->setCurrentIndex(index);
    // The old index and view are read before the switch, since afterwards the stack view knows
    // just the new one.
    const int old = m_pStackView->getCurrentShowIndex();
    engine::RefPtr<engine::Node> oldView(m_pStackView->getViewAt(old));
    m_pStackView->setCurrentShowIndex(index);
    if (!m_bRememberPositions) return;
    // Saving comes before the lookup: choosing the page already shown stores its present position
    // and sets that same one again, so it does not jump.
    if (auto* scroller = dynamic_cast<TvScroller*>(oldView.get())) {
        m_mSavedPositions[old] = scroller->getContainerPosition();
    }
    auto saved = m_mSavedPositions.find(index);
    if (saved == m_mSavedPositions.end()) return;
    if (auto* scroller = dynamic_cast<TvScroller*>(m_pStackView->getViewAt(index))) {
        scroller->setContainerPosition(saved->second);
    }
}

}  // namespace tavrin
