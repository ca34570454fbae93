// The grid scroller: places, the attached window, drags and the stepped
// throw with its bound check, driven through the touch dispatcher.

#include <gtest/gtest.h>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "events/node/TvBaseNode.h"
#include "host/constants/EventTypes.h"
#include "widgets/scroller/TvScroller.h"
#include "widgets/tests/TouchScene.h"

using engine::Point;
using engine::Rect;
using namespace tavrin;

namespace {

// Checks the grid scroller, which keeps its full item list apart from the container that holds the
// attached items. Scrolling moves the container, and a later frame attaches the items around the
// new place and detaches the rest. That is why tests that set the container's position run a frame
// before they look at the window or at parents.
class GridScroller : public widgettest::TouchSceneTest {
protected:
    // `count` 50 x 50 items, a 300 x 100 view: two rows of six cells.
    TvScroller* grid(int count, bool horizontal = true, float cell = 50) {
        engine::Array* items = engine::Array::create();
        for (int i = 0; i < count; ++i) {
            TvBaseNode* n = TvBaseNode::create();
            n->setContentSize(cell, cell);
            items->addObject(n);
        }
        TvScroller* s = TvScroller::node(items, Rect(0, 0, 300, 100), horizontal, 2, 6, cell, cell, 0, 0,
                                         engine::Size(300, 100));
        scene->addChild(s);
        return s;
    }
    // Counts the container's children, that is, the items attached at the moment and not the whole
    // list.
    static int attached(TvScroller* s) { return static_cast<int>(s->getContainer()->getChildrenCount()); }
    // Reads from the item list, so it also finds items that are detached and have no parent.
    static engine::Node* item(TvScroller* s, int i) { return s->getItems()->objectAtIndex<engine::Node>(i); }
};

TEST_F(GridScroller, PlacesFillColumnsOrRowsFromTheTop) {
    TvScroller* h = grid(10);
    EXPECT_EQ(h->positionOfIndex(0), Point(0, 50));
    EXPECT_EQ(h->positionOfIndex(1), Point(0, 0));
    // Index 5 is column 5 / 2 = 2, row 5 % 2 = 1. With y pointing up, the top row is at 50 and the
    // second row at 0, which gives (100, 0).
    EXPECT_EQ(h->positionOfIndex(5), Point(100, 0));
    TvScroller* v = grid(10, false);
    EXPECT_EQ(v->positionOfIndex(0), Point(0, 50));
    // A vertical grid fills rows of six first: index 7 is row 1, column 1.
    EXPECT_EQ(v->positionOfIndex(7), Point(50, 0));
    EXPECT_EQ(item(v, 7)->getPosition(), Point(50, 0));
}

TEST_F(GridScroller, TheAttachedWindowFollowsTheContainer) {
    TvScroller* s = grid(100);
    frames(1);
    EXPECT_EQ(attached(s), 36);  // 2 x 6 x 3
    // 500 / 50 = 10 columns passed, times 2 rows, gives index 20. The window starts a page of 12
    // earlier, at 8, and its 36 items end at 43, which the parents of 7, 8, 43 and 44 confirm.
    s->setContainerPosition(Point(-500, 0));  // current index 20, window from 8
    frames(1);
    EXPECT_EQ(s->getWindowStart(), 8);
    EXPECT_EQ(attached(s), 36);
    EXPECT_EQ(item(s, 7)->getParent(), nullptr);
    EXPECT_EQ(item(s, 8)->getParent(), s->getContainer());
    EXPECT_EQ(item(s, 43)->getParent(), s->getContainer());
    EXPECT_EQ(item(s, 44)->getParent(), nullptr);
}

TEST_F(GridScroller, DragMovesAndReleaseThrowsInStepsThenStopsAtTheEnd) {
    TvScroller* s = grid(40);  // 20 columns: the end is at -(950 - 250) = -700
    widgettest::IntEventLog* moves = listen(s->getEventDispatcher(), EVT_SCROLLER_MOVE);
    down(1, 200, 50);
    move(1, 190, 50);
    move(1, 170, 50);
    EXPECT_EQ(s->getContainerPosition().x, -30);
    // Each of the two finger moves shifts the container at once, by 10 and then 20, and raises one
    // move event without a value.
    EXPECT_EQ(moves->plainCount, 2);
    up(1, 170, 50);  // last move 20: v = 600, 30 steps of 20
    frames(3);
    EXPECT_LT(s->getContainerPosition().x, -30);
    frames(1200);
    EXPECT_EQ(s->getContainerPosition().x, -700);
    // Reaching the limit must also end the throw; an action left running would keep pushing the
    // container.
    EXPECT_EQ(s->getContainer()->getNumberOfRunningActions(), 0u);
}

TEST_F(GridScroller, NoInertiaThrowsNothingAndTheStartIsALimit) {
    TvScroller* s = grid(40);
    // Without inertia no throw can bring the container back, so the 0 below comes from the limit
    // at the start.
    s->setInertia(0);
    down(1, 100, 50);
    move(1, 130, 50);  // past the start
    up(1, 130, 50);
    frames(1);
    EXPECT_EQ(s->getContainerPosition().x, 0);
    EXPECT_EQ(s->getContainer()->getNumberOfRunningActions(), 0u);
}

TEST_F(GridScroller, AddRemoveAndExchangeRepositionEveryItem) {
    TvScroller* s = grid(4);
    TvBaseNode* extra = TvBaseNode::create();
    s->addItem(extra, 0);
    EXPECT_EQ(extra->getPosition(), Point(0, 50));
    // The former first item is now index 1, the lower cell of column 0. No frame has run, so
    // places and attachment are updated within addItem itself.
    EXPECT_EQ(item(s, 1)->getPosition(), Point(0, 0));
    EXPECT_EQ(attached(s), 5);
    EXPECT_TRUE(s->exchangeItems(0, 4));
    // Index 4 is the top cell of column 2, so x is 100.
    EXPECT_EQ(extra->getPosition(), Point(100, 50));
    EXPECT_FALSE(s->exchangeItems(0, 5));
    EXPECT_TRUE(s->removeItem(extra));
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(attached(s), 4);
    // Four items are left after the removal, so index 9 is out of range and is refused.
    EXPECT_FALSE(s->removeItem(9));
}

TEST_F(GridScroller, AZeroCellSizeKeepsTheWindowAtTheStart) {
    // With a cell size of 0, the container's position can't be divided into columns; the window
    // has to stay at 0 despite the shift of -500.
    TvScroller* s = grid(100, true, 0);
    s->setContainerPosition(Point(-500, 0));
    frames(1);
    EXPECT_EQ(s->getWindowStart(), 0);
}

TEST_F(GridScroller, MovesAreEasedAndKeptInsideTheLimits) {
    TvScroller* s = grid(40);  // end at -700
    s->move(-200);
    // Partway through, the container must lie strictly between start and target, which a jump
    // straight to -200 would fail.
    frames(15);
    const float halfway = s->getContainerPosition().x;
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -200);
    frames(20);
    EXPECT_EQ(s->getContainerPosition().x, -200);
    s->move(-5000);
    frames(35);
    EXPECT_EQ(s->getContainerPosition().x, -700);
    // The action supplies the easing only. Its own offset of 0 and duration of 1 second don't
    // count: the container is expected at exactly -700 + 300 = -400 after 35 frames, about 0.58
    // seconds.
    s->moveWithAction(300, engine::EaseExponentialOut::create(engine::MoveBy::create(1, Point(0, 0))));
    frames(35);
    EXPECT_EQ(s->getContainerPosition().x, -400);
}

}  // namespace
