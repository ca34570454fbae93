// A 10,000-slot single-row scroller filled by a Lua request callback.
//
// 1. Flung end to end by replayed touches (engine touch dispatcher, frames
//    of 1/60 s): the frame cost while the view is near the last slots
//    against the cost near the first ones (goal: at most 1.1).
// 2. Filling: the cost per slot filled through request passes (the pass,
//    the script callback making a node and inserting it, the relayout)
//    against a Lua loop that makes the same node and adds it to a plain
//    node.
//
// Usage: bench_scrollers [slots=10000]

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/scriptstate/ScriptStateSetUp.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/script/ScriptEngine.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/touch/TvTouchDelegate.h"
#include "widgets/scroller/ScrollerVariants.h"

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// Prints and pops the error message on failure, so the Lua stack stays balanced and the caller
// only has to look at the result.
bool run(lua_State* L, const std::string& code) {
    if (luaL_dostring(L, code.c_str()) != 0) {
        std::fprintf(stderr, "bench_scrollers: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// `filled` is global so that the C++ side can read and reset it between the two parts. `filler` is
// local but lives on as an upvalue of `configure`. Slots are 100 points wide in a 320-point view,
// so about four show at once.
const char* const kScrollerScript = R"lua(
filled = 0
local filler = {}
function filler:request(index, scroller)
    local node = TvBaseNode:create()
    node:setContentSize(Size(100, 100))
    scroller:insertElement(node, index, true)
    filled = filled + 1
end
function configure(s)
    s:setDefaultElementWidth(100)
    s:setDefaultElementHeight(100)
    s:setVisibleRect(Rect(0, 0, 320, 100), 0, 0, 1)
    s:setLuaRequestElementCallback(filler, filler.request)
    return s
end
)lua";

// A scroller configured by the script above, also kept as the global `name`.
tavrin::TvScrollerWithDelayInit* makeScroller(engine::ScriptEngine& scripts, const char* name, int slots) {
    lua_State* L = scripts.getLuaState();
    tavrin::TvScrollerWithDelayInit* s = tavrin::TvHorSingleRowScroller::create(0, slots);
    scripts.pushObject(s, "TvHorSingleRowScroller");
    lua_setglobal(L, name);
    // The chunk finds the scroller by its global name, so the global has to be set first. A script
    // error gives null, which callers must check before use.
    if (!run(L, std::string("configure(") + name + ")")) return nullptr;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int slots = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Text that is not a number reads as 0 and falls back to 10,000 like other small counts. The
    // floor of 2000 also gives the filling part below a slot for each of its 2000 passes.
    if (slots < 2000) slots = 10000;

    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::NullGLView::create(480, 320, "bench"));
    engine::ScriptEngine scripts;
    engine::ScriptEngine::setCurrent(&scripts);
    corvel::setUpScriptState(scripts);
    lua_State* L = scripts.getLuaState();
    const std::string bridge = std::string(CORVEL_SOURCE_DIR) + "/examples/bootstrap-lib/script/bootstrap/TvBridge.lua";
    if (luaL_dofile(L, bridge.c_str()) != 0 || !run(L, kScrollerScript)) return 1;

    // ---- 1. Fling end to end ----------------------------------------------
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    scene->addChild(tavrin::TvTouchDelegate::instance(), 1000);
    tavrin::TvScrollerWithDelayInit* scroller = makeScroller(scripts, "scroller", slots);
    if (!scroller || !run(L, "scroller:setAllowMaxMoveSpeed(6000)")) return 1;
    scene->addChild(scroller);
    for (int i = 0; i < 8; ++i) scroller->refresh(true);
    // An untimed frame of zero length and a drained pool keep leftovers of the set-up out of the
    // first measured frames.
    director->stepFrame(0);
    engine::AutoreleasePool::current().clear();

    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    // 270 from the top of the 320-high frame is 50 from the bottom, the middle of the 100-high
    // row.
    const float y = 320 - 50;  // frame coordinates, top-left origin
    // Asks for a distance far past the end; the bound check brings it back to the last one
    // allowed. Distances go negative towards the end.
    const float end = scroller->getScrollDistanceNearestAndCanPassBoundCheck(-1e9f, true, false);
    std::vector<double> nearFirst, nearLast;
    long frames = 0;
    auto frame = [&] {
        const auto t0 = Clock::now();
        director->stepFrame(1.0f / 60);
        // Only stepFrame is timed; the index look-up that sorts the sample comes after the clock
        // is read.
        const double cost = microseconds(t0, Clock::now());
        const int first = scroller->getLogicVisibleElementStartIndex(false);
        // With 10,000 slots, first visible indices 0 to 999 count as near the first and 9000
        // upwards as near the last. Frames in between only add to the total.
        if (first < slots / 10) nearFirst.push_back(cost);
        else if (first >= slots - slots / 10) nearLast.push_back(cost);
        ++frames;
    };
    int flings = 0;
    // One unit of slack absorbs float rounding at the end, and the cap of 1000 flings ends the
    // loop if the view stops making headway.
    while (scroller->getScrollDistance() > end + 1 && flings < 1000) {
        touches->handleTouchesBegin({{1, 300, y}});
        frame();
        // Three moves of 80 points, one a frame, drag the content 240 points to the left, from 300
        // to 60.
        for (float x : {220.0f, 140.0f, 60.0f}) {
            touches->handleTouchesMove({{1, x, y}});
            frame();
        }
        // The touch lifts where the last move left it. Frames then run until the scroller is idle,
        // so each fling starts from rest and its glide is measured too.
        touches->handleTouchesEnd({{1, 60, y}});
        while (scroller->getMoveState() != tavrin::TvScrollerWithDelayInit::kIdle) frame();
        ++flings;
    }
    auto average = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        // An empty list averages to 0 instead of dividing by zero.
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    const double first = average(nearFirst);
    const double last = average(nearLast);
    // Read now, because the filling part sets the counter back to 0.
    lua_getglobal(L, "filled");
    const long filledByFling = static_cast<long>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    std::printf("bench_scrollers: %d-slot single row, request callback in Lua, null GL view\n", slots);
    std::printf("  fling end to end: %d flings, %ld frames, %ld slots filled on the way\n", flings, frames,
                filledByFling);
    std::printf("  frame cost near the first slots: %8.2f us (%zu frames)\n", first, nearFirst.size());
    std::printf("  frame cost near the last slots:  %8.2f us (%zu frames)\n", last, nearLast.size());
    std::printf("  near last / near first:          %8.3f (goal <= 1.1)\n", first > 0 ? last / first : 0.0);

    // ---- 2. Cost per filled slot ----------------------------------------------
    const int fills = 2000;
    // This scroller is never added to the scene, so the RefPtr is what holds it here during the
    // timed loop.
    engine::RefPtr<tavrin::TvScrollerWithDelayInit> filler(makeScroller(scripts, "filler2", slots));
    run(L, "filled = 0");
    const auto f0 = Clock::now();
    // Lua's `for` includes its upper bound, so 0 to 1999 makes 2000 passes. Each step moves on by
    // one slot width: pass 5 sets the distance to -500, which brings slot 5 to the start.
    run(L, "for i = 0, " + std::to_string(fills - 1) +
               " do filler2:setScrollDistance(-i * 100) filler2:checkAndRequestElements(false) end");
    const double fillMicros = microseconds(f0, Clock::now());
    lua_getglobal(L, "filled");
    const long filled = static_cast<long>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    run(L, "plain = TvBaseNode:create()");
    const auto p0 = Clock::now();
    // Makes the same node of the same size as the request callback, so the difference left is the
    // scroller's own work. Both timings include compiling their short chunk.
    run(L, "for i = 0, " + std::to_string(fills - 1) +
               " do local node = TvBaseNode:create() node:setContentSize(Size(100, 100)) plain:addChild(node) end");
    const double plainMicros = microseconds(p0, Clock::now());
    // Divides by the slots the callback really filled, not by the passes, since a pass may fill
    // none or several.
    const double perSlot = filled > 0 ? fillMicros / static_cast<double>(filled) : 0;
    const double perPlain = plainMicros / fills;
    std::printf("  filling: %ld slots, one a request pass\n", filled);
    std::printf("  cost per filled slot:            %8.2f us\n", perSlot);
    std::printf("  baseline, Lua make + addChild:   %8.2f us\n", perPlain);
    std::printf("  filled slot / baseline:          %8.3f\n", perPlain > 0 ? perSlot / perPlain : 0.0);

    // Drops the script's references before the director ends and the pool is drained.
    run(L, "scroller = nil filler2 = nil plain = nil");
    director->end();
    engine::AutoreleasePool::current().clear();
    // `scripts` is a local of main, so the current-engine pointer is cleared before it goes out of
    // scope.
    engine::ScriptEngine::setCurrent(nullptr);
    return 0;
}
