// Scroll view gestures: real touches through the engine's touch dispatcher,
// frames stepped at 1/60 s. Points are GL points on a 480 x 320 screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/RefPtr.h"
#include "events/node/TvBaseNode.h"
#include "widgets/scroll/TvScrollView.h"
#include "widgets/scroll/TvScrollViewDelegate.h"
#include "widgets/tests/support/WidgetTouchFixture.h"
#include "testsupport/TestNames.h"

using engine::Point;
using engine::Size;
using namespace tavrin;
using namespace widgettest;

namespace {

// Drives TvScrollView with scripted fingers and checks the offset, the zoom and the events or
// delegate calls that result. view() puts a configured view into the scene; a test then sends
// down, move and up, or drag() for a whole gesture, lets frames run and reads the state.
// Horizontal offsets run from 0 down to view width minus content width, while a vertical view
// starts at its top, for example at 300 - 900 = -600. The direction lock is static and so shared
// between views, which is why gestures have to end before the next one begins.
class ScrollViewTouch : public WidgetTouchTest {
protected:
    // A view at `origin` whose content is `content` (a plain node).
    TvScrollView* view(Size viewSize, Size content, int direction, Point origin = Point(0, 0),
                       engine::Node* parent = nullptr) {
        TvScrollView* v = TvScrollView::create(viewSize, nullptr);
        v->setPosition(origin);
        v->setContentSize(content);
        v->setDirection(direction);
        (parent ? parent : scene)->addChild(v);
        return v;
    }
    // Frames until nothing moves any more (inertia and animations done).
    static void settle() { frames(120); }
};

// The finger's 12 points pass the 10-point noise limit but stay below the 20 that start a drag.
// The dragging events still come as a pair, so a listener can't take BEGIN_DRAGGING as proof that
// the content will move.
TEST_F(ScrollViewTouch, TapFiresDragEventsAndNeverMoves) {
    TvScrollView* v = view(Size(200, 200), Size(200, 1000), 1);
    EventLog* log = logOf(v->getEventDispatcher());
    const Point before = v->getContentOffset();
    down(1, 100, 100);
    move(1, 100, 112);  // 12 points: counts, but is no drag yet
    frames(1);
    up(1, 100, 112);
    settle();
    EXPECT_EQ(v->getContentOffset(), before);
    EXPECT_EQ(log->take(), (Log{"BEGIN_DRAGGING", "END_DRAGGING"}));
    EXPECT_FALSE(v->isDragging());
}

// One row of the drag-start rules. Two limits act in turn: a displacement from the touch-down
// point below 1/16 inch is dropped, and those that count are summed until they reach 20. For moves
// 12 and 15 at scale 1, both count, 12 + 15 = 27 passes 20, and the content moves by the last
// displacement, 15, not by the sum.
struct ThresholdCase {
    const char* title;
    float viewScale;
    std::vector<float> moves;  // successive y of the finger above the touch-down point
    float expectedOffsetChange;
};

class ScrollThresholds : public ScrollViewTouch, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ScrollThresholds, SixteenthOfAnInchThenTwentyPoints) {
    const ThresholdCase& c = GetParam();
    // The scale decides how many points 1/16 inch is, so the screen is set up before the view is
    // made and touched.
    setUpScreen(c.viewScale);
    TvScrollView* v = view(Size(200, 200), Size(200, 1000), 1);
    const float start = v->getContentOffset().y;
    down(1, 100, 50);
    // The values are heights above the touch-down point, not steps. With 12, 15, 30 the drag
    // starts at 15, and the last move then adds 30 - 15 = 15, which makes 30 in all.
    for (float dy : c.moves) {
        move(1, 100, 50 + dy);
        frames(1);
    }
    EXPECT_FLOAT_EQ(v->getContentOffset().y - start, c.expectedOffsetChange) << c.title;
    up(1, 100, 50 + c.moves.back());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollThresholds,
    ::testing::Values(
        // 1/16 inch at 160 dpi is 10 points on a 1:1 screen, 5 points at scale 2.
        ThresholdCase{"scale 1: 9 points is ignored, so 9 + 9 never adds up", 1, {9, 9, 9}, 0},
        ThresholdCase{"scale 1: whole displacements add up until 20, then the drag moves by the last one",
                      1, {12, 15}, 15},
        ThresholdCase{"scale 1: once dragging, moves go from the last anchor", 1, {12, 15, 30}, 30},
        ThresholdCase{"scale 2: 6 points counts", 2, {6, 12, 14}, 14},
        ThresholdCase{"scale 2: 4 points is ignored", 2, {4, 4, 4, 4, 4, 4}, 0}),
    corvel_test::ByCaseName());

// Past a limit, an outward move is scaled by 1 - 3 x overshoot / view width, with the overshoot
// taken before the move. At 30 points out in a 320-point view that is 1 - 90 / 320 = 0.71875, so
// 30 points of finger give 21.5625 and the offset becomes 51.5625.
TEST_F(ScrollViewTouch, DraggingOutPastALimitSlowsDownAndStopsInwardIsNotSlowed) {
    TvScrollView* v = view(Size(320, 200), Size(640, 200), 0);
    down(1, 100, 100);
    move(1, 130, 100);  // at the limit: full speed
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 30);
    move(1, 160, 100);  // 30 past: factor 1 - 90 / 320
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 30 + 30 * (1 - 90.0f / 320));
    // The full 30 points come off the offset, 51.5625 - 30 = 21.5625. The finger is back at x 130,
    // where the offset was 30 on the way out, so content and finger no longer line up as before.
    move(1, 130, 100);  // back inwards: not slowed
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 30 * (1 - 90.0f / 320));
    // Keeps pulling outwards in small steps. The factor falls to zero when the overshoot is a
    // third of the width, 320 / 3 = 106.67, so the offset closes in on that value and can't pass
    // it.
    for (int x = 160; x <= 460; x += 15) move(1, static_cast<float>(x), 100);
    EXPECT_LE(v->getContentOffset().x, 320.0f / 3 + 0.01f);
    EXPECT_GT(v->getContentOffset().x, 100);
    up(1, 460, 100);
    settle();
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 0);  // pulled back in
}

// The start threshold is met by the first 30 points of finger travel, and that move is already
// halved: -15, then another -15, gives -30 for 60 points of finger.
TEST_F(ScrollViewTouch, DraggingMoveFactorScalesTheDrag) {
    TvScrollView* v = view(Size(320, 200), Size(3200, 200), 0);
    v->setDraggingMoveFactor(0.5f);
    down(1, 300, 100);
    move(1, 270, 100);
    move(1, 240, 100);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -30);
    up(1, 240, 100);
}

// Two nested views both lie under the finger, and the shared lock decides which one gets the
// gesture. Both have the tangent limit 1, so the border between vertical and horizontal is exactly
// 45 degrees.
TEST_F(ScrollViewTouch, AngleLockGivesA45DegreeMoveToTheVerticalViewAndAFlatOneToTheHorizontal) {
    TvScrollView* outer = view(Size(300, 300), Size(300, 900), 1);
    outer->setLimitAngleTan(1.0f);
    TvScrollView* inner = TvScrollView::create(Size(300, 100), nullptr);
    inner->setContentSize(Size(900, 100));
    inner->setDirection(0);
    inner->setLimitAngleTan(1.0f);
    inner->setPosition(Point(0, 800));  // shows at the view's y 200 .. 300 at the top
    outer->addChild(inner);
    const float outerStart = outer->getContentOffset().y;

    down(1, 100, 250);
    // 15 points on each axis count but are under 20, so the lock is taken before anything has
    // moved. The inner view gives up its touch at this moment, hence its touch count of 0.
    move(1, 115, 265);  // 45 degrees: the tangent test is >=, vertical wins
    EXPECT_EQ(TvScrollView::getLockedDirection(), 1);
    EXPECT_EQ(inner->getTouchCount(), 0u);
    move(1, 140, 290);  // the anchor stays at the touch-down point until the drag starts
    EXPECT_FLOAT_EQ(outer->getContentOffset().y - outerStart, 40);
    EXPECT_FLOAT_EQ(inner->getContentOffset().x, 0);
    up(1, 140, 290);
    // A lock left behind would steer the next gesture in any view, so it has to be -1 again as
    // soon as the finger is up.
    EXPECT_EQ(TvScrollView::getLockedDirection(), -1);
    settle();

    // The first gesture moved the outer view by 40 and may have flung it further. Setting the
    // offset back puts the inner view under y 250 again.
    outer->setContentOffset(Point(0, -600), false);  // the inner view at y 200 .. 300 again
    const float outerNow = outer->getContentOffset().y;
    const float innerY = 250;
    down(1, 250, innerY);
    // 30 across and 5 up has a tangent of 1/6, under the limit of 1, so horizontal wins. The 30
    // points also start the drag, and the next move brings the inner offset to -60.
    move(1, 220, innerY + 5);  // flat: horizontal
    EXPECT_EQ(TvScrollView::getLockedDirection(), 0);
    move(1, 190, innerY + 10);
    EXPECT_FLOAT_EQ(inner->getContentOffset().x, -60);
    EXPECT_FLOAT_EQ(outer->getContentOffset().y, outerNow);
    up(1, 190, innerY + 10);
    EXPECT_EQ(TvScrollView::getLockedDirection(), -1);
}

// The last move was 30 points, and that becomes the speed of the first frame after release. The
// release itself moves nothing, so the offset still reads -60 before frames run.
TEST_F(ScrollViewTouch, InertiaOfStyle0DecaysEachFrameAndEndsDecelerating) {
    TvScrollView* v = view(Size(320, 200), Size(3200, 200), 0);
    EventLog* log = logOf(v->getEventDispatcher());
    down(1, 300, 100);
    move(1, 270, 100);
    move(1, 240, 100);
    up(1, 240, 100);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -60);
    settle();
    // 30 x 0.9^k for k = 0 .. 34: the step after is under 0.8.
    EXPECT_NEAR(v->getContentOffset().x, -60 - 300 * (1 - std::pow(0.9, 35)), 0.05);
    EXPECT_EQ(log->takeWithoutScrolls(), (Log{"BEGIN_DRAGGING", "END_DRAGGING", "END_DECELERATING"}));
}

// The drag covers 160 points and leaves 160 to the limit at 320 - 640 = -320. A fling at 40 points
// a frame would run past that, so the final offset has to come from the bound.
TEST_F(ScrollViewTouch, InertiaStopsAtTheBoundAndIsPulledBack) {
    TvScrollView* v = view(Size(320, 200), Size(640, 200), 0);
    drag(300, 100, 140, 100, 4);  // 40 points a frame to the left
    settle();
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -320);
}

// One paging gesture from `from` to `to` in `steps` moves. Dividing the distance by the steps
// gives the speed: 400 points in 4 steps is 100 a frame, a fling, while 100 points in 10 steps is
// only 10 a frame.
struct SnapCase {
    const char* title;
    int style;
    int direction;
    Point from, to;
    int steps;
    Point expected;  // offset after everything settled (vertical: from the top page)
};

class PageSnap : public ScrollViewTouch, public ::testing::WithParamInterface<SnapCase> {};

// The content is four pages long on either axis, so the furthest horizontal page is at -(1280 -
// 320) = -960. Results are taken relative to the start offset because a vertical view doesn't
// start at 0.
TEST_P(PageSnap, EndsOnAPage) {
    const SnapCase& c = GetParam();
    const bool horizontal = c.direction == 0;
    // At x 150 .. 470, so that a finger can travel more than a page over it.
    TvScrollView* v =
        view(Size(320, 200), horizontal ? Size(1280, 200) : Size(320, 800), c.direction, Point(150, 0));
    v->setScrollStyle(c.style);
    EventLog* log = logOf(v->getEventDispatcher());
    const Point start = v->getContentOffset();
    drag(c.from.x, c.from.y, c.to.x, c.to.y, c.steps);
    settle();
    const Point end = v->getContentOffset() - start;
    EXPECT_FLOAT_EQ(end.x, c.expected.x) << c.title;
    EXPECT_FLOAT_EQ(end.y, c.expected.y) << c.title;
    const Log events = log->takeWithoutScrolls();
    // PAGE_CHANGED is expected in all rows, including those that snap back to the page they
    // started on. It reports a finished snap, not a different page.
    EXPECT_NE(std::find(events.begin(), events.end(), "PAGE_CHANGED"), events.end()) << c.title;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageSnap,
    ::testing::Values(
        SnapCase{"style 1, 30 points left: under the 40-point threshold, back", 1, 0, {300, 100}, {270, 100}, 1,
                 {0, 0}},
        SnapCase{"style 1, 60 points left: next page", 1, 0, {300, 100}, {240, 100}, 2, {-320, 0}},
        SnapCase{"style 1, one page and 30: one page", 1, 0, {460, 100}, {110, 100}, 10, {-320, 0}},
        SnapCase{"style 2, slow short drag snaps like style 1", 2, 0, {300, 100}, {200, 100}, 10, {-320, 0}},
        SnapCase{"style 2, fast long drag flings on and snaps in the fling direction", 2, 0, {460, 100},
                 {60, 100}, 4, {-960, 0}},
        SnapCase{"style 3 flings, then snaps", 3, 0, {460, 100}, {60, 100}, 4, {-960, 0}},
        SnapCase{"vertical style 1: 60 points up is the next page down the list", 1, 1, {250, 20}, {250, 80}, 2,
                 {0, 200}},
        SnapCase{"vertical style 1: 30 points up goes back", 1, 1, {250, 20}, {250, 50}, 1, {0, 0}}),
    corvel_test::ByCaseName());

// The drag leaves the view 100 points along, past the 40-point threshold, so a snap towards -320
// is running when the second touch lands two frames later.
TEST_F(ScrollViewTouch, ATouchDuringASnapStopsItWithoutAPageChange) {
    TvScrollView* v = view(Size(320, 200), Size(1280, 200), 0);
    v->setScrollStyle(1);
    EventLog* log = logOf(v->getEventDispatcher());
    drag(300, 100, 200, 100, 2);
    frames(2);
    down(1, 200, 100);
    up(1, 200, 100);
    settle();
    const Log events = log->takeWithoutScrolls();
    EXPECT_EQ(std::find(events.begin(), events.end(), "PAGE_CHANGED"), events.end());
    // The tap relocates only: the content rests where the finger stopped it.
    EXPECT_LT(v->getContentOffset().x, 0);
    EXPECT_GT(v->getContentOffset().x, -320);
}

// A cancel differs from a release: there is no inertia and no paging, only the pull back inside
// the limits. Both halves are needed, one ending outside the limits and one inside.
TEST_F(ScrollViewTouch, ACancelledTouchNeitherFlingsNorSnapsAndPullsBack) {
    TvScrollView* v = view(Size(320, 200), Size(1280, 200), 0);
    v->setScrollStyle(1);
    EventLog* log = logOf(v->getEventDispatcher());
    down(1, 100, 100);
    move(1, 130, 100);
    move(1, 160, 100);  // dragged out past the left limit
    cancel(1, 160, 100);
    EXPECT_FALSE(v->isDragging());
    settle();
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 0);
    const Log events = log->takeWithoutScrolls();
    EXPECT_EQ(std::find(events.begin(), events.end(), "PAGE_CHANGED"), events.end());
    // A drag to the right far from the limit just stays where it was.
    down(1, 300, 100);
    move(1, 260, 100);
    move(1, 180, 100);
    cancel(1, 180, 100);
    settle();
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -120);
}

// During a drag the container's children are shut off from touches. If a setting changed
// mid-gesture skipped the cleanup, they would stay unreachable and the static lock would stay
// taken.
TEST_F(ScrollViewTouch, TurningScrollingOffMidGestureStillEndsTheGesture) {
    TvScrollView* v = view(Size(320, 200), Size(1280, 200), 0);
    v->setLimitAngleTan(1);
    down(1, 300, 100);
    move(1, 270, 100);
    move(1, 240, 100);
    EXPECT_FALSE(v->getContainer()->getIsTouchChildren());
    // Scrolling goes off while the finger is still down, so the up that follows must still be
    // handled and reset the whole gesture state.
    v->setScrollEnable(false);
    up(1, 240, 100);
    EXPECT_TRUE(v->getContainer()->getIsTouchChildren());
    EXPECT_FALSE(v->isDragging());
    EXPECT_FALSE(v->isTouchMoved());
    EXPECT_EQ(v->getTouchCount(), 0u);
    EXPECT_EQ(TvScrollView::getLockedDirection(), -1);

    v->setScrollEnable(true);
    down(1, 300, 100);
    move(1, 270, 100);
    // Unlike setScrollEnable, this ends the gesture at once: the state is checked before the
    // finger goes up. The late up then meets a view that holds no touches.
    v->setTouchEnabled(false);
    EXPECT_EQ(v->getTouchCount(), 0u);
    EXPECT_TRUE(v->getContainer()->getIsTouchChildren());
    EXPECT_EQ(TvScrollView::getLockedDirection(), -1);
    up(1, 270, 100);
}

TEST_F(ScrollViewTouch, ANodeInTheContentIsLeftWhenTheDragStartsAndNeverClicked) {
    TvScrollView* v = view(Size(320, 200), Size(1280, 200), 0);
    TvBaseNode* cell = TvBaseNode::create();
    cell->setContentSize(Size(100, 100));
    v->addChild(cell);
    EventLog* log = logOf(cell->getEventDispatcher(), {TOUCH_EVENT_DOWN, TOUCH_EVENT_MOVE_ROLL_OUT, TOUCH_EVENT_CLICK});
    down(1, 50, 50);
    move(1, 40, 50);  // under 20 points: still pressed
    EXPECT_EQ(log->take(), (Log{"DOWN"}));
    // This displacement of 30 takes the sum past 20 and starts the drag, which takes the press
    // away from the cell. ROLL_OUT comes once, and the later move and the up add nothing.
    move(1, 20, 50);
    move(1, 15, 50);
    EXPECT_EQ(log->take(), (Log{"ROLL_OUT"}));
    up(1, 15, 50);
    EXPECT_TRUE(log->take().empty());
    EXPECT_TRUE(v->getContainer()->getIsTouchChildren());
}

TEST_F(ScrollViewTouch, DragsStartingOnAnEmptyPartOfTheViewScroll) {
    // The content is only 50 points high; the view is hit over all of its 200.
    TvScrollView* v = view(Size(320, 200), Size(1280, 50), 0, Point(40, 60));
    // The view starts at y 60, so the finger is 140 points above its bottom edge, outside a
    // 50-point strip at either the top or the bottom. The touch can therefore only be caught by
    // the view itself.
    drag(340, 200, 280, 200, 3);
    EXPECT_LT(v->getContentOffset().x, -30);
}

// The finger distance grows from 100 to 200 points, which gives scale 2. The fixed point is the
// midpoint at the time the second finger came down; the moved finger has shifted the current
// midpoint by 50.
TEST_F(ScrollViewTouch, PinchZoomsAboutTheFingersMidpoint) {
    TvScrollView* v = view(Size(400, 300), Size(400, 300), 2, Point(40, 10));
    v->setMinScale(0.5f);
    v->setMaxScale(3);
    const Point mid(40 + 200, 10 + 100);
    const Point contentUnderMid = v->getContainer()->convertToNodeSpace(mid);
    down(1, mid.x - 50, mid.y);
    down(2, mid.x + 50, mid.y);
    move(2, mid.x + 150, mid.y);
    EXPECT_FLOAT_EQ(v->getZoomScale(), 2);
    const Point back = v->getContainer()->convertToWorldSpace(contentUnderMid);
    EXPECT_NEAR(back.x, mid.x, 0.01);
    EXPECT_NEAR(back.y, mid.y, 0.01);
    up(2, mid.x + 150, mid.y);
    up(1, mid.x - 50, mid.y);
}

TEST_F(ScrollViewTouch, WithoutTheExpandedAreaMovesOffTheViewAreNotHeard) {
    for (bool expand : {true, false}) {
        TvScrollView* v = view(Size(200, 200), Size(1000, 200), 0);
        v->setIsExpandTouchArea(expand);
        down(1, 100, 100);
        move(1, 70, 100);
        // y 250 is above the 200-point view. With the expanded area the drag goes on to -60;
        // without it the view keeps the -30 from the move before.
        move(1, 40, 250);  // above the view
        EXPECT_FLOAT_EQ(v->getContentOffset().x, expand ? -60 : -30) << expand;
        up(1, 40, 250);
        // The next round puts its view in the same place, so this one must not stay there to take
        // the touch.
        v->removeFromParent();
    }
}

TEST_F(ScrollViewTouch, AnimatedZoomTweensTheScale) {
    TvScrollView* v = view(Size(400, 300), Size(400, 300), 2);
    v->setMaxScale(3);
    v->setZoomScale(2, true);
    frames(6);
    EXPECT_GT(v->getZoomScale(), 1);
    EXPECT_LT(v->getZoomScale(), 2);
    frames(10);
    EXPECT_FLOAT_EQ(v->getZoomScale(), 2);
}

// Both fingers start at distance 0, which can't serve as the base of a ratio. The first distance
// above zero, 0.5, becomes the base, and the next move to 1 gives 1 / 0.5 = 2.
TEST_F(ScrollViewTouch, CoincidentFingersDoNotDivideByZero) {
    TvScrollView* v = view(Size(400, 300), Size(400, 300), 2);
    v->setMaxScale(3);
    down(1, 100, 100);
    down(2, 100, 100);
    move(2, 100, 100.5f);
    move(2, 100, 101);
    EXPECT_TRUE(std::isfinite(v->getZoomScale()));
    EXPECT_FLOAT_EQ(v->getZoomScale(), 2);
    up(2, 100, 101);
    up(1, 100, 100);
}

// ---- Offsets without touches -------------------------------------------------

TEST_F(ScrollViewTouch, NonBounceableOffsetsFireEdgeEventsAndClamp) {
    TvScrollView* h = view(Size(320, 200), Size(640, 200), 0);
    h->setBounceable(false);
    EventLog* log = logOf(h->getEventDispatcher());
    h->setContentOffset(Point(-400, 0), false);
    EXPECT_FLOAT_EQ(h->getContentOffset().x, -320);
    h->setContentOffset(Point(10, 0), false);
    EXPECT_FLOAT_EQ(h->getContentOffset().x, 0);
    TvScrollView* v = view(Size(320, 200), Size(320, 800), 1);
    v->setBounceable(false);
    logOf(v->getEventDispatcher(), scrollEvents());
    v->setContentOffset(Point(0, -700), false);
    v->setContentOffset(Point(0, 10), false);
    EXPECT_EQ(log->take(), (Log{"END_EDGE", "DID_SCROLL", "BEGIN_EDGE", "DID_SCROLL"}));
    EXPECT_EQ(logs.back()->take(), (Log{"BEGIN_EDGE", "DID_SCROLL", "END_EDGE", "DID_SCROLL"}));
}

TEST_F(ScrollViewTouch, AnimatedOffsetsLastByDistance) {
    TvScrollView* v = view(Size(320, 200), Size(3200, 200), 0);
    struct Case {
        float distance;
        int frames;  // (20 + 10) x 0.2 / 60 s = 6 frames; 50 or more: 0.2 s = 12 frames
    };
    for (const Case c : {Case{20, 6}, Case{50, 12}, Case{300, 12}}) {
        const float target = v->getContentOffset().x - c.distance;
        v->setContentOffset(Point(target, 0), true);
        int n = 0;
        // The cap of 100 frames keeps an animation that never finishes from hanging the test; the
        // frame count check then fails instead.
        while (v->isAnimatedScrolling() && n < 100) {
            frames(1);
            ++n;
        }
        EXPECT_NEAR(n, c.frames, 1) << c.distance;
        EXPECT_FLOAT_EQ(v->getContentOffset().x, target);
    }
}

TEST_F(ScrollViewTouch, DelegateHearsTheDragInOrder) {
    // Folds a run of scroll calls into one entry, so the expected order doesn't depend on how many
    // frames the inertia takes.
    struct Recorder : TvScrollViewDelegate {
        Log log;
        void scrollViewWillBeginDragging(TvScrollView*) override { log.push_back("will begin"); }
        void scrollViewDidScroll(TvScrollView*) override {
            if (log.empty() || log.back() != "scroll") log.push_back("scroll");
        }
        void scrollViewDidEndDragging(TvScrollView*) override { log.push_back("end dragging"); }
        void scrollViewDidEndDecelerating(TvScrollView*) override { log.push_back("end decelerating"); }
    } delegate;
    TvScrollView* v = view(Size(320, 200), Size(3200, 200), 0);
    v->setDelegate(&delegate);
    drag(300, 100, 240, 100, 2);
    settle();
    EXPECT_EQ(delegate.log, (Log{"will begin", "scroll", "end dragging", "scroll", "end decelerating"}));
    // The delegate is a local of this test while the view stays in the scene, so the view must let
    // go of the pointer first.
    v->setDelegate(nullptr);
}

// Each element takes its height plus one space: 3 x (100 + 10) = 330. The space lies above the
// element, so the first sits at 330 - 10 - 100 = 220 and the last at 0. An index past the end
// gives an empty size.
TEST_F(ScrollViewTouch, VerticalElementsStackDownFromTheTop) {
    TvScrollView* v = view(Size(320, 200), Size(320, 0), 1);
    v->setElementSpace(10);
    std::vector<TvBaseNode*> nodes;
    for (int i = 0; i < 3; ++i) {
        TvBaseNode* n = TvBaseNode::create();
        n->setContentSize(Size(100, 100));
        v->insertElement(n, 0);
        nodes.push_back(n);
    }
    EXPECT_FLOAT_EQ(v->getContentSize().height, 330);
    EXPECT_FLOAT_EQ(nodes[0]->getPosition().y, 220);
    EXPECT_FLOAT_EQ(nodes[2]->getPosition().y, 0);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 200 - 330);
    EXPECT_EQ(v->getElementSizeByIndex(1), Size(100, 100));
    EXPECT_EQ(v->getElementSizeByIndex(3), Size());

    TvScrollView* h = view(Size(320, 200), Size(0, 0), 0);
    // The nodes have no size set here, so the width comes from the fixed size alone, 2 x 150 =
    // 300. The content height of 200 is the view's.
    h->setFixedElementSize(Size(150, 80));
    h->insertElement(TvBaseNode::create(), 0);
    h->insertElement(TvBaseNode::create(), 0);
    EXPECT_EQ(h->getContentSize(), Size(300, 200));
    EXPECT_FLOAT_EQ(h->getElements()[1]->getPosition().x, 150);
}

TEST_F(ScrollViewTouch, WithoutTheIndicatorSymbolThereIsNoIndicator) {
    TvScrollView* v = view(Size(320, 200), Size(320, 800), 1);
    v->setVisibleVerticalSlider(true);
    v->setVisibleHorizontalSlider(true);
    EXPECT_EQ(v->getVerticalSlider(), nullptr);
    EXPECT_EQ(v->getHorizontalSlider(), nullptr);
}

// For content shorter than the view both limits are 200 - 100 = 100, which pins it to the top.
// Limits set by hand replace the computed ones until the restriction is removed. Scales of the
// view and its parent multiply: 320 x 1.5 x 2 = 960.
TEST_F(ScrollViewTouch, LimitsFollowOverridesAndTheViewRectTheScales) {
    TvScrollView* v = view(Size(320, 200), Size(320, 100), 1);
    EXPECT_EQ(v->maxContainerOffset(), Point(0, 100));  // a short list shows at the top
    EXPECT_EQ(v->getContentOffset(), Point(0, 100));
    v->setMinContainerOffset(Point(-5, -6));
    v->setMaxContainerOffset(Point(7, 8));
    EXPECT_EQ(v->minContainerOffset(), Point(-5, -6));
    v->removeScrollingRestriction();
    EXPECT_EQ(v->minContainerOffset(), Point(0, 100));
    engine::Node* parent = engine::Node::create();
    parent->setScale(2);
    v->setScale(1.5f);
    v->removeFromParent();
    parent->addChild(v);
    EXPECT_EQ(v->getViewRect(), engine::Rect(0, 0, 960, 600));
}

}  // namespace
