#pragma once
// The soft keyboard as a view reports it to the keyboard listeners (text
// fields, edit boxes): will-show and did-show when it opens, will-hide and
// did-hide when it closes, with the frame it covers at the start and at
// the end (points, GL orientation, along the bottom of the visible area).
// A desktop window has no keyboard on screen, so its height is 0 there;
// a headless run may give it a height to see how a layout makes room.

#include "engine/math/Geometry.h"

namespace engine {

class SoftKeyboard {
public:
    // Notifies only on a change of state.
    void setShown(bool shown, const Point& visibleOrigin, const Size& visibleSize);
    bool isShown() const { return m_shown; }
    void setHeight(float points) { m_height = points > 0 ? points : 0; }
    float getHeight() const { return m_height; }

private:
    bool m_shown = false;
    float m_height = 0;
};

}  // namespace engine
