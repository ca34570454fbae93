// The scroll, table and card views as scripts see them, in a script state
// set up the way the game gets it, with the reference bridge file: script
// data sources with their caches, pairs in either order, the interface
// fields, the factory's cells.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "app/tests/ScriptStateFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/script/ScriptEngine.h"
#include "testsupport/HeadlessScene.h"
#include "testsupport/LogCapture.h"
#include "testsupport/ScriptText.h"
#include "widgets/tests/support/EmptySymbol.h"

namespace {

// Checks the table, scroll and card views with a Lua data source that counts how often it is
// asked. The global `owner` supplies the number of cells, their sizes and the cells themselves,
// and its `counts` and `sizes` fields show whether a view used its cache or went back to the
// script. A reload asks afresh, while scrolling, inserting and removing should ask as little as
// possible. Tests set callbacks on a view, reload it, and compare both the view's state and those
// counters.
class ListWidgetBindings : public apptest::ScriptStateFixture {
protected:
    // The scene and the cell symbol have to exist before any script runs, since the factory builds
    // cells from "ListCell" by name.
    void SetUp() override {
        corvel_test::runHeadlessScene(480, 320);
        widgettest::addEmptySymbol("ListCell");
        ScriptStateFixture::SetUp();
        if (HasFatalFailure()) return;
        // The height is 40 plus the index, so each cell has its own size and a shifted or wrongly
        // cached one shows in the numbers. The cell function reuses a dequeued cell if there is
        // one and makes a new one only otherwise. `asked` keeps the table that was passed in.
        run(R"(
            owner = { items = 10, counts = 0, sizes = 0 }
            function owner:count(table) self.counts = self.counts + 1; asked = table; return self.items end
            function owner:size(table, index) self.sizes = self.sizes + 1; return Size(100, 40 + index) end
            function owner:cell(table, index)
                local cell = table:dequeueCell("1") or TvMovieClipFactory:getTableViewCellByName("ListCell")
                cell:setContentSize(Size(100, 40 + index))
                return cell
            end
        )");
    }
    // Undone in reverse order: the script state goes while the scene its nodes belong to is still
    // there.
    void TearDown() override {
        ScriptStateFixture::TearDown();
        corvel_test::endHeadlessScene();
    }
};

TEST_F(ListWidgetBindings, ScriptTableAsksOncePerReloadWithPairsInEitherOrder) {
    // The size callback is given with the function first and the owner second, unlike the other
    // two. The five offset changes bring different cells into view and must be served from the
    // cached count and sizes.
    run(R"(
        list = TvLuaTableView:create(Size(100, 200))
        list:setNumberOfCellsCallback(owner, owner.count)
        list:setCellSizeCallback(owner.size, owner)
        list:setTableCellCallback(owner, owner.cell)
        list:reloadData()
        for i = 1, 5 do list:setContentOffset(Point(0, -100 * i), false) end
    )");
    EXPECT_EQ(eval("owner.counts"), "1");
    EXPECT_EQ(eval("owner.sizes"), "10");
    // rawequal bypasses any __eq, so the callback must get the same Lua value as the script holds,
    // not a second wrapper for the same view.
    EXPECT_EQ(eval("rawequal(asked, list)"), "true");
    // Ten cells of 40 plus the indexes 0 to 9, which add up to 45, make 445.
    EXPECT_EQ(eval("list:getContentSize().height"), std::to_string(10 * 40 + 45));
    EXPECT_EQ(eval("tolua.type(list:cellAtIndex(list:getFirstVisibleCellIndex()))"), "TvTableViewCell");
    run("owner.items = 3 list:reloadData()");
    EXPECT_EQ(eval("owner.counts"), "2");
    EXPECT_EQ(eval("list:getCellCount()"), "3");
    // The reload asked for 3 sizes on top of the first 10.
    EXPECT_EQ(eval("owner.sizes"), "13");
}

TEST_F(ListWidgetBindings, InsertAndRemoveDropTheCachedCountAndShiftTheSizes) {
    // The owner's item count is changed before the view is told, because insertCellAtIndex asks
    // for the count again and must see the new one.
    run(R"(
        owner.items = 3
        list = TvLuaTableView:create(Size(100, 400))
        list:setNumberOfCellsCallback(owner, owner.count)
        list:setCellSizeCallback(owner, owner.size)
        list:setTableCellCallback(owner, owner.cell)
        list:reloadData()
        counts, sizes = owner.counts, owner.sizes
        owner.items = 4
        list:insertCellAtIndex(1)
    )");
    EXPECT_EQ(eval("owner.counts - counts"), "1");
    EXPECT_EQ(eval("owner.sizes - sizes"), "1");  // only the new index is asked
    EXPECT_EQ(eval("list:getCellCount()"), "4");
    // Before the insert the heights were 40, 41 and 42. The new cell 1 is asked and also gets 41,
    // and the old cell 1 moves to index 2 with its 41; asking the script again for index 2 would
    // have given 42.
    EXPECT_EQ(eval("list:getCellSizeAtIndex(2).height"), "41");  // the old cell 1's size moved along
    run("owner.items = 3 list:removeCellAtIndex(0)");
    EXPECT_EQ(eval("list:getCellCount()"), "3");
    // The heights 40, 41, 41, 42 lose their first entry, so index 0 now has 41. A fresh question
    // for index 0 would have given 40.
    EXPECT_EQ(eval("list:getCellSizeAtIndex(0).height"), "41");
}

TEST_F(ListWidgetBindings, UnsetCallbacksAreNotCalledAndANonCellIsRefused) {
    corvel_test::LogCapture log;
    // The first reload has no callbacks at all and must end with 0 cells. The second has a cell
    // callback that returns a TvBaseNode, which has a size but is not a table cell.
    run(R"(
        list = TvLuaTableView:create(Size(100, 200))
        list:reloadData()
        n0 = list:getCellCount()
        list:setNumberOfCellsCallback(owner, owner.count)
        list:setTableCellCallback(owner, function(self, table, index) local n = TvBaseNode:create(); n:setContentSize(Size(10, 10)); return n end)
        list:reloadData()
    )");
    EXPECT_EQ(eval("n0"), "0");
    // Only the second reload asked, since the count callback was not yet set during the first.
    EXPECT_EQ(eval("owner.counts"), "1");
    EXPECT_EQ(eval("list:cellAtIndex(0) == nil"), "true");
    EXPECT_TRUE(log.contains("is not a TvTableViewCell"));
}

TEST_F(ListWidgetBindings, InterfaceFieldsServeOtherTablesAndTheController) {
    // The field hands out the script list's data source, so views of other classes are filled by
    // the same `owner` functions. `list` stays a global, which keeps that source alive while the
    // others use it. The fixed cell size has to be set before the columns are counted.
    run(R"(
        list = TvLuaTableView:create(Size(100, 200))
        list:setNumberOfCellsCallback(owner, owner.count)
        list:setTableCellCallback(owner, owner.cell)
        plain = TvTableView:create(list.__TvTableViewDataSource__, Size(100, 200))
        plain:reloadData()
        grid = TvMultiColumnTableView:create(list.__TvTableViewDataSource__, Size(300, 200))
        grid:setFixedSize(Size(100, 40))
        grid:calculateColumnsCount(true)
        grid:reloadData()
        controller = TvNaviScrollViewController:create(TvTableView:create(list.__TvTableViewDataSource__, Size(300, 40)), plain)
        mine = TvNaviScrollViewController:new()
    )");
    EXPECT_EQ(eval("plain:getCellCount()"), "10");
    // A width of 300 holds three cells of 100.
    EXPECT_EQ(eval("grid:getColumnsCount()"), "3");
    EXPECT_EQ(eval("tolua.type(list.__TvTableViewDelegate__)"), "TvTableViewDelegate");
    EXPECT_EQ(eval("controller:getContentView() == plain"), "true");
    EXPECT_EQ(eval("controller:getNaviView():getTag()"), "101");
    EXPECT_EQ(eval("tolua.type(controller.__TvTableViewDataSource__)"), "TvTableViewDataSource");
    EXPECT_EQ(eval("mine:getMainView():getChildrenCount()"), "2");
    // This controller was made with new rather than create, so the script owns it and has to
    // delete it.
    run("mine:delete()");
    // The interface field can be read but not replaced: the assignment raises an error, so pcall
    // gives false.
    EXPECT_EQ(eval("select(1, pcall(function() list.__TvTableViewDataSource__ = nil end))"), "false");
}

TEST_F(ListWidgetBindings, ScrollViewsCardsAndSlidersFromScripts) {
    // The views are created without a delegate or data source, passed as nil, and must still work.
    // The card flow gets its three elements directly and is not reloaded.
    run(R"(
        view = TvScrollView:create(Size(200, 100), nil)
        view:setDirection(0)
        view:setContentSize(Size(600, 100))
        view:setContentOffset(Point(-50, 0))
        flow = TvCardFlowView:create(Size(320, 200), nil)
        flow:setDirection(0)
        flow:setScrollAngelRatio(0.5)
        for i = 1, 3 do flow:insertElement(TvBaseNode:create()) end
        loop = TvSceneLoopView:create(Size(320, 200), nil)
        loop:startLoop(0)
        cards = TvCardTableView:create(Size(200, 200))
    )");
    // Content 600 wide in a view of 200 can scroll from 0 to -400, so -50 is kept as given.
    EXPECT_EQ(eval("view:getContentOffset().x"), "-50");
    EXPECT_EQ(eval("flow:getCardFlowType()"), "0");
    EXPECT_EQ(eval("flow:getScrollAngelRatio()"), "0.5");
    // Inserting elements is enough to have one selected, without a touch or a frame.
    EXPECT_EQ(eval("flow:getCurrentSelectedCell() ~= nil"), "true");
    EXPECT_EQ(eval("cards:getCardFlowType()"), "1");
    // An unknown symbol name gives nil to the script, not an error.
    EXPECT_EQ(eval("TvSlider:create('NoSuchSlider') == nil"), "true");
}

}  // namespace
