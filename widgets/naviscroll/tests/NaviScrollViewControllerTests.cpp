// The navigation/content pair driven by real taps and drags.

#include <gtest/gtest.h>

#include "widgets/naviscroll/TvNaviScrollViewController.h"
#include "widgets/tests/support/EmptySymbol.h"
#include "widgets/tests/support/EmptySymbol.h"
#include "widgets/tests/support/WidgetTouchFixture.h"

using engine::Point;
using engine::Size;
using namespace tavrin;
using namespace widgettest;

namespace {

// Data source with a fixed count of equally sized cells. It takes a used cell from the table first
// and creates one only when the table has none to give.
class Cells : public TvTableViewDataSource {
public:
    Cells(int count, Size size) : count(count), size(size) {}
    TvTableViewCell* tableCellAtIndex(TvTableView* table, int index) override {
        TvTableViewCell* cell = table->dequeueCell("1");
        if (!cell) cell = TvTableViewCell::create(kCellSymbol);
        cell->setContentSize(size);
        return cell;
    }
    int numberOfCellsInTableView(TvTableView*) override { return count; }
    int count;
    Size size;
};

// Fixture with five tabs of 60 by 40 in a 300 wide strip, so all tabs fit, above five pages of 200
// by 200 that snap one page at a time. The data sources are members because the tables keep asking
// them for cells during the test.
class NaviController : public WidgetTouchTest {
protected:
    void SetUp() override {
        WidgetTouchTest::SetUp();
        TvTableView* navi = TvTableView::create(&naviCells, Size(300, 40));
        navi->setDirection(0);
        navi->reloadData();
        TvTableView* content = TvTableView::create(&pages, Size(200, 200));
        content->setScrollStyle(1);
        content->reloadData();
        controller = TvNaviScrollViewController::create(navi, content);
        scene->addChild(controller->getMainView());
        cover = engine::Node::create();
        controller->setSelectedCellCover(cover);
    }
    void TearDown() override {
        controller.reset();
        WidgetTouchTest::TearDown();
    }
    Cells naviCells{5, Size(60, 40)};
    Cells pages{5, Size(200, 200)};
    engine::RefPtr<TvNaviScrollViewController> controller;
    engine::Node* cover = nullptr;
};

TEST_F(NaviController, BuildsTheMainViewWithTaggedTables) {
    EXPECT_EQ(controller->getNaviView()->getTag(), 101);
    EXPECT_EQ(controller->getContentView()->getTag(), 102);
    EXPECT_EQ(controller->getMainView()->getContentSize(), Size(200, 200 + 40 + 250));
    EXPECT_EQ(controller->getNaviView()->getPosition(), Point(0, 200));
    EXPECT_EQ(cover->getParent(), controller->getNaviView()->getContainer());
    EXPECT_EQ(cover->getZOrder(), 999);
}

TEST_F(NaviController, TappingANavigationCellScrollsTheContentAndMovesTheMarker) {
    // The point (210, 220) lies in tab 3, which covers x 180 to 240, and in the strip, which
    // covers y 200 to 240 above the content.
    down(1, 3 * 60 + 30, 220);
    up(1, 3 * 60 + 30, 220);
    EXPECT_EQ(controller->getSelectedIndex(), 3);
    EXPECT_TRUE(controller->getContentView()->_checkCellAtIndexIsOnDisplay(3));
    // The marker slides for 0.15 s, so time has to pass before its position can be compared.
    frames(12);
    EXPECT_EQ(cover->getPosition(), controller->getNaviView()->offsetFromIndex(3));
}

TEST_F(NaviController, TheContentComingToRestSelectsItsNavigationCell) {
    down(1, 3 * 60 + 30, 220);
    up(1, 3 * 60 + 30, 220);
    frames(20);
    // The pull of 60 points exceeds the snap threshold of 40 for a 200 point page, so the content
    // goes on from page 3 to page 4 and does not fall back.
    drag(100, 40, 100, 100, 3);  // up by one page's worth: the next page
    frames(60);
    EXPECT_EQ(controller->getSelectedIndex(), 4);
    EXPECT_EQ(cover->getPosition(), controller->getNaviView()->offsetFromIndex(4));
}

TEST_F(NaviController, TablesMadeHereAnswerOneEmptyCellAndTheControllerLeavesItsTables) {
    engine::RefPtr<TvNaviScrollViewController> bare(TvNaviScrollViewController::create());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getNaviView()->getCellCount(), 1);
    EXPECT_EQ(bare->getNaviView()->cellAtIndex(0), nullptr);
    // This reference keeps the table alive after its controller, so the cleared pointers can be
    // read.
    engine::RefPtr<TvTableView> navi(bare->getNaviView());
    bare.reset();
    engine::AutoreleasePool::current().clear();  // the controller goes now
    EXPECT_EQ(navi->getDataSource(), nullptr);
    EXPECT_EQ(navi->getTableViewDelegate(), nullptr);
    EXPECT_EQ(navi->getDelegate(), nullptr);
    navi->reloadData();  // nothing to ask any more
}

}  // namespace

namespace {

// A touch on the content table creates the marker but selects nothing, because the tag check comes
// after the marker is made.
TEST_F(NaviController, ATapOnTheContentOnlyMakesTheDefaultMarker) {
    addEmptySymbol("CellCover_testCell");
    // Declared before the controller that uses them, so they are destroyed after it.
    Cells naviCells2{5, Size(60, 40)};
    Cells pages2{5, Size(200, 200)};
    TvTableView* navi = TvTableView::create(&naviCells2, Size(300, 40));
    navi->setDirection(0);
    TvTableView* content = TvTableView::create(&pages2, Size(200, 200));
    engine::RefPtr<TvNaviScrollViewController> other(TvNaviScrollViewController::create(navi, content));
    // The fixture's pair covers the same area; with it gone the tap reaches the new pair.
    controller->getMainView()->removeFromParent();
    scene->addChild(other->getMainView());
    EXPECT_EQ(other->getSelectedCellCover(), nullptr);
    down(1, 100, 100);
    up(1, 100, 100);
    ASSERT_NE(other->getSelectedCellCover(), nullptr);
    EXPECT_EQ(other->getSelectedCellCover()->getParent(), navi->getContainer());
    EXPECT_EQ(other->getSelectedIndex(), 0);
    // Five pages of 200 in a 200 high window put this limit at -800, the offset that shows the
    // first page.
    EXPECT_EQ(content->getContentOffset(), content->minContainerOffset());
}

}  // namespace
