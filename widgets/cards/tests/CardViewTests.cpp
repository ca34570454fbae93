// The endless strips and the card table: drift, recycling both ways,
// scale by distance, the scenery loop on the frame clock.

#include <gtest/gtest.h>

#include <cmath>

#include "events/node/TvBaseNode.h"
#include "widgets/cards/TvCardFlowView.h"
#include "widgets/cards/TvCardScaledView.h"
#include "widgets/cards/TvCardScaledViewUpAlignment.h"
#include "widgets/cards/TvCardTableView.h"
#include "widgets/cards/TvSceneLoopView.h"
#include "widgets/cards/TvTeamScrollView.h"
#include "widgets/table/TvTableViewCell.h"
#include "widgets/tests/support/EmptySymbol.h"
#include "widgets/tests/support/WidgetTouchFixture.h"

using engine::Point;
using engine::Size;
using namespace tavrin;
using namespace widgettest;

namespace {

class CardViews : public WidgetTouchTest {
protected:
    template <class View>
    View* strip(Size viewSize, int elements, Size elementSize, bool fixed, bool cells = false) {
        View* v = View::create(viewSize, nullptr);
        v->setDirection(0);
        if (fixed) v->setFixedElementSize(elementSize);
        scene->addChild(v);
        for (int i = 0; i < elements; ++i) {
            TvBaseNode* e = cells ? TvTableViewCell::create(kCellSymbol) : TvBaseNode::create();
            e->setContentSize(elementSize);
            e->setName(std::to_string(i));
            v->insertElement(e, 0);
        }
        return v;
    }
    static std::string order(TvScrollView* v) {
        std::string s;
        for (const auto& e : v->getElements()) s += e->getName();
        return s;
    }
};

TEST_F(CardViews, CardFlowDriftsFromTheFirstStepAndStaysOnItsLine) {
    TvCardFlowView* v = strip<TvCardFlowView>(Size(320, 200), 4, Size(320, 100), false);
    v->setScrollAngelRatio(0.5f);
    const float y1 = v->getElements()[1]->getPosition().y;
    v->setContentOffset(Point(-100, 0), false);
    EXPECT_FLOAT_EQ(v->getElements()[1]->getPosition().y, y1 - 50);
    EXPECT_EQ(v->getCardFlowType(), 0);
    v->setCardFlowType(1);  // drift off
    v->setContentOffset(Point(-150, 0), false);
    EXPECT_FLOAT_EQ(v->getElements()[1]->getPosition().y, y1 - 50);
}

TEST_F(CardViews, CardFlowRecyclesBothWaysWithoutAFixedSize) {
    TvCardFlowView* v = strip<TvCardFlowView>(Size(320, 200), 4, Size(320, 100), false);
    EXPECT_EQ(order(v), "0123");
    v->setContentOffset(Point(-319, 0), false);
    EXPECT_EQ(order(v), "0123");
    v->setContentOffset(Point(-321, 0), false);  // 0's right edge passed the view's left edge
    EXPECT_EQ(order(v), "1230");
    EXPECT_FLOAT_EQ(v->getElements().back()->getPosition().x, 960 + 320);
    v->setContentOffset(Point(10, 0), false);  // a gap at the left: the last card comes round
    EXPECT_EQ(order(v).substr(0, 1), "3");
    EXPECT_FLOAT_EQ(v->getElements().front()->getPosition().x, -320);
    EXPECT_EQ(v->getCurrentSelectedCell(), nullptr);  // resting between two positions
    v->setContentOffset(Point(320, 0), false);
    ASSERT_NE(v->getCurrentSelectedCell(), nullptr);
    EXPECT_FLOAT_EQ(v->getCurrentSelectedCell()->getPosition().x, -320);
}

TEST_F(CardViews, StripsHaveNoEndOnX) {
    TvTeamScrollView* v = strip<TvTeamScrollView>(Size(300, 100), 3, Size(100, 100), true);
    EXPECT_FLOAT_EQ(v->minContainerOffset().x, -100000000.0f);
    EXPECT_FLOAT_EQ(v->maxContainerOffset().x, 100000000.0f);
    EXPECT_EQ(v->getScrollStyle(), 1);
    // Team strips recycle with the gap, both ways.
    v->setElementSpace(0);
    v->setContentOffset(Point(-101, 0), false);
    EXPECT_EQ(order(v), "120");
    EXPECT_FLOAT_EQ(v->getElements().back()->getPosition().x, 300);
    v->setContentOffset(Point(10, 0), false);  // the last one lies beyond the right edge
    EXPECT_EQ(order(v), "012");
    EXPECT_FLOAT_EQ(v->getElements().front()->getPosition().x, 0);
}

TEST_F(CardViews, ScaleByDistanceFollowsTheFormula) {
    // d = 0 in a 960-wide view with W = 300: 1.35 x sin(480 / (480 + 146.36)).
    EXPECT_NEAR(TvCardScaledView::scaleForDistance(0, 960, 300), 0.936, 0.001);
    for (float d : {0.0f, 13.5f, 200.0f, 480.0f}) {
        const float sum = static_cast<float>(d + 0.5 * 300 * 0.9757233630481851 + 480.0f);
        const float q = 480.0f / sum;
        EXPECT_EQ(TvCardScaledView::scaleForDistance(d, 960, 300),
                  static_cast<float>(std::sin(q) * static_cast<double>(1.35f)))
            << d;
    }
    TvCardScaledView* v = strip<TvCardScaledView>(Size(960, 300), 5, Size(300, 200), true, true);
    EXPECT_EQ(v->getScrollStyle(), 0);
    for (const auto& e : v->getElements()) {
        EXPECT_GT(e->getScale(), 0);
        EXPECT_LT(e->getScale(), 1.136f);  // below 1.35 x sin(1)
    }
    TvCardScaledViewUpAlignment* up =
        strip<TvCardScaledViewUpAlignment>(Size(960, 300), 3, Size(300, 200), true, true);
    for (const auto& e : up->getElements()) {
        auto* cell = static_cast<TvTableViewCell*>(e.get());
        // Tops level at H: y + s x H = H.
        EXPECT_NEAR(cell->getPosition().y + cell->getScale() * 200, 200, 0.01);
    }
}

TEST_F(CardViews, SceneLoopScrollsOnTheClockAndRecyclesEveryEightTenthsOfAnElement) {
    TvSceneLoopView* v = strip<TvSceneLoopView>(Size(240, 100), 3, Size(120, 100), true);
    v->startLoop(60);
    frames(60);
    EXPECT_NEAR(v->getContentOffset().x, -60, 1.01);
    // Ticks at 1.6 s and 3.2 s; the first element has left the view by the second one.
    frames(125);  // 3.08 s
    EXPECT_EQ(order(v), "012");
    frames(9);  // 3.23 s
    EXPECT_EQ(order(v), "120");
    // Touches do nothing.
    down(1, 100, 50);
    move(1, 200, 50);
    up(1, 200, 50);
    EXPECT_FALSE(v->isDragging());
    // A new loop replaces the running one; 0 stops it.
    v->startLoop(30);
    EXPECT_EQ(v->getContainer()->getNumberOfRunningActions(), 1u);
    v->startLoop(0);
    const float at = v->getContentOffset().x;
    frames(30);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, at);
}

TEST_F(CardViews, CardTableDropsEndDraggingWhileAnimatingAndNeedsAFixedSize) {
    TvCardTableView* t = TvCardTableView::create(Size(200, 200));
    scene->addChild(t);
    EXPECT_EQ(t->getCardFlowType(), 1);
    EXPECT_EQ(t->getScrollStyle(), 3);
    EventLog* log = logOf(t->getEventDispatcher());
    down(1, 100, 100);
    move(1, 100, 130);
    t->setContentOffset(Point(0, -50), true);
    up(1, 100, 130);
    const Log events = log->takeWithoutScrolls();
    EXPECT_EQ(std::count(events.begin(), events.end(), "END_DRAGGING"), 0);
    t->runCardFlowActions();  // no cells, no fixed size: nothing
    frames(30);
    log->take();
    down(1, 100, 100);
    up(1, 100, 100);
    EXPECT_EQ(log->takeWithoutScrolls(), (Log{"BEGIN_DRAGGING", "END_DRAGGING"}));
}

}  // namespace
