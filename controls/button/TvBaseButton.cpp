/*
 * Runs a button as a small state machine over a stopped movie clip. Touch events come in through
 * mapped listeners, the callbacks choose a status, and setButtonStatus stores it and passes it to
 * the helper that draws it. Press and release are listened for while the button is enabled,
 * roll-out and roll-in only during a press. A per-frame timer, scheduled only while a hold
 * callback is set, watches the same status. Script code can run inside a status change, so methods
 * that go on afterwards hold a reference to the button.
 */
#include "controls/button/TvBaseButton.h"

#include "controls/button/TvButtonMultiPartHelper.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "host/bridge/TvLuaEngine.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

bool TvBaseButton::_disableAllTouch = false;
bool TvBaseButton::defaultAutoColorMaskEnable = true;
// Not an owning pointer: the destructor clears it, or it would dangle.
TvBaseButton* TvBaseButton::m_currentTouchButton = nullptr;

namespace {
template <class S>
TvBaseButton* made(S symbol) {
    auto* b = new TvBaseButton(symbol);
    b->init();
    b->autorelease();
    return b;
}
}  // namespace

TvBaseButton* TvBaseButton::create(const std::string& symbolName) { return made(symbolName); }
// A null name is turned into an empty one, since std::string cannot be built from null.
TvBaseButton* TvBaseButton::create(const char* symbolName) { return made(symbolName ? symbolName : ""); }
TvBaseButton* TvBaseButton::create(int symbolId) { return made(symbolId); }

TvBaseButton::~TvBaseButton() {
    // Uses the bare unmapping, not disableTouchCallbacks, which could change the status and call
    // the helper in the middle of destruction.
    if (m_bIsButtonEnable) unmapTouchListeners();
    if (m_currentTouchButton == this) m_currentTouchButton = nullptr;
}

bool TvBaseButton::init() {
    if (!TvMovieClip::init()) return false;
    stop();
    // Comes after the base init, because the choice looks at the clip's children, and before the
    // first status, so that a helper is there to receive it.
    decectWhichStatusSwitchFunc();
    setButtonStatus(kStatusNormal);
    setIsButtonEnable(true);
    return true;
}

void TvBaseButton::decectWhichStatusSwitchFunc() {
    // A child tagged "down" means the symbol brings its own pressed artwork; otherwise the dark
    // helper is used.
    if (getChildByLongTagStr("down")) setButtonHelper(TvButtonMultiPartHelper::create());
    else setButtonHelper(TvButtonDarkHelper::create());
}

void TvBaseButton::setButtonStatus(int status) {
    if (status == m_nButtonStatus) return;
    // A script helper may let go of the button.
    engine::RefPtr<TvBaseButton> self(this);
    // A clip with its own "grey" child shows the disabled look itself, so the grey effect is left
    // out.
    if (!getChildByLongTagStr("grey")) setIsGrey(status == kStatusDisabled);
    // Any status but normal makes this the current button, selected and disabled included.
    m_currentTouchButton = status == kStatusNormal ? nullptr : this;
    m_nButtonStatus = status;
    // The new status is stored first, so a helper that asks the button sees it. The local
    // reference keeps the helper alive if its script replaces it during the call.
    if (engine::RefPtr<TvButtonBaseHelper> helper = m_pButtonHelper) helper->setButtonStatus(status);
}

void TvBaseButton::setIsSelected(bool selected) {
    if (selected != getIsSelected()) setButtonStatus(selected ? kStatusSelected : kStatusNormal);
}

void TvBaseButton::setIsButtonEnable(bool enable) {
    // Repeating the same value must not map the listeners twice.
    if (enable == m_bIsButtonEnable) return;
    m_bIsButtonEnable = enable;
    if (enable) enableTouchCallbacks();
    else disableTouchCallbacks();
}

void TvBaseButton::setIsButtonDisable(bool disable) {
    // The status goes first. Were the touches switched off first, a pressed button would pop up to
    // normal before becoming disabled, and the helper would be told of two changes.
    if (disable != getIsButtonDisable()) setButtonStatus(disable ? kStatusDisabled : kStatusNormal);
    setIsButtonEnable(!disable);
}

void TvBaseButton::enableTouchCallbacks() {
    TvBaseEventDispatcher* d = getEventDispatcher();
    mapEventListener(d, TOUCH_EVENT_DOWN, this, tv_event_selector(TvBaseButton::touchDownCallback), 0);
    mapEventListener(d, TOUCH_EVENT_UP_ANYWAY, this, tv_event_selector(TvBaseButton::touchUpCallback), 0);
}

void TvBaseButton::disableTouchCallbacks() {
    unmapTouchListeners();
    // Its release will not be heard: a pressed button pops up now.
    if (m_nButtonStatus == kStatusDown) setButtonStatus(kStatusNormal);
}

void TvBaseButton::unmapTouchListeners() {
    TvBaseEventDispatcher* d = getEventDispatcher();
    unmapEventListener(d, TOUCH_EVENT_DOWN, this, tv_event_selector(TvBaseButton::touchDownCallback));
    unmapEventListener(d, TOUCH_EVENT_UP_ANYWAY, this, tv_event_selector(TvBaseButton::touchUpCallback));
    // The press may still be under way, so the roll listeners go too.
    unmapRollListeners();
}

void TvBaseButton::mapRollListeners() {
    TvBaseEventDispatcher* d = getEventDispatcher();
    mapEventListener(d, TOUCH_EVENT_MOVE_ROLL_OUT, this, tv_event_selector(TvBaseButton::touchMoveOutCallback), 0);
    mapEventListener(d, TOUCH_EVENT_MOVE_ROLL_IN, this, tv_event_selector(TvBaseButton::touchMoveInCallback), 0);
}

void TvBaseButton::unmapRollListeners() {
    TvBaseEventDispatcher* d = getEventDispatcher();
    unmapEventListener(d, TOUCH_EVENT_MOVE_ROLL_OUT, this, tv_event_selector(TvBaseButton::touchMoveOutCallback));
    unmapEventListener(d, TOUCH_EVENT_MOVE_ROLL_IN, this, tv_event_selector(TvBaseButton::touchMoveInCallback));
}

bool TvBaseButton::mayTakePress() const {
    if (m_nButtonStatus == kStatusSelected || m_nButtonStatus == kStatusDisabled) return false;
    // A button with the touch-anyway flag still answers while all others are blocked.
    return !(_disableAllTouch && !m_bTouchAnyway);
}

void TvBaseButton::touchDownCallback(TvEvent*) {
    if (!mayTakePress()) return;
    engine::RefPtr<TvBaseButton> self(this);
    setButtonStatus(kStatusDown);
    mapRollListeners();
}

// A release always lets go: the rolls end and a down button pops up,
// whatever happened to the button meanwhile.
void TvBaseButton::touchUpCallback(TvEvent*) {
    engine::RefPtr<TvBaseButton> self(this);
    // Ends the roll listeners before the status changes, so a roll-in cannot press the button
    // again after the release.
    unmapRollListeners();
    if (m_nButtonStatus == kStatusDown) setButtonStatus(kStatusNormal);
}

void TvBaseButton::touchMoveOutCallback(TvEvent*) {
    // The roll listeners stay mapped, so sliding back in before the release presses the button
    // again.
    if (m_nButtonStatus == kStatusDown) setButtonStatus(kStatusNormal);
}

void TvBaseButton::touchMoveInCallback(TvEvent*) {
    // Asks again whether a press is allowed, since a block may have been set while the finger was
    // outside.
    if (m_nButtonStatus == kStatusNormal && mayTakePress()) setButtonStatus(kStatusDown);
}

void TvBaseButton::setButtonHelper(TvButtonBaseHelper* helper) {
    // Holds the new helper through initWithButton, even if that call makes the button drop it.
    engine::RefPtr<TvButtonBaseHelper> keep(helper);
    m_pButtonHelper = helper;
    if (helper) helper->initWithButton(this);
}

void TvBaseButton::setHoldTouchLuaCallBack(int handler, int target, float firstDelay, float repeatInterval) {
    // The delegate takes the target before the handler, the reverse of this method's parameters.
    m_pHoldTouchDelegate = TvLuaFunctionDelegate::create(target, handler);
    m_fHoldFirstDelay = firstDelay;
    m_fHoldRepeatInterval = repeatInterval;
    m_bWasPressed = false;
    m_fHeldTime = 0;
    m_bHoldFired = false;
    // One timer: scheduling the same function again replaces it.
    schedule(&TvBaseButton::calculateDetTimeAndCallHoldTouch, 0);
}

void TvBaseButton::cancelHoldTouchLuaCallBack() {
    if (!m_pHoldTouchDelegate) return;
    m_pHoldTouchDelegate = nullptr;
    m_fHoldFirstDelay = m_fHoldRepeatInterval = -1;
    m_bWasPressed = false;
    m_fHeldTime = 0;
    m_bHoldFired = false;
    unschedule(&TvBaseButton::calculateDetTimeAndCallHoldTouch);
}

// The first frame seen pressed only starts the count at 0. With a first delay of 0.5, an interval
// of 0.25 and frames of 0.25, the time reads 0, 0.25, 0.5: the third frame calls, and each later
// one calls again. Letting go or rolling out starts over with the first delay.
void TvBaseButton::calculateDetTimeAndCallHoldTouch(float dt) {
    const bool pressed = m_nButtonStatus == kStatusDown;
    if (pressed && m_bWasPressed) {
        m_fHeldTime += dt;
    } else {
        m_fHeldTime = 0;
        m_bHoldFired = false;
    }
    m_bWasPressed = pressed;
    if (!pressed || !m_pHoldTouchDelegate) return;
    // At most one call a frame, only while the button is down.
    const bool due = m_bHoldFired ? m_fHeldTime >= m_fHoldRepeatInterval : m_fHeldTime >= m_fHoldFirstDelay;
    if (!due) return;
    // Starts again from 0, so time beyond the due point is not carried over. Done before the call,
    // so that a script which sets a new callback keeps its fresh timing.
    m_fHeldTime = 0;
    m_bHoldFired = true;
    engine::RefPtr<TvBaseButton> self(this);
    // The script may cancel or replace the callback while it runs; this reference keeps the
    // delegate alive until it returns.
    engine::RefPtr<TvLuaFunctionDelegate> call = m_pHoldTouchDelegate;
    if (TvLuaEngine* bridge = TvLuaEngine::current()) bridge->executeTvLuaActionFunc(call->getTarget(), call->getHandler());
}

void TvBaseButton::resetCurrentTouchButton() {
    TvBaseButton* b = m_currentTouchButton;
    // Going back to normal also clears the current button, through setButtonStatus. Selected
    // buttons and those with touch off keep their status.
    if (b && b->m_nButtonStatus != kStatusSelected && b->m_bIsButtonEnable) b->setButtonStatus(kStatusNormal);
}

}  // namespace tavrin
