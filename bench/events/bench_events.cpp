// Event dispatch and touch routing costs.
//
// 1. One million events dispatched to three native listeners:
//    a. an ownerless dispatcher and one reused event (the listener walk);
//    b. a node's dispatcher (owner liveness looked up in the registry at
//       every dispatch) and a new autoreleased TvEventInt per event, the
//       pool drained every 1,000 events (what widgets do).
// 2. One touch routed through a 10,000-node scene: scene -> 100 groups ->
//    100 TvBaseNode leaves (4x4 points, in a grid), every node with a
//    dispatcher and listeners for the tap's events. A tap (began + ended through the engine's
//    touch dispatcher and the single-touch router):
//    a. on a point no leaf covers: the hit test walks every node;
//    b. on a leaf of the first group: found last, the walk is as long,
//       then DOWN, UP, UP_ANYWAY, CLICK, CLICK_ANYWAY, CLICK_ACCURATE go
//       along a three-node chain.
//
// Usage: bench_events [events=1000000] [taps=2000]

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/node/TvBaseNode.h"
#include "events/touch/TvTouchDelegate.h"
#include "host/constants/EventTypes.h"

using namespace tavrin;
using Clock = std::chrono::steady_clock;

namespace {

class Counter : public engine::Ref {
public:
    void onEvent(TvEvent* e) { sum += e->eventType; }
    long sum = 0;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void dispatchBench(long events) {
    const int type = 777001;
    const auto sel = tv_event_selector(Counter::onEvent);
    Counter a, b, c;
    {
        engine::RefPtr<TvBaseEventDispatcher> d(TvBaseEventDispatcher::getNewOne());
        d->addEventListener(type, &a, sel, 0, 0);
        d->addEventListener(type, &b, sel, 5, 0);
        d->addEventListener(type, &c, sel, 5, 0);
        engine::RefPtr<TvEvent> event(TvEvent::gerTvEvent(type));
        const auto start = Clock::now();
        for (long i = 0; i < events; ++i) d->dispatchEvent(event.get());
        const double s = secondsSince(start);
        std::printf("dispatch, ownerless, reused event: %ld events to 3 listeners in %.3f s = %.1f ns/event\n",
                    events, s, s * 1e9 / events);
        d->removeAllListeners();
    }
    {
        engine::RefPtr<TvBaseNode> owner(TvBaseNode::create());
        TvBaseEventDispatcher* d = owner->getEventDispatcher();
        d->addEventListener(type, &a, sel, 0, 0);
        d->addEventListener(type, &b, sel, 5, 0);
        d->addEventListener(type, &c, sel, 5, 0);
        engine::AutoreleasePool::current().clear();
        const auto start = Clock::now();
        for (long i = 0; i < events; ++i) {
            d->dispatchEvent(TvEvent::gerTvEvent(type, static_cast<int>(i)));
            if (i % 1000 == 999) engine::AutoreleasePool::current().clear();
        }
        engine::AutoreleasePool::current().clear();
        const double s = secondsSince(start);
        std::printf("dispatch, node's dispatcher, new event each: %ld events to 3 listeners in %.3f s = %.1f ns/event\n",
                    events, s, s * 1e9 / events);
        d->removeAllListeners();
    }
    if (a.sum == 0 || a.sum != b.sum) std::printf("(listener sums disagree)\n");
}

void touchBench(int taps) {
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::NullGLView::create(480, 320, "bench"));
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->stepFrame(0);
    Counter heard;
    const auto sel = tv_event_selector(Counter::onEvent);
    const int touchTypes[] = {TOUCH_EVENT_DOWN, TOUCH_EVENT_UP, TOUCH_EVENT_UP_ANYWAY, TOUCH_EVENT_CLICK,
                              TOUCH_EVENT_CLICK_ANYWAY, TOUCH_EVENT_CLICK_ACCURATE};
    auto listen = [&](TvBaseNode* n) {
        for (int t : touchTypes) n->getEventDispatcher()->addEventListener(t, &heard, sel, 0, 0);
    };
    int nodes = 0;
    for (int g = 0; g < 100; ++g) {
        TvBaseNode* group = TvBaseNode::create();
        // Groups have no area of their own; only the first group has a leaf
        // at (10, 10), the others' grids are shifted off it.
        const float shift = g == 0 ? 0.f : 6.f;
        listen(group);
        scene->addChild(group);
        ++nodes;
        for (int i = 0; i < 100; ++i) {
            TvBaseNode* leaf = TvBaseNode::create();
            leaf->setPosition(shift + static_cast<float>(10 + (i % 10) * 40), static_cast<float>(10 + (i / 10) * 28));
            leaf->setContentSize(4, 4);
            listen(leaf);
            group->addChild(leaf);
            ++nodes;
        }
    }
    scene->addChild(TvTouchDelegate::instance(), 1000);
    engine::AutoreleasePool::current().clear();
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();

    struct Case {
        const char* title;
        float x, y;  // GL points
    } cases[] = {
        {"no leaf under the finger (every node walked)", 470, 310},
        {"a leaf of the first group (found last)", 11, 11},
    };
    for (const Case& c : cases) {
        const float viewY = 320 - c.y;
        const auto start = Clock::now();
        for (int i = 0; i < taps; ++i) {
            touches->handleTouchesBegin({{1, c.x, viewY}});
            touches->handleTouchesEnd({{1, c.x, viewY}});
            if (i % 100 == 99) engine::AutoreleasePool::current().clear();
        }
        engine::AutoreleasePool::current().clear();
        const double s = secondsSince(start);
        std::printf("touch through %d nodes, %s: %d taps in %.3f s = %.1f us/touch callback, %.1f us/tap\n", nodes,
                    c.title, taps, s, s * 1e6 / (2.0 * taps), s * 1e6 / taps);
    }
    director->end();
    engine::AutoreleasePool::current().clear();
    if (heard.sum == 0) std::printf("(no touch event was heard)\n");
}

}  // namespace

int main(int argc, char** argv) {
    long events = argc > 1 ? std::atol(argv[1]) : 1000000;
    int taps = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (events <= 0) events = 1000000;
    if (taps <= 0) taps = 2000;
    dispatchBench(events);
    touchBench(taps);
    return 0;
}
