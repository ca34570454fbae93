/*
 * Scrolls a lazily filled layout along one axis and asks for elements as their slots come into
 * view. Touch handlers turn finger moves into setScrollDistance calls and on release choose a
 * motion: a damped throw, a timed return or a sprint. update advances the motion held in
 * m_nMoveState, again through setScrollDistance, which shifts the layout and after enough travel
 * runs checkAndRequestElements. That method finds the visible slots by searching m_vEdgeExtremes,
 * requests a missing element and moves the shown range. Listeners and scripts can run inside these
 * calls, which is why several methods hold a reference to the scroller meanwhile.
 */
#include "widgets/scroller/TvScrollerWithDelayInit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/touch/Touch.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/touch/TvTouchEvent.h"
#include "host/bridge/TvLuaEngine.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

namespace {
// Speeds and distances smaller than this count as zero.
constexpr float kEpsilon = 1.1920929e-7f;
// Below every element: the hit background never covers one.
constexpr int kBackgroundZ = -2147483647;
}  // namespace

float TvScrollerWithDelayInit::maxSpeedDefault = 480;
float TvScrollerWithDelayInit::dampingDefault = 480;
float TvScrollerWithDelayInit::defaultReturnDuration = 0.6f;
float TvScrollerWithDelayInit::fixedTimeInnerFactor = 60;
float TvScrollerWithDelayInit::defaultLeastStartSpeedForSprintMove = 120;
float TvScrollerWithDelayInit::defaultFavFactorForFixedIndexMove = 0.5f;
float TvScrollerWithDelayInit::defaultSprintDuration = 0.2f;
float TvScrollerWithDelayInit::defaultLeastDistanceForTriggerTouchMove = 10;
float TvScrollerWithDelayInit::defaultDirectionTanTouchMove = 10000;

TvScrollerWithDelayInit* TvScrollerWithDelayInit::create(int type, float limit, float hGap, float vGap,
                                                         float defaultWidth, float defaultHeight, int fitMode,
                                                         int maxCount, bool touchEnable) {
    auto* scroller = new TvScrollerWithDelayInit();
    if (!scroller->init(type, limit, hGap, vGap, defaultWidth, defaultHeight, fitMode, maxCount, touchEnable)) {
        scroller->release();
        return nullptr;
    }
    scroller->autorelease();
    return scroller;
}

TvScrollerWithDelayInit::~TvScrollerWithDelayInit() {
    m_pBgNodeForTouchHit.reset();
    m_pRequestElementCallback.reset();
    m_pElementInVisibleCallback.reset();
}

bool TvScrollerWithDelayInit::init(int type, float limit, float hGap, float vGap, float defaultWidth,
                                   float defaultHeight, int fitMode, int maxCount, bool touchEnable) {
    if (!TvLayoutWithDelayInit::init(type, limit, hGap, vGap, defaultWidth, defaultHeight, fitMode, maxCount)) {
        return false;
    }
    // The shown range starts wide open; the first checkAndRequestElements that finds slots narrows
    // it to the visible ones and hides the elements outside.
    m_nRenderStartIndex = 0;
    m_nRenderEndIndex = m_nElementMaxCount;
    setIsScrollerTouchEnable(touchEnable);
    return true;
}

float TvScrollerWithDelayInit::defaultAxisSize() const {
    return m_nLayoutType == kGrowInColumns ? m_fDefaultElementWidth : m_fDefaultElementHeight;
}

void TvScrollerWithDelayInit::setVisibleRect(const engine::Rect& rect, int offsetX, int offsetY, int buffCount) {
    // An all-zero rectangle leaves the clip and the background node untouched, while the offsets
    // and the buffer size below are still applied.
    const bool zero = rect.origin.x == 0 && rect.origin.y == 0 && rect.size.width == 0 && rect.size.height == 0;
    if (!zero) {
        setScissorRect(rect);
        // The background is created and placed once, and not at all when setPBgNodeForTouchHit has
        // already supplied a node.
        if (!m_pBgNodeForTouchHit) {
            m_pBgNodeForTouchHit = engine::Node::create();
            addChild(m_pBgNodeForTouchHit.get(), kBackgroundZ);
            m_pBgNodeForTouchHit->setPosition(rect.origin);
            m_pBgNodeForTouchHit->setContentSize(rect.size);
        }
    }
    m_fTopLine = rect.size.height;
    const float length = m_nLayoutType == kGrowInColumns ? rect.size.width : rect.size.height;
    // A view without length would leave the inertia without damping.
    if (m_bAutoSpeedFromView && length > 0) {
        // Both values scale with the view, so a throw at full speed takes the same time to fade in
        // a short view as in a long one.
        m_fAllowMaxMoveSpeed = m_fMaxSpeedFactor * length;
        m_fDamping = m_fDampingFactor * length;
    }
    m_fOffsetX = static_cast<float>(offsetX);
    m_fOffsetY = static_cast<float>(offsetY);
    // The scroll distance is added on the scroll axis, so calling this in the middle of a scroll
    // keeps the current place.
    setFinalOffsetX(m_fOffsetX + (m_nLayoutType == kGrowInColumns ? m_fScrollDistance : 0), false);
    setFinalOffsetY(m_fOffsetY + (m_nLayoutType == kGrowInColumns ? 0 : m_fScrollDistance), false);
    setBuffElementSize(buffCount);
}

// The old background is removed with cleanup if it is still a child here. A null node just clears
// the background.
void TvScrollerWithDelayInit::setPBgNodeForTouchHit(engine::Node* node) {
    if (node == m_pBgNodeForTouchHit.get()) return;
    if (m_pBgNodeForTouchHit && m_pBgNodeForTouchHit->getParent() == this) {
        removeChild(m_pBgNodeForTouchHit.get(), true);
    }
    m_pBgNodeForTouchHit = node;
    if (node && node->getParent() != this) {
        engine::RefPtr<engine::Node> keep(node);
        if (node->getParent()) node->removeFromParentAndCleanup(true);
        addChild(node, kBackgroundZ);
    }
}

void TvScrollerWithDelayInit::refresh(bool request) {
    if (!request) {
        // Without a request the elements are only laid out again; no slot is asked for and the
        // scroll distance stays.
        TvLayoutBase::refresh();
        return;
    }
    checkAndRequestElements(true);
    if (m_bIsMustStopAtFxiedIndex) {
        // The layout may have changed under a scroller that must rest on an index, so it snaps to
        // the nearer neighbour: a favour of -0.5 switches at the middle of the gap.
        setToScrollIndex(getNextIndexWithFavFavAndAtFixedIndex(m_fScrollDistance, -0.5f), false, false);
    }
}

void TvScrollerWithDelayInit::changeElementVisibleStatus(int index, engine::Node* node, bool visible) {
    if (!node) return;
    node->setVisible(visible);
    // A hidden element also leaves the scroller (it is kept by its slot),
    // so that drawing and hit tests walk only the shown ones; the next
    // placement of the shown window brings it back.
    if (!visible && node->getParent() == this) removeChild(node, false);
    if (visible || !m_pElementInVisibleCallback || m_pElementInVisibleCallback->handler <= 0) return;
    if (TvLuaEngine* bridge = TvLuaEngine::current()) {
        // The local reference keeps the delegate alive if the script replaces or clears the
        // callback while it runs.
        engine::RefPtr<TvLuaFunctionDelegate> callback = m_pElementInVisibleCallback;
        bridge->executeTvScrollerElementCallback(callback->target, callback->handler, index, this);
    }
}

void TvScrollerWithDelayInit::setIsScrollerTouchEnable(bool enable) {
    // Returning on an unchanged value keeps the listeners from being mapped twice.
    if (enable == m_bIsScrollerTouchEnable) return;
    m_bIsScrollerTouchEnable = enable;
    ITvEventDispatcher* own = getEventDispatcher();
    const std::pair<int, SEL_TvEventHandler> listeners[] = {
        {TOUCH_EVENT_DOWN, tv_event_selector(TvScrollerWithDelayInit::onTouchDown)},
        {TOUCH_EVENT_MOVE_ROLL, tv_event_selector(TvScrollerWithDelayInit::onTouchMove)},
        {TOUCH_EVENT_UP, tv_event_selector(TvScrollerWithDelayInit::onTouchUp)},
        {TOUCH_EVENT_UP_ANYWAY, tv_event_selector(TvScrollerWithDelayInit::onTouchUp)},
        {TOUCH_EVENT_MOVE_ROLL_IN, tv_event_selector(TvScrollerWithDelayInit::onTouchRollIn)},
        {TOUCH_EVENT_MOVE_ROLL_OUT, tv_event_selector(TvScrollerWithDelayInit::onTouchUp)},
    };
    // Several events lead to onTouchUp, and one release may raise more than one of them; the first
    // clears m_bTouching and the others then return at once.
    for (const auto& l : listeners) {
        if (enable) mapEventListener(own, l.first, this, l.second, 0);
        else unmapEventListener(own, l.first, this, l.second);
    }
}

void TvScrollerWithDelayInit::setScrollDistance(float distance) {
    // Compares the distance before this call with that of the last request, so a jump made here
    // counts at the next call. setToScrollIndex and the end of a sprint therefore request elements
    // explicitly.
    const float moved = m_fScrollDistance - m_fLastRequestDistance;
    m_fScrollDistance = distance;
    if (m_nLayoutType == kGrowInColumns) setFinalOffsetX(distance + m_fOffsetX, true);
    else setFinalOffsetY(distance + m_fOffsetY, true);
    // One default element of travel must add up before slots are checked again. A default size of
    // 0 makes this true at every call.
    if (std::fabs(moved) >= defaultAxisSize()) checkAndRequestElements(true);
    getEventDispatcher()->dispatchEvent(TvEvent::gerTvEvent(EVT_SCROLLER_MOVE));
}

void TvScrollerWithDelayInit::setLuaRequestElementCallback(int target, int handler) {
    // A handler of 0 or less clears the callback, and checkAndRequestElements then dispatches an
    // event instead.
    m_pRequestElementCallback = handler > 0 ? TvLuaFunctionDelegate::create(target, handler) : nullptr;
}

void TvScrollerWithDelayInit::setLuaElementInVisibleNotifyCallback(int target, int handler) {
    m_pElementInVisibleCallback = handler > 0 ? TvLuaFunctionDelegate::create(target, handler) : nullptr;
}

float TvScrollerWithDelayInit::getScrollDistanceFromIndex(int index) {
    // The rectangle may not be computed yet, so the layout is brought up to date first. Distances
    // fall as a column layout advances and rise in the other one: an element at x = 300 gives
    // -300, one at y = -300 gives 300.
    if (index >= static_cast<int>(m_vElementRects.size())) callNextPosition();
    const engine::Rect r = getElementRectAtIndex(index);
    return m_nLayoutType == kGrowInColumns ? -r.origin.x : -r.origin.y;
}

// With trailing edges 100, 80 and 220 the extremes are 100, 100 and 220. A running maximum first
// passes a bound at the same index as the raw edges do, and being sorted it allows a binary
// search.
void TvScrollerWithDelayInit::onElementRectsChanged(int from, int to) {
    // Running extremes of the rectangle edges: the visible-slot searches
    // are binary searches over them, exact for any wrapping. Past the
    // recomputed rectangles they change only while the running extreme does.
    const size_t n = m_vElementRects.size();
    // Starting no later than the end of the stored extremes leaves no gap, since each entry builds
    // on the one before it.
    const size_t start = std::min(static_cast<size_t>(std::max(from, 0)), m_vEdgeExtremes.size());
    const bool keepTail = m_vEdgeExtremes.size() == n;
    if (!keepTail) m_vEdgeExtremes.resize(start);
    m_vEdgeExtremes.reserve(n);
    for (size_t i = start; i < n; ++i) {
        const engine::Rect& r = m_vElementRects[i];
        EdgeExtremes e;
        if (m_nLayoutType == kGrowInColumns) {
            e.lead = r.origin.x;
            e.trail = r.origin.x + r.size.width;
        } else {
            // This layout grows towards negative y, so its edges are negated to rise with the
            // index: y = -100 with height 50 gives lead 100 and trail 150.
            e.lead = -r.origin.y;
            e.trail = -(r.origin.y - r.size.height);
        }
        if (i > 0) {
            e.lead = std::max(e.lead, m_vEdgeExtremes[i - 1].lead);
            e.trail = std::max(e.trail, m_vEdgeExtremes[i - 1].trail);
        }
        if (i < m_vEdgeExtremes.size()) {
            const EdgeExtremes old = m_vEdgeExtremes[i];
            m_vEdgeExtremes[i] = e;
            // Beyond the changed rectangles, an unchanged maximum means that the later entries
            // stay valid too. This needs the old tail, which is kept only when the number of
            // rectangles is the same.
            if (static_cast<int>(i) > to && old.lead == e.lead && old.trail == e.trail) break;
        } else {
            m_vEdgeExtremes.push_back(e);
        }
    }
}

// Gives the first slot that begins at or after the clip's leading edge, so a slot cut by that edge
// is not included. With slots 100 wide, the clip at x = 0 and a distance of -250, the bound is 250
// and the result is 3. Without a clip the range starts at 0.
int TvScrollerWithDelayInit::getLogicVisibleElementStartIndex(bool relayout) {
    if (relayout) callNextPosition();
    engine::Rect clip;
    if (!getScissorRect(clip) || m_nElementMaxCount <= 0) return 0;
    // type 1: the first rect.x + d >= c.x; type 2: the first rect.y + d <= c.y.
    const float bound = m_nLayoutType == kGrowInColumns ? clip.origin.x - m_fScrollDistance
                                                        : m_fScrollDistance - clip.origin.y;
    auto it = std::partition_point(m_vEdgeExtremes.begin(), m_vEdgeExtremes.end(),
                                   [bound](const EdgeExtremes& e) { return e.lead < bound; });
    if (it == m_vEdgeExtremes.end()) return m_nElementMaxCount;
    return static_cast<int>(it - m_vEdgeExtremes.begin());
}

// Gives the first slot that ends beyond the far edge, which may still be partly visible. With
// slots 100 wide, a clip width of 300 and a distance of -250, the bound is 550 and the result is
// 5, the slot from 500 to 600. The last fully visible slot is thus the result minus 1.
int TvScrollerWithDelayInit::getLogicVisibleElementEndIndex(bool relayout) {
    if (relayout) callNextPosition();
    engine::Rect clip;
    if (!getScissorRect(clip) || m_nElementMaxCount <= 0) return m_nElementMaxCount;
    // type 1: the first rect.x + rect.w + d > c.width; type 2: the first
    // rect.y - rect.h + d < -c.height.
    const float bound = m_nLayoutType == kGrowInColumns ? clip.size.width - m_fScrollDistance
                                                        : clip.size.height + m_fScrollDistance;
    auto it = std::partition_point(m_vEdgeExtremes.begin(), m_vEdgeExtremes.end(),
                                   [bound](const EdgeExtremes& e) { return e.trail <= bound; });
    if (it == m_vEdgeExtremes.end()) return m_nElementMaxCount;
    return static_cast<int>(it - m_vEdgeExtremes.begin());
}

void TvScrollerWithDelayInit::checkAndRequestElements(bool relayout) {
    engine::RefPtr<TvScrollerWithDelayInit> self(this);  // a script may drop the last reference
    if (relayout) callNextPosition();
    // Stored before any callback, so scrolling done by a script during the request is measured
    // from here.
    m_fLastRequestDistance = m_fScrollDistance;
    const int count = m_nElementMaxCount;
    // One less than the search result, to include the slot cut by the leading edge. In the example
    // of slots 100 wide at -250, results 3 and 5 give the range 2 to 5 without a buffer.
    const int start = std::max(getLogicVisibleElementStartIndex(false) - 1 - m_nBuffElementSize, 0);
    const int end = std::min(getLogicVisibleElementEndIndex(false) + m_nBuffElementSize, count - 1);
    // A pass asks for the first missing slot only, even if several in the range are empty.
    int missing = -1;
    for (int i = start; i <= end; ++i) {
        if (m_mElements.find(i) == m_mElements.end()) {
            missing = i;
            break;
        }
    }
    if (missing >= 0) {
        if (m_pRequestElementCallback) {
            if (TvLuaEngine* bridge = TvLuaEngine::current()) {
                engine::RefPtr<TvLuaFunctionDelegate> callback = m_pRequestElementCallback;
                bridge->executeTvScrollerElementCallback(callback->target, callback->handler, missing, this);
            }
        } else {
            getEventDispatcher()->dispatchEvent(TvEvent::gerTvEvent(EVT_SCROLLER_DELAY_INIT_REQUIRE_ELEMENT, missing));
        }
    }
    // An empty range, as with no elements, leaves the old shown range in place.
    if (end >= start) {
        setNeedVisibleStartIndex(start);
        setNeedVisibleEndIndex(end);
    }
    TvLayoutBase::refresh();
}

// Going from 3 to 5 hides 3 and 4, going from 5 to 3 shows them. It works as a pair with
// setNeedVisibleEndIndex: for a jump from 20-25 to 0-5 this call shows what exists in 0 to 19, and
// the other then hides 6 to 25.
void TvScrollerWithDelayInit::setNeedVisibleStartIndex(int start) {
    const int old = m_nRenderStartIndex;
    m_nRenderStartIndex = start;
    // The affected elements are collected with references first, because the callback run while
    // hiding may change m_mElements and break an iteration over it.
    std::vector<std::pair<int, engine::RefPtr<engine::Node>>> changed;
    const bool leaving = start > old;
    const int from = leaving ? old : start;
    const int to = std::min(leaving ? start - 1 : old - 1, m_nRenderEndIndex);
    for (auto it = m_mElements.lower_bound(from); it != m_mElements.end() && it->first <= to; ++it) {
        changed.emplace_back(it->first, it->second);
    }
    for (auto& entry : changed) changeElementVisibleStatus(entry.first, entry.second.get(), !leaving);
}

void TvScrollerWithDelayInit::setNeedVisibleEndIndex(int end) {
    const int old = m_nRenderEndIndex;
    m_nRenderEndIndex = end;
    std::vector<std::pair<int, engine::RefPtr<engine::Node>>> changed;
    const bool leaving = end < old;
    // Never below the new start: after a jump from 0-5 to 20-25 only 20 to 25 are shown, not the
    // slots from 6 to 19 in between.
    const int from = std::max(leaving ? end + 1 : old + 1, m_nRenderStartIndex);
    const int to = leaving ? old : end;
    for (auto it = m_mElements.lower_bound(from); it != m_mElements.end() && it->first <= to; ++it) {
        changed.emplace_back(it->first, it->second);
    }
    for (auto& entry : changed) changeElementVisibleStatus(entry.first, entry.second.get(), !leaving);
}

void TvScrollerWithDelayInit::resetNeedVisibleStatus() {
    for (auto& entry : m_mElements) {
        entry.second->setVisible(true);
        checkElementInLayout(entry.second.get());
    }
}

void TvScrollerWithDelayInit::setScrollIndex(int index) {
    if (index == m_nScrollIndex) return;
    m_nScrollIndex = index;
    // A negative index is stored without an event, as is a repeated one skipped above.
    if (index >= 0) getEventDispatcher()->dispatchEvent(TvEvent::gerTvEvent(EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE, index));
}

// An animated call returns true as soon as the sprint is started, not when it arrives. Otherwise
// the distance and the elements are brought up to date before the index event goes out, so a
// listener sees the new place.
bool TvScrollerWithDelayInit::setToScrollIndex(int index, bool animated, bool relayout) {
    if (index < 0 || index >= m_nElementMaxCount) return false;
    if (animated) {
        startSprintToIndex(index);
        return true;
    }
    if (relayout) callNextPosition();
    setScrollDistance(getScrollDistanceFromIndex(index));
    checkAndRequestElements(true);
    setScrollIndex(index);
    return true;
}

void TvScrollerWithDelayInit::makeElementVisibleAtIndex(int index, int margin, bool relayout) {
    const int first = getLogicVisibleElementStartIndex(relayout);
    const int end = getLogicVisibleElementEndIndex(false);
    // The range from first to end - 1 holds the fully visible slots; an index inside it needs no
    // scrolling.
    if (first <= index && index <= end - 1) return;
    // A margin of 0 or more counts slots before the index, a negative one aligns it near the far
    // end. With first 3, end 5 and index 8, margin 1 gives 7 and margin -1 gives 8 + 3 + 1 - 5 =
    // 7, where 8 is the last of two slots.
    int target = margin >= 0 ? index - margin : index + first - margin - end;
    target = std::max(0, std::min(target, m_nElementMaxCount - 1));
    startSprintToIndex(target);
}

void TvScrollerWithDelayInit::setIsMustStopAtFxiedIndex(bool on) {
    if (on == m_bIsMustStopAtFxiedIndex) return;
    m_bIsMustStopAtFxiedIndex = on;
    if (on) {
        setToScrollIndex(getNextIndexWithFavFavAndAtFixedIndex(m_fScrollDistance, -0.5f), false, true);
    } else {
        // Cleared directly, so no event is sent and the next index set counts as a change.
        m_nScrollIndex = -1;
    }
}

// With a clip width of 300, content ending at 1000 and an allowance of 50, a column layout accepts
// -750 to 50, or -700 to 0 without the allowance. A value inside the range comes back unchanged,
// which update relies on when it compares. Without a clip or rectangles there is no limit.
float TvScrollerWithDelayInit::getScrollDistanceNearestAndCanPassBoundCheck(float x, bool relayout, bool allowPass) {
    if (relayout) callNextPosition();
    engine::Rect clip;
    if (!getScissorRect(clip) || m_nElementMaxCount <= 0 || m_vElementRects.empty()) return x;
    const float p = allowPass ? m_fPassAllowance : 0;
    const engine::Rect& last = m_vElementRects.back();
    if (m_nLayoutType == kGrowInColumns) {
        const float upper = p;
        if (x > upper) return upper;
        const float lower = clip.size.width - (last.origin.x + last.size.width + p);
        // Content shorter than the view puts lower above upper; the outer min then lets the start
        // win.
        return std::min(x >= lower ? x : lower, upper);
    }
    const float lower = -p;
    if (x < lower) return lower;
    const float upper = (last.size.height - last.origin.y) - clip.size.height + p;
    return std::max(x <= upper ? x : upper, lower);
}

void TvScrollerWithDelayInit::checkArriveBoundAndLockScrollDistance(bool relayout, bool allowPass) {
    const float bounded = getScrollDistanceNearestAndCanPassBoundCheck(m_fScrollDistance, relayout, allowPass);
    // Setting the distance only when it differs avoids a move event for a scroller that is already
    // inside its bounds.
    if (bounded != m_fScrollDistance) setScrollDistance(bounded);
}

int TvScrollerWithDelayInit::getNextIndexWithFavFavAndAtFixedIndex(float distance, float favour) {
    const int count = m_nElementMaxCount;
    if (count <= 0) return -1;
    callNextPosition();
    const int computed = std::min(count, static_cast<int>(m_vElementRects.size()));
    if (computed <= 0) return 0;
    const bool columns = m_nLayoutType == kGrowInColumns;
    // Turns the distance into a value that grows with the index in both layouts.
    const double u = columns ? -distance : distance;
    auto position = [&](int i) -> double {
        const engine::Rect& r = m_vElementRects[i];
        return columns ? r.origin.x : -r.origin.y;
    };
    const double size = defaultAxisSize();
    int k = 0;
    if (size > 0) {
        // Quick answer when u lies on a multiple of the default size.
        const double q = u / size;
        // The limit keeps the cast to int in range. With a size of 100, u = 300.5 gives 3.005 and
        // answers 3, and u = 299.5 gives 2.995 and answers 3 as well.
        if (std::isfinite(q) && std::fabs(q) < 1e9) {
            k = static_cast<int>(q);
            if (q - k <= 0.01) return std::max(0, std::min(k, count - 1));
            if ((k + 1) - q <= 0.01) return std::max(0, std::min(k + 1, count - 1));
        }
    }
    int lo = -1;
    int hi = computed;
    int i = std::max(0, std::min(k, computed - 1));
    // Walks from the guess towards u until it has a neighbour on each side: lo before u and hi
    // after it. The start values -1 and computed mean that a side was not found.
    while (i >= 0 && i < computed) {
        const double p = position(i);
        if (p == u) return i;
        if (p < u) {
            lo = std::max(lo, i);
            if (hi < computed) break;
            i += 1;
        } else {
            hi = std::min(hi, i);
            if (lo != -1) break;
            i -= 1;
        }
    }
    if (lo == -1) return 0;
    if (hi == computed) return computed - 1;
    // Distance already covered from lo against the distance left to hi. With lo at 200, hi at 300
    // and u = 240 this is 40 / 60, about 0.67.
    const double r = (u - position(lo)) / (position(hi) - u);
    double threshold;
    // A negative favour f picks hi once more than |f| of the gap is covered, a positive one once
    // more than 1 - f is. For the ratio 0.67, favour -0.3 gives a threshold of about 0.43 and
    // picks hi, while 0.3 gives about 2.33 and stays at lo. Favours 0 and -1 never leave lo.
    if (favour < 0) {
        threshold = favour == -1 ? std::numeric_limits<double>::infinity() : -favour / (favour + 1.0);
    } else {
        threshold = favour == 0 ? std::numeric_limits<double>::infinity() : 1.0 / favour - 1.0;
    }
    return r > threshold ? hi : lo;
}

// ---- Touches -------------------------------------------------------------

void TvScrollerWithDelayInit::beginTouch() {
    // A touch catches a running motion where it is. Speed and pending travel start from zero, so
    // nothing of the earlier gesture reaches this one.
    m_bTouching = true;
    m_fRemainTime = 0;
    m_fSpeed = 0;
    m_fPendingMove = 0;
    m_bMoving = false;
    stopMotion();
}

void TvScrollerWithDelayInit::onTouchDown(TvEvent*) { beginTouch(); }

void TvScrollerWithDelayInit::onTouchRollIn(TvEvent*) {
    // A finger that slides in from outside starts a drag only if this mode is on, and not when a
    // drag is already under way.
    if (m_bIsUseTouchMoveAsDown && !m_bTouching) beginTouch();
}

void TvScrollerWithDelayInit::onTouchMove(TvEvent* event) {
    if (!m_bTouching) return;
    auto* touchEvent = dynamic_cast<TvTouchEvent*>(event);
    engine::Touch* touch = touchEvent ? touchEvent->getPTouch() : nullptr;
    if (!touch) return;
    const engine::Point delta = touch->getLocation() - touch->getPreviousLocation();
    const bool columns = m_nLayoutType == kGrowInColumns;
    const float a = columns ? delta.x : delta.y;
    const float b = columns ? delta.y : delta.x;
    if (m_bIsEnableDirectionCheck) {
        // Movement purely across the axis is dropped here, which also avoids a division by zero.
        // The ratio keeps its sign: 10 along and 5 across gives 0.5, and -5 across gives -0.5.
        if (std::fabs(a) < kEpsilon) return;
        const float ratio = b / a;
        if (ratio < m_fAllowMinDirectionTanTouchMove || ratio > m_fAllowMaxDirectionTanTouchMove) return;
    }
    // The first move sets the speed, later ones are averaged in: a move of 4 gives 240, and a
    // following move of 8 gives 120 + 240 = 360.
    if (std::fabs(m_fSpeed) < kEpsilon) m_fSpeed = a * 60;
    else m_fSpeed = m_fSpeed * 0.5f + a * 0.5f * 60;
    if (m_bMoving) {
        setScrollDistance(m_fScrollDistance + a);
        return;
    }
    // Small moves add up before the scroll starts, so a slightly shaky tap still reaches the
    // children. With a least distance of 10, three moves of 4 start it at 12, and all 12 are then
    // applied at once.
    m_fPendingMove += a;
    if (std::fabs(m_fPendingMove) >= m_fLeastDistanceForStartMove) {
        setIsTouchChildren(false);
        m_bMoving = true;
        const float pending = m_fPendingMove;
        m_fPendingMove = 0;
        setScrollDistance(m_fScrollDistance + pending);
    }
}

void TvScrollerWithDelayInit::onTouchUp(TvEvent*) {
    if (!m_bTouching) return;
    engine::RefPtr<TvScrollerWithDelayInit> self(this);
    setIsTouchChildren(true);
    const bool moving = m_bMoving;
    m_bTouching = false;
    m_bMoving = false;
    if (!m_bIsMustStopAtFxiedIndex) {
        const float speed = std::max(-m_fAllowMaxMoveSpeed, std::min(m_fSpeed, m_fAllowMaxMoveSpeed));
        if (std::fabs(speed) < kEpsilon) startReturnFromBound();
        else startInertia(speed);
        return;
    }
    if (moving && std::fabs(m_fSpeed) >= m_fLeastStartSpeedForSprintMove) {
        const bool positive = m_fSpeed > 0;
        const bool towardsStart = m_nLayoutType == kGrowInColumns ? positive : !positive;
        // Goes one step from the last set index, however far the finger has dragged. In a column
        // layout a positive speed leads to the previous index; the sprint keeps the result inside
        // the list.
        startSprintToIndex(m_nScrollIndex + (towardsStart ? -1 : 1));
    } else {
        startReturnToFixedIndex(m_fSpeed > 0 ? m_fBasicFavFactor : -m_fBasicFavFactor);
    }
}

// ---- Motion --------------------------------------------------------------

void TvScrollerWithDelayInit::stopMotion() {
    // The flag m_bUpdating pairs each schedule with one unschedule, so stopping an idle scroller
    // does nothing more than reset the state.
    m_nMoveState = kIdle;
    if (m_bUpdating) unscheduleUpdate();
    m_bUpdating = false;
}

void TvScrollerWithDelayInit::runMotion() {
    if (!m_bUpdating) scheduleUpdate();
    m_bUpdating = true;
}

void TvScrollerWithDelayInit::startInertia(float speed) {
    m_fSpeed = speed;
    m_nMoveState = kInertia;
    runMotion();
}

void TvScrollerWithDelayInit::startReturnFromBound() {
    // This is also the normal end of a throw: inside the bounds the target equals the current
    // distance, and startTimedReturn stops the motion at once.
    m_nMoveState = kReturnFromBound;
    startTimedReturn(getScrollDistanceNearestAndCanPassBoundCheck(m_fScrollDistance, true, false));
}

void TvScrollerWithDelayInit::startReturnToFixedIndex(float favour) {
    const int index = getNextIndexWithFavFavAndAtFixedIndex(m_fScrollDistance, favour);
    if (index < 0) {
        stopMotion();
        return;
    }
    // The index event goes out when the return begins, not when the scroller arrives.
    setScrollIndex(index);
    m_nMoveState = kReturnToIndex;
    startTimedReturn(getScrollDistanceFromIndex(index));
}

// Callers set m_nMoveState first, since a target already reached goes through stopMotion, which
// puts the state back to idle.
void TvScrollerWithDelayInit::startTimedReturn(float target) {
    m_fMoveStartDistance = m_fScrollDistance;
    m_fMoveDeltaDistance = target - m_fScrollDistance;
    m_fRemainTime = m_fReturnDuration;
    if (std::fabs(m_fMoveDeltaDistance) < kEpsilon) {
        stopMotion();
        return;
    }
    runMotion();
}

void TvScrollerWithDelayInit::startSprintToIndex(int index) {
    if (m_nElementMaxCount <= 0) return;
    index = std::max(0, std::min(index, m_nElementMaxCount - 1));
    // Remembered apart from the target distance, so that a scroller bound to indexes can work out
    // its landing place again at the end.
    m_nSprintIndex = index;
    setScrollIndex(index);
    startSprintToDistance(getScrollDistanceFromIndex(index));
}

void TvScrollerWithDelayInit::startSprintToDistance(float distance) {
    m_fSprintTarget = distance;
    m_nMoveState = kSprint;
    m_fRemainTime = m_fSprintDuration;
    // A distance of 300 in 0.2 seconds gives a speed of 1500. With a duration of 0 the speed stays
    // 0 and the next update lands on the target directly.
    m_fSpeed = m_fSprintDuration > 0 ? (distance - m_fScrollDistance) / m_fSprintDuration : 0;
    runMotion();
}

void TvScrollerWithDelayInit::update(float dt) {
    engine::RefPtr<TvScrollerWithDelayInit> self(this);
    switch (m_nMoveState) {
        case kInertia: {
            const float v = m_fSpeed;
            const float sign = v > 0 ? 1.0f : -1.0f;
            // Damping works against the direction of travel, and a change of sign means the throw
            // has run out. The step uses the mean of old and new speed: 600 with damping 400 over
            // 0.1 seconds falls to 560 and moves 58.
            float next = v - sign * m_fDamping * dt;
            if (next * v < 0) next = 0;
            const double x = static_cast<double>(m_fScrollDistance) + (static_cast<double>(v) + next) / 2 * dt;
            const float xf = static_cast<float>(x);
            // A step beyond the allowed overshoot is not applied; the return starts from the
            // distance of the previous frame.
            if (getScrollDistanceNearestAndCanPassBoundCheck(xf, false, true) != xf) {
                startReturnFromBound();
                return;
            }
            setScrollDistance(xf);
            if (m_nMoveState != kInertia) return;  // a listener changed the motion
            if (std::fabs(next) < kEpsilon) startReturnFromBound();
            else m_fSpeed = next;
            return;
        }
        case kReturnFromBound:
        case kReturnToIndex: {
            m_fRemainTime -= dt;
            const float duration = m_fReturnDuration;
            // Past the end t would turn back on the curve: it stops at 1.
            double t = duration > 0 ? (duration - m_fRemainTime) / duration : 1.0;
            t = std::min(t, 1.0);
            // Slows down towards the target: half of the time covers 0.5 * 1.5 = 0.75 of the way.
            float x = static_cast<float>(m_fMoveStartDistance + m_fMoveDeltaDistance * t * (2 - t));
            if (m_fRemainTime <= 0) {
                // Stopped before the final distance is set, so a motion that a listener starts
                // from that last move event is not cancelled. The bounds are checked again with a
                // fresh layout.
                stopMotion();
                x = getScrollDistanceNearestAndCanPassBoundCheck(x, true, false);
            }
            setScrollDistance(x);
            return;
        }
        case kSprint: {
            m_fRemainTime -= dt;
            if (m_fRemainTime > 0) {
                setScrollDistance(m_fScrollDistance + dt * m_fSpeed);
                return;
            }
            stopMotion();
            if (m_bIsMustStopAtFxiedIndex) {
                // Lands by index rather than on the stored distance, so rectangles that changed
                // during the sprint are taken into account.
                setToScrollIndex(m_nSprintIndex, false, false);
            } else {
                // Sets the exact target, because the steps added up frame by frame need not meet
                // it.
                setScrollDistance(m_fSprintTarget);
                checkAndRequestElements(false);
            }
            return;
        }
        default:
            stopMotion();
    }
}

}  // namespace tavrin
