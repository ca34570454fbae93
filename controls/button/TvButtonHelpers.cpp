/*
 * Turns a button's status number into a look in three interchangeable ways: darkening the whole
 * button, passing the number to a script function, or switching child parts on and off. A helper
 * is bound with initWithButton first, since the dark and multi-part kinds have nothing to act on
 * before that; each setButtonStatus call then applies one status. The factories return
 * autoreleased objects, so whoever wants to keep a helper has to hold a counted reference.
 */
#include "controls/button/TvBaseButton.h"
#include "controls/button/TvButtonBaseHelper.h"
#include "controls/button/TvButtonLuaHelper.h"
#include "controls/button/TvButtonMultiPartHelper.h"
#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

TvButtonDarkHelper* TvButtonDarkHelper::create() {
    auto* h = new TvButtonDarkHelper();
    h->autorelease();
    return h;
}

void TvButtonDarkHelper::setButtonStatus(int status) {
    if (!m_pButton) return;
    // Status 4 matches neither branch, so going from 2 to 4 leaves the button dark and going from
    // 1 to 4 leaves it white.
    if (status == TvBaseButton::kStatusNormal) m_pButton->setIsDark(false);
    else if (status == TvBaseButton::kStatusDown || status == TvBaseButton::kStatusSelected) m_pButton->setIsDark(true);
}

TvButtonLuaHelper* TvButtonLuaHelper::create() {
    auto* h = new TvButtonLuaHelper();
    h->autorelease();
    return h;
}

// The delegate takes the target first, the reverse of this method's order. Nothing is called here:
// the function first hears of the next status set.
void TvButtonLuaHelper::setButtonStatusCall(int handler, int target) {
    m_pStatusCallback = TvLuaFunctionDelegate::create(target, handler);
}

void TvButtonLuaHelper::setButtonStatus(int status) {
    // Stored before the early return, so getStatus answers even when no script function has been
    // set.
    m_nStatus = status;
    if (!m_pStatusCallback) return;
    engine::RefPtr<TvLuaFunctionDelegate> callback = m_pStatusCallback;  // a script may replace it
    if (TvLuaEngine* bridge = TvLuaEngine::current())
        bridge->executeTvLuaActionFuncWithNumber(callback->getTarget(), callback->getHandler(),
                                                 static_cast<float>(status));
}

}  // namespace tavrin

using tavrin::TvBaseButton;

TvButtonMultiPartHelper* TvButtonMultiPartHelper::create() {
    auto* h = new TvButtonMultiPartHelper();
    h->autorelease();
    return h;
}

// Parts are looked up once, here; a child added later stays unknown until this runs again. A null
// button clears all four.
void TvButtonMultiPartHelper::initWithButton(TvBaseButton* button) {
    m_pButton = button;
    m_pNormalPart = button ? button->getChildByLongTagStr("normal") : nullptr;
    m_pDownPart = button ? button->getChildByLongTagStr("down") : nullptr;
    m_pSelectPart = button ? button->getChildByLongTagStr("select") : nullptr;
    m_pGreyPart = button ? button->getChildByLongTagStr("grey") : nullptr;
    // After this the two pointers may name the same node, which setButtonStatus has to allow for.
    if (!m_pSelectPart) m_pSelectPart = m_pDownPart;
}

namespace {
void show(engine::Node* part, bool visible) {
    if (part) part->setVisible(visible);
}
}  // namespace

void TvButtonMultiPartHelper::setButtonStatus(int status) {
    engine::Node *normal = m_pNormalPart.get(), *down = m_pDownPart.get(), *select = m_pSelectPart.get(),
                 *grey = m_pGreyPart.get();
    switch (status) {
        case TvBaseButton::kStatusNormal:
            show(normal, true);
            show(down, false);
            show(select, false);
            show(grey, false);
            break;
        case TvBaseButton::kStatusDown:
            show(normal, false);
            // With a shared node the last call wins, so the hiding must come before the showing;
            // the order of the other branch would leave the pressed button blank.
            if (select == down) {
                show(down, false);
                show(select, true);
            } else {
                show(down, true);
                show(select, false);
            }
            show(grey, false);
            break;
        case TvBaseButton::kStatusSelected:
            show(normal, false);
            // Hidden before select is shown, because both may be the same node.
            show(down, false);
            show(select, true);
            show(grey, false);
            break;
        case TvBaseButton::kStatusDisabled:
            show(down, false);
            show(select, false);
            if (grey) {
                show(normal, false);
                show(grey, true);
            } else {
                show(normal, true);
            }
            break;
        default:
            break;
    }
}
