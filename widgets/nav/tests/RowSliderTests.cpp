// The row slider: its row and the finger dragging it along the axis.

#include <gtest/gtest.h>

#include "events/node/TvBaseNode.h"
#include "widgets/nav/TvRowSlider.h"
#include "widgets/tests/TouchScene.h"

using engine::Point;
using namespace tavrin;

namespace {

// Builds sliders with items 40, 60 and 50 wide and 30 high, a gap of 5 and the start point (10,
// 20).
class RowSlider : public widgettest::TouchSceneTest {
protected:
    TvRowSlider* slider(bool horizontal) {
        engine::Array* items = engine::Array::create();
        for (float w : {40.0f, 60.0f, 50.0f}) {
            TvBaseNode* n = TvBaseNode::create();
            n->setContentSize(w, 30);
            items->addObject(n);
        }
        TvRowSlider* s = TvRowSlider::node(items, engine::Rect(0, 0, 200, 100), horizontal, 5, 10, 20,
                                           engine::Size(200, 100));
        scene->addChild(s);
        return s;
    }
    // Relies on the row container holding its children in the order of the item list.
    static engine::Node* item(TvRowSlider* s, int i) { return s->getRowContainer()->getChildren()[i]; }
};

// Across: 10 + 40 + 5 = 55, then 55 + 60 + 5 = 120. Down: 20 - 30 - 5 = -15, then -15 - 35 = -50.
// The other coordinate stays at the start point.
TEST_F(RowSlider, ItemsFollowEachOtherAlongTheRow) {
    TvRowSlider* h = slider(true);
    EXPECT_EQ(item(h, 1)->getPosition(), Point(55, 20));
    EXPECT_EQ(item(h, 2)->getPosition(), Point(120, 20));
    TvRowSlider* v = slider(false);
    EXPECT_EQ(item(v, 1)->getPosition(), Point(10, -15));
    EXPECT_EQ(item(v, 2)->getPosition(), Point(10, -50));
}

// The two moves add up, -20 and then -50, to -70, while the 20 points of vertical travel are
// dropped. getContainerPosition answers (0, 0) even though the row has moved.
TEST_F(RowSlider, TheRowFollowsTheFingerAlongItsAxisOnly) {
    TvRowSlider* s = slider(true);
    down(1, 100, 50);
    move(1, 80, 60);
    move(1, 30, 70);
    EXPECT_EQ(s->getRowContainer()->getPosition(), Point(-70, 0));
    up(1, 30, 70);
    EXPECT_EQ(s->getContainerPosition(), Point(0, 0));
}

}  // namespace
