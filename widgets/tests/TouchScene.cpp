/*
 * Sets up the shared director with a view that draws nothing, turns finger calls into dispatcher
 * touches and records events in logs. Tests press, move or drag, step frames, then read the logs
 * from listen(). Time moves only through frames(), so a touch call by itself advances nothing.
 */
#include "widgets/tests/TouchScene.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/ITvEventDispatcher.h"
#include "events/touch/TvMutiTouchDelegate.h"
#include "events/touch/TvTouchDelegate.h"

namespace widgettest {

IntEventLog* IntEventLog::create() {
    auto* log = new IntEventLog();
    log->autorelease();
    return log;
}

void IntEventLog::onEvent(tavrin::TvEvent* event) {
    if (auto* e = dynamic_cast<tavrin::TvEventInt*>(event)) {
        values.push_back(e->value);
        // Runs after the value is stored, so the callback already finds it in values.
        if (onHear) onHear(e->value);
    } else {
        plainCount += 1;
    }
}

void TouchSceneTest::SetUp() {
    engine::Director* d = engine::Director::getInstance();
    d->end();
    d->setOpenGLView(engine::NullGLView::create(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight)));
    scene = engine::Scene::create();
    d->runWithScene(scene);
    d->stepFrame(0);
    scene->addChild(tavrin::TvTouchDelegate::instance(), 1000);
    scene->addChild(tavrin::TvMutiTouchDelegate::instance(), 999);
}

void TouchSceneTest::TearDown() {
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    engine::Director::getInstance()->end();
    for (auto& r : keep) {
        // Drops callbacks before the references, so a log that something else still holds cannot
        // call back into a finished test.
        if (auto* log = dynamic_cast<IntEventLog*>(r.get())) log->onHear = nullptr;
    }
    keep.clear();
    engine::AutoreleasePool::current().clear();
}

void TouchSceneTest::down(int id, float x, float y) {
    // The dispatcher takes y down from the top: y = 300 here is passed as 20.
    engine::TouchDispatcher::getInstance()->handleTouchesBegin({{id, x, kScreenHeight - y}});
}
void TouchSceneTest::move(int id, float x, float y) {
    engine::TouchDispatcher::getInstance()->handleTouchesMove({{id, x, kScreenHeight - y}});
}
void TouchSceneTest::up(int id, float x, float y) {
    engine::TouchDispatcher::getInstance()->handleTouchesEnd({{id, x, kScreenHeight - y}});
}

void TouchSceneTest::drag(int id, float x0, float y0, float x1, float y1, int steps) {
    for (int i = 1; i <= steps; ++i) {
        // Starts at 1 because down() has already placed the finger; 4 steps give 0.25, 0.5, 0.75
        // and 1. Pressing and releasing stay with the caller.
        const float t = static_cast<float>(i) / steps;
        move(id, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        frames(1);
    }
}

void TouchSceneTest::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine::Director::getInstance()->stepFrame(dt);
}

IntEventLog* TouchSceneTest::listen(tavrin::ITvEventDispatcher* dispatcher, int type) {
    IntEventLog* log = IntEventLog::create();
    // The log is created autoreleased; this reference keeps it alive across frames.
    keep.emplace_back(log);
    dispatcher->addEventListener(type, log, tv_event_selector(IntEventLog::onEvent), 0, 0);
    return log;
}

}  // namespace widgettest
