// Table views: geometry for every size rule against the plain walk,
// recycling, reloads, inserts and removes, header and footer, and
// selection by real taps.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "settings/AppInformation.h"
#include "settings/TvFileLogger.h"
#include "testsupport/TempDir.h"
#include "testsupport/WholeFile.h"
#include "testsupport/TestNames.h"
#include "widgets/table/TvMultiColumnTableView.h"
#include "widgets/table/TvTableView.h"
#include "widgets/tests/support/EmptySymbol.h"
#include "widgets/tests/support/WidgetTouchFixture.h"

using engine::Point;
using engine::Size;
using namespace tavrin;
using namespace widgettest;

namespace {

// A model of cell sizes; cells are plain table cells of that size, named
// by their index when made.
class ListSource : public TvTableViewDataSource {
public:
    // The model itself: its length is the cell count, so a test grows or shrinks the list by
    // editing this vector.
    std::vector<Size> sizes;
    bool scriptSizes = false;
    bool dequeue = true;
    bool nullCells = false;
    std::string identifier = "1";
    // cellQuestions also counts questions answered with null or a reused cell; cellsMade counts
    // new cells, so the gap between the two shows recycling at work.
    int cellsMade = 0, cellQuestions = 0, sizeQuestions = 0;

    TvTableViewCell* tableCellAtIndex(TvTableView* table, int index) override {
        ++cellQuestions;
        if (nullCells) return nullptr;
        TvTableViewCell* cell = dequeue ? table->dequeueCell(identifier.c_str()) : nullptr;
        if (!cell) {
            cell = TvTableViewCell::create(kCellSymbol);
            // The identifier has to match the one passed to dequeueCell above, or the parked cell
            // would wait in a queue this source does not ask.
            cell->setCellID(identifier);
            ++cellsMade;
        }
        // Size and name are set on reused cells too, since those still carry the values of the
        // index they showed before.
        cell->setContentSize(sizes[static_cast<size_t>(index)]);
        cell->setName(std::to_string(index));
        return cell;
    }
    int numberOfCellsInTableView(TvTableView*) override { return static_cast<int>(sizes.size()); }
    bool hasSetCellSizeCallback(TvTableView*) override { return scriptSizes; }
    Size cellSizeForIndex(TvTableView*, int index) override {
        ++sizeQuestions;
        return sizes[static_cast<size_t>(index)];
    }
};

// Logs cells by name, and ListSource names a cell after the index it was last asked for, so
// "touched 1" means the cell handed out for index 1.
class Recorder : public TvTableViewDelegate {
public:
    Log log;
    void tableCellTouched(TvTableView*, TvTableViewCell* c) override { log.push_back("touched " + c->getName()); }
    void tableCellHighlight(TvTableView*, TvTableViewCell* c) override { log.push_back("highlight " + c->getName()); }
    void tableCellUnhighlight(TvTableView*, TvTableViewCell* c) override {
        log.push_back("unhighlight " + c->getName());
    }
};

// What the list looks like by a walk from cell 0 (vertical, no header).
struct Reference {
    std::vector<float> heights;
    float total() const {
        float sum = 0;
        for (float h : heights) sum += h;
        return sum;
    }
    float top(int index) const {
        float sum = 0;
        for (int i = 0; i < index; ++i) sum += heights[static_cast<size_t>(i)];
        return sum;
    }
    // Container y of cell `index`'s bottom edge.
    float y(int index) const { return total() - top(index) - heights[static_cast<size_t>(index)]; }
    int indexAt(float containerY) const {
        // Container y grows upwards while the list runs down, so the distance from the top is the
        // total minus y. With heights 50, 60 and 70, y 100 lies 80 from the top; the running sums
        // 50 and 110 give index 1.
        const float fromTop = total() - containerY;
        float sum = 0;
        for (size_t i = 0; i < heights.size(); ++i) {
            sum += heights[i];
            // The comparison is strict, so a point exactly on a boundary belongs to the later
            // cell: 50 from the top of heights 50, 60, 70 is index 1.
            if (sum > fromTop) return static_cast<int>(i);
        }
        // A point past the end gives the last index, and an empty list gives -1.
        return static_cast<int>(heights.size()) - 1;
    }
};

class TableViewTest : public WidgetTouchTest {
protected:
    TvTableView* table(ListSource& source, Size viewSize, Point origin = Point(0, 0), engine::Node* parent = nullptr) {
        TvTableView* t = TvTableView::create(&source, viewSize);
        t->setPosition(origin);
        (parent ? parent : scene)->addChild(t);
        return t;
    }
    // The displayed indices come from an ordered set, so the vector is ascending and can be
    // compared with range() directly.
    static std::vector<int> shown(TvTableView* t) {
        return std::vector<int>(t->getDisplayedIndices().begin(), t->getDisplayedIndices().end());
    }
    // Both ends are included, and the result is empty when `to` is below `from`.
    static std::vector<int> range(int from, int to) {
        std::vector<int> r;
        for (int i = from; i <= to; ++i) r.push_back(i);
        return r;
    }
};

// Heights 50, 60 and 70 add up to 180. The bottom edge of cell 0 is then at 180 - 50 = 130, that
// of cell 1 at 130 - 60 = 70 and that of cell 2 at 0.
TEST_F(TableViewTest, ThreeCellsFillFromTheTopWithMeasuredAndScriptSizes) {
    for (bool script : {false, true}) {
        ListSource source;
        source.sizes = {Size(100, 50), Size(100, 60), Size(100, 70)};
        source.scriptSizes = script;
        TvTableView* t = table(source, Size(100, 150));
        t->setContentOffset(Point(0, -30), false);  // measured once shown
        t->setContentOffset(Point(0, 0), false);
        EXPECT_FLOAT_EQ(t->getContentSize().height, 180) << script;
        EXPECT_FLOAT_EQ(t->offsetFromIndex(0).y, 130) << script;
        EXPECT_FLOAT_EQ(t->offsetFromIndex(1).y, 70) << script;
        EXPECT_FLOAT_EQ(t->offsetFromIndex(2).y, 0) << script;
        ASSERT_NE(t->cellAtIndex(2), nullptr);
        EXPECT_FLOAT_EQ(t->cellAtIndex(2)->getPosition().y, 0) << script;
        // The table keeps a plain pointer to the source, which dies at the end of this pass of the
        // loop, so the table leaves the scene first.
        t->removeFromParent();
    }
}

struct RuleCase {
    const char* title;
    bool script;
    bool fixed;
};

class TableGeometry : public TableViewTest, public ::testing::WithParamInterface<RuleCase> {};

// Lays 400 cells out under one size rule and compares offsets and hit tests with the Reference
// walk. The fixed seed repeats the same list on each run with the same standard library.
TEST_P(TableGeometry, MatchesAWalkOverTheSizesOnRandomLists) {
    const RuleCase& c = GetParam();
    std::mt19937 random(15);
    ListSource source;
    Reference reference;
    for (int i = 0; i < 400; ++i) {
        // Whole heights of at most 90 sum to at most 36000, which a float holds exactly, so the
        // reference adds no rounding error of its own. The fixed case needs 37 throughout to agree
        // with setFixedSize below.
        const float h = c.fixed ? 37.0f : static_cast<float>(std::uniform_int_distribution<int>(20, 90)(random));
        source.sizes.emplace_back(120, h);
        reference.heights.push_back(h);
    }
    source.scriptSizes = c.script;
    TvTableView* t = table(source, Size(120, 300));
    if (c.fixed) t->setFixedSize(Size(120, 37));
    // Jump far first: the measured size lands at its own index.
    t->setContentOffset(Point(0, -(reference.total() - reference.top(300) - 300)), false);
    t->setContentOffset(t->minContainerOffset(), false);
    // Then through the whole list, a view at a time, so every cell is measured.
    for (float y = t->minContainerOffset().y; y <= 0; y += 150) t->setContentOffset(Point(0, y), false);
    // Steps of 150 need not land on 0, so the end of the list is shown explicitly before going
    // back to the top.
    t->setContentOffset(Point(0, 0), false);
    t->setContentOffset(t->minContainerOffset(), false);

    EXPECT_FLOAT_EQ(t->getContentSize().height, reference.total()) << c.title;
    for (int i = 0; i < 400; ++i) ASSERT_NEAR(t->offsetFromIndex(i).y, reference.y(i), 0.01) << c.title << " " << i;
    // The range reaches 5 points beyond both ends to test clamping: above the content the answer
    // is cell 0, below it cell 399.
    std::uniform_real_distribution<float> anywhere(-5, reference.total() + 5);
    for (int k = 0; k < 300; ++k) {
        const float y = anywhere(random);
        const int expected = std::max(0, std::min(reference.indexAt(y), 399));
        ASSERT_EQ(t->indexFromOffset(Point(3, y)), expected) << c.title << " " << y;
    }
    if (c.script) {
        EXPECT_EQ(source.sizeQuestions, 400) << "script sizes are read once";
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, TableGeometry,
                         ::testing::Values(RuleCase{"measured sizes", false, false},
                                           RuleCase{"script sizes", true, false},
                                           RuleCase{"fixed size", false, true}),
    corvel_test::ByCaseName());

// The content is 20 * 40 = 800 high. At offset -405 the view covers container y 405 to 595, which
// is 205 to 395 from the top, so cells 5 to 9 are visible. Two extra cells on each side make 3 to
// 11.
TEST_F(TableViewTest, ExtraCellsLiveOnBothSidesOfTheVisibleRange) {
    ListSource source;
    source.sizes.assign(20, Size(100, 40));
    TvTableView* t = table(source, Size(100, 190));
    t->setExtraCellCount(2);
    t->setContentOffset(Point(0, -405), false);
    EXPECT_EQ(t->getFirstVisibleCellIndex(), 5);
    EXPECT_EQ(t->getLastVisibleCellIndex(), 9);
    EXPECT_EQ(shown(t), range(3, 11));
}

TEST_F(TableViewTest, ScrollingRecyclesCellsThroughTheQueues) {
    ListSource source;
    source.sizes.assign(1000, Size(100, 40));
    source.identifier = "row";
    TvTableView* t = table(source, Size(100, 200));
    EXPECT_EQ(t->dequeueCell("new kind"), nullptr);  // makes an empty queue
    EXPECT_EQ(t->getQueuedCellCount("new kind"), 0u);
    drag(50, 20, 50, 180, 8);
    frames(240);
    // Five rows of 40 fill the 200 high view, six when it cuts a row, so a limit of 8 leaves
    // little slack and fails if scrolling makes new cells instead of reusing parked ones.
    EXPECT_LE(source.cellsMade, 8);
    // Each jump of 300 is longer than the view, so no row stays visible from one jump to the next
    // and the whole set has to be recycled.
    for (int i = 0; i < 50; ++i) t->setContentOffset(t->getContentOffset() + Point(0, 300), false);
    EXPECT_LE(source.cellsMade, 8);
    EXPECT_LE(t->getQueuedCellCount("row"), 8u);

    // A cell that scrolls out comes back from dequeueCell exactly once.
    source.dequeue = false;
    const int first = t->getFirstVisibleCellIndex();
    TvTableViewCell* leaving = t->cellAtIndex(first);
    ASSERT_NE(leaving, nullptr);
    const size_t queued = t->getQueuedCellCount("row");
    // Emptying the queue first means that the next cell dequeued must have been parked by the
    // scroll below. The source has stopped dequeuing, so it cannot take that cell first.
    for (size_t i = 0; i < queued; ++i) t->dequeueCell("row");
    // Two rows of 40 move past, so the first visible cell is wholly out of view even if it was
    // partly cut before.
    t->setContentOffset(t->getContentOffset() + Point(0, 80), false);
    EXPECT_EQ(t->dequeueCell("row"), leaving);
    EXPECT_NE(t->dequeueCell("row"), leaving);
}

TEST_F(TableViewTest, QueuesDoNotGrowForADataSourceThatNeverDequeues) {
    ListSource source;
    source.sizes.assign(2000, Size(100, 40));
    source.dequeue = false;
    TvTableView* t = table(source, Size(100, 200));
    // The jumps are longer than the view, so each parks at least five cells, about a thousand in
    // total, and none is taken back. Without a cap on the queue, the limit below would be far
    // exceeded.
    for (int i = 0; i < 200; ++i) t->setContentOffset(t->getContentOffset() + Point(0, 300), false);
    EXPECT_LE(t->getQueuedCellCount("1"), 7u);
}

// Cells without height never fill the view, so a pass that went on until the view was full would
// ask for all 10000. The limit of 20 covers creation, a reload and a scroll together.
TEST_F(TableViewTest, NullOrEmptyFirstCellsEndMeasuringInsteadOfMakingEveryCell) {
    for (bool null : {true, false}) {
        ListSource source;
        source.sizes.assign(10000, Size(0, 0));
        source.nullCells = null;
        TvTableView* t = table(source, Size(100, 200));
        t->reloadData();
        t->setContentOffset(Point(0, -50), false);
        EXPECT_LT(source.cellQuestions, 20) << null;
        t->removeFromParent();
    }
}

TEST_F(TableViewTest, OffsetChangesGoToTheDebugLog) {
    TvFileLogger* debug = AppInformation::getInstance()->getFileLogger("debug");
    // The logger belongs to a shared instance, so its file name is kept here and put back before
    // the first assertion that could end the test early.
    const std::string saved = debug->getFileName();
    const std::string path = corvel_test::makeTempDir("table-debug-log") + "debug.log";
    debug->setFileName(path);
    ListSource source;
    source.sizes.assign(30, Size(100, 40));
    TvTableView* t = table(source, Size(100, 200));
    // The offset lies within the scroll range of -1000 to 0 (30 * 40 = 1200 high, view 200), and
    // the log is expected to print it with two decimals.
    t->setContentOffset(Point(0, -321.5f), false);
    debug->setFileName(saved);  // closes ours
    const std::optional<std::string> text = corvel_test::readFileIfPresent(path);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("setContentOffset y -321.50"), std::string::npos) << *text;
}

TEST_F(TableViewTest, CellsPlaceTheirVisiblePartAndScaleAboutTheirCentre) {
    TvTableViewCell* cell = TvTableViewCell::create(kCellSymbol);
    engine::Node* shown = engine::Node::create();
    shown->setContentSize(Size(50, 50));
    engine::Node* hidden = engine::Node::create();
    hidden->setContentSize(Size(20, 50));
    hidden->setPosition(Point(-20, 0));
    hidden->setVisible(false);
    cell->addChild(shown);
    cell->addChild(hidden);
    // The hidden child covers x -20 to 0 and the shown one 0 to 50, so the full width is 70 and
    // the visible width 50. The cell moves right by 20, from 100 to 120; both heights are 50, so y
    // stays 10.
    cell->setPosition(Point(100, 10));
    EXPECT_EQ(cell->getPosition(), Point(120, 10));  // hidden parts on the left do not push it away

    TvTableViewCell* bounded = TvTableViewCell::create(kCellSymbol);
    bounded->setBounds(engine::Rect(0, 0, 100, 40));
    EXPECT_EQ(bounded->getBoundRectAsSelf(true), engine::Rect(0, 0, 100, 40));
    // With bounds set, the full and the visible size are equal, so the position is taken as given.
    bounded->setPosition(Point(10, 10));
    // Doubling 100 x 40 gives 200 x 80. Half of the growth, 50 and 20, is taken off the position
    // so that the centre stays where it was.
    bounded->setScaleAtCenter(2);
    EXPECT_EQ(bounded->getPosition(), Point(10 - 50, 10 - 20));
    EXPECT_FLOAT_EQ(bounded->getScale(), 2);
    EXPECT_EQ(bounded->getCellID(), "1");
}

TEST_F(TableViewTest, ACellHandedOutTwiceShowsOnlyAtItsLastIndex) {
    // A data source that always answers with the same cell.
    struct OneCell : ListSource {
        engine::RefPtr<TvTableViewCell> only;
        TvTableViewCell* tableCellAtIndex(TvTableView*, int index) override {
            // create returns an autoreleased cell, so the RefPtr is what keeps it alive from one
            // question to the next.
            if (!only) only = TvTableViewCell::create(kCellSymbol);
            only->setContentSize(Size(100, 40));
            return only.get();
        }
    } source;
    source.sizes.assign(10, Size(100, 40));
    TvTableView* t = table(source, Size(100, 200));
    t->setContentOffset(t->minContainerOffset(), false);
    // Five rows fit in the view but share one cell, so each later index has to take it from the
    // earlier one. The checks below go by the cell's own index and do not assume which row wins.
    EXPECT_EQ(t->getDisplayedIndices().size(), 1u);
    EXPECT_EQ(source.only->getParent(), t->getContainer());
    EXPECT_EQ(t->cellAtIndex(source.only->getIndex()), source.only.get());
}

TEST_F(TableViewTest, ReloadAsksAgainAndDropsMeasuredSizes) {
    ListSource source;
    source.sizes.assign(30, Size(100, 40));
    TvTableView* t = table(source, Size(100, 200));
    // Rows that have not been shown count with the first measured height, so 30 * 40 = 1200 is
    // expected before any scrolling.
    EXPECT_FLOAT_EQ(t->getContentSize().height, 1200);
    const int made = source.cellsMade;
    // Both the count and the height change, so an old value kept by the reload would show up in
    // the count, in the measured size or in the total of 10 * 25 = 250.
    source.sizes.assign(10, Size(100, 25));
    t->reloadData();
    EXPECT_EQ(t->getCellCount(), 10);
    EXPECT_EQ(t->getFirstMeasuredSize(), Size(100, 25));
    EXPECT_FLOAT_EQ(t->getContentSize().height, 250);
    EXPECT_EQ(source.cellsMade, made + 3);  // 200 / 25 = 8 shown, 5 from the queue
    EXPECT_EQ(t->getContentOffset(), Point(0, 200 - 250));  // the top shows
}

struct ModelOrderCase {
    const char* title;
    // When false, the table is told while numberOfCellsInTableView still answers the old count;
    // both orders must end with the same count and indices.
    bool modelFirst;  // the model changes before the table is told
};

class InsertRemove : public TableViewTest, public ::testing::WithParamInterface<ModelOrderCase> {};

TEST_P(InsertRemove, CellsShiftWithTheirSizesAndIndices) {
    const ModelOrderCase& c = GetParam();
    ListSource source;
    // The heights 30 to 39 all differ, so a size that did not move along with its cell is noticed.
    // Their sum of 345 fits in the view of 400.
    for (int i = 0; i < 10; ++i) source.sizes.emplace_back(100, 30 + i);
    TvTableView* t = table(source, Size(100, 400));
    t->setContentOffset(Point(0, t->minContainerOffset().y), false);
    const float before = t->getContentSize().height;
    // Offset plus content height is the y of the list's top edge within the view. It must not move
    // when the content grows below it, so the offset has to drop by as much as the height rises.
    auto top = [t] { return t->getContentOffset().y + t->getContentSize().height; };
    const float topBefore = top();

    auto grow = [&] { source.sizes.insert(source.sizes.begin() + 2, Size(100, 77)); };
    if (c.modelFirst) grow();
    t->insertCellAtIndex(2);
    if (!c.modelFirst) grow();
    // Setting the same offset again makes the table go over its cells once the model has its final
    // size in either order.
    t->setContentOffset(t->getContentOffset(), false);
    EXPECT_EQ(t->getCellCount(), 11) << c.title;
    EXPECT_FLOAT_EQ(top(), topBefore) << "the list keeps its top on the screen";
    ASSERT_NE(t->cellAtIndex(3), nullptr);
    EXPECT_EQ(t->cellAtIndex(3)->getIndex(), 3);
    EXPECT_EQ(t->getCellSizeAtIndex(3), Size(100, 32)) << "the old cell 2's size moved along";
    EXPECT_FLOAT_EQ(t->cellAtIndex(3)->getPosition().y, t->offsetFromIndex(3).y);
    // The two 32s cancel out, which leaves the growth by the new cell. If the table is told first,
    // the source still answers 32 for index 2, so the content grows by 32, otherwise by 77.
    EXPECT_FLOAT_EQ(t->getContentSize().height, before - 32 + 32 + (c.modelFirst ? 77 : 30 + 2.0f)) << c.title;

    auto shrink = [&] { source.sizes.erase(source.sizes.begin()); };
    if (c.modelFirst) shrink();
    t->removeCellAtIndex(0);
    if (!c.modelFirst) shrink();
    t->setContentOffset(t->getContentOffset(), false);
    EXPECT_EQ(t->getCellCount(), 10);
    ASSERT_NE(t->cellAtIndex(0), nullptr);
    // After the old cell 0 is gone, the cell of height 31 that followed it must answer for index
    // 0.
    EXPECT_EQ(t->getCellSizeAtIndex(0), Size(100, 31));
    EXPECT_FLOAT_EQ(t->cellAtIndex(0)->getPosition().y, t->offsetFromIndex(0).y);
    // Removing an index that is not displayed still shrinks the content.
    const float h = t->getContentSize().height;
    // Back to the top, so that the last cell is removed from a known position.
    t->setContentOffset(Point(0, t->minContainerOffset().y), false);
    source.sizes.pop_back();
    t->removeCellAtIndex(9);
    EXPECT_LT(t->getContentSize().height, h);
    EXPECT_EQ(t->getCellCount(), 9);
}

INSTANTIATE_TEST_SUITE_P(Orders, InsertRemove,
                         ::testing::Values(ModelOrderCase{"model changed first", true},
                                           ModelOrderCase{"model changed after", false}),
    corvel_test::ByCaseName());

// With three cells, an insert accepts 0 to 3 and a removal 0 to 2: index 3 appends but cannot be
// removed. The model stays unchanged for the rejected calls, so the count must stay 3.
TEST_F(TableViewTest, InsertAndRemoveRejectIndicesOutsideTheList) {
    ListSource source;
    source.sizes.assign(3, Size(100, 40));
    TvTableView* t = table(source, Size(100, 200));
    t->insertCellAtIndex(-1);
    t->insertCellAtIndex(4);
    t->removeCellAtIndex(3);
    t->removeCellAtIndex(-1);
    EXPECT_EQ(t->getCellCount(), 3);
    source.sizes.emplace_back(100, 40);
    t->insertCellAtIndex(3);  // appending is fine
    EXPECT_EQ(t->getCellCount(), 4);
}

// From the bottom up, the footer takes 0 to 20, the cells 20 to 140 and the header 140 to 170.
// Cell 0 covers 100 to 140, so y 139 hits it, while 99 falls in cell 1.
TEST_F(TableViewTest, HeaderAndFooterFrameTheList) {
    ListSource source;
    source.sizes.assign(3, Size(100, 40));
    TvTableView* t = table(source, Size(100, 400));
    engine::Node* header = engine::Node::create();
    header->setContentSize(Size(100, 30));
    engine::Node* footer = engine::Node::create();
    footer->setContentSize(Size(100, 20));
    t->setHeaderView(header);
    t->setFooterView(footer);
    // A new header stays hidden until a layout has placed it, here the reload below.
    EXPECT_FALSE(header->isVisible());
    t->reloadData();
    EXPECT_TRUE(header->isVisible());
    EXPECT_FLOAT_EQ(t->getContentSize().height, 170);
    EXPECT_FLOAT_EQ(header->getPosition().y, 140);
    EXPECT_FLOAT_EQ(t->offsetFromIndex(0).y, 170 - 30 - 40);
    EXPECT_EQ(t->indexFromOffset(Point(5, 139)), 0);
    EXPECT_EQ(t->indexFromOffset(Point(5, 99)), 1);
}

// The view shows the first five rows of 40, so cell 1 is already visible and an unforced scroll
// must not move the list. Cell 20 starts 800 below the top, so reaching it needs a move.
TEST_F(TableViewTest, ScrollToAVisibleCellWithoutForceStaysPut) {
    ListSource source;
    source.sizes.assign(30, Size(100, 40));
    TvTableView* t = table(source, Size(100, 200));
    const Point at = t->getContentOffset();
    t->scrollToCellAtIndex(1, false, false);
    EXPECT_EQ(t->getContentOffset(), at);
    t->scrollToCellAtIndex(20, false, false);
    EXPECT_NE(t->getContentOffset(), at);
    EXPECT_TRUE(t->_checkCellAtIndexIsOnDisplay(20));
    t->scrollToCellAtIndex(99, false, true);  // outside the list: ignored
}

// ---- Taps ------------------------------------------------------------------------------

class TableTaps : public TableViewTest {
protected:
    void SetUp() override {
        TableViewTest::SetUp();
        // Three cells of 40 fill 120 of the 200 high view, which leaves an empty strip of 80 below
        // them for the tap that should hit nothing.
        source.sizes.assign(3, Size(200, 40));
        // Off its parent's origin, and the parent off the scene's.
        parent = engine::Node::create();
        parent->setPosition(Point(20, 10));
        scene->addChild(parent);
        t = table(source, Size(200, 200), Point(100, 50), parent);
        t->setTableViewDelegate(&recorder);
        events = logOf(t->getEventDispatcher(), {TABLEVIEW_DID_SELECTED});
        events->withValue = true;
    }
    void TearDown() override {
        // The table does not own its delegate, and the recorder is a member of this fixture, so
        // the table lets go of it before the fixture is destroyed.
        t->setTableViewDelegate(nullptr);
        TableViewTest::TearDown();
    }
    // Screen y of the middle of cell `index` (the list fills from the top).
    float cellY(int index) const { return 10 + 50 + 200 - 40 * index - 20; }

    ListSource source;
    engine::Node* parent = nullptr;
    TvTableView* t = nullptr;
    Recorder recorder;
    EventLog* events = nullptr;
};

TEST_F(TableTaps, ATapSelectsHighlightUnhighlightTouched) {
    down(1, 200, cellY(1));
    // Cell 1 covers screen y 180 to 220 and its middle is 200, so the finger stays on the cell at
    // 208. A shift of 5 and 8 points must still count as a tap.
    move(1, 205, cellY(1) + 8);
    up(1, 205, cellY(1) + 8);
    EXPECT_EQ(events->take(), (Log{"SELECTED 1"}));
    EXPECT_EQ(recorder.log, (Log{"highlight 1", "unhighlight 1", "touched 1"}));
}

TEST_F(TableTaps, ADragOnlyHighlightsAndUnhighlights) {
    // Three cells leave nothing to scroll in this view; thirty make the content 1200 high against
    // 200, so the drag can move the list.
    source.sizes.assign(30, Size(200, 40));
    t->reloadData();
    t->setContentOffset(t->minContainerOffset(), false);  // the top again
    drag(200, cellY(2), 200, cellY(2) + 60, 4);
    // Lets any motion left over from the drag run, so that a late selection would also be caught.
    frames(60);
    EXPECT_TRUE(events->take().empty());
    EXPECT_EQ(recorder.log, (Log{"highlight 2", "unhighlight 2"}));
}

TEST_F(TableTaps, ATapBelowAShortListSelectsNothing) {
    // cellY(4) is 80, inside the view, which starts at 60, but below the last cell, which ends at
    // 140. indexFromOffset would clamp this point to cell 2, so a touch must also check that the
    // point lies within the cell's span.
    down(1, 200, cellY(4));
    up(1, 200, cellY(4));
    EXPECT_TRUE(events->take().empty());
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(TableTaps, ACancelledTouchSelectsNothing) {
    down(1, 200, cellY(0));
    cancel(1, 200, cellY(0));
    EXPECT_TRUE(events->take().empty());
    // The highlight has to be taken back even though the touch never becomes a tap.
    EXPECT_EQ(recorder.log, (Log{"highlight 0", "unhighlight 0"}));
}

}  // namespace

namespace {

// Three columns of 100 fit in 320, so ten cells need four rows, 400 high. Cell 4 is in row 1,
// column 1: it starts at (100, 100) from the top, and its bottom edge in the container is at 400 -
// 100 - 100 = 200.
TEST_F(TableViewTest, GridPlacesCellsInColumnsAndHitsOnlyInsideTheGrid) {
    ListSource source;
    source.sizes.assign(10, Size(100, 100));
    TvMultiColumnTableView* t = TvMultiColumnTableView::create(&source, Size(320, 250));
    t->setFixedSize(Size(100, 100));
    t->calculateColumnsCount(true);
    EXPECT_EQ(t->getColumnsCount(), 3);
    t->reloadData();
    scene->addChild(t);
    EXPECT_EQ(t->getContentSize(), Size(320, 400));
    EXPECT_EQ(t->__offsetFromIndex(4), Point(100, 100));
    EXPECT_EQ(t->offsetFromIndex(4), Point(100, 200));
    EXPECT_EQ(t->indexFromOffset(Point(150, 250)), 4);
    // The top rows show whole: the last visible row has all its cells.
    t->setContentOffset(t->minContainerOffset(), false);
    // The view of 250 covers rows 0 and 1 and half of row 2, and the half row is shown with its
    // three cells, which gives 0 to 8.
    EXPECT_EQ(shown(t), range(0, 8));
    // Right of the third column there is no cell.
    Recorder recorder;
    t->setTableViewDelegate(&recorder);
    const float rowY = 250 - 50;
    // The columns end at x 300, so 310 is within the view but beside the grid. The second tap at x
    // 250 lies in the third column of the top row, which is cell 2.
    down(1, 310, rowY);
    up(1, 310, rowY);
    EXPECT_TRUE(recorder.log.empty());
    down(1, 250, rowY);
    up(1, 250, rowY);
    EXPECT_EQ(recorder.log, (Log{"highlight 2", "unhighlight 2", "touched 2"}));
    // The recorder is a local of this test and the table is still in the scene, so the pointer is
    // cleared before the recorder goes away.
    t->setTableViewDelegate(nullptr);

    // No fixed size: one column, nothing divides by zero.
    ListSource other;
    other.sizes.assign(4, Size(0, 0));
    TvMultiColumnTableView* empty = TvMultiColumnTableView::create(&other, Size(0, 0));
    empty->calculateColumnsCount(true);
    EXPECT_EQ(empty->getColumnsCount(), 1);
    EXPECT_EQ(empty->indexFromOffset(Point(5, 5)), 0);
}

}  // namespace
