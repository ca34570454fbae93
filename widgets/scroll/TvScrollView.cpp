/*
 * Shows a window onto a larger container node and scrolls by moving that container, so the content
 * offset is simply the container's position. Touch handlers collect the fingers: one drags, two
 * zoom. On release the content flings, snaps to a page or returns inside its limits, depending on
 * the scroll style. Direct moves go through setContentOffset, which reports them; animated ones
 * run as actions on the container and are reported by a scheduled tick. Two static members are
 * shared by all scroll views: a global switch and the axis claimed by the current gesture.
 */
#include "widgets/scroll/TvScrollView.h"

#include <algorithm>
#include <cmath>

#include "controls/button/TvBaseButton.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/sprites/LayerColor.h"
#include "engine/touch/Touch.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/touch/TvTouchEvent.h"
#include "host/constants/EventTypes.h"
#include "widgets/control/TvSlider.h"
#include "widgets/scroll/TvScrollViewDelegate.h"

namespace tavrin {

using engine::Point;
using engine::Size;

bool TvScrollView::s_bAllScrollEnable = true;
// Holds -1 while no gesture has claimed an axis, otherwise the claimed direction. Because it is
// shared, a view scrolling along the other axis can see the claim and let go of the finger.
int TvScrollView::s_nLockedDirection = -1;

namespace {

constexpr int kVerticalSliderTag = 101;
constexpr int kHorizontalSliderTag = 102;
constexpr const char* kIndicatorSymbol = "Slider_testSlider";

// The cast is unchecked, so only handlers mapped to touch events may use it.
engine::Touch* touchOf(TvEvent* event) { return static_cast<TvTouchEvent*>(event)->getPTouch(); }

// Cancellation has no listener of its own here: it arrives at touchEnded, which asks this first. A
// touch event without a platform event counts as a normal release.
bool isCancelled(TvEvent* event) {
    engine::TouchEvent* e = static_cast<TvTouchEvent*>(event)->getPEvent();
    return e && e->getPhase() == engine::TouchEvent::Phase::CANCELLED;
}

float distanceBetween(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TvScrollView* TvScrollView::create() { return create(Size(200, 200), nullptr); }

TvScrollView* TvScrollView::create(const Size& viewSize, engine::Node* container) {
    auto* view = new TvScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

TvScrollView::TvScrollView() = default;

// Someone else may hold the container and keep it alive after the view.
TvScrollView::~TvScrollView() {
    // The container's running animation calls back into this view.
    if (m_pContainer) m_pContainer->stopAllActions();
}

bool TvScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

// Builds a plain node as the container when none is given. The container's anchor is set to its
// lower left corner, so its position can be read directly as the content offset.
bool TvScrollView::initWithViewSize(const Size& viewSize, engine::Node* container) {
    if (!TvBaseNode::init()) return false;
    if (!container) {
        TvBaseNode* made = TvBaseNode::create();
        made->ignoreAnchorPointForPosition(false);
        made->setPosition(Point(0, 0));
        container = made;
    }
    m_pTouchRecorder = this;
    mapTouchListeners(this);
    setViewSize(viewSize);
    m_pTouches.clear();
    m_pDelegate = nullptr;
    m_nDirection = kTvScrollViewDirectionVertical;
    container->setPosition(Point(0, 0));
    m_fTouchLength = 0;
    m_pContainer = container;
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Point(0, 0));
    // Attached to the view through the base class, because addChild of this class sends ordinary
    // children into the container.
    engine::Node::addChild(container, container->getZOrder(), container->getTag());
    // Equal limits keep the zoom fixed at 1 until they are widened, since setZoomScale clamps to
    // them.
    m_fMinScale = m_fMaxScale = 1;
    TvBaseNode::setScissorRect(engine::Rect(0, 0, viewSize.width, viewSize.height));
    return true;
}

// ---- Listeners -----------------------------------------------------------

void TvScrollView::mapTouchListeners(TvBaseNode* recorder) {
    // The recorder is the node whose touches count, while the handlers stay on this view. It is
    // the view itself at first and a separate area node after setScissorRect rebinds the touches.
    TvBaseEventDispatcher* own = getEventDispatcher();
    // The type in use is remembered, so that unmapping names the same event that was mapped.
    m_nMappedMoveType = m_bExpandTouchArea ? TOUCH_EVENT_MOVE : TOUCH_EVENT_MOVE_SENSITIVE;
    recorder->mapEventListener(own, TOUCH_EVENT_DOWN, this, tv_event_selector(TvScrollView::touchBegan), 0);
    recorder->mapEventListener(own, m_nMappedMoveType, this, tv_event_selector(TvScrollView::touchMoved), 0);
    recorder->mapEventListener(own, TOUCH_EVENT_UP_ANYWAY, this, tv_event_selector(TvScrollView::touchEnded), 0);
}

void TvScrollView::unmapTouchListeners(TvBaseNode* recorder) {
    // Must mirror the three pairs of mapTouchListeners, or a handler stays bound to the old
    // recorder.
    TvBaseEventDispatcher* own = getEventDispatcher();
    recorder->unmapEventListener(own, TOUCH_EVENT_DOWN, this, tv_event_selector(TvScrollView::touchBegan));
    recorder->unmapEventListener(own, m_nMappedMoveType, this, tv_event_selector(TvScrollView::touchMoved));
    recorder->unmapEventListener(own, TOUCH_EVENT_UP_ANYWAY, this, tv_event_selector(TvScrollView::touchEnded));
}

void TvScrollView::setIsExpandTouchArea(bool expand) {
    if (expand == m_bExpandTouchArea) return;
    TvBaseEventDispatcher* own = getEventDispatcher();
    // Only the move listener differs between the two modes. It has to go while m_nMappedMoveType
    // still holds the old type.
    m_pTouchRecorder->unmapEventListener(own, m_nMappedMoveType, this, tv_event_selector(TvScrollView::touchMoved));
    m_bExpandTouchArea = expand;
    m_nMappedMoveType = expand ? TOUCH_EVENT_MOVE : TOUCH_EVENT_MOVE_SENSITIVE;
    m_pTouchRecorder->mapEventListener(own, m_nMappedMoveType, this, tv_event_selector(TvScrollView::touchMoved), 0);
}

// Changes the clip, and on request also moves touch recording to a child node that covers the
// given rectangle. The node is a base child, so it stays with the window and does not scroll with
// the content.
void TvScrollView::setScissorRect(const engine::Rect& rect, bool rebindTouches) {
    TvBaseNode::setScissorRect(rect);
    if (!rebindTouches) return;
    unmapTouchListeners(m_pTouchRecorder);
    // Without this check the view would remove itself from its own parent while it is still its
    // own recorder.
    if (m_pTouchRecorder != this) m_pTouchRecorder->removeFromParentAndCleanup(true);
    TvBaseNode* area = TvBaseNode::create();
    area->setPosition(rect.origin);
    area->setContentSize(rect.size);
    addBaseChild(area, -1, 0);
    m_pTouchRecorder = area;
    mapTouchListeners(area);
}

// ---- Sizes, container, children -------------------------------------------

void TvScrollView::setViewSize(const Size& size) {
    // The scissor rectangle and the insets are not recomputed here; the insets follow with the
    // next setContentSize or change of a limit.
    m_tViewSize = size;
    // The view's own size is the window: hit tests and layout see it.
    engine::Node::setContentSize(size);
}

// Sizes the container, not the view. The offset stays as it was, so a caller that grows the
// content must move it itself, as insertElement does.
void TvScrollView::setContentSize(const Size& size) {
    if (!m_pContainer) return;
    m_pContainer->setContentSize(size);
    updateInset();
    if (m_bScrollViewForTest) {
        // Cleared at once, so the coloured layer is added a single time.
        m_bScrollViewForTest = false;
        engine::LayerColor* layer =
            engine::LayerColor::create(engine::Color4B(250, 123, 213, 100), m_tViewSize.width, m_tViewSize.height);
        layer->setAnchorPoint(Point(0, 0));
        addBaseChild(layer, -1, layer->getTag());
        setPosition(Point(0, 0));
    }
}

Size TvScrollView::getContentSize() const { return m_pContainer ? m_pContainer->getContentSize() : Size(); }

// Tests the window and not the content, so parts scrolled out of it do not count as hit.
// Converting to node space first takes the view's own position and scale into account.
bool TvScrollView::isTouchHitSelf(const Point& worldPoint) const {
    const Point local = convertToNodeSpace(worldPoint);
    return engine::Rect(0, 0, m_tViewSize.width, m_tViewSize.height).containsPoint(local);
}

void TvScrollView::setContainer(engine::Node* container) {
    // Every child goes, the node touches may be recorded in included.
    if (m_pTouchRecorder != this) {
        // This must come before the children are removed, since the recorder may be one of them.
        // The sliders are removed as well; making one visible adds it again when it has no parent.
        unmapTouchListeners(m_pTouchRecorder);
        m_pTouchRecorder = this;
        mapTouchListeners(this);
    }
    // The old container may be held elsewhere, and its animation ends in calls to this view.
    if (m_pContainer) m_pContainer->stopAllActions();
    removeAllChildrenWithCleanup(true);
    m_pContainer = container;
    if (container) {
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Point(0, 0));
        engine::Node::addChild(container, container->getZOrder(), container->getTag());
        setViewSize(m_tViewSize);
    }
}

void TvScrollView::addChild(engine::Node* child) { addChild(child, child->getZOrder(), child->getTag()); }

void TvScrollView::addChild(engine::Node* child, int zOrder) { addChild(child, zOrder, child->getTag()); }

// Sends children into the container with a lower left anchor, so they scroll with the content. The
// container itself, or a child added while there is no container, goes directly under the view.
// Null is ignored here, but the two shorter overloads read the child first and need a real one.
void TvScrollView::addChild(engine::Node* child, int zOrder, int tag) {
    if (!child) return;
    if (child == m_pContainer || !m_pContainer) {
        engine::Node::addChild(child, zOrder, tag);
        return;
    }
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(Point(0, 0));
    m_pContainer->addChild(child, zOrder, tag);
}

// For nodes that must stay put while the content scrolls, such as the touch area and the sliders.
void TvScrollView::addBaseChild(engine::Node* node, int zOrder, int tag) {
    if (node) engine::Node::addChild(node, zOrder, tag);
}

// ---- Limits --------------------------------------------------------------

Point TvScrollView::maxContainerOffset() {
    // Offset at which the content's lower left corner meets that of the window. A vertical view
    // with short content is the exception: with 150 of content in a 200 window both limits are 50,
    // which pins the content to the top. A limit set by hand wins over both.
    if (m_bHasMaxOffset) return m_tMaxOffset;
    const Size content = getContentSize();
    if (m_nDirection == kTvScrollViewDirectionVertical && m_tViewSize.height > content.height) {
        return Point(0, m_tViewSize.height - content.height);
    }
    return Point(0, 0);
}

Point TvScrollView::minContainerOffset() {
    // Offset at which the content's upper right corner meets that of the window. With 1000 of
    // content in a 200 window y is -800, so a vertical list starts at this limit and scrolls
    // towards 0.
    if (m_bHasMinOffset) return m_tMinOffset;
    const Size content = getContentSize();
    return Point(m_tViewSize.width - content.width, m_tViewSize.height - content.height);
}

// Extends the limits by a fifth of the window for flings that may bounce. With a window of 200 and
// content of 1000 the y range grows from -800..0 to -840..40. It must run again whenever a size or
// limit changes.
void TvScrollView::updateInset() {
    if (!m_pContainer) return;
    const Point slack(m_tViewSize.width * 0.2f, m_tViewSize.height * 0.2f);
    m_tMaxInset = maxContainerOffset() + slack;
    m_tMinInset = minContainerOffset() - slack;
}

void TvScrollView::setMinContainerOffset(const Point& offset) {
    // From here on the given value replaces the computed one and no longer follows the content
    // size, until removeScrollingRestriction is called.
    m_tMinOffset = offset;
    m_bHasMinOffset = true;
    updateInset();
}

void TvScrollView::setMaxContainerOffset(const Point& offset) {
    m_tMaxOffset = offset;
    m_bHasMaxOffset = true;
    updateInset();
}

void TvScrollView::removeScrollingRestriction() {
    m_bHasMinOffset = m_bHasMaxOffset = false;
    m_tMinOffset = m_tMaxOffset = Point(0, 0);
    updateInset();
}

void TvScrollView::setDirection(int direction) {
    m_nDirection = direction;
    // Vertical content begins at its top, which is the minimum offset; an offset of 0 would show
    // its bottom. The position is set directly, so no scroll event is sent.
    if (direction == kTvScrollViewDirectionVertical && m_pContainer) m_pContainer->setPosition(minContainerOffset());
}

// Also switches the axis lock on. The tangent is compared with vertical over horizontal movement,
// so a value of 1 divides the axes at 45 degrees.
void TvScrollView::setLimitAngleTan(float tangent) {
    m_fLimitAngleTan = tangent;
    m_bLimitAngle = true;
}

engine::Rect TvScrollView::getViewRect() const {
    // Multiplies the scales of the view and its ancestors: a view at 0.5 under a parent at 2 keeps
    // its plain size.
    float sx = 1, sy = 1;
    for (const engine::Node* n = this; n; n = n->getParent()) {
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    return engine::Rect(0, 0, m_tViewSize.width * sx, m_tViewSize.height * sy);
}

// Carries the window into the container's coordinates and compares it with the node's box, so the
// node should be a direct child of the container. At offset -300 and zoom 2 a 200 wide window
// covers 150 to 250. A zoom of 0 would divide by zero and counts as not visible.
bool TvScrollView::isNodeVisible(engine::Node* node) const {
    if (!node) return false;
    const float zoom = getZoomScale();
    if (zoom == 0) return false;
    const Point offset = getContentOffset();
    const engine::Rect window(-offset.x / zoom, -offset.y / zoom, m_tViewSize.width / zoom,
                              m_tViewSize.height / zoom);
    return window.intersectsRect(node->getBoundingBox());
}

// ---- Offsets ---------------------------------------------------------------

Point TvScrollView::getContentOffset() const { return m_pContainer ? m_pContainer->getPosition() : Point(); }

// Moves the content at once or by animation. The animated way does not clamp here: the limits are
// applied by relocateContainer when the animation ends.
void TvScrollView::setContentOffset(const Point& offset, bool animated) {
    if (!m_pContainer) return;
    if (animated) {
        const Point now = m_pContainer->getPosition();
        const float s = std::fabs(now.x - offset.x) + std::fabs(now.y - offset.y);
        // Short ways take less time: 20 points take 0.1 s. At 50 points the formula reaches 0.2 s,
        // the time used for longer ways, so there is no jump between the two.
        const float seconds = s < 50 ? (s + 10) * 0.2f / 60 : 0.2f;
        setContentOffsetInDuration(offset, seconds, false);
        return;
    }
    Point target = offset;
    // Edge events compare the target as requested, so they have to be sent before it is clamped. A
    // view that scrolls both ways sends none.
    if (!m_bBounceable) {
        const Point lo = minContainerOffset();
        const Point hi = maxContainerOffset();
        if (m_nDirection == kTvScrollViewDirectionHorizontal) {
            if (target.x < lo.x) triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_REACH_END_EDGE);
            else if (target.x > hi.x) triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_REACH_BEGIN_EDGE);
        } else if (m_nDirection == kTvScrollViewDirectionVertical) {
            // The roles swap against the horizontal case: the lowest y shows the top, which is the
            // beginning, while the lowest x shows the right end.
            if (target.y < lo.y) triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_REACH_BEGIN_EDGE);
            else if (target.y > hi.y) triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_REACH_END_EDGE);
        }
        target.x = std::max(lo.x, std::min(target.x, hi.x));
        target.y = std::max(lo.y, std::min(target.y, hi.y));
    }
    m_pContainer->setPosition(target);
    triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_SCROLL);
}

void TvScrollView::setContentOffsetInDuration(const Point& offset, float seconds, bool easeOut) {
    // A running animation wins and the new request is dropped. Code that stops the container's
    // actions must therefore also clear the flag, as touchBegan does.
    if (m_bAnimatedScrolling || !m_pContainer) return;
    m_bAnimatedScrolling = true;
    engine::ActionInterval* move = engine::MoveTo::create(seconds, offset);
    if (easeOut) move = engine::EaseOut::create(move, 2.0f);
    // The view stops the container's actions before it goes, so `this` is
    // alive whenever these run.
    m_pContainer->runAction(engine::Sequence::create(
        move, engine::CallFunc::create([this] { stoppedAnimatedScroll(m_pContainer); }),
        engine::CallFunc::create([this] { relocateContainer(false, true); })));
    // The action moves the container without setContentOffset, so this tick sends the scroll
    // events meanwhile.
    schedule(&TvScrollView::performedAnimatedScroll);
}

void TvScrollView::performedAnimatedScroll(float dt) {
    // The touch that started the drag stopped the container's actions, and with them the callback
    // that would have ended this tick, so it ends itself.
    if (m_bDragging) {
        unschedule(&TvScrollView::performedAnimatedScroll);
        return;
    }
    triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_SCROLL);
}

void TvScrollView::stoppedAnimatedScroll(engine::Node* node) {
    unschedule(&TvScrollView::performedAnimatedScroll);
    scheduleOnce(&TvScrollView::stoppedScheduleAnimatedScroll, 0.1f);
    // Cleared before the page event goes out, so that a listener may start another animated scroll
    // without being turned away.
    m_bAnimatedScrolling = false;
    if (m_bPageChanged) {
        m_bPageChanged = false;
        triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_PAGE_CHANGED);
    }
}

// Brings the content back inside its limits along the axes it may scroll. The end of deceleration
// is reported only when there was nothing to correct and the caller asked for it.
void TvScrollView::relocateContainer(bool animated, bool notify) {
    if (!m_pContainer) return;
    const Point lo = minContainerOffset();
    const Point hi = maxContainerOffset();
    const Point now = m_pContainer->getPosition();
    Point target = now;
    if (m_nDirection != kTvScrollViewDirectionVertical) {
        // For content narrower than the window the minimum lies above the maximum, and the order
        // of the clamps decides. With 150 in a 200 window they are 50 and 0, and x becomes 0, the
        // left edge. The y clamp below is nested the other way, so short content rests at the top.
        target.x = std::min(std::max(target.x, lo.x), hi.x);
    }
    if (m_nDirection != kTvScrollViewDirectionHorizontal) {
        target.y = std::max(std::min(target.y, hi.y), lo.y);
    }
    if (target.x != now.x || target.y != now.y) {
        setContentOffset(target, animated);
    } else if (notify) {
        triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_END_DECELERATING);
    }
}

// ---- Events ----------------------------------------------------------------

void TvScrollView::triggerScrollingEventsAndDelegates(int eventId) {
    // Listeners hear of the event before the delegate does, and the delegate is read afterwards
    // because a listener may have changed it. The edge and page events have no delegate call and
    // reach listeners only.
    getEventDispatcher()->dispatchEvent(TvEvent::gerTvEvent(eventId, getTag()));
    if (!m_pDelegate) return;
    if (eventId == SCROLLVIEW_BEGIN_DRAGGING) m_pDelegate->scrollViewWillBeginDragging(this);
    else if (eventId == SCROLLVIEW_DID_SCROLL) m_pDelegate->scrollViewDidScroll(this);
    else if (eventId == SCROLLVIEW_DID_END_DRAGGING) m_pDelegate->scrollViewDidEndDragging(this);
    else if (eventId == SCROLLVIEW_DID_END_DECELERATING) m_pDelegate->scrollViewDidEndDecelerating(this);
}

// ---- Touches ---------------------------------------------------------------

float TvScrollView::pointsToInches(float points) {
    // Makes the smallest counted move equally long on screens of different density. At scale 1 and
    // 160 dots per inch, 16 points are 0.1 inch. Without a GL view the scale is 1, and without a
    // known density 160 is used.
    engine::Director* director = engine::Director::getInstance();
    const engine::GLView* view = director->getOpenGLView();
    const float scale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    const int dpi = director->getDPI() > 0 ? director->getDPI() : 160;
    return points * scale / dpi;
}

bool TvScrollView::acceptsTouches() const { return s_bAllScrollEnable && m_bScrollEnable && isVisible(); }

// True when another axis has claimed the gesture. A view without an angle limit never gives way.
bool TvScrollView::lockedElsewhere() const {
    return m_bLimitAngle && s_nLockedDirection != -1 && s_nLockedDirection != m_nDirection;
}

bool TvScrollView::hasTouch(engine::Touch* touch) const {
    return std::any_of(m_pTouches.begin(), m_pTouches.end(), [touch](const auto& t) { return t.get() == touch; });
}

void TvScrollView::dropTouch(engine::Touch* touch) {
    m_pTouches.erase(std::remove_if(m_pTouches.begin(), m_pTouches.end(),
                                    [touch](const auto& t) { return t.get() == touch; }),
                     m_pTouches.end());
    // Losing the last finger ends the drag, so the next one starts from a fresh state.
    if (m_pTouches.empty()) m_bDragging = m_bTouchMoved = false;
}

// Undoes what a drag set up: the shared axis claim, and the block that touchMoved put on the
// container's children.
void TvScrollView::releaseGesture() {
    s_nLockedDirection = -1;
    if (m_pContainer) m_pContainer->setIsTouchChildren(true);
}

// Records a finger and starts a gesture: the first finger begins a drag, a second turns it into a
// zoom.
void TvScrollView::touchBegan(TvEvent* event) {
    if (!acceptsTouches() || lockedElsewhere()) return;
    engine::Touch* touch = touchOf(event);
    if (!touch || !m_pContainer) return;
    // Only a view without a scissor rectangle checks for itself that the touch lies inside the
    // window and that no drag is under way.
    if (!getHaveScissorRect()) {
        if (m_pTouches.size() > 2 || m_bTouchMoved) return;
        if (!getViewRect().containsPoint(convertTouchToNodeSpace(touch))) return;
    }
    if (!hasTouch(touch)) m_pTouches.emplace_back(touch);
    if (m_pTouches.size() == 1) {
        m_pContainer->stopAllActions();
        // The stopped actions included the callback that clears this flag. Left set, it would make
        // setContentOffsetInDuration refuse each later request.
        m_bAnimatedScrolling = false;
        // The snap this touch interrupts will not finish.
        m_bPageChanged = false;
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        // Also ends a running fling, whose next tick sees the flag and unschedules itself.
        m_bDragging = true;
        m_tScrollDistance = Point(0, 0);
        m_fTouchLength = 0;
        m_fDragDistance = 0;
        m_bSameDirection = true;
        m_fLastMoveDistance = 0;
        m_tOffsetAtTouchDown = getContentOffset();
        triggerScrollingEventsAndDelegates(SCROLLVIEW_BEGIN_DRAGGING);
    } else if (m_pTouches.size() == 2) {
        const engine::Touch* a = m_pTouches[0].get();
        const engine::Touch* b = m_pTouches[1].get();
        const Point pa = convertTouchToNodeSpace(a);
        const Point pb = convertTouchToNodeSpace(b);
        // The middle between the fingers becomes the point that setZoomScale keeps in place.
        m_tTouchPoint = Point((pa.x + pb.x) / 2, (pa.y + pb.y) / 2);
        m_fTouchLength = distanceBetween(m_pContainer->convertTouchToNodeSpace(a),
                                         m_pContainer->convertTouchToNodeSpace(b));
        // The zoom branch of touchMoved requires this. If one finger lifts, the other does not go
        // back to dragging; a new drag starts only after both are gone.
        m_bDragging = false;
    }
}

// Slows a drag that pulls the content further past its limit. In a vertical view 80 points past
// the limit give 3 * 80 / 480 = 0.5, so the content follows at half speed, and from 160 points on
// it stops. Movement back inside runs at full factor, as does a view that scrolls both ways.
float TvScrollView::draggingMoveFactor(float distance) {
    const Point o = getContentOffset();
    const Point lo = minContainerOffset();
    const Point hi = maxContainerOffset();
    float overshoot = 0;
    float divisor = 1;
    if (m_nDirection == kTvScrollViewDirectionHorizontal) {
        if (o.x < lo.x && distance < 0) overshoot = std::fabs(o.x - lo.x);
        else if (o.x > hi.x && distance > 0) overshoot = std::fabs(o.x - hi.x);
        divisor = 320;
    } else if (m_nDirection == kTvScrollViewDirectionVertical) {
        if (o.y < lo.y && distance < 0) overshoot = std::fabs(o.y - lo.y);
        else if (o.y > hi.y && distance > 0) overshoot = std::fabs(o.y - hi.y);
        divisor = 480;
    }
    const float slowed = std::max(0.0f, std::min(3 * overshoot / divisor, 1.0f));
    return (1 - slowed) * m_fDraggingMoveFactor;
}

// Moves the content with one finger or zooms with two. A drag passes the smallest counted move,
// the axis lock and the start distance, in that order, before the content moves.
void TvScrollView::touchMoved(TvEvent* event) {
    if (!acceptsTouches()) return;
    engine::Touch* touch = touchOf(event);
    if (!touch || !hasTouch(touch) || !m_pContainer) return;
    if (m_pTouches.size() == 1 && m_bDragging) {
        if (lockedElsewhere()) {
            dropTouch(touch);
            return;
        }
        const Point p = convertTouchToNodeSpace(touch);
        // The angle lock looks at the move as the finger made it, before
        // the view keeps only its own axis.
        const Point rawDelta = p - m_tTouchPoint;
        Point delta = rawDelta;
        float d;
        if (m_nDirection == kTvScrollViewDirectionHorizontal) {
            d = delta.x;
            delta.y = 0;
        } else if (m_nDirection == kTvScrollViewDirectionVertical) {
            d = delta.y;
            delta.x = 0;
        } else {
            d = std::hypot(delta.x, delta.y);
        }
        // The anchor point is not updated on this return, so slow movement adds up until it
        // counts.
        if (std::fabs(pointsToInches(d)) < kMinMoveInches) return;
        if (m_bLimitAngle && s_nLockedDirection == -1) {
            // The small addend avoids a division by zero. A move of 3 across and 4 up gives about
            // 1.33, which with a tangent of 1 claims the vertical axis; 4 across and 3 up gives
            // 0.75 and claims the horizontal one.
            const double ratio = (std::fabs(static_cast<double>(rawDelta.y)) + 0.001) /
                                 (std::fabs(static_cast<double>(rawDelta.x)) + 0.001);
            s_nLockedDirection = ratio >= m_fLimitAngleTan ? kTvScrollViewDirectionVertical
                                                            : kTvScrollViewDirectionHorizontal;
            if (s_nLockedDirection != m_nDirection) {
                // The gesture belongs to another scroll view.
                dropTouch(touch);
                return;
            }
        }
        m_fDragDistance += d;
        m_tScrollDistance = delta;
        // Two moves of opposite sign have a negative product. pageTarget reads the flag and asks
        // for a longer drag once the finger has turned back.
        if (m_bSameDirection && d * m_fLastMoveDistance < 0) m_bSameDirection = false;
        m_fLastMoveDistance = d;
        // Until the drag starts the anchor stays put, so each move adds its
        // whole displacement from the touch-down point.
        if (std::fabs(m_fDragDistance) < kDragStartDistance) return;

        // A drag is no press: the button under the finger pops back up.
        TvBaseButton::resetCurrentTouchButton();
        m_tTouchPoint = p;
        m_bTouchMoved = true;
        setContentOffset(getContentOffset() + m_tScrollDistance * draggingMoveFactor(d), false);
        // Children get no touches until releaseGesture lifts this.
        m_pContainer->setIsTouchChildren(false);
    } else if (m_pTouches.size() == 2 && !m_bDragging) {
        const float length = distanceBetween(m_pContainer->convertTouchToNodeSpace(m_pTouches[0].get()),
                                             m_pContainer->convertTouchToNodeSpace(m_pTouches[1].get()));
        // Fingers that started on one spot give the scale its base now.
        if (m_fTouchLength <= 0) {
            // Lengths are measured in the container's space, which shrinks them as the zoom grows.
            // From a base of 100, spreading to 200 gives scale 2; at that scale the same fingers
            // measure 100 again and the scale holds.
            m_fTouchLength = length;
            return;
        }
        setZoomScale(getZoomScale() * length / m_fTouchLength);
    }
}

// Ends the gesture and chooses what follows. Cancelled touches are sorted out first, because they
// must neither fling nor snap.
void TvScrollView::touchEnded(TvEvent* event) {
    engine::Touch* touch = touchOf(event);
    if (isCancelled(event)) {
        touchCancelled(event);
        return;
    }
    if (!s_bAllScrollEnable || !m_bScrollEnable) {
        // Scrolling went off mid-gesture: the gesture still ends here.
        releaseGesture();
        dropTouch(touch);
        m_bDragging = m_bTouchMoved = false;
        return;
    }
    if (lockedElsewhere()) {
        s_nLockedDirection = -1;
        return;
    }
    releaseGesture();
    if (!isVisible()) return;
    triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_END_DRAGGING);
    if (hasTouch(touch)) {
        if (m_bTouchMoved) {
            event->stopstopPropagation();
            const float page =
                m_nDirection == kTvScrollViewDirectionHorizontal ? m_tViewSize.width : m_tViewSize.height;
            // Style 1 snaps at once. Style 2 snaps when the drag was shorter than a page or its
            // last move was under 20 points on both axes. With a page of 200, a drag of 250 whose
            // last move was 30 flings, and one whose last move was 10 snaps. Other styles fling.
            if (m_nScrollStyle == 1) {
                continuePagedScrollingAfterDragging(true, 0);
            } else if (m_nScrollStyle == 2 &&
                       (std::fabs(m_fDragDistance) < page ||
                        (std::fabs(m_tScrollDistance.x) < 20 && std::fabs(m_tScrollDistance.y) < 20))) {
                continuePagedScrollingAfterDragging(true, 0);
            } else {
                schedule(&TvScrollView::deaccelerateScrolling);
            }
        } else {
            // A tap may have stopped the content past its limit, so it is still pulled back. With
            // nothing to correct, a mere tap does not report an end of deceleration.
            relocateContainer(true, false);
        }
        m_pTouches.erase(std::remove_if(m_pTouches.begin(), m_pTouches.end(),
                                        [touch](const auto& t) { return t.get() == touch; }),
                         m_pTouches.end());
    }
    if (m_pTouches.empty()) m_bDragging = m_bTouchMoved = false;
}

void TvScrollView::touchCancelled(TvEvent* event) {
    engine::Touch* touch = touchOf(event);
    releaseGesture();
    if (!hasTouch(touch)) return;
    dropTouch(touch);
    if (!isVisible()) return;
    // No fling, no snap: the content only goes back inside its limits.
    triggerScrollingEventsAndDelegates(SCROLLVIEW_DID_END_DRAGGING);
    // While another finger is still down the gesture goes on, so the content is left where it is.
    if (m_pTouches.empty()) relocateContainer(true, false);
}

// Turning touches off drops the gesture in progress and frees the shared axis claim. It sets no
// lasting block, and turning them on does nothing.
void TvScrollView::setTouchEnabled(bool enabled) {
    if (enabled) return;
    m_bDragging = m_bTouchMoved = false;
    m_pTouches.clear();
    releaseGesture();
}

// ---- Inertia and pages -------------------------------------------------------

void TvScrollView::deaccelerateScrolling(float dt) {
    // One tick of the fling: moves by the last step, then cuts the step to nine tenths. A step of
    // 10 goes on as 9, 8.1 and so on, so the whole way stays under 100 points. A new drag ends it.
    if (m_bDragging || !m_pContainer) {
        unschedule(&TvScrollView::deaccelerateScrolling);
        return;
    }
    const Point moved = m_pContainer->getPosition() + m_tScrollDistance;
    m_pContainer->setPosition(moved);
    const float x = moved.x, y = moved.y;
    const Point a = m_bBounceable ? m_tMaxInset : maxContainerOffset();
    const Point b = m_bBounceable ? m_tMinInset : minContainerOffset();
    m_tScrollDistance = m_tScrollDistance * 0.9f;
    // Applied again through the setter, which clamps a view that does not bounce and sends the
    // scroll event.
    setContentOffset(moved, false);
    // Uses the position before clamping, so a fling that ran past the edge still counts as having
    // arrived.
    const bool atX = x > a.x || x < b.x || x == a.x || x == b.x;
    const bool atY = y > a.y || y < b.y || y == a.y || y == b.y;
    bool atBound;
    if (m_nDirection == kTvScrollViewDirectionHorizontal) atBound = atX;
    else if (m_nDirection == kTvScrollViewDirectionVertical) atBound = atY;
    else atBound = atX || atY;
    // With a first step of 10 the plain style ends after 24 ticks. The paged styles hand over to
    // the snap while the content is still clearly moving.
    const float threshold = m_nScrollStyle == 0 ? 0.8f : 12.0f;
    int fling = 0;
    // Tells the snap which way the fling was heading, so that it continues that way after a short
    // remainder. At a bound there is nowhere to go on to, and 0 is passed.
    if (m_nScrollStyle == 2 && !atBound && m_nDirection != kTvScrollViewDirectionBoth) {
        const float step = m_nDirection == kTvScrollViewDirectionHorizontal ? m_tScrollDistance.x : m_tScrollDistance.y;
        fling = step > 0 ? 1 : step < 0 ? -1 : 0;
    }
    if ((std::fabs(m_tScrollDistance.x) < threshold && std::fabs(m_tScrollDistance.y) < threshold) || atBound) {
        unschedule(&TvScrollView::deaccelerateScrolling);
        if (m_nScrollStyle == 0) relocateContainer(true, true);
        else continuePagedScrollingAfterDragging(true, fling);
    }
}

// Picks the page boundary to rest on. The distance from the touch-down offset, less its whole
// pages, is compared with a threshold: beyond it the content goes on in the drag's direction,
// otherwise back unless the fling says to go on. With pages of 200, origin 0 and a start at -200,
// a release at -260 has a remainder of 60, over the threshold of 40, and goes to -400; a release
// at -230 returns to -200.
float TvScrollView::pageTarget(float offset, float offsetAtDown, float dragSign, float page, float origin,
                               bool useThreshold, int fling, bool& pageChanged) const {
    if (page <= 0) return offset;
    const float dx = std::fabs(offset - offsetAtDown);
    const float whole = std::floor(dx / page);
    const float q = (offset - origin) / page;
    float threshold = std::min(0.2f * page, 40.0f);
    // Style 2 asks for half a page after a drag that turned back or went beyond one page.
    if (m_nScrollStyle == 2 && (!m_bSameDirection || dx > page)) threshold = 0.5f * page;
    // Already on a boundary: nothing to snap, and no page change is reported.
    if (offset - origin == std::trunc(q) * page) return offset;
    const float rem = dx - whole * page;
    // Set whenever the offset lay between two pages, whichever of them is chosen.
    pageChanged = true;
    float rounded;
    if (dragSign <= 0) {
        if (!useThreshold || rem > threshold) rounded = std::floor(q);
        else rounded = fling >= 0 ? std::ceil(q) : std::floor(q);
    } else {
        if (!useThreshold || rem > threshold) rounded = std::ceil(q);
        else rounded = fling <= 0 ? std::floor(q) : std::ceil(q);
    }
    return origin + rounded * page;
}

void TvScrollView::continuePagedScrollingAfterDragging(bool useThreshold, int fling) {
    if (!m_pContainer) return;
    const Point o = getContentOffset();
    const Point lo = minContainerOffset();
    const Point hi = maxContainerOffset();
    Point target = o;
    bool changed = false;
    const bool both = m_nDirection == kTvScrollViewDirectionBoth;
    if (m_nDirection == kTvScrollViewDirectionHorizontal || both) {
        // The summed drag distance has a sign only in views with a single axis, so with two the
        // offset's own change since touch-down gives the direction.
        const float sign = both ? o.x - m_tOffsetAtTouchDown.x : m_fDragDistance;
        target.x = pageTarget(o.x, m_tOffsetAtTouchDown.x, sign, m_tViewSize.width, 0, useThreshold, fling, changed);
        target.x = std::min(std::max(target.x, lo.x), hi.x);
    }
    if (m_nDirection == kTvScrollViewDirectionVertical || both) {
        const float sign = both ? o.y - m_tOffsetAtTouchDown.y : m_fDragDistance;
        // Vertical pages are counted from the top, which is the lower limit. With 500 of content
        // in a 200 window they lie at -300 and -100, and the next, 100, is cut to 0 by the clamp
        // below.
        target.y =
            pageTarget(o.y, m_tOffsetAtTouchDown.y, sign, m_tViewSize.height, lo.y, useThreshold, fling, changed);
        target.y = std::max(std::min(target.y, hi.y), lo.y);
    }
    // Only noted here. The event goes out when the animation ends, and a touch that interrupts the
    // snap clears the note.
    if (changed) m_bPageChanged = true;
    // Runs even when the target is the present offset: the animation then takes 0.03 s, and its
    // end reports that the content is at rest.
    setContentOffset(target, true);
}

// ---- Elements ----------------------------------------------------------------

void TvScrollView::setFixedElementSize(const Size& size) {
    m_tFixedElementSize = size;
    m_bUseFixedElementSize = true;
}

Size TvScrollView::getElementSize(engine::Node* node) const {
    if (m_bUseFixedElementSize) return m_tFixedElementSize;
    return node ? node->getBoundRectAsSelf(true).size : Size();
}

// An index out of range gives an empty size, even while a fixed element size is set.
Size TvScrollView::getElementSizeByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_pElements.size())) return Size();
    return getElementSize(m_pElements[static_cast<size_t>(index)].get());
}

// Appends an element at the right or at the bottom and grows the content by its size plus the
// spacing. In a view that scrolls both ways the element sits at the origin and the content size
// stays.
void TvScrollView::insertElement(engine::Node* node, int zOrder) {
    if (!node) return;
    node->setPosition(Point(0, 0));
    const Size size = getContentSize();
    const Size e = getElementSize(node);
    Size grown = size;
    bool showTop = false;
    if (m_nDirection == kTvScrollViewDirectionHorizontal) {
        node->setPosition(Point(size.width, 0));
        grown = Size(size.width + m_fElementSpace + e.width, m_tViewSize.height);
    } else if (m_nDirection == kTvScrollViewDirectionVertical) {
        grown = Size(m_tViewSize.width, size.height + m_fElementSpace + e.height);
        // The origin is at the bottom, so earlier elements move up to make room. With heights of
        // 40, a spacing of 10 and empty content, the first starts at 0 and moves to 50 when the
        // second arrives. The new node joins the list after this loop and so stays at 0.
        for (const auto& element : m_pElements) {
            element->setPosition(element->getPosition() + Point(0, m_fElementSpace + e.height));
        }
        showTop = true;
    }
    m_pElements.emplace_back(node);
    setContentSize(grown);
    // Shows the top of the list again. The size must be set first, because a view that does not
    // bounce clamps the offset to limits computed from it.
    if (showTop) setContentOffset(Point(0, m_tViewSize.height - grown.height), false);
    addChild(node, zOrder);
}

// ---- Zoom --------------------------------------------------------------------

float TvScrollView::getZoomScale() const { return m_pContainer ? m_pContainer->getScale() : 1.0f; }

// Scales the content around a fixed point: the middle of the fingers during a pinch, the window's
// centre otherwise.
void TvScrollView::setZoomScale(float scale) {
    if (!m_pContainer || m_pContainer->getScale() == scale) return;
    const Point centre = m_fTouchLength == 0
                             ? convertToWorldSpace(Point(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f))
                             : convertToWorldSpace(m_tTouchPoint);
    // The point is noted in content coordinates before scaling; afterwards the content is shifted
    // by the distance the point travelled. Going from 1 to 2 at offset 0 around (100, 100), it
    // lands at (200, 200), so the offset becomes (-100, -100).
    const Point inContent = m_pContainer->convertToNodeSpace(centre);
    m_pContainer->setScale(std::max(m_fMinScale, std::min(scale, m_fMaxScale)));
    const Point after = m_pContainer->convertToWorldSpace(inContent);
    setContentOffset(getContentOffset() + (centre - after), false);
}

void TvScrollView::setZoomScale(float scale, bool animated) {
    if (animated) setZoomScaleInDuration(scale, 0.2f);
    else setZoomScale(scale);
}

void TvScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (seconds > 0) {
        const float now = getZoomScale();
        // Runs on the view and not on the container, so touchBegan, which stops the container's
        // actions, leaves it going.
        if (now != scale) runAction(engine::ActionTween::create(seconds, "zoomScale", now, scale));
    } else {
        setZoomScale(scale);
    }
}

// Called by the tween above for each step with its current value; other keys are ignored.
void TvScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == "zoomScale") setZoomScale(value);
}

// Reaches the container and its direct children. The view's own scheduled ticks, such as a fling,
// are not paused here.
void TvScrollView::pause(engine::Ref* sender) {
    if (!m_pContainer) return;
    m_pContainer->pauseSchedulerAndActions();
    for (engine::Node* child : m_pContainer->getChildren()) child->pauseSchedulerAndActions();
}

void TvScrollView::resume(engine::Ref* sender) {
    if (!m_pContainer) return;
    for (engine::Node* child : m_pContainer->getChildren()) child->resumeSchedulerAndActions();
    m_pContainer->resumeSchedulerAndActions();
}

// ---- Indicators ----------------------------------------------------------------

TvSlider* TvScrollView::makeIndicator(int tag) {
    TvSlider* slider = TvSlider::create(kIndicatorSymbol);
    if (!slider) return nullptr;
    slider->setTag(tag);
    slider->setAnchorPoint(Point(0, 0));
    return slider;
}

// Creates the slider on first use and afterwards only shows or hides it. If the slider cannot be
// made, the view goes without one.
void TvScrollView::setVisibleVerticalSlider(bool visible) {
    if (!visible) {
        if (m_pVerticalSlider) m_pVerticalSlider->setVisible(false);
        return;
    }
    if (!m_pVerticalSlider) {
        TvSlider* slider = makeIndicator(kVerticalSliderTag);
        if (!slider) return;
        slider->setMinimumValue(0);
        slider->setMaximumValue(5);
        // Turned on its side, the slider has its length along the window's height, so the x scale
        // stretches it. With a window 200 high and a slider 50 wide the factor is 175 / 50 = 3.5.
        slider->setRotation(90);
        const float width = slider->getContentSize().width;
        if (width > 0) slider->setScaleX((m_tViewSize.height - 25) / width);
        slider->setPosition(Point(m_tViewSize.width - slider->getBoundRect(true).size.width, m_tViewSize.height - 25));
        addBaseChild(slider, 999, slider->getTag());
        m_pVerticalSlider = slider;
        mapEventListener(slider->getEventDispatcher(), CONTROL_EVENT_VALUECHANGED, this,
                         tv_event_selector(TvScrollView::sliderVerticalValueChanged), 0);
        return;
    }
    m_pVerticalSlider->setVisible(true);
    // setContainer removes all children, the slider included, so it may have to be attached again.
    if (!m_pVerticalSlider->getParent()) addBaseChild(m_pVerticalSlider.get(), 999, m_pVerticalSlider->getTag());
}

void TvScrollView::setVisibleHorizontalSlider(bool visible) {
    if (!visible) {
        if (m_pHorizontalSlider) m_pHorizontalSlider->setVisible(false);
        return;
    }
    if (!m_pHorizontalSlider) {
        TvSlider* slider = makeIndicator(kHorizontalSliderTag);
        if (!slider) return;
        addBaseChild(slider, 999, slider->getTag());
        m_pHorizontalSlider = slider;
        return;
    }
    m_pHorizontalSlider->setVisible(true);
    if (!m_pHorizontalSlider->getParent()) {
        addBaseChild(m_pHorizontalSlider.get(), 999, m_pHorizontalSlider->getTag());
    }
}

// Replaces the slider and takes the old one off its parent. A slider that already has a parent
// stays there, so it may sit outside the view.
void TvScrollView::setHorizontalSlider(TvSlider* slider) {
    if (m_pHorizontalSlider) m_pHorizontalSlider->removeFromParentAndCleanup(true);
    m_pHorizontalSlider = slider;
    if (!slider) return;
    slider->setTag(kHorizontalSliderTag);
    slider->setVisible(true);
    if (!slider->getParent()) addBaseChild(slider, 999, slider->getTag());
}

void TvScrollView::setVerticalSlider(TvSlider* slider) {
    if (m_pVerticalSlider) m_pVerticalSlider->removeFromParentAndCleanup(true);
    m_pVerticalSlider = slider;
    if (!slider) return;
    slider->setTag(kVerticalSliderTag);
    slider->setVisible(true);
    if (!slider->getParent()) addBaseChild(slider, 999, slider->getTag());
}

void TvScrollView::sliderVerticalValueChanged(TvEvent* event) {
    if (!m_pVerticalSlider || m_pVerticalSlider->getMaximumValue() == 0) return;
    const float range = getContentSize().height - m_tViewSize.height;
    // Only the share of the maximum matters. With 1000 of content in a 200 window, value 0 gives y
    // 0, the bottom, half gives -400 and the full value -800, the top.
    const float y = -range * m_pVerticalSlider->getValue() / m_pVerticalSlider->getMaximumValue();
    setContentOffset(Point(getContentOffset().x, y), false);
}

void TvScrollView::sliderHorizontalValueChanged(TvEvent* event) {
    if (!m_pHorizontalSlider || m_pHorizontalSlider->getMaximumValue() == 0) return;
    const float range = getContentSize().width - m_tViewSize.width;
    // Here value 0 shows the left edge and the maximum the right one: 600 of content in a 200
    // window gives x from 0 to -400.
    const float x = -range * m_pHorizontalSlider->getValue() / m_pHorizontalSlider->getMaximumValue();
    setContentOffset(Point(x, getContentOffset().y), false);
}

}  // namespace tavrin
