#pragma once
// Mouse and keyboard of a desktop window turned into the phone's input.
//
// The left mouse button is touch 0. Holding Ctrl adds touch 1 at the
// mouse position mirrored through the window centre (x → width − x,
// y → height − y), so dragging with Ctrl held pinches or rotates around
// the centre; pressing or releasing Ctrl during a drag starts or ends the
// second touch. Typed text, Backspace and Return go to the text receiver
// attached to the keyboard.

#include "engine/touch/TouchDispatcher.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class DesktopTouchMapper {
public:
    using Sink = std::function<void(TouchPhase phase, const std::vector<TouchInput>& touches)>;
    // The default sink is the engine's touch dispatcher.
    explicit DesktopTouchMapper(Sink sink = nullptr);

    void setFrameSize(float width, float height) { m_width = width; m_height = height; }

    // Positions in window pixels, top-left origin.
    void mouseDown(float x, float y, bool mirrorHeld);
    void mouseMove(float x, float y, bool mirrorHeld);
    void mouseUp(float x, float y);
    void mirrorKey(bool held);  // Ctrl pressed or released
    void cancel();              // the window lost focus

    bool isDown() const { return m_down; }
    bool isMirrored() const { return m_mirrored; }

    static constexpr intptr_t kPrimaryId = 0;
    static constexpr intptr_t kMirrorId = 1;

private:
    TouchInput mirrorOf(float x, float y) const { return TouchInput{kMirrorId, m_width - x, m_height - y}; }
    void emit(TouchPhase phase, const std::vector<TouchInput>& touches);

    Sink m_sink;
    float m_width = 0, m_height = 0;
    float m_x = 0, m_y = 0;
    bool m_down = false, m_mirrored = false;
};

// Keyboard text for the attached receiver (IME dispatcher).
void deliverTypedText(const std::string& utf8);
void deliverBackspace();
void deliverReturn();

}  // namespace engine
