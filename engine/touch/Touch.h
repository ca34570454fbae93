#pragma once
// One finger on the screen. Locations "in view" are design points with the
// top-left origin (y down), as the platform reports them after the GL
// view's frame-to-design scaling; the plain getters answer GL points
// (bottom-left origin, y up) through the director's conversion.

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(intptr_t id, float viewX, float viewY);
    CORVEL_SCRIPT_OBJECT("Touch", Ref);

    intptr_t getID() const { return m_id; }
    int getId() const { return static_cast<int>(m_id); }

    // View (top-left origin) coordinates.
    Point getLocationInView() const { return m_point; }
    Point getPreviousLocationInView() const { return m_prevPoint; }
    Point getStartLocationInView() const { return m_startPoint; }
    // GL coordinates.
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    Point getDelta() const { return getLocation() - getPreviousLocation(); }

    // Sets the first location (start, previous and current).
    void setTouchInfo(intptr_t id, float viewX, float viewY);
    // Moves the touch: previous := current, current := (x, y).
    void moveTo(float viewX, float viewY);

private:
    Touch() = default;
    intptr_t m_id = 0;
    Point m_point, m_prevPoint, m_startPoint;
};

// The engine's touch event object handed with every touch callback.
class TouchEvent : public Ref {
public:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    static TouchEvent* create(Phase phase);
    CORVEL_SCRIPT_OBJECT("TouchEvent", Ref);
    Phase getPhase() const { return m_phase; }

private:
    TouchEvent() = default;
    Phase m_phase = Phase::BEGAN;
};

}  // namespace engine
