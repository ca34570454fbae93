/*
 * Ties a layer's input registrations to the time it is running. While it is not, the switches only
 * record a wish; onEnter turns the wishes into registrations and onExit withdraws them. While it
 * runs, a changed setting takes effect at once, for touch mode, priority and swallowing by
 * removing and adding the layer again.
 */
#include "engine/nodes/Layer.h"

#include "engine/director/Director.h"
#include "engine/touch/TouchDispatcher.h"

namespace engine {

Layer* Layer::create() {
    Layer* layer = new Layer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    // The layer's corner, not its anchor, sits at its position, so at (0, 0) it covers the window
    // while scaling and rotation still work about the middle.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    // Inside a destructor this virtual call resolves to Layer's own version, so a subclass with
    // other registrations must withdraw them in its own destructor.
    unregisterWithTouchDispatcher();
    Accelerometer::getInstance()->removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    if (m_touchMode == TouchMode::ONE_BY_ONE) {
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    } else {
        dispatcher->addStandardDelegate(this, m_touchPriority);
    }
}

// Removes the layer under both delegate bases, whichever mode it was registered in. setTouchMode
// relies on this: m_touchMode already holds the new mode by then and no longer tells where the
// layer is listed.
void Layer::unregisterWithTouchDispatcher() {
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    m_registeredTouch = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    if (!m_running) return;
    if (enabled) {
        registerWithTouchDispatcher();
        m_registeredTouch = true;
    } else {
        unregisterWithTouchDispatcher();
    }
}

static void reRegister(Layer* layer, bool enabledAndRunning) {
    if (!enabledAndRunning) return;
    layer->unregisterWithTouchDispatcher();
    layer->registerWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    reRegister(this, m_touchEnabled && m_running);
    // Unregistering has cleared the flag, so it is set again to match the new registration.
    m_registeredTouch = m_touchEnabled && m_running;
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    reRegister(this, m_touchEnabled && m_running);
    m_registeredTouch = m_touchEnabled && m_running;
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    reRegister(this, m_touchEnabled && m_running);
    m_registeredTouch = m_touchEnabled && m_running;
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (m_accelerometerEnabled == enabled) return;
    m_accelerometerEnabled = enabled;
    if (!m_running) return;
    if (enabled) {
        Accelerometer::getInstance()->addDelegate(this);
    } else {
        Accelerometer::getInstance()->removeDelegate(this);
    }
}

void Layer::onEnter() {
    if (m_touchEnabled) {
        registerWithTouchDispatcher();
        m_registeredTouch = true;
    }
    Node::onEnter();
    if (m_accelerometerEnabled) Accelerometer::getInstance()->addDelegate(this);
}

void Layer::onExit() {
    if (m_touchEnabled || m_registeredTouch) unregisterWithTouchDispatcher();
    if (m_accelerometerEnabled) Accelerometer::getInstance()->removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
