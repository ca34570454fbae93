// The delay-init scroller driven by real touches through the engine's
// touch dispatcher and a 1/60 s frame clock.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/RefPtr.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"
#include "host/constants/EventTypes.h"
#include "widgets/scroller/ScrollerVariants.h"
#include "widgets/tests/TouchScene.h"

using engine::Rect;
using engine::RefPtr;
using namespace tavrin;
using widgettest::IntEventLog;

namespace {

// Drives the scroller as a user would: finger events go through the touch dispatcher, time
// advances frame by frame, and the tests read back distance, state and index. row() builds the
// usual scene, and a test adds listeners to record events or to answer requests. Touches set the
// speed and the motion state, but the motion itself runs only in later frames, so tests check the
// state right after up() and the resting place after frames(). Slots are 100 points wide, so in a
// row that starts at distance 0, slot i sits at the view's start when the distance is -100 * i.
class DelayInitScroller : public widgettest::TouchSceneTest {
protected:
    // A single-row scroller of `count` 100 x 100 slots in a 320 x 100
    // view at the screen's origin, with buffer 1.
    TvScrollerWithDelayInit* row(int count, bool pages = false) {
        // The cast to the common base gives both branches of the conditional one type; the two
        // scroller classes don't convert to each other.
        TvScrollerWithDelayInit* s = pages ? static_cast<TvScrollerWithDelayInit*>(TvHorPageScroller::create(0, count))
                                           : TvHorSingleRowScroller::create(0, count);
        s->setDefaultElementWidth(100);
        s->setDefaultElementHeight(100);
        scene->addChild(s);
        // The view comes after the default sizes because a pager replaces its element width with
        // the view's width. A 100-point view therefore keeps pages at 100, and the same slot
        // arithmetic holds for both kinds of row.
        s->setVisibleRect(Rect(0, 0, pages ? 100 : 320, 100), 0, 0, 1);
        return s;
    }
    // Answers every request at once with a 100 x 100 node.
    void answerRequests(TvScrollerWithDelayInit* s, IntEventLog* requests) {
        // The insertion happens inside the request event itself, so each request pass fills one
        // slot before it returns.
        requests->onHear = [s](int index) { s->insertElement(box(), index, true); };
    }
    static TvBaseNode* box() {
        TvBaseNode* n = TvBaseNode::create();
        n->setContentSize(100, 100);
        return n;
    }
};

// The speeds follow the view's length along the axis: a 320-point view gives a top speed of 3 *
// 320 = 960 and a damping of 1 * 320. The hit background fills the view and has a z-order one
// above the smallest int, which puts it behind ordinary children.
TEST_F(DelayInitScroller, ViewSetsClipHitBackgroundAndSpeeds) {
    TvScrollerWithDelayInit* s = row(20);
    Rect clip;
    ASSERT_TRUE(s->getScissorRect(clip));
    EXPECT_EQ(clip, Rect(0, 0, 320, 100));
    engine::Node* bg = s->getPBgNodeForTouchHit();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getZOrder(), -2147483647);
    EXPECT_EQ(bg->getContentSize(), engine::Size(320, 100));
    EXPECT_EQ(s->getAllowMaxMoveSpeed(), 960);
    EXPECT_EQ(s->getDamping(), 320);
    EXPECT_EQ(s->getTopLine(), 100);
    // A pager takes the view as its page size.
    RefPtr<TvHorPageScroller> pager(TvHorPageScroller::create(0, 3));
    pager->setVisibleRect(Rect(0, 0, 250, 80), 0, 0, 0);
    EXPECT_EQ(pager->getDefaultElementWidth(), 250);
    EXPECT_EQ(pager->getScrollIndex(), 0);
}

TEST_F(DelayInitScroller, RequestsTheLowestMissingSlotOnceAPassAndAfterOneElementOfMovement) {
    TvScrollerWithDelayInit* s = row(20);
    IntEventLog* requests = listen(s->getEventDispatcher(), EVT_SCROLLER_DELAY_INIT_REQUIRE_ELEMENT);
    IntEventLog* moves = listen(s->getEventDispatcher(), EVT_SCROLLER_MOVE);
    // The view covers 0 .. 320, so slots 0 .. 3 show, and the buffer of 1 adds slot 4. Although
    // five slots are missing, one pass asks for just one.
    s->refresh(true);  // slots 0 .. 4 are wanted
    EXPECT_EQ(requests->values, (std::vector<int>{0}));
    s->insertElement(box(), 0, true);
    // Slot 2 is filled before slot 1 to leave a gap: the next pass has to go back for 1 and not
    // carry on at 3.
    s->insertElement(box(), 2, true);
    s->refresh(true);
    EXPECT_EQ(requests->values, (std::vector<int>{0, 1}));
    s->insertElement(box(), 1, true);
    requests->values.clear();
    // The pass runs once the distance since the last pass reached one
    // element width (measured before each move).
    s->setScrollDistance(-60);
    // When this move begins, the content is only 60 from the last pass, under the 100 needed. The
    // next move starts from 120 and triggers the pass, which asks for 3 because 0, 1 and 2 are
    // filled.
    s->setScrollDistance(-120);
    EXPECT_TRUE(requests->values.empty());
    s->setScrollDistance(-180);
    EXPECT_EQ(requests->values, (std::vector<int>{3}));
    EXPECT_EQ(moves->plainCount, 3);
}

TEST_F(DelayInitScroller, SlotsLeavingTheWindowAreHiddenAndComeBack) {
    TvScrollerWithDelayInit* s = row(20);
    IntEventLog* requests = listen(s->getEventDispatcher(), EVT_SCROLLER_DELAY_INIT_REQUIRE_ELEMENT);
    answerRequests(s, requests);
    // Five passes are needed for the five wanted slots, since each pass requests a single one.
    for (int i = 0; i < 5; ++i) s->refresh(true);
    ASSERT_EQ(s->getExistElementCount(), 5);
    engine::Node* first = s->getElementAtIndex(0);
    s->setScrollDistance(-400);  // first visible 4: window 2 .. 8
    s->checkAndRequestElements(true);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(s->getElementAtIndex(2)->isVisible());
    EXPECT_EQ(s->getRenderStartIndex(), 2);
    s->setScrollDistance(0);
    s->checkAndRequestElements(true);
    EXPECT_TRUE(first->isVisible());
    // The element was off the scroller while hidden, so its place is checked again as well as its
    // visibility.
    EXPECT_EQ(first->getPosition().x, 0);
}

TEST_F(DelayInitScroller, ADragShorterThanTenPointsNeverMovesTheContent) {
    TvScrollerWithDelayInit* s = row(20);
    down(1, 200, 50);
    // Nine points in three steps stay below the ten-point start distance. They are held as a
    // pending move, which the next three points release in full: -12, not -3.
    drag(1, 200, 50, 191, 50, 3);
    EXPECT_EQ(s->getScrollDistance(), 0);
    EXPECT_FALSE(s->getIsMoving());
    move(1, 188, 50);  // 12 points in all: the pending move is applied at once
    EXPECT_TRUE(s->getIsMoving());
    EXPECT_FLOAT_EQ(s->getScrollDistance(), -12);
    // Once the drag has started, children stop receiving touches, so a button under the finger
    // can't react to a scroll. The release turns them on again.
    EXPECT_FALSE(s->getIsTouchChildren());
    move(1, 180, 50);
    EXPECT_FLOAT_EQ(s->getScrollDistance(), -20);
    up(1, 180, 50);
    EXPECT_TRUE(s->getIsTouchChildren());
}

TEST_F(DelayInitScroller, AFlingIsClampedAndDeceleratesByTheViewLength) {
    // Fifty slots keep the end out of reach. Coasting from 960 with damping 320 takes 3 seconds
    // and covers 960 * 960 / 640 = 1440 points, which together with the 70 dragged is far short of
    // the lowest distance, -4680.
    TvScrollerWithDelayInit* s = row(50);
    down(1, 300, 50);
    move(1, 280, 50);
    move(1, 230, 50);  // 50 points a frame: 3000 points a second
    up(1, 230, 50);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kInertia);
    EXPECT_FLOAT_EQ(s->getSpeed(), -960);
    frames(1);
    EXPECT_FLOAT_EQ(s->getSpeed(), -960 + 320.0f / 60);
    const float before = s->getScrollDistance();
    frames(1);
    // A frame moves the content by the mean of its starting and ending speed times dt: about
    // (-954.67 - 949.33) / 2 / 60 = -15.87 points.
    EXPECT_NEAR(s->getScrollDistance() - before, (-960 + 320.0f / 60 - 960 + 640.0f / 60) / 2 / 60, 1e-3);
    frames(400);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kIdle);
}

TEST_F(DelayInitScroller, BoundsWithAndWithoutThePassAllowance) {
    TvScrollerWithDelayInit* s = row(20);
    s->forceCallNextPosition();
    // Last slot 1900 .. 2000 in a 320 view: the lowest distance is -1680.
    EXPECT_EQ(s->getScrollDistanceNearestAndCanPassBoundCheck(100, false, true), 80);
    EXPECT_EQ(s->getScrollDistanceNearestAndCanPassBoundCheck(100, false, false), 0);
    EXPECT_EQ(s->getScrollDistanceNearestAndCanPassBoundCheck(-5000, false, true), -1760);
    EXPECT_EQ(s->getScrollDistanceNearestAndCanPassBoundCheck(-5000, false, false), -1680);
    EXPECT_EQ(s->getScrollDistanceNearestAndCanPassBoundCheck(-700, false, false), -700);
    RefPtr<TvVerSingleColScroller> column(TvVerSingleColScroller::create(0, 20));
    column->setDefaultElementHeight(100);
    column->setDefaultElementWidth(100);
    column->setVisibleRect(Rect(0, 0, 100, 300), 0, 0, 0);
    column->forceCallNextPosition();
    // A column scrolls towards positive distances, so its range is 0 .. 2000 - 300 = 1700 and the
    // allowance at the start reaches down to -80.
    EXPECT_EQ(column->getScrollDistanceNearestAndCanPassBoundCheck(-100, false, true), -80);
    EXPECT_EQ(column->getScrollDistanceNearestAndCanPassBoundCheck(5000, false, false), 1700);

    // Dragged past the start, released still: back to 0 on the return curve.
    down(1, 100, 50);
    drag(1, 100, 50, 160, 50, 3);
    EXPECT_FLOAT_EQ(s->getScrollDistance(), 60);
    // A frame without movement lets the finger come to rest before the release. The release still
    // enters inertia, even outside the bounds, and the return follows from there.
    frames(1);
    up(1, 160, 50);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kInertia);
    frames(60);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kIdle);
    EXPECT_EQ(s->getScrollDistance(), 0);
}

TEST_F(DelayInitScroller, AReturnToAnIndexEndsOnItEvenAfterLongFrames) {
    TvScrollerWithDelayInit* s = row(10, true);
    IntEventLog* indices = listen(s->getEventDispatcher(), EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE);
    s->forceCallNextPosition();
    // Halfway between page 1 at -100 and page 2 at -200, which makes the choice a tie.
    s->setScrollDistance(-150);
    down(1, 50, 50);
    up(1, 50, 50);  // no speed: return to the nearer page, the lower one at a tie
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kReturnToIndex);
    EXPECT_EQ(s->getScrollIndex(), 1);
    // Two half-second frames outlast the return. The last step has to land exactly on -100 rather
    // than overshoot by the time left over, and the index event must come once.
    frames(1, 0.5f);
    frames(1, 0.5f);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kIdle);
    EXPECT_EQ(s->getScrollDistance(), -100);
    EXPECT_EQ(indices->values, (std::vector<int>{1}));
}

TEST_F(DelayInitScroller, AQuickSwipeSprintsToTheNeighbouringPage) {
    TvScrollerWithDelayInit* s = row(10, true);
    IntEventLog* indices = listen(s->getEventDispatcher(), EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE);
    s->forceCallNextPosition();
    down(1, 80, 50);
    // Forty points are less than half a page, so the nearest page would still be 0. The swipe's
    // speed, 600 points a second, is what carries it to page 1.
    drag(1, 80, 50, 40, 50, 4);  // 10 points a frame to the left
    up(1, 40, 50);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kSprint);
    frames(20);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kIdle);
    EXPECT_EQ(s->getScrollIndex(), 1);
    EXPECT_EQ(s->getScrollDistance(), -100);
    EXPECT_EQ(indices->values, (std::vector<int>{1}));
    // A slow drag back returns to the index nearest in the favoured direction.
    down(1, 40, 50);
    move(1, 45, 50);
    move(1, 52, 50);
    // Half a point a frame is 30 points a second, too slow for a sprint. The 14 points dragged
    // from -100 leave the content at -86, and it returns to page 1.
    for (float x : {52.5f, 53.0f, 53.5f, 54.0f}) move(1, x, 50);  // slowing down
    up(1, 54, 50);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kReturnToIndex);
    frames(60);
    EXPECT_EQ(s->getScrollDistance(), -100);
}

// One row of the table: a scroll distance, the favour passed with it and the slot index the snap
// should pick.
struct FavourCase {
    float distance;
    float favour;
    int expected;
};

TEST_F(DelayInitScroller, FavouredIndexChoiceAtItsThresholds) {
    TvScrollerWithDelayInit* s = row(10, true);
    s->forceCallNextPosition();
    // With a favour of 0.5 or -0.5 the switch lies halfway, and a tie at -150 keeps the lower
    // index. Favours 0 and -1 keep the lower index even at -160 and -190, while -2 takes the
    // higher one already at -110. Distances beyond either end give the first or last slot, 0 or 9.
    const FavourCase cases[] = {
        {-150, 0.5f, 1},   {-150, -0.5f, 1}, {-160, 0.5f, 2},  {-140, 0.5f, 1}, {-100.5f, 0.5f, 1},
        {-199.5f, 0.5f, 2}, {-160, 0, 1},    {-190, -1, 1},    {-110, -2, 2},   {500, 0.5f, 0},
        {-5000, 0.5f, 9},  {-125, 0.25f, 1}, {-180, 0.25f, 2},
    };
    for (const FavourCase& c : cases) {
        EXPECT_EQ(s->getNextIndexWithFavFavAndAtFixedIndex(c.distance, c.favour), c.expected)
            << c.distance << " favour " << c.favour;
    }
    // Without a default size there is no quick step, and no division by 0.
    s->setDefaultElementWidth(0);
    // The fixed width keeps the slots 100 apart without the default size, so -200 is still exactly
    // slot 2.
    s->setFixedWidth(100);
    s->forceCallNextPosition();
    EXPECT_EQ(s->getNextIndexWithFavFavAndAtFixedIndex(-200, 0.5f), 2);
}

TEST_F(DelayInitScroller, SnappingOnSnapsAtOnceAndOffForgetsTheIndex) {
    TvScrollerWithDelayInit* s = row(10);
    IntEventLog* indices = listen(s->getEventDispatcher(), EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE);
    // -130 is nearer to slot 1 at -100 than to slot 2, so switching snapping on moves the content
    // without any touch.
    s->setScrollDistance(-130);
    s->setIsMustStopAtFxiedIndex(true);
    EXPECT_EQ(s->getScrollDistance(), -100);
    EXPECT_EQ(s->getScrollIndex(), 1);
    EXPECT_TRUE(s->setToScrollIndex(3, false, true));
    EXPECT_EQ(s->getScrollDistance(), -300);
    // Valid indices are 0 .. 9. A refused index returns false and raises no index event, as the
    // list of 1 and 3 shows.
    EXPECT_FALSE(s->setToScrollIndex(10, false, true));
    EXPECT_EQ(indices->values, (std::vector<int>{1, 3}));
    s->setIsMustStopAtFxiedIndex(false);
    // The index falls back to -1 silently: the event count stays at two.
    EXPECT_EQ(s->getScrollIndex(), -1);
    EXPECT_EQ(indices->values.size(), 2u);
    // Snapping off: a release keeps the content where the inertia leaves it.
    down(1, 200, 50);
    drag(1, 200, 50, 170, 50, 3);
    up(1, 170, 50);
    frames(120);
    // Even if the content runs into its end, it rests at 320 - 1000 = -680, which is no multiple
    // of 100 either.
    EXPECT_NE(std::fmod(s->getScrollDistance(), 100.0f), 0);
}

TEST_F(DelayInitScroller, MakeElementVisibleSprintsOnlyWhenItIsOutside) {
    TvScrollerWithDelayInit* s = row(20);
    s->forceCallNextPosition();
    // Slot 2 spans 200 .. 300, fully inside the 320-point view, so nothing moves.
    s->makeElementVisibleAtIndex(2, 0, true);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kIdle);
    // A margin of 1 leaves one slot in front of the target: slot 11 comes to the view's start,
    // hence -1100 and not -1200.
    s->makeElementVisibleAtIndex(12, 1, true);
    EXPECT_EQ(s->getMoveState(), TvScrollerWithDelayInit::kSprint);
    frames(20);
    EXPECT_EQ(s->getScrollDistance(), -1100);
}

TEST_F(DelayInitScroller, DirectionCheckIgnoresMovesAcrossTheAxis) {
    TvScrollerWithDelayInit* s = row(20);
    s->setIsEnableDirectionCheck(true);
    s->setAllowMinDirectionTanTouchMove(-1);
    s->setAllowMaxDirectionTanTouchMove(1);
    down(1, 200, 50);
    // Three points along and twenty across give a tangent of about 6.7 in size, outside -1 .. 1.
    // The move is dropped but still becomes the reference for the next one, so the result is -17
    // and not -20.
    move(1, 197, 70);  // steep: ignored
    move(1, 180, 72);  // 17 along, 2 across
    EXPECT_FLOAT_EQ(s->getScrollDistance(), -17);
    up(1, 180, 72);
}

TEST_F(DelayInitScroller, AFingerRollingInStartsADragWhenAsked) {
    TvScrollerWithDelayInit* s = row(20);
    // The view now covers y 150 .. 250, so the press at y 20 misses it.
    s->setPositionY(150);
    s->setIsUseTouchMoveAsDown(true);
    down(1, 200, 20);  // below the view
    // The point of entry acts as the press. The drag is measured from x 200, which makes the final
    // distance 150 - 200 = -50.
    move(1, 200, 160);  // rolls in
    move(1, 170, 160);
    move(1, 150, 160);
    EXPECT_FLOAT_EQ(s->getScrollDistance(), -50);
    up(1, 150, 160);
}

}  // namespace
