/*
 * Turns mouse and Ctrl changes into touch phases and passes typed text on to the IME dispatcher. A
 * touch sequence runs from mouseDown to mouseUp or cancel; calls outside it do nothing. m_mirrored
 * records whether the second touch is down, so it gets its own begin and end.
 */
#include "engine/renderer/sdl/DesktopInput.h"

namespace engine {

DesktopTouchMapper::DesktopTouchMapper(Sink sink) : m_sink(std::move(sink)) {}

void DesktopTouchMapper::emit(TouchPhase phase, const std::vector<TouchInput>& touches) {
    if (touches.empty()) return;
    if (m_sink) {
        m_sink(phase, touches);
        return;
    }
    TouchDispatcher* d = TouchDispatcher::getInstance();
    switch (phase) {
        case TouchPhase::Began: d->handleTouchesBegin(touches); break;
        case TouchPhase::Moved: d->handleTouchesMove(touches); break;
        case TouchPhase::Ended: d->handleTouchesEnd(touches); break;
        case TouchPhase::Cancelled: d->handleTouchesCancel(touches); break;
    }
}

void DesktopTouchMapper::mouseDown(float x, float y, bool mirrorHeld) {
    // A second press without a release is ignored, so touch 0 never begins twice.
    if (m_down) return;
    m_down = true;
    m_x = x;
    m_y = y;
    m_mirrored = mirrorHeld;
    std::vector<TouchInput> t{{kPrimaryId, x, y}};
    // In an 800 x 600 window, a press at (100, 50) puts the second touch at (700, 550).
    if (mirrorHeld) t.push_back(mirrorOf(x, y));
    emit(TouchPhase::Began, t);
}

void DesktopTouchMapper::mouseMove(float x, float y, bool mirrorHeld) {
    if (!m_down) return;
    // Catches a Ctrl change that came without a key event. It runs before m_x and m_y change, so
    // the second touch starts or ends at the last known position.
    if (mirrorHeld != m_mirrored) mirrorKey(mirrorHeld);
    m_x = x;
    m_y = y;
    std::vector<TouchInput> t{{kPrimaryId, x, y}};
    if (m_mirrored) t.push_back(mirrorOf(x, y));
    emit(TouchPhase::Moved, t);
}

void DesktopTouchMapper::mouseUp(float x, float y) {
    if (!m_down) return;
    std::vector<TouchInput> t{{kPrimaryId, x, y}};
    if (m_mirrored) t.push_back(mirrorOf(x, y));
    // Cleared before the emit, so a handler that looks at the mapper already sees the button up.
    m_down = m_mirrored = false;
    emit(TouchPhase::Ended, t);
}

void DesktopTouchMapper::mirrorKey(bool held) {
    if (!m_down || held == m_mirrored) return;
    m_mirrored = held;
    emit(held ? TouchPhase::Began : TouchPhase::Ended, {mirrorOf(m_x, m_y)});
}

// Ends the sequence at the last known position, as no mouse event supplies one.
void DesktopTouchMapper::cancel() {
    if (!m_down) return;
    std::vector<TouchInput> t{{kPrimaryId, m_x, m_y}};
    if (m_mirrored) t.push_back(mirrorOf(m_x, m_y));
    m_down = m_mirrored = false;
    emit(TouchPhase::Cancelled, t);
}

void deliverTypedText(const std::string& utf8) {
    if (!utf8.empty()) IMEDispatcher::getInstance()->dispatchInsertText(utf8.data(), utf8.size());
}
void deliverBackspace() { IMEDispatcher::getInstance()->dispatchDeleteBackward(); }
void deliverReturn() { IMEDispatcher::getInstance()->dispatchInsertText("\n", 1); }

}  // namespace engine
