/*
 * Keeps the selected marks of a list of buttons in step with one current index. Most changes of
 * the index end in refreshStatus, which marks the buttons and, when the index names none of them,
 * hands over to changeSelected with the default index. changeSelected sends the event, stores the
 * index and refreshes again. Adding, removing and exchanging shift the index so that it follows
 * its button.
 */
#include "widgets/nav/TvTabControl.h"

#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

TvTabControl* TvTabControl::node() {
    auto* control = new TvTabControl(nullptr, kNoneSelected, kNoneSelected);
    control->autorelease();
    return control;
}

TvTabControl* TvTabControl::node(engine::Array* buttons, int currentIndex, int defaultIndex) {
    auto* control = new TvTabControl(buttons, currentIndex, defaultIndex);
    control->autorelease();
    return control;
}

TvTabControl::TvTabControl(engine::Array* buttons, int currentIndex, int defaultIndex)
    : m_pButtons(buttons), m_nCurrentIndex(currentIndex), m_nDefaultIndex(defaultIndex) {
    refreshStatus();
}

TvBaseButton* TvTabControl::getBtnByIndex(int index) const {
    if (!m_pButtons || index < 0) return nullptr;
    return m_pButtons->objectAtIndex<TvBaseButton>(static_cast<size_t>(index));
}

int TvTabControl::indexOfButton(const TvBaseButton* button) const {
    if (!button || !m_pButtons) return -1;
    const size_t index = m_pButtons->indexOfObject(button);
    return index == engine::Array::npos ? -1 : static_cast<int>(index);
}

// An empty list returns at once and leaves the index alone. The call to changeSelected at the end
// leads back here, but changeSelected goes on only if the default index names a button, so the
// second pass finds a valid index and stops.
void TvTabControl::refreshStatus() {
    const int count = buttonCount();
    if (count == 0) return;
    // The list may change under a button's own reaction: walk a copy.
    engine::RefPtr<engine::Array> buttons(engine::Array::createWithArray(m_pButtons.get()));
    for (int i = 0; i < count; ++i) {
        if (auto* button = buttons->objectAtIndex<TvBaseButton>(static_cast<size_t>(i))) {
            button->setIsSelected(i == m_nCurrentIndex);
        }
    }
    if (!getBtnByIndex(m_nCurrentIndex) && m_nCurrentIndex != kAllUnselected) changeSelected(m_nDefaultIndex);
}

void TvTabControl::changeSelected(int index) {
    if (!getBtnByIndex(index)) return;
    // A listener may drop the last reference to the control during the dispatch, while the index
    // still has to be stored afterwards.
    engine::RefPtr<TvTabControl> self(this);
    if (index != m_nCurrentIndex) {
        // The event leaves before the index is stored: a listener gets the new index as the value
        // and still reads the old one from getCurrentIndex.
        if (TvBaseEventDispatcher* d = TvObjectEventDispathcerCenter::instance()->getEventDispatcherByNode(this)) {
            d->dispatchEvent(TvEvent::gerTvEvent(EVT_TABCONTROL_CHANGE_SELECT, index));
        }
    }
    m_nCurrentIndex = index;
    refreshStatus();
}

void TvTabControl::changeSelected(TvBaseButton* button) {
    const int index = indexOfButton(button);
    if (index >= 0) changeSelected(index);
}

// A valid index is marked without an event. One that names no button, other than -2, falls to the
// default through changeSelected, which does send one.
void TvTabControl::setCurrentIndex(int index) {
    m_nCurrentIndex = index;
    refreshStatus();
}

void TvTabControl::unselectAll() {
    m_nCurrentIndex = kAllUnselected;
    refreshStatus();
}

int TvTabControl::addElement(TvBaseButton* button, int index) {
    if (!button) return -1;
    if (!m_pButtons) m_pButtons = engine::Array::create();
    const int count = buttonCount();
    if (index == -1) index = count;
    if (index < 0 || index > count) return -1;
    m_pButtons->insertObject(button, static_cast<size_t>(index));
    // An insert at or before the current button moves it up: current 1 with an insert at 0 becomes
    // 2. The values -1 and -2 lie below every valid index and so stay.
    if (m_nCurrentIndex >= index) {
        m_nCurrentIndex += 1;
        refreshStatus();
    }
    return index;
}

void TvTabControl::removeElement(int index) {
    const int count = buttonCount();
    if (index == -1) index = count - 1;
    if (index < 0 || index >= count) return;
    m_pButtons->removeObjectAtIndex(static_cast<size_t>(index));
    if (index == m_nCurrentIndex) {
        // With current 1 and default 0, removing 1 sets -1, and the refresh then selects 0 with an
        // event. If the removed place is the default itself, the index stays and the button that
        // moved into it is marked without an event.
        if (index != m_nDefaultIndex) m_nCurrentIndex = kNoneSelected;
        refreshStatus();
    } else if (index < m_nCurrentIndex) {
        m_nCurrentIndex -= 1;  // the same button stays selected
    }
}

void TvTabControl::removeElement(TvBaseButton* button) {
    const int index = indexOfButton(button);
    if (index >= 0) removeElement(index);
}

// Both indices keep their values, so they count again once there are buttons and a refresh.
void TvTabControl::removeAllElements() {
    if (m_pButtons) m_pButtons->removeAllObjects();
}

void TvTabControl::exchangeElements(int a, int b) {
    const int count = buttonCount();
    if (a < 0 || b < 0 || a >= count || b >= count) return;
    m_pButtons->exchangeObjectAtIndex(static_cast<size_t>(a), static_cast<size_t>(b));
    // The marks travel with the buttons themselves, so moving the index is enough and no refresh
    // or event follows.
    if (m_nCurrentIndex == a) m_nCurrentIndex = b;
    else if (m_nCurrentIndex == b) m_nCurrentIndex = a;
}

// The marks of the new buttons are not touched until the next call that refreshes.
void TvTabControl::setButtons(engine::Array* buttons) { m_pButtons = buttons; }

}  // namespace tavrin
