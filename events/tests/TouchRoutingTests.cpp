// Touch routing through the engine's touch dispatcher on small scenes.
// Coordinates in the tests are GL points (y up) on a 480x320 screen.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "EventTestSupport.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"
#include "events/touch/TvMutiTouchDelegate.h"
#include "events/touch/TvTouchDelegate.h"
#include "events/touch/TvTouchEvent.h"
#include "host/constants/EventTypes.h"
#include "testsupport/HeadlessScene.h"
#include "testsupport/TestNames.h"

using engine::RefPtr;
using eventtest::Recorder;
using Log = std::vector<std::string>;
using namespace tavrin;

namespace {

const auto kHear = tv_event_selector(Recorder::onEvent);
// Height of the test screen; the touch helpers need it to flip y.
constexpr float kScreenHeight = 320;

// Holds addresses, so the values are read when a test registers its listeners and not while
// file-scope objects are being set up.
const int* allTouchTypes[] = {&TOUCH_EVENT_DOWN, &TOUCH_EVENT_UP, &TOUCH_EVENT_UP_ANYWAY, &TOUCH_EVENT_CLICK,
                              &TOUCH_EVENT_CLICK_ACCURATE, &TOUCH_EVENT_CLICK_ANYWAY, &TOUCH_EVENT_MOVE,
                              &TOUCH_EVENT_MOVE_SENSITIVE, &TOUCH_EVENT_MOVE_ROLL, &TOUCH_EVENT_MOVE_ROLL_OUT,
                              &TOUCH_EVENT_MOVE_ROLL_IN, &MUTITOUCH_EVENT_BEGIN, &MUTITOUCH_EVENT_MOVE,
                              &MUTITOUCH_EVENT_END};

class TouchRouting : public ::testing::Test {
protected:
    void SetUp() override {
        scene = corvel_test::runHeadlessScene(480, kScreenHeight);
        // The router sits on top of everything yet is never hit itself.
        scene->addChild(TvTouchDelegate::instance(), 1000);
    }
    void TearDown() override {
        for (auto& r : recorders) r->onHear = nullptr;  // they capture the test's locals
        // Fingers a test left down are cancelled while the scene and the recorders still exist,
        // because a cancel can raise events on pressed nodes.
        engine::TouchDispatcher::getInstance()->cancelAllTouches();
        engine::Director::getInstance()->end();
        recorders.clear();
        engine::AutoreleasePool::current().clear();
    }

    // A touchable box under `parent` that logs "name:EVENT" for every touch event.
    TvBaseNode* box(const std::string& name, engine::Node* parent, float x, float y, float w, float h, int z = 0) {
        // x and y are relative to the parent and name the lower left corner: a box at (200, 0)
        // with width 100 spans x from 200 to 300.
        TvBaseNode* node = TvBaseNode::create();
        node->setPosition(x, y);
        node->setContentSize(w, h);
        parent->addChild(node, z);
        listen(name, node->getEventDispatcher());
        return node;
    }
    // Registers one recorder for every touch type. Recorders are stored in call order and tests
    // rely on it: after box("R") and box("A"), recorders[1] is A's.
    Recorder* listen(const std::string& name, ITvEventDispatcher* d) {
        RefPtr<Recorder> r(Recorder::create(name, &log));
        r->withType = true;
        for (const int* type : allTouchTypes) d->addEventListener(*type, r.get(), kHear, 0, 0);
        recorders.push_back(r);
        return r.get();
    }

    // These four send a single finger's event; the id ties its press, moves and release together.
    // The dispatcher is given y measured from the top, so (160, 20) goes in as (160, 300).
    void down(int id, float x, float y) { touches().handleTouchesBegin({{id, x, kScreenHeight - y}}); }
    void move(int id, float x, float y) { touches().handleTouchesMove({{id, x, kScreenHeight - y}}); }
    void up(int id, float x, float y) { touches().handleTouchesEnd({{id, x, kScreenHeight - y}}); }
    void cancel(int id, float x, float y) { touches().handleTouchesCancel({{id, x, kScreenHeight - y}}); }
    static engine::TouchDispatcher& touches() { return *engine::TouchDispatcher::getInstance(); }
    // Hands over the log and leaves it empty, so each call returns only what came since the last
    // one. The log object itself stays in place, as the recorders point to it.
    Log take() {
        Log l;
        l.swap(log);
        return l;
    }

    engine::Scene* scene = nullptr;
    Log log;
    std::vector<RefPtr<Recorder>> recorders;
};

TEST_F(TouchRouting, ButtonInsideAClippedViewIsNotHitOutsideTheClip) {
    box("back", scene, 140, 0, 200, 100);
    TvBaseNode* view = box("view", scene, 0, 0, 100, 100);
    view->setScissorRect(engine::Rect(0, 0, 100, 100));
    // Spans x 150 to 200, so the press at (160, 20) lies inside the button but outside the clip,
    // which ends at 100. The box "back" underneath has to take it.
    box("button", view, 150, 10, 50, 50);  // scrolled out of the clip
    box("inside", view, 10, 10, 50, 50);

    down(1, 160, 20);
    up(1, 160, 20);
    // Only the first entry matters; the release has logged more behind it.
    EXPECT_EQ(take()[0], "back:DOWN");
    down(2, 20, 20);
    EXPECT_EQ(take(), (Log{"inside:DOWN", "view:DOWN"}));
}

TEST_F(TouchRouting, ParentWithTouchChildrenOffTakesTheTouch) {
    TvBaseNode* parent = box("P", scene, 0, 0, 200, 200);
    // Covers (50, 50) to (100, 100), so the press at (60, 60) lands on it geometrically.
    TvBaseNode* child = box("C", parent, 50, 50, 50, 50);
    parent->setIsTouchChildren(false);
    engine::Node* origin = nullptr;
    engine::Node* target = nullptr;
    // recorders[0] belongs to P. The event still names the child as the origin while P is the node
    // target, and C itself hears nothing.
    recorders[0]->onHear = [&](TvEvent* e) {
        origin = static_cast<TvTouchEvent*>(e)->getPOriginTarget();
        target = static_cast<TvTouchEvent*>(e)->getNodeTarget();
    };
    down(1, 60, 60);
    EXPECT_EQ(take(), (Log{"P:DOWN"}));
    EXPECT_EQ(origin, child);
    EXPECT_EQ(target, parent);
}

TEST_F(TouchRouting, HitTestOrderFrontToBack) {
    TvBaseNode* parent = box("P", scene, 0, 0, 100, 100);
    box("behind", parent, 0, 0, 100, 100, -1);
    box("front", scene, 50, 0, 100, 100);
    // This box and "off" cover the whole screen with a higher z than the rest, so either would
    // take both touches if it were not skipped. "offChild" shows that switching touch off on a
    // node also shuts out its children.
    TvBaseNode* hidden = box("hidden", scene, 0, 0, 480, 320, 5);
    hidden->setVisible(false);
    TvBaseNode* off = box("off", scene, 0, 0, 480, 320, 6);
    off->setIsTouchEnable(false);
    box("offChild", off, 0, 0, 480, 320);

    // (20, 20) is inside P and "behind" but left of "front", which starts at x 50; (60, 20) is
    // inside all three.
    down(1, 20, 20);  // parent before its negative-z child
    down(2, 60, 20);  // later sibling in front
    EXPECT_EQ(take(), (Log{"P:DOWN", "front:DOWN"}));
}

// A container without a size (as a movie clip is) is not hit even exactly
// on its origin: the child drawn there behind it takes the touch.
TEST_F(TouchRouting, AnEmptyContainerNeverTakesItsChildrensTouch) {
    TvBaseNode* holder = box("holder", scene, 200, 100, 0, 0);
    // Reaches 20 units to each side of the holder's origin, so (200, 100) is its centre. The
    // holder then hears DOWN only as the child's ancestor.
    box("child", holder, -20, -20, 40, 40, -1);
    down(1, 200, 100);
    EXPECT_EQ(take(), (Log{"child:DOWN", "holder:DOWN"}));
}

TEST_F(TouchRouting, PressOnAReleaseOnBGivesEachNodeItsSequence) {
    // R spans x 0 to 300, A the first 100 and B the last 100, so a move from 50 to 250 changes the
    // child under the finger but stays inside R.
    TvBaseNode* root = box("R", scene, 0, 0, 300, 100);
    box("A", root, 0, 0, 100, 100);
    box("B", root, 200, 0, 100, 100);

    down(1, 50, 50);
    EXPECT_EQ(take(), (Log{"A:DOWN", "R:DOWN"}));
    move(1, 60, 50);  // still over A
    EXPECT_EQ(take(), (Log{"A:MOVE_SENSITIVE", "R:MOVE_SENSITIVE", "A:MOVE_ROLL", "R:MOVE_ROLL", "A:MOVE",
                           "R:MOVE"}));
    move(1, 250, 50);  // onto B
    // MOVE goes to the pressed nodes, A and R; MOVE_ROLL to those under the finger, B and R;
    // MOVE_SENSITIVE to R, which is both. R gets no roll event because the finger never left it.
    EXPECT_EQ(take(), (Log{"A:ROLL_OUT", "B:ROLL_IN", "R:MOVE_SENSITIVE", "B:MOVE_ROLL", "R:MOVE_ROLL", "A:MOVE",
                           "R:MOVE"}));
    up(1, 250, 50);
    // The same split on release: UP for the nodes under the finger, UP_ANYWAY for the pressed
    // ones, CLICK for R, which is both. The last two types come in pairs, first for A and then for
    // R.
    EXPECT_EQ(take(), (Log{"B:UP", "R:UP", "A:UP_ANYWAY", "R:UP_ANYWAY", "R:CLICK", "A:CLICK_ANYWAY",
                           "A:CLICK_ACCURATE", "R:CLICK_ANYWAY", "R:CLICK_ACCURATE"}));
}

struct StopCase {
    const char* title;
    // A pointer, so the constant is read inside the test and not when the case list is built.
    const int* stopped;  // the type A's listener stops
    Log expected;
};

class StopPropagation : public TouchRouting, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopPropagation, StopsOnlyWhatTheRulesSay) {
    const StopCase& c = GetParam();
    TvBaseNode* root = box("R", scene, 0, 0, 300, 100);
    box("A", root, 0, 0, 100, 100);
    const int stopped = *c.stopped;
    // recorders[1] is A's. R never stops anything, so a line of R's that is absent from an
    // expected log is due to A.
    recorders[1]->onHear = [stopped](TvEvent* e) {
        if (e->eventType == stopped) e->stopstopPropagation();
    };
    down(1, 50, 50);
    up(1, 50, 50);
    EXPECT_EQ(take(), c.expected) << c.title;
}

// Each case is the same press and release on A. In the DOWN case R still gets UP and CLICK, so it
// counts as pressed without having heard DOWN. Stopping UP reaches furthest: it also takes two
// later types away from A itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, StopPropagation,
    ::testing::Values(
        StopCase{"DOWN stopped: ancestors miss DOWN only",
                 &TOUCH_EVENT_DOWN,
                 {"A:DOWN", "A:UP", "R:UP", "A:UP_ANYWAY", "R:UP_ANYWAY", "A:CLICK", "R:CLICK", "A:CLICK_ANYWAY",
                  "A:CLICK_ACCURATE", "R:CLICK_ANYWAY", "R:CLICK_ACCURATE"}},
        StopCase{"UP stopped: no CLICK_ANYWAY or CLICK_ACCURATE at all",
                 &TOUCH_EVENT_UP,
                 {"A:DOWN", "R:DOWN", "A:UP", "A:UP_ANYWAY", "R:UP_ANYWAY", "A:CLICK", "R:CLICK"}},
        StopCase{"CLICK stopped: the release-anywhere clicks still come",
                 &TOUCH_EVENT_CLICK,
                 {"A:DOWN", "R:DOWN", "A:UP", "R:UP", "A:UP_ANYWAY", "R:UP_ANYWAY", "A:CLICK", "A:CLICK_ANYWAY",
                  "A:CLICK_ACCURATE", "R:CLICK_ANYWAY", "R:CLICK_ACCURATE"}},
        StopCase{"CLICK_ANYWAY stopped on A: its CLICK_ACCURATE still, nothing for R",
                 &TOUCH_EVENT_CLICK_ANYWAY,
                 {"A:DOWN", "R:DOWN", "A:UP", "R:UP", "A:UP_ANYWAY", "R:UP_ANYWAY", "A:CLICK", "R:CLICK",
                  "A:CLICK_ANYWAY", "A:CLICK_ACCURATE"}}),
    corvel_test::ByCaseName());

TEST_F(TouchRouting, CancelRaisesTheReleaseAnywhereEventsOnPressedNodes) {
    TvBaseNode* root = box("R", scene, 0, 0, 300, 100);
    box("A", root, 0, 0, 100, 100);
    down(1, 50, 50);
    // Throws away the DOWN entries so that the next log shows the cancel alone.
    take();
    cancel(1, 50, 50);
    // Goes node by node, both events for A and then both for R, whereas a release sends UP_ANYWAY
    // to all pressed nodes first. UP, CLICK and CLICK_ACCURATE do not occur.
    EXPECT_EQ(take(), (Log{"A:UP_ANYWAY", "A:CLICK_ANYWAY", "R:UP_ANYWAY", "R:CLICK_ANYWAY"}));
}

TEST_F(TouchRouting, MoveAndEndWithoutABeganRaiseNothingForTheMissingPress) {
    box("A", scene, 0, 0, 100, 100);
    // The router is called directly, so it gets a move and an end for a touch whose press it was
    // not told about. Only the events that depend on the finger's position come out; those for
    // pressed nodes do not.
    TvTouchDelegate* router = TvTouchDelegate::instance();
    RefPtr<engine::Touch> stray(engine::Touch::create(7, 50, kScreenHeight - 50));
    router->onTouchMoved(stray.get(), nullptr);
    router->onTouchEnded(stray.get(), nullptr);
    EXPECT_EQ(take(), (Log{"A:MOVE_ROLL", "A:UP"}));
}

TEST_F(TouchRouting, NodeRemovedMidGestureStillHearsItsGesture) {
    TvBaseNode* root = box("R", scene, 0, 0, 300, 100);
    TvBaseNode* a = box("A", root, 0, 0, 100, 100);
    // recorders[1] is A's, so A leaves the tree while its own DOWN is being delivered.
    recorders[1]->onHear = [a](TvEvent* e) {
        if (e->eventType == TOUCH_EVENT_DOWN) a->removeFromParent();
    };
    down(1, 50, 50);
    engine::AutoreleasePool::current().clear();  // nothing but the down list keeps A now
    // Same point as the press: what changed is the tree, not the finger.
    move(1, 50, 50);
    up(1, 50, 50);
    const Log heard = take();
    // R hears events as well, so only lines that start with "A:" are kept. A gets neither UP nor
    // CLICK, as it is no longer under the finger.
    const Log aHeard = [&] {
        Log l;
        for (const auto& line : heard)
            if (line.rfind("A:", 0) == 0) l.push_back(line);
        return l;
    }();
    // The finger is over R alone now, so A is also told it was left.
    EXPECT_EQ(aHeard, (Log{"A:DOWN", "A:ROLL_OUT", "A:MOVE", "A:UP_ANYWAY", "A:CLICK_ANYWAY", "A:CLICK_ACCURATE"}));
}

TEST_F(TouchRouting, TwoFingerRouterCountsFingers) {
    TvMutiTouchDelegate* multi = TvMutiTouchDelegate::instance();
    scene->addChild(multi, 999);
    multi->setTouchEnabled(true);
    listen("multi", multi->getEventDispatcher());
    engine::Touch* first = nullptr;
    engine::Touch* second = nullptr;
    // No box was made, so recorders[0] is the router's. The touches are fetched inside the
    // handler, while exactly two fingers are down.
    recorders[0]->onHear = [&](TvEvent* e) {
        if (e->eventType != MUTITOUCH_EVENT_BEGIN) return;
        first = multi->getTouchFirst();
        second = multi->getTouchSecond();
        EXPECT_EQ(static_cast<TvTouchEvent*>(e)->getPOriginTarget(), multi);
    };

    down(1, 10, 10);
    // One finger is not enough to begin.
    EXPECT_TRUE(take().empty());
    down(2, 20, 20);
    // Must stop the test on failure, because the next lines use both pointers.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getId(), 1);
    EXPECT_EQ(second->getId(), 2);
    move(2, 30, 30);
    down(3, 40, 40);  // three fingers: quiet
    move(3, 50, 50);
    up(3, 50, 50);    // back to two
    up(1, 10, 10);    // one left
    up(2, 30, 30);
    // Down 2 gives BEGIN and move 2 gives MOVE. The third finger silences its own press and move;
    // lifting it returns to two and gives BEGIN again. Lifting finger 1 gives END, and lifting the
    // last one adds nothing.
    EXPECT_EQ(take(), (Log{"multi:MULTI_BEGIN", "multi:MULTI_MOVE", "multi:MULTI_BEGIN", "multi:MULTI_END"}));
    // The router is a shared instance that can outlast this test, so it is switched off again.
    multi->setTouchEnabled(false);
}

}  // namespace
