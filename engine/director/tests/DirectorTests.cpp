// Director: design resolution figures, scene stack, pause/resume, purge
// hooks, timing, frame rate, end-of-frame autorelease drain, GL view.

#include <gtest/gtest.h>

#include <ostream>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "testsupport/TestNames.h"

using namespace engine;

namespace {

// The director is one object for the whole process, so scenes and pause state would carry over
// from test to test. The fixture ends scenes and resumes on both sides of each test and installs a
// fresh 480x320 view, which also resets the design resolution.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->end();
        d->resume();
        view = NullGLView::create(480, 320);
        // The director's reference keeps the view alive when a frame drains the pool, so the raw
        // pointer stays usable for the whole test.
        d->setOpenGLView(view);
        d->setTimingEnabled(false);
    }
    void TearDown() override {
        d->end();
        d->resume();
        // Drops leftovers now, so they do not disappear in the middle of a later test that counts
        // live objects.
        AutoreleasePool::current().clear();
    }
    Director* d = nullptr;
    NullGLView* view = nullptr;
};

// Writes each callback to a log shared by several scenes, which makes the order across scenes
// checkable. The log is not owned and must outlive the last callback.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(const std::string& name, std::vector<std::string>* log) {
        LoggingScene* s = new LoggingScene();
        s->m_label = name;
        s->m_log = log;
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override {
        m_log->push_back("enter " + m_label);
        Scene::onEnter();
    }
    void onExit() override {
        m_log->push_back("exit " + m_label);
        Scene::onExit();
    }
    void cleanup() override {
        m_log->push_back("cleanup " + m_label);
        Scene::cleanup();
    }

private:
    std::string m_label;
    std::vector<std::string>* m_log = nullptr;
};

}  // namespace

// One row of the policy table. Frame and viewport are in pixels; design, visible size and visible
// origin are in points.
struct ResolutionCase {
    const char* name;
    Size frame, design;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    Size visibleSize;
    Point visibleOrigin;
    Rect viewPort;
};

// Shows the case's name in test output.
inline void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }

class ResolutionTest : public DirectorTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ResolutionTest, ScaleVisibleSizeAndOrigin) {
    const ResolutionCase& c = GetParam();
    view->setFrameSize(c.frame.width, c.frame.height);
    d->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    EXPECT_FLOAT_EQ(d->getViewScaleX(), c.scaleX) << c.name;
    EXPECT_FLOAT_EQ(d->getViewScaleY(), c.scaleY) << c.name;
    // The table holds rounded fractions such as 853.33333, so these figures are compared with a
    // tolerance.
    const float e = 1e-3f;
    EXPECT_NEAR(d->getVisibleSize().width, c.visibleSize.width, e) << c.name;
    EXPECT_NEAR(d->getVisibleSize().height, c.visibleSize.height, e) << c.name;
    EXPECT_NEAR(d->getVisibleOrigin().x, c.visibleOrigin.x, e) << c.name;
    EXPECT_NEAR(d->getVisibleOrigin().y, c.visibleOrigin.y, e) << c.name;
    const Rect& vp = view->getViewPortRect();
    EXPECT_NEAR(vp.origin.x, c.viewPort.origin.x, e) << c.name;
    EXPECT_NEAR(vp.origin.y, c.viewPort.origin.y, e) << c.name;
    EXPECT_NEAR(vp.size.width, c.viewPort.size.width, e) << c.name;
    EXPECT_NEAR(vp.size.height, c.viewPort.size.height, e) << c.name;
    // Exact equality holds because no row uses a FIXED_ policy, which would change the design
    // size.
    EXPECT_EQ(d->getWinSize(), c.design) << c.name;
    EXPECT_EQ(d->getFrameSize(), c.frame) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolutionTest,
    ::testing::Values(
        ResolutionCase{"no border, frame taller", {960, 640}, {480, 360}, ResolutionPolicy::NO_BORDER, 2, 2,
                       {480, 320}, {0, 20}, {0, -40, 960, 720}},
        ResolutionCase{"no border, frame wider", {1280, 640}, {480, 320}, ResolutionPolicy::NO_BORDER, 2.6666667f,
                       2.6666667f, {480, 240}, {0, 40}, {0, -106.66667f, 1280, 853.33333f}},
        ResolutionCase{"no border, exact ratio", {960, 640}, {480, 320}, ResolutionPolicy::NO_BORDER, 2, 2, {480, 320},
                       {0, 0}, {0, 0, 960, 640}},
        ResolutionCase{"no border, wide design", {800, 600}, {1136, 640}, ResolutionPolicy::NO_BORDER, 0.9375f,
                       0.9375f, {853.33333f, 640}, {141.33333f, 0}, {-132.5f, 0, 1065, 600}},
        ResolutionCase{"show all", {960, 640}, {480, 360}, ResolutionPolicy::SHOW_ALL, 1.7777778f, 1.7777778f,
                       {480, 360}, {0, 0}, {53.333332f, 0, 853.33337f, 640}},
        ResolutionCase{"exact fit", {960, 640}, {480, 360}, ResolutionPolicy::EXACT_FIT, 2, 1.7777778f, {480, 360},
                       {0, 0}, {0, 0, 960, 640}}),
    corvel_test::ByCaseName());

TEST_F(DirectorTest, ViewToGLConversionAndScissor) {
    view->setFrameSize(960, 640);
    d->setDesignResolutionSize(480, 360, ResolutionPolicy::NO_BORDER);
    // The flip uses the full design height of 360, not the 320 points that are visible.
    EXPECT_EQ(d->convertToGL(Point(10, 0)), Point(10, 360));
    EXPECT_EQ(d->convertToGL(Point(10, 360)), Point(10, 0));
    EXPECT_EQ(d->convertToUI(d->convertToGL(Point(33, 44))), Point(33, 44));
    // The viewport starts 40 pixels above the frame, so the top pixel maps to (0 + 40) / 2 = 20.
    EXPECT_EQ(view->convertFrameToView(0, 0), Point(0, 20));
    view->setScissorInPoints(10, 20, 100, 50);
    EXPECT_EQ(view->getScissorRect(), Rect(10, 20, 100, 50));
    // Scale 2 and viewport offset -40 give y = 20 * 2 - 40 = 0, while the size is only scaled.
    EXPECT_EQ(view->getScissorInPixels(), Rect(20, 0, 200, 100));
    view->setScissorEnabled(true);
    EXPECT_TRUE(view->isScissorEnabled());
    view->setViewName("corvel");
    EXPECT_EQ(view->getViewName(), "corvel");
}

TEST_F(DirectorTest, ContentScaleAndDpi) {
    d->setContentScaleFactor(2);
    EXPECT_EQ(d->getWinSizeInPixels(), Size(960, 640));
    // Put back because the factor lives in the shared director and the fixture does not reset it.
    d->setContentScaleFactor(1);
    Director::setScreenDpi(320);
    EXPECT_EQ(Director::getScreenDpi(), 320);
    EXPECT_EQ(d->getDPI(), 320);
}

TEST_F(DirectorTest, SceneStack) {
    std::vector<std::string> log;
    // Held here: each frame drains the autorelease pool.
    RefPtr<LoggingScene> ra(LoggingScene::create("a", &log)), rb(LoggingScene::create("b", &log)),
        rc(LoggingScene::create("c", &log));
    LoggingScene *a = ra.get(), *b = rb.get(), *c = rc.get();
    d->runWithScene(a);
    EXPECT_EQ(d->getRunningScene(), nullptr) << "switches at the next frame";
    d->stepFrame(0);
    EXPECT_EQ(d->getRunningScene(), a);
    d->pushScene(b);
    d->stepFrame(0);
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_EQ(d->getSceneStackSize(), 2u);
    // The new scene takes b's slot, so the stack is a, c and the later pop returns to a.
    d->replaceScene(c);
    d->stepFrame(0);
    EXPECT_EQ(d->getRunningScene(), c);
    d->popScene();
    d->stepFrame(0);
    EXPECT_EQ(d->getRunningScene(), a);
    // a leaves without cleanup because it was only covered, whereas b and c left the stack and get
    // one. a then enters a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "cleanup b", "enter c",
                                             "exit c", "cleanup c", "enter a"}));
    log.clear();
    d->pushScene(b);
    // With two pushes before one frame only c is pending, so b sits on the stack without being
    // entered.
    d->pushScene(c);
    d->stepFrame(0);
    d->popToRootScene();
    d->stepFrame(0);
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_EQ(d->getSceneStackSize(), 1u);
    // No frame is needed here, since emptying the stack calls end directly.
    d->popScene();  // last scene: the director ends it
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getSceneStackSize(), 0u);
    // The pool's reference went with the first frame, and the stack, running and pending ones have
    // been released by now.
    EXPECT_EQ(a->getReferenceCount(), 1u) << "only this test holds it now";
}

TEST_F(DirectorTest, PauseStopsTheSchedulerButKeepsDrawing) {
    int ticks = 0;
    // Needs no value: only its address is passed, as the key for scheduling and unscheduling.
    char target;
    d->getScheduler()->scheduleUpdate(&target, 0, false, [&](float) { ++ticks; });
    d->stepFrame(0.1f);
    d->pause();
    EXPECT_TRUE(d->isPaused());
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 0.25);
    long swaps = view->getSwapCount();
    d->stepFrame(0.1f);
    // The tick count stands still while the swap count below grows by one, so the paused frame was
    // drawn without a scheduler update.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(view->getSwapCount(), swaps + 1);
    d->resume();
    EXPECT_TRUE(d->isNextDeltaTimeZero());
    d->stepFrame(0.1f);
    EXPECT_EQ(ticks, 2);
    // The callback refers to locals of this test and the scheduler outlives it, so it must be
    // removed before returning.
    d->getScheduler()->unscheduleUpdate(&target);
}

TEST_F(DirectorTest, MainLoopMeasuresDeltaTime) {
    // A negative start cannot be mistaken for a delta, so the check for 0 also shows that the
    // callback ran.
    float seen = -1;
    char target;
    d->getScheduler()->scheduleUpdate(&target, 0, false, [&](float dt) { seen = dt; });
    // Earlier tests may have left an old time stamp behind; this makes the first delta 0 whatever
    // it is.
    d->setNextDeltaTimeZero(true);
    d->mainLoop();
    EXPECT_EQ(seen, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    d->mainLoop();
    // The lower bound leaves some slack under the 20 ms sleep. The upper one holds even on a
    // stalled machine because mainLoop caps the delta.
    EXPECT_GE(seen, 0.015f);
    EXPECT_LE(seen, d->getMaxDeltaTime());
    d->getScheduler()->unscheduleUpdate(&target);
}

TEST_F(DirectorTest, PurgeHooksRunInOrder) {
    std::vector<int> order;
    int k1 = d->addPurgeCacheHook([&] { order.push_back(1); });
    int k2 = d->addPurgeCacheHook([&] { order.push_back(2); });
    d->purgeCachedData();
    d->removePurgeCacheHook(k1);
    d->purgeCachedData();
    d->removePurgeCacheHook(k2);
    d->purgeCachedData();
    // The first purge adds 1 and 2, the second only 2, and the third finds neither hook.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST_F(DirectorTest, TimingFrameRateAndCounters) {
    char target;
    d->getScheduler()->scheduleUpdate(&target, 0, false,
                                      [](float) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    d->setTimingEnabled(true);
    unsigned int frames = d->getTotalFrames();
    // Sixty steps add up to about one second, twice the half-second period, so the rate is
    // recomputed within the loop whatever earlier tests left in the counters.
    for (int i = 0; i < 60; ++i) d->stepFrame(1.0f / 60);
    EXPECT_EQ(d->getTotalFrames(), frames + 60);
    // Each tick sleeps 2 ms, so the last measured one should exceed this bound.
    EXPECT_GE(d->getSchedulerTime(), 1.5);
    EXPECT_GE(d->getVisitTime(), 0.0);
    EXPECT_NEAR(d->getFrameRate(), 60, 0.5);
    EXPECT_NEAR(d->getSecondsPerFrame(), 1.0 / 60, 1e-4);
    d->setTimingEnabled(false);
    d->getScheduler()->unscheduleUpdate(&target);
}

TEST_F(DirectorTest, FrameDrainsTheAutoreleasePoolAndDrawsTheScene) {
    // The view is part of this figure and survives the drain, as the director holds it.
    long before = Ref::liveObjectCount();
    char target;
    // The result is dropped on purpose: only the autorelease pool is left to free the node.
    d->getScheduler()->scheduleUpdate(&target, 0, false, [](float) { Node::create(); });
    d->stepFrame(0.1f);
    EXPECT_EQ(Ref::liveObjectCount(), before) << "objects made during the frame are gone after it";
    d->getScheduler()->unscheduleUpdate(&target);
    // Read after the first frame, so the checks below cover exactly one begin and one end.
    long begins = view->getBeginFrameCount(), ends = view->getEndFrameCount();
    d->stepFrame(0.1f);
    EXPECT_EQ(view->getBeginFrameCount(), begins + 1);
    EXPECT_EQ(view->getEndFrameCount(), ends + 1);
}

TEST_F(DirectorTest, ActionsRunThroughTheFrameLoop) {
    Scene* scene = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    // Must come before any frame, because the drain would otherwise free the autoreleased scene
    // and its child n.
    d->runWithScene(scene);  // kept by the director from here on
    // A zero-length frame makes the scene the running one before the action is started.
    d->stepFrame(0);
    n->runAction(MoveTo::create(1, Point(10, 20)));
    // Five steps of 0.25 s make 1.25 s, past the action's 1 s, and the node must rest at the
    // target without overshooting.
    for (int i = 0; i < 5; ++i) d->stepFrame(0.25f);
    EXPECT_EQ(n->getPosition(), Point(10, 20));
}

TEST_F(DirectorTest, QueuedFunctionsRunOnTheNextFrame) {
    int ran = 0;
    std::thread worker([&] { d->getScheduler()->performFunctionInMainThread([&] { ++ran; }); });
    // Joining first means the function is queued for certain, so a count of 0 shows that the
    // worker did not run it itself.
    worker.join();
    EXPECT_EQ(ran, 0);
    d->stepFrame(0.016f);
    EXPECT_EQ(ran, 1);
}
