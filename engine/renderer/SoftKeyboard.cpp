/*
 * Turns a change of the shown state into a will and a did notification, sent back to back without
 * an animation between them.
 */
#include "engine/renderer/SoftKeyboard.h"

#include "engine/touch/TouchDispatcher.h"

namespace engine {

void SoftKeyboard::setShown(bool shown, const Point& origin, const Size& visible) {
    if (shown == m_shown) return;
    // Set before the dispatch, so a listener that asks for the same state again causes no second
    // round.
    m_shown = shown;
    const Rect onScreen(origin.x, origin.y, visible.width, m_height);
    // With height 200 and origin y 0, the frame slides between y -200 and y 0.
    const Rect below(origin.x, origin.y - m_height, visible.width, m_height);
    IMEKeyboardNotificationInfo info;
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    if (shown) {
        info.begin = below;
        info.end = onScreen;
        ime->dispatchKeyboardWillShow(info);
        ime->dispatchKeyboardDidShow(info);
    } else {
        info.begin = onScreen;
        info.end = below;
        ime->dispatchKeyboardWillHide(info);
        ime->dispatchKeyboardDidHide(info);
    }
}

}  // namespace engine
