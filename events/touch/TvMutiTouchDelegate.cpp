/*
 * Follows the fingers that are down and raises two-finger events on this layer's own dispatcher.
 * The touch handlers add to and remove from m_vTouches and compare its size with two;
 * m_bTwoFingers remembers that two fingers were reached, so that an end is raised only once.
 * Events go out after the list is updated, so listeners see the new state of the fingers.
 */
#include "events/touch/TvMutiTouchDelegate.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvObjectEventDispathcerCenter.h"
#include "events/touch/TvTouchEvent.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

namespace {
// Not counted: the layer lives by its other references, and its destructor clears this pointer so
// that the next instance() call makes a new one.
TvMutiTouchDelegate* g_instance = nullptr;
}

TvMutiTouchDelegate* TvMutiTouchDelegate::instance() {
    if (!g_instance) {
        auto* delegate = new TvMutiTouchDelegate();
        if (!delegate->init()) {
            delegate->release();
            return nullptr;
        }
        delegate->autorelease();
        g_instance = delegate;
    }
    return g_instance;
}

TvMutiTouchDelegate::~TvMutiTouchDelegate() {
    if (g_instance == this) g_instance = nullptr;
}

bool TvMutiTouchDelegate::init() {
    if (!engine::Layer::init()) return false;
    setIsTouchEnable(false);  // never a hit-test target itself
    setTouchEnabled(false);
    return true;
}

void TvMutiTouchDelegate::onEnter() { engine::Layer::onEnter(); }

void TvMutiTouchDelegate::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addStandardDelegate(this, 0);
}

void TvMutiTouchDelegate::unregisterWithTouchDispatcher() {
    engine::Layer::unregisterWithTouchDispatcher();
    // A finger kept here after unregistering would spoil the count of two once touches are enabled
    // again.
    m_vTouches.clear();
    m_bTwoFingers = false;
}

TvBaseEventDispatcher* TvMutiTouchDelegate::getEventDispatcher() {
    if (!m_pEventDispatcher) {
        m_pEventDispatcher = TvObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(this);
    }
    return m_pEventDispatcher.get();
}

void TvMutiTouchDelegate::dispathMutiTouchEvent(int type, engine::Touch* touch, engine::TouchEvent* event) {
    // Only looks the dispatcher up: until one has been created for this layer, events are dropped
    // without being built.
    TvBaseEventDispatcher* dispatcher = TvObjectEventDispathcerCenter::instance()->getEventDispatcherByNode(this);
    if (!dispatcher) return;
    dispatcher->dispatchEvent(TvTouchEvent::create(type, touch, event, this));
}

void TvMutiTouchDelegate::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::TouchEvent* event) {
    engine::RefPtr<TvMutiTouchDelegate> keep(this);
    for (engine::Touch* touch : touches) m_vTouches.push_back(touch);
    engine::log("touches begin: %lu", static_cast<unsigned long>(m_vTouches.size()));
    // A third finger makes the size 3, which raises nothing here and silences moves until the
    // count is two again.
    if (m_vTouches.size() == 2 && !touches.empty()) {
        m_bTwoFingers = true;
        dispathMutiTouchEvent(MUTITOUCH_EVENT_BEGIN, touches.front(), event);
    }
}

void TvMutiTouchDelegate::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::TouchEvent* event) {
    engine::RefPtr<TvMutiTouchDelegate> keep(this);
    engine::log("touches move: %lu", static_cast<unsigned long>(m_vTouches.size()));
    if (m_vTouches.size() == 2 && !touches.empty()) {
        dispathMutiTouchEvent(MUTITOUCH_EVENT_MOVE, touches.front(), event);
    }
}

void TvMutiTouchDelegate::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::TouchEvent* event) {
    engine::RefPtr<TvMutiTouchDelegate> keep(this);
    for (engine::Touch* touch : touches) {
        auto it = std::find(m_vTouches.begin(), m_vTouches.end(), touch);
        if (it != m_vTouches.end()) m_vTouches.erase(it);
    }
    engine::log("touches end: %lu", static_cast<unsigned long>(m_vTouches.size()));
    engine::Touch* one = touches.empty() ? nullptr : touches.front();
    // Going from three fingers to two raises a fresh begin. Going from two to one raises the end,
    // and by then getTouchFirst() and getTouchSecond() return null.
    if (m_vTouches.size() == 2) {
        m_bTwoFingers = true;
        dispathMutiTouchEvent(MUTITOUCH_EVENT_BEGIN, one, event);
    } else if (m_bTwoFingers) {
        m_bTwoFingers = false;
        dispathMutiTouchEvent(MUTITOUCH_EVENT_END, one, event);
    }
}

void TvMutiTouchDelegate::onTouchesCancelled(const std::vector<engine::Touch*>&, engine::TouchEvent*) {
    // Forgets every finger, whichever were cancelled, and raises no end event.
    m_bTwoFingers = false;
    m_vTouches.clear();
}

}  // namespace tavrin
