// Placement of layouts and the slot operations of the delay-init layout.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "events/node/TvBaseNode.h"
#include "widgets/layout/TvLayoutWithDelayInit.h"
#include "testsupport/TestNames.h"

using engine::Point;
using engine::Rect;
using engine::RefPtr;
using namespace tavrin;

namespace {

// Shared helpers for the layout tests. Nodes made here belong to the autorelease pool, which is
// why a test can still look at a raw pointer after its layout has let the node go.
class Layouts : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().clear(); }
    static TvBaseNode* box(float w, float h) {
        TvBaseNode* node = TvBaseNode::create();
        node->setContentSize(w, h);
        return node;
    }
    static engine::Array* boxes(int count, float w, float h) {
        engine::Array* array = engine::Array::create();
        for (int i = 0; i < count; ++i) array->addObject(box(w, h));
        return array;
    }
    // Reads the computed rectangles, not the node positions, so empty slots are included. The
    // layout must have been refreshed first.
    static std::vector<Point> origins(TvLayoutBase* layout) {
        std::vector<Point> out;
        for (int i = 0; i < layout->getComputedRectCount(); ++i) out.push_back(layout->getElementRectAtIndex(i).origin);
        return out;
    }
};

struct PlacementCase {
    const char* title;
    int type;
    float limit;
    int fitMode;
    // Origins in element order; y falls below 0 as the placement goes down.
    std::vector<Point> expected;
};

class Placement : public Layouts, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, FiveBoxes) {
    const PlacementCase& c = GetParam();
    // Gaps 10 (horizontal) and 5 (vertical), boxes 100 x 50.
    RefPtr<TvLayoutBase> layout(TvLayoutBase::node(c.type, c.limit, 10, 5, c.fitMode, boxes(5, 100, 50)));
    layout->refresh();
    EXPECT_EQ(origins(layout.get()), c.expected) << c.title;
    // Each element hangs below the top line from its rectangle's corner.
    const Point p = layout->getElementAtIndex(1)->getPosition();
    // The rectangle's origin is its upper corner and the node's position its lower one, hence the
    // 50 of box height: an origin of (110, 0) gives the position (110, -50).
    EXPECT_EQ(p, Point(c.expected[1].x, c.expected[1].y - 50)) << c.title;
    EXPECT_EQ(layout->getElementAtIndex(1)->getParent(), layout.get());
}

// A step across is 100 + 10 = 110 and a step down is 50 + 5 = 55. In a row limited to 300 the
// third box starts at 220 and ends at 320: fit 1 accepts it because it starts inside, fit 2
// refuses it because it ends outside. In a column limited to 120 the third box runs from 110 to
// 160, with the same two outcomes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"rows, fit 1: the third is placed, then the row wraps", 2, 300, 1,
                      {{0, 0}, {110, 0}, {220, 0}, {0, -55}, {110, -55}}},
        PlacementCase{"rows, fit 2: the third does not fit and opens a row", 2, 300, 2,
                      {{0, 0}, {110, 0}, {0, -55}, {110, -55}, {0, -110}}},
        PlacementCase{"rows, no limit: a single column", 2, 0, 1,
                      {{0, 0}, {0, -55}, {0, -110}, {0, -165}, {0, -220}}},
        PlacementCase{"columns, fit 1: placed, then the column wraps", 1, 120, 1,
                      {{0, 0}, {0, -55}, {0, -110}, {110, 0}, {110, -55}}},
        PlacementCase{"columns, fit 2: the third opens a column", 1, 120, 2,
                      {{0, 0}, {0, -55}, {110, 0}, {110, -55}, {220, 0}}},
        PlacementCase{"columns, no limit: a single row", 1, 0, 1,
                      {{0, 0}, {110, 0}, {220, 0}, {330, 0}, {440, 0}}}),
    corvel_test::ByCaseName());

// Both neighbouring pairs need 100 + 10 + 250 = 360, more than the limit of 300, so each box gets
// its own row. The second wrap again goes down by 85, to -170; using the second row's own height
// of 20 would give -110.
TEST_F(Layouts, FitModeTwoWrapKeepsTheRowHeightOfTheRowBefore) {
    engine::Array* items = engine::Array::create();
    items->addObject(box(100, 80));
    items->addObject(box(250, 20));  // does not fit: a new row at y = -(80 + 5)
    items->addObject(box(100, 20));  // does not fit either: the row height is still 80
    RefPtr<TvLayoutBase> layout(TvLayoutBase::node(2, 300, 10, 5, 2, items));
    layout->refresh();
    EXPECT_EQ(origins(layout.get()), (std::vector<Point>{{0, 0}, {0, -85}, {0, -170}}));
}

TEST_F(Layouts, OffsetsTopLineAndAutoAnchorOffset) {
    TvBaseNode* centred = box(100, 50);
    centred->setAnchorPoint(0.5f, 0.5f);  // visible bounds start 50, 25 before the position
    engine::Array* items = engine::Array::create();
    items->addObject(box(100, 50));
    items->addObject(centred);
    RefPtr<TvLayoutBase> layout(TvLayoutBase::node(1, 0, 0, 0, 1, items));
    layout->setTopLine(200);
    layout->refresh();
    // The second rectangle starts at x 100 and its bottom is at 200 - 50 = 150. The centred anchor
    // adds 50 and 25, which gives (150, 175).
    EXPECT_EQ(centred->getPosition(), Point(150, 175));
    layout->setFinalOffsetX(7, true);
    layout->setFinalOffsetY(-3, true);
    // The final offsets are added to the finished placement: 0 + 7 and 150 - 3.
    EXPECT_EQ(layout->getElementAtIndex(0)->getPosition(), Point(7, 147));
    EXPECT_EQ(centred->getPosition(), Point(157, 172));
    layout->setIsAutoOffsetAnchorPoint(false, true);
    // Without the anchor correction the node's position is put straight on the rectangle's corner:
    // 100 + 7 and 150 - 3.
    EXPECT_EQ(centred->getPosition(), Point(107, 147));
}

// In the plain layout an insert pushes later elements along, unlike the slots of the delay-init
// layout, where it replaces. The x of node a is the sum of the widths before it: 20 after b, 20 +
// 5 + 5 = 30 after the two small boxes, and 10 once b is gone. Node a also starts under another
// parent, so the insert has to take it over.
TEST_F(Layouts, PlainElementsInsertRemoveAndMoveIntoTheLayout) {
    RefPtr<TvLayoutBase> layout(TvLayoutBase::node(1, 0, 0, 0, 1, nullptr));
    RefPtr<TvBaseNode> elsewhere(TvBaseNode::create());
    TvBaseNode* a = box(10, 10);
    TvBaseNode* b = box(20, 10);
    elsewhere->addChild(a);
    layout->insertElement(a, -1, false);
    layout->insertElement(b, 0, true);  // before a
    EXPECT_EQ(a->getParent(), layout.get());
    EXPECT_EQ(a->getPosition().x, 20);
    engine::Array* more = boxes(2, 5, 10);
    layout->insertElementArr(more, 1, true);  // between b and a
    EXPECT_EQ(layout->getElementCount(), 4);
    EXPECT_EQ(a->getPosition().x, 30);
    EXPECT_TRUE(layout->removeElement(b, true));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(a->getPosition().x, 10);
    EXPECT_FALSE(layout->removeElement(b, true));
}

// Shows that a resize alone is not noticed. Slot 0 was measured at 100, so after the insert slot 4
// starts at 100 + 100 + 100 + 60 = 360, although the first node is now 40 wide. Marking the whole
// placement dirty measures it again: 40 + 100 + 100 + 60 = 300.
TEST_F(Layouts, APassRestartsAtTheFirstChangedSlot) {
    RefPtr<TvLayoutWithDelayInit> layout(TvLayoutWithDelayInit::node(1, 0, 0, 0, 100, 50, 1, 6));
    TvBaseNode* first = box(100, 50);
    layout->insertElement(first, 0, true);
    layout->insertElement(box(100, 50), 1, true);
    first->setContentSize(40, 50);  // not marked: kept until a full pass
    layout->insertElement(box(60, 50), 3, true);
    EXPECT_EQ(layout->getElementRectAtIndex(1).origin.x, 100);
    EXPECT_EQ(layout->getElementRectAtIndex(4).origin.x, 360);
    layout->setIsPosDirty(true);
    layout->refresh();
    EXPECT_EQ(layout->getElementRectAtIndex(1).origin.x, 40);
    EXPECT_EQ(layout->getElementRectAtIndex(4).origin.x, 300);
}

// The single node sits in slot 1, so slots 0 and 2 show the size given to empty slots. The
// defaults start at 0 x 0 and are taken from the node, which puts three slots of 80 in a row.
TEST_F(Layouts, DelayInitSlotsDefaultsAndFixedSizes) {
    RefPtr<TvLayoutWithDelayInit> layout(TvLayoutWithDelayInit::node(1, 0, 0, 0, 0, 0, 1, 3));
    // The first node gives both defaults.
    layout->insertElement(box(80, 30), 1, true);
    EXPECT_EQ(layout->getDefaultElementWidth(), 80);
    EXPECT_EQ(layout->getDefaultElementHeight(), 30);
    EXPECT_EQ(origins(layout.get()), (std::vector<Point>{{0, 0}, {80, 0}, {160, 0}}));
    layout->setFixedWidth(50);
    layout->refresh();
    EXPECT_EQ(origins(layout.get()), (std::vector<Point>{{0, 0}, {50, 0}, {100, 0}}));
    EXPECT_EQ(layout->getElementRectAtIndex(2).size.height, 0);  // fixed height 0
    layout->setFixedWidth(0);
    layout->setDefaultElementWidth(10);
    layout->refresh();
    // With no fixed size the node counts with its real width again: the empty slot 0 takes 10, the
    // node 80, so slot 2 starts at 90.
    EXPECT_EQ(origins(layout.get()), (std::vector<Point>{{0, 0}, {10, 0}, {90, 0}}));
}

TEST_F(Layouts, DelayInitInsertReplaceGrowAndAppend) {
    RefPtr<TvLayoutWithDelayInit> layout(TvLayoutWithDelayInit::node(1, 0, 0, 0, 10, 10, 1, 2));
    // This extra reference keeps the replaced node alive, so its parent and reference count can be
    // read afterwards.
    RefPtr<TvBaseNode> old(box(10, 10));
    TvBaseNode* fresh = box(10, 10);
    layout->insertElement(old.get(), 0, true);
    EXPECT_FALSE(layout->insertElement(old.get(), 0, true));
    const unsigned held = old->getReferenceCount();
    EXPECT_TRUE(layout->insertElement(fresh, 0, true));
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->getReferenceCount(), held - 2);  // the slot and the layout let go
    EXPECT_EQ(layout->getElementAtIndex(0), fresh);
    // Slot 5 lies past the count of 2, so the count becomes 6 with slots in between left empty.
    // The append after it lands in slot 6.
    layout->insertElement(box(10, 10), 5, true);
    EXPECT_EQ(layout->getElementMaxCount(), 6);
    layout->insertElement(box(10, 10), -1, true);
    EXPECT_EQ(layout->getElementMaxCount(), 7);
    EXPECT_NE(layout->getElementAtIndex(6), nullptr);
}

TEST_F(Layouts, DelayInitRemoveWithAndWithoutShift) {
    RefPtr<TvLayoutWithDelayInit> layout(TvLayoutWithDelayInit::node(1, 0, 0, 0, 10, 10, 1, 4));
    std::vector<TvBaseNode*> nodes;
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(box(10, 10));
        layout->insertElement(nodes.back(), i, true);
    }
    // Without shift the emptied slot keeps its default width of 10, so the node in slot 2 stays at
    // x 20.
    EXPECT_TRUE(layout->removeElementByIndex(1, true, false));
    EXPECT_EQ(layout->getElementAtIndex(1), nullptr);
    EXPECT_EQ(layout->getElementMaxCount(), 4);
    EXPECT_EQ(nodes[2]->getPosition().x, 20);
    // With shift the remaining nodes move from slots 2 and 3 to 1 and 2, while slot 0 is now the
    // one emptied before.
    EXPECT_TRUE(layout->removeElement(nodes[0], true, true));
    EXPECT_EQ(layout->getElementMaxCount(), 3);
    EXPECT_EQ(layout->getElementAtIndex(1), nodes[2]);
    EXPECT_EQ(nodes[2]->getPosition().x, 10);
    // The count is 3 by now, so index 3 is just outside the range.
    EXPECT_FALSE(layout->removeElementByIndex(3, true, true));
    EXPECT_FALSE(layout->removeElementByIndex(-1, true, true));
    EXPECT_FALSE(layout->removeElement(nodes[0], true, false));

    layout->setElementMaxCount(2);  // slot 2 (nodes[3]) goes
    EXPECT_EQ(nodes[3]->getParent(), nullptr);
    EXPECT_EQ(layout->getExistElementCount(), 1);
    // Negative counts are treated as 0, which also drops the last element.
    layout->setElementMaxCount(-5);
    EXPECT_EQ(layout->getElementMaxCount(), 0);

    layout->setElementMaxCount(3);
    layout->insertElement(box(10, 10), 0, true);
    // False empties the slots but keeps all three of them; true takes the count to 0 as well.
    layout->removeAllExistElement(false);
    EXPECT_EQ(layout->getExistElementCount(), 0);
    EXPECT_EQ(layout->getElementMaxCount(), 3);
    layout->removeAllExistElement(true);
    EXPECT_EQ(layout->getElementMaxCount(), 0);
}

// Passes that restart at the first changed slot and join the old placement
// must give what a full pass gives, whatever the operations in between.
TEST_F(Layouts, IncrementalPassesMatchFullPassesUnderRandomSlotOperations) {
    for (int type : {1, 2}) {
        for (int fitMode : {1, 2}) {
            // The seed depends just on the combination, for example 1245 for type 1 with fit 1, so
            // a failing step can be reproduced.
            std::mt19937 random(1234 + type * 10 + fitMode);
            RefPtr<TvLayoutWithDelayInit> layout(TvLayoutWithDelayInit::node(type, 250, 4, 3, 40, 30, fitMode, 30));
            auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            for (int step = 0; step < 300; ++step) {
                // At least 1, because pick takes a remainder by its argument. On an empty layout
                // the removals then ask for slot 0 and are refused.
                const int count = std::max(layout->getElementMaxCount(), 1);
                switch (pick(5)) {
                    case 0:
                    case 1:
                        // The index runs from -1 to count, which covers appending, filling or
                        // replacing a slot, and growing by one. Widths run from 10 to 110 and
                        // heights from 10 to 55, so rows and columns break at changing places.
                        layout->insertElement(box(10.0f + pick(6) * 20, 10.0f + pick(4) * 15), pick(count + 2) - 1,
                                              false);
                        break;
                    case 2: layout->removeElementByIndex(pick(count), false, false); break;
                    case 3: layout->removeElementByIndex(pick(count), false, true); break;
                    // Changes the count by -2 to +2 and stops at 0.
                    default: layout->setElementMaxCount(std::max(0, count + pick(5) - 2)); break;
                }
                layout->callNextPosition();
                // The rectangles are copied because the forced pass below computes them anew. The
                // operations above ask for no refresh, so a single incremental pass covers the
                // change.
                std::vector<Rect> incremental;
                for (int i = 0; i < layout->getElementMaxCount(); ++i) incremental.push_back(layout->getElementRectAtIndex(i));
                ASSERT_EQ(layout->getComputedRectCount(), layout->getElementMaxCount()) << "step " << step;
                // The next step starts from this full placement, so a mismatch belongs to the
                // operation of its own step and not to an error carried along.
                layout->forceCallNextPosition();
                for (int i = 0; i < layout->getElementMaxCount(); ++i) {
                    ASSERT_EQ(incremental[i], layout->getElementRectAtIndex(i))
                        << "type " << type << " fit " << fitMode << " step " << step << " slot " << i;
                }
            }
            // Frees the boxes of this combination before the next one starts. The layout survives
            // this because its RefPtr still holds it.
            engine::AutoreleasePool::current().clear();
        }
    }
}

}  // namespace
