// Table view costs, each as a ratio against a baseline measured in the
// same run:
//
// 1. Frame cost deep in a 100,000-cell table: ms per frame while the
//    content moves a little each frame near cell 99,999, over the same
//    near cell 10 (goal <= 1.1), for data-source sizes and for measured
//    sizes; also with offsets found by walking the sizes from cell 0 (the
//    plain walk), which grows with the index.
// 2. A 10,000-cell table flung end to end by replayed touches through the
//    engine's touch dispatcher: ms per frame, over the same frames moving
//    as many plain nodes as the table shows by the same offsets (goal <= 1.3).
// 3. reloadData of a script table with 100,000 script sizes, over a Lua
//    loop making the same 100,000 calls (goal <= 3).
//
// Usage: bench_tables [frames=600]

#include <lua.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/scriptstate/ScriptStateSetUp.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/sprites/LayerColor.h"
#include "engine/script/ArgumentKinds.h"
#include "engine/script/ScriptEngine.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/touch/TvTouchDelegate.h"
#include "movieclip/info/TvMovieClipSymbolInfo.h"
#include "movieclip/playback/TvSymbolLookup.h"
#include "widgets/table/TvLuaTableView.h"
#include "widgets/table/TvTableView.h"

using namespace tavrin;
using engine::Point;
using engine::Size;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kCellSymbol = "BenchCell";

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Cells 40 .. 79 points high, from the data source or measured.
class Rows : public TvTableViewDataSource {
public:
    Rows(int count, bool sizesFromSource) : m_count(count), m_sizes(sizesFromSource) {}
    static float height(int i) { return 40.0f + static_cast<float>((i * 7919) % 40); }
    TvTableViewCell* tableCellAtIndex(TvTableView* table, int index) override {
        TvTableViewCell* cell = table->dequeueCell("row");
        if (!cell) {
            cell = TvTableViewCell::create(kCellSymbol);
            cell->setCellID("row");
            if (drawn) cell->addChild(engine::LayerColor::create(engine::Color4B(40, 80, 160, 255), 320, 38));
        }
        cell->setContentSize(Size(320, height(index)));
        return cell;
    }
    int numberOfCellsInTableView(TvTableView*) override { return m_count; }
    bool hasSetCellSizeCallback(TvTableView*) override { return m_sizes; }
    Size cellSizeForIndex(TvTableView*, int index) override { return Size(320, height(index)); }
    bool drawn = false;  // cells show a coloured bar

private:
    int m_count;
    bool m_sizes;
};

// Offsets and hit tests by walking the sizes from cell 0.
class WalkingTable : public TvTableView {
public:
    static WalkingTable* create(TvTableViewDataSource* source, const Size& viewSize) {
        auto* t = new WalkingTable();
        t->initTableView(source, viewSize, nullptr);
        t->autorelease();
        return t;
    }
    int __indexFromOffset(const Point& offset) override {
        float sum = 0;
        for (int i = 0; i < m_nCellCount; ++i) {
            sum += getCellSizeAtIndex(i).height;
            if (sum > offset.y) return i;
        }
        return m_nCellCount - 1;
    }
    Point __offsetFromIndex(int index) override {
        float sum = 0;
        for (int i = 0; i < index; ++i) sum += getCellSizeAtIndex(i).height;
        return Point(0, sum);
    }
};

engine::Scene* freshScene() {
    engine::Director* d = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    d->replaceScene(scene);
    d->stepFrame(0);
    return scene;
}

void frame() { engine::Director::getInstance()->stepFrame(1.0f / 60); }

// ms per frame while the content moves up and down around the cell.
double framesNear(TvTableView* table, int cell, int frames) {
    table->setContentOffset(-table->offsetFromIndex(cell), false);
    for (int f = 0; f < 30; ++f) frame();
    const Point at = table->getContentOffset();
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        const float wobble = static_cast<float>((f % 40) - 20) * 3;
        table->setContentOffset(at + Point(0, wobble), false);
        frame();
    }
    return msSince(start) / frames;
}

void deepFrameCost(const char* title, bool sizesFromSource, bool walking, int frames) {
    Rows rows(100000, sizesFromSource);
    engine::Scene* scene = freshScene();
    TvTableView* table = walking ? WalkingTable::create(&rows, Size(320, 480)) : TvTableView::create(&rows, Size(320, 480));
    scene->addChild(table);
    table->reloadData();
    // Measured sizes are learnt as cells show: pass the deep end once first.
    framesNear(table, 99990, 5);
    const double nearTen = framesNear(table, 10, frames);
    const double nearEnd = framesNear(table, 99990, frames);
    std::printf("  %-46s %8.4f ms near 10 %8.4f ms near 99,999  ratio %6.2f\n", title, nearTen, nearEnd,
                nearEnd / nearTen);
    table->removeFromParent();
    engine::AutoreleasePool::current().clear();
}

void touch(int phase, float x, float y) {
    engine::TouchDispatcher& d = *engine::TouchDispatcher::getInstance();
    const std::vector<engine::TouchInput> in = {{1, x * 2, 960 - y * 2}};
    if (phase == 0) d.handleTouchesBegin(in);
    else if (phase == 1) d.handleTouchesMove(in);
    else d.handleTouchesEnd(in);
}

void flingEndToEnd() {
    Rows rows(10000, true);
    rows.drawn = true;
    engine::Scene* scene = freshScene();
    scene->addChild(TvTouchDelegate::instance(), 1000);
    TvTableView* table = TvTableView::create(&rows, Size(320, 300));
    scene->addChild(table);
    table->reloadData();
    std::vector<Point> offsets;
    const auto start = Clock::now();
    // Fling upwards (towards the end of the list) until the end shows.
    int flings = 0;
    while (table->getContentOffset().y < -1 && flings < 2000) {
        touch(0, 160, 20);
        for (int step = 1; step <= 4; ++step) {
            touch(1, 160, 20 + step * 60.0f);
            frame();
            offsets.push_back(table->getContentOffset());
        }
        touch(2, 160, 260);
        for (int f = 0; f < 40; ++f) {
            frame();
            offsets.push_back(table->getContentOffset());
        }
        ++flings;
    }
    const double tableMs = msSince(start) / static_cast<double>(offsets.size());
    const size_t shown = table->getDisplayedIndices().size();
    table->removeFromParent();
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    engine::AutoreleasePool::current().clear();

    // The baseline: as many plain nodes, moved by the same offsets.
    scene = freshScene();
    engine::Node* content = engine::Node::create();
    scene->addChild(content);
    for (size_t i = 0; i < shown; ++i) {
        engine::Node* n = engine::Node::create();
        n->setContentSize(Size(320, 60));
        n->setPosition(Point(0, static_cast<float>(i) * 60));
        n->addChild(engine::LayerColor::create(engine::Color4B(40, 80, 160, 255), 320, 38));
        content->addChild(n);
    }
    const auto plainStart = Clock::now();
    for (const Point& p : offsets) {
        content->setPosition(Point(p.x, std::fmod(p.y, 60.0f)));
        frame();
    }
    const double plainMs = msSince(plainStart) / static_cast<double>(offsets.size());
    std::printf("  10,000 cells flung end to end (%d flings, %zu frames, %zu cells shown)\n", flings, offsets.size(),
                shown);
    std::printf("  %-46s %8.4f ms/frame table %8.4f ms/frame plain nodes  ratio %6.2f\n", "", tableMs, plainMs,
                tableMs / plainMs);
    engine::AutoreleasePool::current().clear();
}

bool runLua(lua_State* L, const char* code) {
    if (luaL_dostring(L, code) != 0) {
        std::fprintf(stderr, "bench_tables: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void scriptReload() {
    engine::ScriptEngine scripts;
    engine::ScriptEngine::setCurrent(&scripts);
    corvel::setUpScriptState(scripts);
    const std::string bridge = std::string(CORVEL_SOURCE_DIR) + "/examples/bootstrap-lib/script/bootstrap/TvBridge.lua";
    lua_State* L = scripts.getLuaState();
    if (luaL_dofile(L, bridge.c_str()) != 0) {
        std::fprintf(stderr, "bench_tables: %s\n", lua_tostring(L, -1));
        engine::ScriptEngine::setCurrent(nullptr);
        return;
    }
    runLua(L, R"(
        owner = {}
        function owner:count(table) return 100000 end
        function owner:size(table, index) return Size(320, 40 + index % 40) end
        function owner:cell(table, index) return nil end
        list = TvLuaTableView:create(Size(320, 480))
        list:setNumberOfCellsCallback(owner, owner.count)
        list:setCellSizeCallback(owner, owner.size)
        list:setTableCellCallback(owner, owner.cell)
    )");
    auto* list = static_cast<TvLuaTableView*>(nullptr);
    lua_getglobal(L, "list");
    list = engine::script::nativePointer<TvLuaTableView>(L, -1);
    lua_pop(L, 1);
    if (!list) {
        engine::ScriptEngine::setCurrent(nullptr);
        return;
    }
    list->reloadData();  // warm
    const auto reloadStart = Clock::now();
    list->reloadData();
    const double reloadMs = msSince(reloadStart);
    const auto loopStart = Clock::now();
    runLua(L, "for i = 0, 99999 do owner:size(list, i) end");
    const double loopMs = msSince(loopStart);
    std::printf("  %-46s %8.2f ms reloadData %8.2f ms Lua loop  ratio %6.2f\n", "100,000 script sizes", reloadMs, loopMs,
                reloadMs / loopMs);
    runLua(L, "list = nil collectgarbage()");
    engine::AutoreleasePool::current().clear();
    engine::ScriptEngine::setCurrent(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames <= 0) frames = 600;
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::NullGLView::create(640, 960, "bench"));
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::NO_BORDER);
    director->runWithScene(engine::Scene::create());
    director->stepFrame(0);
    auto* symbol = new TvMovieClipSymbolInfo();
    symbol->frameCount = 1;
    symbol->frameRate = 30;
    addSymbolForName(kCellSymbol, symbol);

    std::printf("bench_tables: ratios against a baseline of the same run\n");
    std::printf("frame cost near cell 99,999 / near cell 10 (goal <= 1.1)\n");
    deepFrameCost("data-source sizes", true, false, frames);
    deepFrameCost("measured sizes", false, false, frames);
    deepFrameCost("data-source sizes, walking the sizes", true, true, frames / 10);
    // The fling is drawn (headless GL when there is one): a frame is what a player sees.
    engine::RefPtr<engine::GLViewHeadless> gl(engine::GLViewHeadless::create(640, 960));
    if (gl && gl->isOpenGLReady()) {
        director->setOpenGLView(gl.get());
        director->setRenderContext(gl->getRenderContext());
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::NO_BORDER);
    }
    std::printf("fling, ms per frame / plain nodes (goal <= 1.3)%s\n", gl && gl->isOpenGLReady() ? ", drawn" : "");
    flingEndToEnd();
    std::printf("reloadData / Lua loop of the same calls (goal <= 3)\n");
    scriptReload();
    director->end();
    director->setRenderContext(nullptr);
    engine::AutoreleasePool::current().clear();
    return 0;
}
