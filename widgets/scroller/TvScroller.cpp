/*
 * Keeps a list of nodes on a grid and attaches to a moving container just the slice near the view.
 * Drags, throws, move and setContainerPosition all end up as a new container position; at the next
 * draw visit hands that position to followContainer, which swaps items in and out. Edits to the
 * list instead change m_pItems and m_nWindowSize, place the items again and rebuild the window in
 * full. A release starts a throw as an action on the container together with a scheduled update,
 * which cuts the action short once the container leaves the range of clampToLimits.
 */
#include "widgets/scroller/TvScroller.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/touch/Touch.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/touch/TvTouchEvent.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

namespace {
// A throw never takes more steps than this, however small the inertia.
constexpr int kMaxInertiaSteps = 10000;
// Seconds for one inertia step in touchUp and also for a whole move, so changing it retimes both.
constexpr float kMoveDuration = 0.5f;

// floor(value) as an int, 0 for what is not a finite number.
int floorToInt(double value) {
    // Casting NaN, an infinity or an out-of-range value to int is undefined behaviour, so these
    // cases are settled before the cast. The cap at a quarter of the range leaves a small margin
    // for the arithmetic followContainer does on the result.
    if (!std::isfinite(value)) return 0;
    value = std::floor(value);
    if (value > INT_MAX / 4) return INT_MAX / 4;
    if (value < INT_MIN / 4) return INT_MIN / 4;
    return static_cast<int>(value);
}
}  // namespace

TvScroller* TvScroller::node(engine::Array* items, const engine::Rect& rect, bool horizontal, int rows, int columns,
                             float cellWidth, float cellHeight, float startX, float startY,
                             const engine::Size& size) {
    auto* scroller = new TvScroller();
    if (!scroller->init(items, rect, horizontal, rows, columns, cellWidth, cellHeight, startX, startY, size)) {
        scroller->release();
        return nullptr;
    }
    scroller->autorelease();
    // The member default is 15; a scroller built here starts with 20 until setInertia changes it.
    scroller->m_fInertia = 20;
    return scroller;
}

TvScroller::~TvScroller() {
    m_pContainer.reset();
    m_pItems.reset();
}

bool TvScroller::init(engine::Array* items, const engine::Rect& rect, bool horizontal, int rows, int columns,
                      float cellWidth, float cellHeight, float startX, float startY, const engine::Size& size) {
    if (!TvBaseNode::init()) return false;
    // A null list gives an empty scroller, so the other methods use m_pItems without a null check.
    m_pItems = items ? engine::Array::createWithArray(items) : engine::Array::create();
    m_tViewRect = rect;
    m_bHorizontal = horizontal;
    // At least one row and one column, because positionOfIndex divides by these counts.
    m_nRowCount = std::max(rows, 1);
    m_nColumnCount = std::max(columns, 1);
    m_fCellWidth = cellWidth;
    m_fCellHeight = cellHeight;
    m_fStartX = startX;
    m_fStartY = startY;
    setScissorRect(rect);
    setContentSize(size);
    m_pContainer = TvBaseNode::create();
    m_pContainer->setPosition(0, 0);
    addChild(m_pContainer.get());
    // The container, the grid values and the window size must be in place before refreshItems,
    // which attaches the first items.
    m_nWindowSize = std::min(static_cast<int>(m_pItems->count()), windowCapacity());
    refreshPositions();
    refreshItems();
    ITvEventDispatcher* own = getEventDispatcher();
    mapEventListener(own, TOUCH_EVENT_MOVE_SENSITIVE, this, tv_event_selector(TvScroller::touchMove), 0);
    mapEventListener(own, TOUCH_EVENT_UP_ANYWAY, this, tv_event_selector(TvScroller::touchUp), 0);
    return true;
}

// Three pages of the grid: one before the current line, one in view and one after. A grid of 2
// rows and 3 columns gives 18.
int TvScroller::windowCapacity() const {
    const long capacity = static_cast<long>(m_nRowCount) * m_nColumnCount * 3;
    return static_cast<int>(std::min<long>(capacity, INT_MAX / 4));
}

// With 3 rows, index 4 of a horizontal grid is column 1 and row 1 from the bottom. With 3 columns,
// a view height of 300 and cells of 100, index 4 of a vertical grid is column 1 at y = 300 - 100 -
// 100 = 100, before the start offsets.
engine::Point TvScroller::positionOfIndex(int i) const {
    if (m_bHorizontal) {
        const int column = i / m_nRowCount;
        const int rowFromTop = m_nRowCount - 1 - i % m_nRowCount;
        return engine::Point(column * m_fCellWidth + m_fStartX, rowFromTop * m_fCellHeight + m_fStartY);
    }
    const int column = i % m_nColumnCount;
    const int row = i / m_nColumnCount;
    return engine::Point(column * m_fCellWidth + m_fStartX,
                         m_tViewRect.size.height - m_fCellHeight - row * m_fCellHeight + m_fStartY);
}

void TvScroller::refreshPositions() {
    const int count = static_cast<int>(m_pItems->count());
    for (int i = 0; i < count; ++i) {
        if (auto* item = m_pItems->objectAtIndex<engine::Node>(i)) item->setPosition(positionOfIndex(i));
    }
}

// Finds the first item of the line at the view's edge and starts the window one page earlier. With
// 2 rows, 3 columns, cells 100 wide and the container at x = -550, the line is 5, current is 10
// and the window starts at 4.
void TvScroller::followContainer(bool full) {
    const int count = static_cast<int>(m_pItems->count());
    const engine::Point at = m_pContainer->getPosition();
    const int perLine = m_bHorizontal ? m_nRowCount : m_nColumnCount;
    int current = 0;
    // A zero cell size keeps the window at the start.
    if (m_bHorizontal && m_fCellWidth != 0) current = floorToInt(-at.x / m_fCellWidth) * perLine;
    if (!m_bHorizontal && m_fCellHeight != 0) current = floorToInt(at.y / m_fCellHeight) * perLine;
    const int start = std::max(current - m_nRowCount * m_nColumnCount, 0);
    // The pass made at draw time ends here while the start is unchanged. Code that edits the list
    // or the window size must therefore ask for a full pass.
    if (!full && start == m_nWindowStart) return;
    const int oldStart = m_nWindowStart;
    const int oldEnd = oldStart < 0 ? -1 : oldStart + m_nWindowSize;
    const int end = start + m_nWindowSize;
    // Without a full pass only the two windows can hold attached items.
    const int from = full ? 0 : std::max(0, std::min(oldStart < 0 ? start : oldStart, start));
    const int to = full ? count : std::min(count, std::max(oldEnd, end));
    m_nWindowStart = start;
    for (int i = from; i < to; ++i) {
        auto* item = m_pItems->objectAtIndex<engine::Node>(i);
        if (!item) continue;
        const bool inWindow = i >= start && i < end;
        if (inWindow) {
            item->setPosition(positionOfIndex(i));
            if (item->getParent() != m_pContainer.get()) {
                // The item may still hang under another parent; the extra reference keeps it alive
                // between leaving that parent and joining the container.
                engine::RefPtr<engine::Node> keep(item);
                if (item->getParent()) item->removeFromParentAndCleanup(false);
                m_pContainer->addChild(item);
            }
        } else if (item->getParent() == m_pContainer.get()) {
            // No cleanup, because the item stays in m_pItems and is attached again when the window
            // comes back.
            m_pContainer->removeChild(item, false);
        }
    }
}

void TvScroller::refreshItems() { followContainer(true); }

void TvScroller::visit(engine::RenderContext* context, const engine::AffineTransform& parentToWorld) {
    // Runs before the children are drawn, so items that enter the window appear in the same frame,
    // whatever moved the container. A hidden scroller skips this.
    if (isVisible()) followContainer(false);
    TvBaseNode::visit(context, parentToWorld);
}

void TvScroller::addItem(engine::Node* item, int index) {
    if (!item) return;
    const int count = static_cast<int>(m_pItems->count());
    if (index < 0 || index >= count) m_pItems->addObject(item);
    else m_pItems->insertObject(item, static_cast<size_t>(index));
    m_nWindowSize = std::min(m_nWindowSize + 1, windowCapacity());
    refreshPositions();
    refreshItems();
}

void TvScroller::addItems(engine::Array* items, int index) {
    if (!items) return;
    // Iterating over a copy lets a caller pass the scroller's own getItems() list, which addItem
    // would otherwise grow during the loop.
    engine::RefPtr<engine::Array> copy(engine::Array::createWithArray(items));
    for (const auto& object : *copy) {
        auto* item = dynamic_cast<engine::Node*>(object.get());
        if (!item) continue;
        addItem(item, index);
        // Keeps the given order: two items inserted at 2 end up at 2 and 3. A negative index stays
        // negative, so each item is appended.
        if (index >= 0) ++index;
    }
}

bool TvScroller::removeItem(int index) {
    // A negative index becomes the count, one past the last slot, and so takes the same path as an
    // index that is too large.
    auto* item = m_pItems->objectAtIndex<engine::Node>(index < 0 ? m_pItems->count() : static_cast<size_t>(index));
    if (!item) return false;
    // Unlike an item that scrolls out, a removed one is detached with cleanup, and before the list
    // gives up its reference.
    if (item->getParent() == m_pContainer.get()) m_pContainer->removeChild(item, true);
    m_pItems->removeObjectAtIndex(static_cast<size_t>(index));
    m_nWindowSize = std::max(0, std::min(windowCapacity(), m_nWindowSize - 1));
    refreshPositions();
    refreshItems();
    return true;
}

bool TvScroller::removeItem(engine::Node* item) {
    const size_t index = m_pItems->indexOfObject(item);
    if (index == engine::Array::npos) return false;
    return removeItem(static_cast<int>(index));
}

bool TvScroller::exchangeItems(int a, int b) {
    const int count = static_cast<int>(m_pItems->count());
    if (a < 0 || b < 0 || a >= count || b >= count) return false;
    m_pItems->exchangeObjectAtIndex(static_cast<size_t>(a), static_cast<size_t>(b));
    refreshPositions();
    refreshItems();
    return true;
}

// Limits the scroll axis and leaves the other coordinate as it is. With 10 items, 2 rows, 3
// columns, cells 100 wide and no start offset, the last column is at x = 400, so x stays between
// -(400 - 200) = -200 and 0.
engine::Point TvScroller::clampToLimits(const engine::Point& p) const {
    const int count = static_cast<int>(m_pItems->count());
    engine::Point result = p;
    if (count == 0) return engine::Point(0, 0);
    const engine::Point last = positionOfIndex(count - 1);
    if (m_bHorizontal) {
        // The start when the grid is shorter than one screen line.
        const float end = std::min(0.0f, -(last.x - (m_nColumnCount - 1) * m_fCellWidth));
        result.x = std::max(end, std::min(p.x, 0.0f));
    } else {
        const float end = std::max(0.0f, -(last.y - m_fStartY));
        result.y = std::min(end, std::max(p.y, 0.0f));
    }
    return result;
}

void TvScroller::touchMove(TvEvent* event) {
    if (!event || event->pTargert != this) return;
    auto* touchEvent = dynamic_cast<TvTouchEvent*>(event);
    engine::Touch* touch = touchEvent ? touchEvent->getPTouch() : nullptr;
    if (!touch) return;
    // A drag takes over from a running throw or move. The bound check stops as well, so the finger
    // may pull the container past its limits until touchUp starts the check again.
    m_pContainer->stopAllActions();
    if (m_bCheckingBounds) unscheduleUpdate();
    m_bCheckingBounds = false;
    m_pContainer->setIsTouchChildren(false);
    const engine::Point delta = touch->getLocation() - touch->getPreviousLocation();
    engine::Point at = m_pContainer->getPosition();
    const float change = m_bHorizontal ? delta.x : delta.y;
    if (m_bHorizontal) at.x += change;
    else at.y += change;
    m_pContainer->setPosition(at);
    // Stored against the drag direction; touchUp negates it once more, so the throw continues the
    // way the finger went.
    m_fLastMove = -change;
    getEventDispatcher()->dispatchEvent(TvEvent::gerTvEvent(EVT_SCROLLER_MOVE));
}

void TvScroller::touchUp(TvEvent*) {
    m_pContainer->setIsTouchChildren(true);
    // With inertia 20 and a last drag of 2, v starts at -60. The loop adds -60 and -40 and stops
    // at -20, giving 2 steps and a total of -100: the container moves by +100 in 1 second.
    float v = m_fLastMove * 30;
    m_fLastMove = 0;  // a later tap does not throw again
    float total = 0;
    int steps = 0;
    // No inertia at all (<= 0) throws nothing.
    while (m_fInertia > 0 && std::fabs(v) > m_fInertia && steps < kMaxInertiaSteps) {
        total += v;
        v = v > 0 ? v - m_fInertia : v + m_fInertia;
        ++steps;
    }
    if (steps > 0) {
        const engine::Point by = m_bHorizontal ? engine::Point(-total, 0) : engine::Point(0, -total);
        m_pContainer->stopAllActions();
        m_pContainer->runAction(engine::EaseExponentialOut::create(engine::MoveBy::create(steps * kMoveDuration, by)));
    }
    // Started even without a throw, because the drag itself may have left the container outside
    // its limits.
    if (!m_bCheckingBounds) scheduleUpdate();
    m_bCheckingBounds = true;
}

void TvScroller::update(float) {
    if (!m_bCheckingBounds) return;
    const engine::Point at = m_pContainer->getPosition();
    const engine::Point limited = clampToLimits(at);
    // Outside the limits the throw ends at once and the container snaps to the edge. Inside them
    // the check lives on only while an action runs.
    if (limited != at) {
        m_pContainer->stopAllActions();
        m_pContainer->setPosition(limited);
    } else if (m_pContainer->getNumberOfRunningActions() > 0) {
        return;
    }
    m_bCheckingBounds = false;
    unscheduleUpdate();
}

// The target is measured from where the container is now, so a call made during an earlier move
// drops the rest of that move.
void TvScroller::move(float delta) {
    engine::Point at = m_pContainer->getPosition();
    if (m_bHorizontal) at.x += delta;
    else at.y += delta;
    m_pContainer->stopAllActions();
    m_pContainer->runAction(engine::EaseIn::create(engine::MoveTo::create(kMoveDuration, clampToLimits(at)), 0.5f));
}

void TvScroller::moveWithAction(float delta, engine::ActionEase* ease) {
    if (!ease) {
        move(delta);
        return;
    }
    engine::Point at = m_pContainer->getPosition();
    if (m_bHorizontal) at.x += delta;
    else at.y += delta;
    m_pContainer->stopAllActions();
    // The given ease is read for its type and parameter only; a new one is built around the
    // clamped move, and the caller's object is not run.
    m_pContainer->runAction(engine::ActionEase::create(engine::MoveTo::create(kMoveDuration, clampToLimits(at)),
                                                       ease->getEaseType(), ease->getParam()));
}

// Neither clamps the position nor stops a running action.
void TvScroller::setContainerPosition(const engine::Point& position) { m_pContainer->setPosition(position); }

engine::Point TvScroller::getContainerPosition() const { return m_pContainer->getPosition(); }

}  // namespace tavrin
