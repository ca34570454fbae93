/*
 * Gives widget tests a scene they can touch, step and, with a headless GL view, read pixels from.
 * SetUp starts at scale 1; a test may call setUpScreen() or setUpHeadless() afterwards, and each
 * ends the director and starts a new scene. Touches go through at(), which applies the current
 * scale, and events come back as text lines in logs made by logOf(). The director and touch
 * dispatcher are shared by the whole process, so TearDown cancels touches and ends the director
 * before the next test.
 */
#pragma once
// A running scene with both touch routers, real touches through the
// engine's touch dispatcher (given in GL points, y up, on a 480 x 320
// design screen) and a frame clock stepped by hand at 60 frames a second.
// Event logs name the scroll and table events.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/renderer/Screenshot.h"
#include "engine/textures/Image.h"
#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "events/touch/TvMutiTouchDelegate.h"
#include "events/touch/TvTouchDelegate.h"
#include "host/constants/EventTypes.h"
#include "widgets/tests/support/EmptySymbol.h"

namespace widgettest {

using Log = std::vector<std::string>;

inline std::string eventName(int type) {
    // Holds addresses, so the event numbers are read at the time of the call. The first equal
    // entry wins, and a type not listed comes back as its number in text.
    const std::pair<const int*, const char*> names[] = {
        {&SCROLLVIEW_BEGIN_DRAGGING, "BEGIN_DRAGGING"},
        {&SCROLLVIEW_DID_SCROLL, "DID_SCROLL"},
        {&SCROLLVIEW_DID_END_DRAGGING, "END_DRAGGING"},
        {&SCROLLVIEW_DID_END_DECELERATING, "END_DECELERATING"},
        {&SCROLLVIEW_DID_PAGE_CHANGED, "PAGE_CHANGED"},
        {&SCROLLVIEW_DID_REACH_BEGIN_EDGE, "BEGIN_EDGE"},
        {&SCROLLVIEW_DID_REACH_END_EDGE, "END_EDGE"},
        {&TABLEVIEW_DID_SELECTED, "SELECTED"},
        {&CONTROL_EVENT_VALUECHANGED, "VALUECHANGED"},
        {&TOUCH_EVENT_DOWN, "DOWN"},
        {&TOUCH_EVENT_UP, "UP"},
        {&TOUCH_EVENT_CLICK, "CLICK"},
        {&TOUCH_EVENT_MOVE_ROLL_OUT, "ROLL_OUT"},
    };
    for (const auto& n : names)
        if (*n.first == type) return n.second;
    return std::to_string(type);
}

// Logs "NAME" (or "NAME value" for integer events when withValue) per event.
class EventLog : public engine::Ref {
public:
    static EventLog* create() {
        auto* log = new EventLog();
        log->autorelease();
        return log;
    }
    void onEvent(tavrin::TvEvent* event) {
        std::string line = eventName(event->eventType);
        if (withValue) {
            // Events that carry no integer keep the bare name even with withValue set: a value of
            // 40 gives "VALUECHANGED 40", a plain click just "CLICK".
            if (auto* i = dynamic_cast<tavrin::TvEventInt*>(event)) line += " " + std::to_string(i->value);
        }
        lines.push_back(line);
        // The line is already in the log when the callback runs, so a callback may call take() and
        // get it.
        if (onHear) onHear(event);
    }
    void listen(tavrin::ITvEventDispatcher* dispatcher, const std::vector<int>& types) {
        for (int type : types)
            dispatcher->addEventListener(type, this, tv_event_selector(EventLog::onEvent), 0, 0);
    }
    Log take() {
        Log l;
        // Swapping empties the log, so each call returns only what was heard since the last one.
        l.swap(lines);
        return l;
    }
    // Without DID_SCROLL, which every frame of a motion repeats.
    Log takeWithoutScrolls() {
        // Goes through take(), so the scroll lines are gone for good, not kept for a later call.
        // The test is on the start of the line and also drops "DID_SCROLL 5".
        Log l;
        for (auto& line : take())
            if (line.rfind("DID_SCROLL", 0) != 0) l.push_back(line);
        return l;
    }
    Log lines;
    bool withValue = false;
    std::function<void(tavrin::TvEvent*)> onHear;
};

inline std::vector<int> scrollEvents() {
    return {SCROLLVIEW_BEGIN_DRAGGING, SCROLLVIEW_DID_SCROLL, SCROLLVIEW_DID_END_DRAGGING,
            SCROLLVIEW_DID_END_DECELERATING, SCROLLVIEW_DID_PAGE_CHANGED, SCROLLVIEW_DID_REACH_BEGIN_EDGE,
            SCROLLVIEW_DID_REACH_END_EDGE, TABLEVIEW_DID_SELECTED};
}

class WidgetTouchTest : public ::testing::Test {
protected:
    static constexpr float kWidth = 480;
    static constexpr float kHeight = 320;

    void SetUp() override { setUpScreen(1); }
    // A frame of (480, 320) x scale pixels showing the 480 x 320 design.
    void setUpScreen(float scale) {
        engine::Director* d = engine::Director::getInstance();
        // SetUp has already started a scene at scale 1 when a test asks for another scale, so that
        // one is ended first. Pointers to nodes of the old scene should not be used afterwards.
        d->end();
        engine::NullGLView* view = engine::NullGLView::create(kWidth * scale, kHeight * scale);
        d->setOpenGLView(view);
        // Touches are sent in frame pixels; the design size keeps nodes laid out in 480 x 320
        // points at other scales.
        if (scale != 1) view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::EXACT_FIT);
        m_scale = scale;
        startScene();
    }
    // A real GL frame of 480 x 320 pixels (Mesa, no window); false without one.
    bool setUpHeadless() {
        engine::Director* d = engine::Director::getInstance();
        d->end();
        m_headless = engine::GLViewHeadless::create(static_cast<int>(kWidth), static_cast<int>(kHeight));
        // On false the director has been ended and no new scene started, so the caller has to stop
        // or skip the test here.
        if (!m_headless || !m_headless->isOpenGLReady()) return false;
        d->setOpenGLView(m_headless.get());
        d->setRenderContext(m_headless->getRenderContext());
        m_scale = 1;
        startScene();
        return true;
    }
    // The pixel at GL point (x, y) of the last drawn frame.
    engine::Color4B pixel(int x, int y) {
        // Needs a successful setUpHeadless(). The read is 1 x 1 in GL coordinates, so no row flip
        // is needed, and at scale 1 points and pixels are the same.
        glBindFramebuffer(GL_FRAMEBUFFER, m_headless->getGLContext().framebuffer());
        engine::RefPtr<engine::Image> frame = engine::captureFramebuffer(x, y, 1, 1);
        const uint8_t* p = frame->getData();
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
    void startScene() {
        engine::Director* d = engine::Director::getInstance();
        engine::Director::setScreenDpi(160);
        addEmptySymbol(kCellSymbol);
        scene = engine::Scene::create();
        d->runWithScene(scene);
        // A zero step runs a frame without advancing the clock.
        d->stepFrame(0);
        scene->addChild(tavrin::TvTouchDelegate::instance(), 1000);
        tavrin::TvMutiTouchDelegate* multi = tavrin::TvMutiTouchDelegate::instance();
        scene->addChild(multi, 999);
        multi->setTouchEnabled(true);
    }
    void TearDown() override {
        engine::TouchDispatcher::getInstance()->cancelAllTouches();
        // A test may still hold a log elsewhere; without its callback it cannot reach locals of
        // the finished test.
        for (auto& log : logs) log->onHear = nullptr;
        logs.clear();
        engine::Director* d = engine::Director::getInstance();
        d->end();
        // The context came from m_headless, so the director lets go of it before the view is
        // released.
        if (m_headless) d->setRenderContext(nullptr);
        m_headless.reset();
        engine::AutoreleasePool::current().clear();
    }

    EventLog* logOf(tavrin::ITvEventDispatcher* dispatcher, const std::vector<int>& types = scrollEvents()) {
        engine::RefPtr<EventLog> log(EventLog::create());
        log->listen(dispatcher, types);
        // Keeps the log alive until TearDown, which is how long the returned pointer may be used.
        logs.push_back(log);
        return log.get();
    }

    // Flips y and scales to frame pixels: at scale 2, point (100, 300) becomes (200, 40).
    engine::TouchInput at(int id, float x, float y) const { return {id, x * m_scale, (kHeight - y) * m_scale}; }
    void down(int id, float x, float y) { touches().handleTouchesBegin({at(id, x, y)}); }
    void move(int id, float x, float y) { touches().handleTouchesMove({at(id, x, y)}); }
    void up(int id, float x, float y) { touches().handleTouchesEnd({at(id, x, y)}); }
    void cancel(int id, float x, float y) { touches().handleTouchesCancel({at(id, x, y)}); }
    // Down at `from`, moves in `steps` equal steps to `to` (one frame apart), then up.
    void drag(float fx, float fy, float tx, float ty, int steps, bool release = true) {
        down(1, fx, fy);
        for (int i = 1; i <= steps; ++i) {
            // From x = 100 to 200 in 4 steps the finger is at 125, 150, 175 and 200. The release
            // follows the last frame with no step between; with release false, finger 1 stays down
            // for the test to go on with.
            move(1, fx + (tx - fx) * i / steps, fy + (ty - fy) * i / steps);
            frames(1);
        }
        if (release) up(1, tx, ty);
    }
    static void frames(int n) {
        // Steps run back to back without waiting, so 60 frames count as one second to the scene.
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60);
    }
    static engine::TouchDispatcher& touches() { return *engine::TouchDispatcher::getInstance(); }

    engine::Scene* scene = nullptr;
    std::vector<engine::RefPtr<EventLog>> logs;
    float m_scale = 1;
    engine::RefPtr<engine::GLViewHeadless> m_headless;
};

}  // namespace widgettest
