/*
 * Keeps one child node inside a clipped window and turns touch events, script calls and shake
 * updates into changes of its position and scale. Drags, pinches and centring propose a position
 * that getValidPosition either clamps or hands to a script callback, while shaking writes
 * positions directly. Scale requests pass through limitScale and applyChildScale, which also
 * refreshes the scaled rectangle the clamp reads, so the scale has to be settled before the
 * position. One-finger moves and releases are ignored during a pinch. A static count of view ports
 * with input on decides whether the shared two-finger router runs.
 */
#include "widgets/viewport/TvViewPort.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/touch/Touch.h"
#include "events/touch/TvMutiTouchDelegate.h"
#include "events/touch/TvTouchEvent.h"
#include "host/bridge/TvLuaEngine.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

int TvViewPort::s_nInputUsers = 0;

namespace {

// Null when the event is absent or is not a touch event, so callers must test the result.
engine::Touch* touchOf(TvEvent* event) {
    auto* touchEvent = dynamic_cast<TvTouchEvent*>(event);
    return touchEvent ? touchEvent->getPTouch() : nullptr;
}

// Limits one axis of the child's position; origin is the scaled rectangle's offset from that
// position. With window 100 and origin 0, a child of 300 may sit from -200 to 0, so 50 becomes 0,
// while a child of 40 may sit from 0 to 60.
float clampAxis(float p, float window, float size, float origin) {
    // A child larger than the window covers it; a smaller one stays inside.
    const float low = size >= window ? window - size - origin : -origin;
    const float high = size >= window ? -origin : window - size - origin;
    return std::max(low, std::min(p, high));
}

}  // namespace

TvViewPort* TvViewPort::create(const engine::Rect& rect, engine::Node* child) {
    auto* port = new TvViewPort();
    if (!port->init(rect, child)) {
        port->release();
        return nullptr;
    }
    port->autorelease();
    return port;
}

TvViewPort::~TvViewPort() {
    // The router must not stay on for a view port that is gone.
    setTouchMoveEnable(false);
    m_mScaleCallbacks.clear();
    m_pChild.reset();
}

bool TvViewPort::init(const engine::Rect& rect, engine::Node* child) {
    if (!child || !TvBaseNode::init()) return false;
    m_tViewRect = rect;
    // The reference is taken before the child leaves its old parent below, which might otherwise
    // drop the last one.
    m_pChild = child;
    m_tChildRect = child->getBoundRectAsSelf(true);
    // The window is where the finger lands, with or without child under it.
    setContentSize(engine::Size(rect.getMaxX(), rect.getMaxY()));
    if (child->getParent()) child->removeFromParentAndCleanup(true);
    addChild(child);
    // Fills the scaled rectangle and clamps the first position; no bounds or callbacks are set
    // yet.
    setChildScale(1);
    setScissorRect(rect);
    return true;
}

float TvViewPort::getChildScale() const { return m_pChild->getScale(); }

// The minimum is applied after the maximum, so it wins if the two cross. The floor comes last and
// holds even when both bounds are unset.
float TvViewPort::limitScale(float s) const {
    if (m_fMaxChildScale != 0) s = std::min(s, m_fMaxChildScale);
    if (m_fMinChildScale != 0) s = std::max(s, m_fMinChildScale);
    if (!(s >= kSmallestScale)) s = kSmallestScale;  // NaN too
    return s;
}

// Node scale and scaled rectangle change together here, because getValidPosition clamps against
// the rectangle and not the node. It is always derived from the unscaled m_tChildRect, so repeated
// calls do not accumulate error.
void TvViewPort::applyChildScale(float s) {
    m_pChild->setScale(s);
    m_tScaledChildRect = engine::Rect(m_tChildRect.origin.x * s, m_tChildRect.origin.y * s,
                                      m_tChildRect.size.width * s, m_tChildRect.size.height * s);
}

void TvViewPort::setChildScale(float scale) {
    // A script callback may release the view port; this reference keeps it alive until the loop is
    // done.
    engine::RefPtr<TvViewPort> self(this);
    applyChildScale(limitScale(scale));
    checkPosition();
    if (m_mScaleCallbacks.empty()) return;
    TvLuaEngine* bridge = TvLuaEngine::current();
    if (!bridge) return;
    // A callback may cancel itself or another.
    std::vector<engine::RefPtr<TvLuaFunctionDelegate>> callbacks;
    // Copying keeps the loop valid when the map changes and keeps each delegate alive. A callback
    // cancelled by an earlier one in the same round still runs this once.
    for (const auto& entry : m_mScaleCallbacks) callbacks.push_back(entry.second);
    for (const auto& callback : callbacks) bridge->executeTvLuaActionFunc(callback->target, callback->handler);
}

// Feeds the node's present scale back through setChildScale. An action that scaled the child
// directly has left the scaled rectangle behind, and this brings rectangle, bounds, position and
// callbacks up to date.
void TvViewPort::setChildScaleActionCall() { setChildScale(getChildScale()); }

// Stores the bounds without touching the present scale; they take effect at the next
// setChildScale.
void TvViewPort::setMaxAndMinScale(float maxScale, float minScale) {
    m_fMaxChildScale = maxScale;
    m_fMinChildScale = minScale;
}

void TvViewPort::setViewRect(const engine::Rect& rect) {
    if (!(rect.size.width > 0) || !(rect.size.height > 0)) return;
    m_tChildRect = rect;
    // The larger ratio is the one that covers both sides. A 100 by 200 window over a 400 by 400
    // area gives 0.5 and 0.25, so 0.5 is kept and the area shows as 200 by 200.
    m_fMinChildScale = std::max(m_tViewRect.size.height / rect.size.height, m_tViewRect.size.width / rect.size.width);
    setChildScale(m_fMinChildScale);
}

engine::Point TvViewPort::convertToViewPos(const engine::Point& p) const {
    return m_pChild->convertToNodeSpace(convertToWorldSpace(p));
}

engine::Point TvViewPort::convertToContainerPos(const engine::Point& p) const {
    return convertToNodeSpace(m_pChild->convertToWorldSpace(p));
}

engine::Point TvViewPort::getCurrentCenterPoint() const {
    return convertToViewPos(engine::Point(m_tViewRect.size.width * 0.5f, m_tViewRect.size.height * 0.5f));
}

// A script callback replaces the clamp entirely: its answer is returned as it is. The clamp
// applies when no valid pair is set or no script engine is current.
engine::Point TvViewPort::getValidPosition(const engine::Point& p) {
    if (m_nValidPositionHandler > 0 && m_nValidPositionTarget != 0) {
        if (TvLuaEngine* bridge = TvLuaEngine::current()) {
            return bridge->executeViewPortCallback(m_nValidPositionTarget, m_nValidPositionHandler, p.x, p.y);
        }
    }
    return engine::Point(clampAxis(p.x, m_tViewRect.size.width, m_tScaledChildRect.size.width,
                                   m_tScaledChildRect.origin.x),
                         clampAxis(p.y, m_tViewRect.size.height, m_tScaledChildRect.size.height,
                                   m_tScaledChildRect.origin.y));
}

void TvViewPort::checkPosition() { m_pChild->setPosition(getValidPosition(m_pChild->getPosition())); }

void TvViewPort::moveChildPointToContainerPoint(const engine::Point& childPoint, const engine::Point& containerPoint) {
    // Subtracting the converted origin cancels the child's present position and leaves the scaled
    // offset. At scale 2, child point (100, 50) gives (200, 100); to land on (160, 120) the child
    // is proposed at (-40, 20).
    const engine::Point offset = convertToContainerPos(childPoint) - convertToContainerPos(engine::Point(0, 0));
    m_pChild->setPosition(getValidPosition(containerPoint - offset));
}

void TvViewPort::centerPoint(const engine::Point& childPoint) {
    moveChildPointToContainerPoint(childPoint,
                                   engine::Point(m_tViewRect.size.width * 0.5f, m_tViewRect.size.height * 0.5f));
}

// ---- Shaking ---------------------------------------------------------------

void TvViewPort::shakeView(float amplitudeX, float amplitudeY, int frames) {
    // A shake during a shake keeps the first origin: the child returns home.
    if (!m_bShaking) m_tShakeOrigin = m_pChild->getPosition();
    m_fShakeAmplitudeX = amplitudeX;
    m_fShakeAmplitudeY = amplitudeY;
    m_nShakeCount = frames;
    // Restarting the step gives a repeated shake its full length and strength again.
    m_nShakeStep = 0;
    startShakeView();
}

void TvViewPort::startShakeView() {
    m_bShaking = true;
    schedule(&TvViewPort::onUpdateShake);
}

void TvViewPort::stopShakeView() {
    unschedule(&TvViewPort::onUpdateShake);
    m_bShaking = false;
    m_pChild->setPosition(m_tShakeOrigin);
}

// Counts updates, not seconds, so the time argument is unused. The swing shrinks linearly and
// changes side each step: with 4 frames the factors are -0.75, 0.5, -0.25 and 0, and the fifth
// update ends the shake.
void TvViewPort::onUpdateShake(float) {
    const int k = m_nShakeStep + 1;
    m_nShakeStep = k;
    // Tested before the division below, so a frame count of zero or less ends the shake without
    // dividing by it.
    if (m_nShakeCount < k) {
        stopShakeView();
        return;
    }
    float f = static_cast<float>(k - m_nShakeCount) / m_nShakeCount;
    if ((k - 1) % 2 == 1) f = -f;
    m_pChild->setPosition(m_tShakeOrigin + engine::Point(f * m_fShakeAmplitudeX, f * m_fShakeAmplitudeY));
}

// ---- Script hooks ------------------------------------------------------------

void TvViewPort::setValidPositionCall(int handler, int target) {
    m_nValidPositionHandler = handler;
    m_nValidPositionTarget = target;
}

void TvViewPort::setScaleLuaCallBack(int handler, int target, long key) {
    // Registering under a key already in use replaces the earlier callback.
    m_mScaleCallbacks[key] = TvLuaFunctionDelegate::create(target, handler);
    engine::log("setScaleLuaCallBack : %ld", key);
}

void TvViewPort::cancelScaleLuaCallBack(long key) {
    m_mScaleCallbacks.erase(key);
    engine::log("cancelScaleLuaCallBack : %ld", key);
}

// ---- Input -------------------------------------------------------------------

void TvViewPort::setTouchMoveEnable(bool enable) {
    // Repeated calls with the same value must not change the shared count, or the router's state
    // would no longer match its users. It also makes the destructor's call harmless when input was
    // never on.
    if (enable == m_bTouchMoveEnable) return;
    m_bTouchMoveEnable = enable;
    s_nInputUsers += enable ? 1 : -1;
    TvMutiTouchDelegate* router = TvMutiTouchDelegate::instance();
    // The router goes off only when the last view port with input on leaves.
    router->setTouchEnabled(s_nInputUsers > 0);
    ITvEventDispatcher* own = getEventDispatcher();
    ITvEventDispatcher* fingers = router->getEventDispatcher();
    const struct {
        ITvEventDispatcher* dispatcher;
        int type;
        SEL_TvEventHandler handler;
    } listeners[] = {
        {own, TOUCH_EVENT_DOWN, tv_event_selector(TvViewPort::touchDown)},
        {own, TOUCH_EVENT_MOVE_ROLL, tv_event_selector(TvViewPort::touchMove)},
        {own, TOUCH_EVENT_UP_ANYWAY, tv_event_selector(TvViewPort::touchUp)},
        {own, TOUCH_EVENT_UP, tv_event_selector(TvViewPort::touchUp)},
        {own, TOUCH_EVENT_MOVE_ROLL_IN, tv_event_selector(TvViewPort::touchRollIn)},
        {own, TOUCH_EVENT_MOVE_ROLL_OUT, tv_event_selector(TvViewPort::touchRollOut)},
        {fingers, MUTITOUCH_EVENT_BEGIN, tv_event_selector(TvViewPort::touchesBegin)},
        {fingers, MUTITOUCH_EVENT_MOVE, tv_event_selector(TvViewPort::touchesMove)},
        {fingers, MUTITOUCH_EVENT_END, tv_event_selector(TvViewPort::touchesEnd)},
    };
    // One table serves both directions, so whatever is mapped on enabling is unmapped with the
    // same dispatcher, type and handler.
    for (const auto& l : listeners) {
        if (enable) mapEventListener(l.dispatcher, l.type, this, l.handler, 0);
        else unmapEventListener(l.dispatcher, l.type, this, l.handler);
    }
}

void TvViewPort::touchDown(TvEvent*) {
    m_bTouchDown = true;
    // A finger on the window halts a running animation, which would otherwise fight the drag for
    // the position.
    m_pChild->stopAllActions();
}

// A finger that slides in from outside counts as pressed, so it can drag without a touchDown.
void TvViewPort::touchRollIn(TvEvent*) {
    if (!m_bTouchDown) m_bTouchDown = true;
}

void TvViewPort::touchMove(TvEvent* event) {
    if (!m_bTouchDown || m_bMultiTouching) return;
    engine::Touch* touch = touchOf(event);
    if (!touch) return;
    if (!m_bMoving) {
        const engine::Point d = touch->getLocation() - touch->getStartLocation();
        // The distance stays squared, so the threshold of 10 is about 3.2 units: a move of (3, 1)
        // gives 10 and is still a tap, (3, 2) gives 13 and starts the drag.
        const float s = d.x * d.x + d.y * d.y;
        engine::log("dis = %f", s);
        if (s > 10) {
            m_bMoving = true;
            // Child touches stay off for the rest of the drag; touchUp turns them on again.
            setIsTouchChildren(false);
        }
    }
    if (m_bMoving) {
        const engine::Point delta = touch->getLocation() - touch->getPreviousLocation();
        m_pChild->setPosition(getValidPosition(m_pChild->getPosition() + delta));
    }
}

// Mapped to two release events and also used for rolling out. The first call clears m_bTouchDown,
// so a second one for the same release does nothing.
void TvViewPort::touchUp(TvEvent*) {
    if (m_bMultiTouching || !m_bTouchDown) return;
    setIsTouchChildren(true);
    m_bTouchDown = false;
    m_bMoving = false;
    checkPosition();
}

void TvViewPort::touchRollOut(TvEvent* event) { touchUp(event); }

void TvViewPort::updatePinch() {
    TvMutiTouchDelegate* router = TvMutiTouchDelegate::instance();
    engine::Touch* first = router->getTouchFirst();
    engine::Touch* second = router->getTouchSecond();
    // With a finger missing the old centre and distance stay, so touchesMove sees no change.
    if (!first || !second) return;
    const engine::Point a = first->getLocation();
    const engine::Point b = second->getLocation();
    m_tPinchCenter = engine::Point((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    m_fPinchDistance = std::hypot(a.x - b.x, a.y - b.y);
}

void TvViewPort::touchesBegin(TvEvent*) {
    m_bMultiTouching = true;
    // Sets the baseline that the first touchesMove is measured against.
    updatePinch();
    engine::log("TvViewPort::touchesBegin");
}

void TvViewPort::touchesMove(TvEvent*) {
    if (!m_bMultiTouching) return;
    engine::RefPtr<TvViewPort> self(this);
    const engine::Point oldCenter = m_tPinchCenter;
    const float oldDistance = m_fPinchDistance;
    updatePinch();
    // Zoom is additive: spreading the fingers by 160 points adds 0.5 whatever the present scale.
    // The new scale is set first because the move below is clamped against the rectangle it
    // produces.
    setChildScale(getChildScale() + (m_fPinchDistance - oldDistance) / kPinchPointsPerScale);
    m_pChild->setPosition(getValidPosition(m_pChild->getPosition() + (m_tPinchCenter - oldCenter)));
    setIsTouchChildren(false);
    engine::log("TvViewPort::touchesMove");
}

void TvViewPort::touchesEnd(TvEvent*) {
    if (!m_bMultiTouching) return;
    m_bMultiTouching = false;
    float s = getChildScale();
    // Snaps to the nearer bound; with only a maximum the scale stays.
    if (m_fMaxChildScale != 0 && m_fMinChildScale != 0) {
        // With bounds 1 and 2, a scale of 1.4 snaps to 1; exactly 1.5 is a tie and goes to the
        // maximum.
        s = std::fabs(s - m_fMaxChildScale) > std::fabs(s - m_fMinChildScale) ? m_fMinChildScale : m_fMaxChildScale;
    }
    setChildScale(s);
    engine::log("TvViewPort::touchesEnd");
}

}  // namespace tavrin
