/*
 * Creates autoreleased touches and touch events, and keeps a touch's current, previous and start
 * points in view coordinates, converting through the director whenever a GL location is asked for.
 */
#include "engine/touch/Touch.h"

#include "engine/director/Director.h"

namespace engine {

Touch* Touch::create(intptr_t id, float viewX, float viewY) {
    Touch* t = new Touch();
    t->setTouchInfo(id, viewX, viewY);
    t->autorelease();
    return t;
}

void Touch::setTouchInfo(intptr_t id, float viewX, float viewY) {
    m_id = id;
    m_point = m_prevPoint = m_startPoint = Point(viewX, viewY);
}

void Touch::moveTo(float viewX, float viewY) {
    // Must come first, since the next line overwrites the current point that getDelta() measures
    // from.
    m_prevPoint = m_point;
    m_point = Point(viewX, viewY);
}

Point Touch::getLocation() const { return Director::getInstance()->convertToGL(m_point); }
Point Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(m_prevPoint); }
Point Touch::getStartLocation() const { return Director::getInstance()->convertToGL(m_startPoint); }

TouchEvent* TouchEvent::create(Phase phase) {
    TouchEvent* e = new TouchEvent();
    e->m_phase = phase;
    e->autorelease();
    return e;
}

}  // namespace engine
