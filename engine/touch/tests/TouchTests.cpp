// Touch dispatch: priority, swallowing, claimed-touch routing, changes of
// the delegate lists during dispatch, coordinates, accelerometer and IME.

#include <gtest/gtest.h>

#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include <memory>
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/touch/TouchDispatcher.h"
#include "testsupport/TestNames.h"

using namespace engine;

namespace {

// Shared by the Targeted and Standard delegates below, so one list records the order of calls
// across several delegates, which separate logs could not show. The fixture clears it before each
// test, and tests clear it again between steps to check the next step alone.
std::vector<std::string> g_log;

// Logs each callback as name, phase and touch id, for example "a:began1". What onTouchBegan
// returns is fixed at construction, so a test chooses up front whether the delegate claims
// touches.
class Targeted : public TargetedTouchDelegate {
public:
    Targeted(std::string name, bool claims) : name(std::move(name)), claims(claims) {}
    bool onTouchBegan(Touch* t, TouchEvent*) override {
        g_log.push_back(name + ":began" + std::to_string(t->getId()));
        // Runs while the dispatcher is still inside its own loop, which lets a test change the
        // delegate lists in mid-dispatch. It comes after the log entry and before the claim is
        // returned, so a delegate that removes itself here still returns its claim afterwards.
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch* t, TouchEvent*) override { g_log.push_back(name + ":moved" + std::to_string(t->getId())); }
    void onTouchEnded(Touch* t, TouchEvent*) override { g_log.push_back(name + ":ended" + std::to_string(t->getId())); }
    void onTouchCancelled(Touch* t, TouchEvent*) override {
        g_log.push_back(name + ":cancelled" + std::to_string(t->getId()));
    }
    std::string name;
    bool claims;
    std::function<void()> onBegan;
};

class Standard : public StandardTouchDelegate {
public:
    explicit Standard(std::string name) : name(std::move(name)) {}
    // Writes one entry per call, not per touch. The ids are joined without a separator, so touches
    // 1 and 2 delivered together would give "all:began12", while two separate calls would give two
    // entries.
    void record(const char* phase, const std::vector<Touch*>& touches) {
        std::string s = name + ":" + phase;
        for (Touch* t : touches) s += std::to_string(t->getId());
        g_log.push_back(s);
    }
    void onTouchesBegan(const std::vector<Touch*>& t, TouchEvent*) override { record("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t, TouchEvent*) override { record("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t, TouchEvent*) override { record("ended", t); }
    void onTouchesCancelled(const std::vector<Touch*>& t, TouchEvent*) override { record("cancelled", t); }
    std::string name;
};

// The dispatcher and director are singletons that outlive a test, so state is reset on both sides
// of each one.
class TouchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        Director* d = Director::getInstance();
        d->end();
        d->setOpenGLView(NullGLView::create(480, 320));
        // Delegates go before the leftover touches are cancelled, so that the cancel has nobody
        // left to call.
        TouchDispatcher::getInstance()->removeAllDelegates();
        TouchDispatcher::getInstance()->cancelAllTouches();
        // Drops anything logged during the reset itself, so a test starts from an empty list.
        g_log.clear();
    }
    void TearDown() override {
        // Delegates that are locals of the test body are already destroyed when this runs. They
        // must leave the dispatcher before cancelAllTouches, or a touch still active would be
        // cancelled through a dangling pointer.
        TouchDispatcher::getInstance()->removeAllDelegates();
        TouchDispatcher::getInstance()->cancelAllTouches();
        Director::getInstance()->end();
        // Comes last, once the director has ended, to release the autoreleased objects the test
        // left in the pool.
        AutoreleasePool::current().clear();
    }
    TouchDispatcher* td() { return TouchDispatcher::getInstance(); }
    // The inner braces make one TouchInput and the outer ones a vector holding it, so each helper
    // sends a single finger.
    void begin(intptr_t id, float x = 10, float y = 10) { td()->handleTouchesBegin({{id, x, y}}); }
    void move(intptr_t id, float x = 12, float y = 12) { td()->handleTouchesMove({{id, x, y}}); }
    // Ends at (0, 0) wherever the touch was. That is fine for tests that compare ids only; the
    // location test calls handleTouchesEnd itself.
    void end(intptr_t id) { td()->handleTouchesEnd({{id, 0, 0}}); }
};

}  // namespace

// One gesture (touch 1: began, moved, ended) through delegates described by
// the table; the log must match.
struct DelegateSpec {
    // The table fills these fields by position, so reordering them would silently change the
    // meaning of the rows: the last three are all bool.
    const char* name;
    int priority;
    bool swallows;
    bool claims;
    // Selects the delegate class. When true, swallows and claims are not read.
    bool standard;
};

// The expected list is compared with the whole log, so an extra or misplaced call fails a case
// just as a missing one does.
struct RoutingCase {
    const char* name;
    std::vector<DelegateSpec> delegates;  // in order of registration
    std::vector<std::string> expected;
};

// Shows the case's name in test output.
inline void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

class TouchRoutingTest : public TouchFixture, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(TouchRoutingTest, GestureReachesTheRightDelegates) {
    const RoutingCase& c = GetParam();
    // The dispatcher is given plain pointers, so these vectors own the delegates. Holding them
    // through unique_ptr keeps each address stable when a vector grows during registration.
    std::vector<std::unique_ptr<Targeted>> targeted;
    std::vector<std::unique_ptr<Standard>> standard;
    for (const DelegateSpec& d : c.delegates) {
        if (d.standard) {
            standard.emplace_back(new Standard(d.name));
            td()->addStandardDelegate(standard.back().get(), d.priority);
        } else {
            targeted.emplace_back(new Targeted(d.name, d.claims));
            td()->addTargetedDelegate(targeted.back().get(), d.priority, d.swallows);
        }
    }
    begin(1);
    move(1);
    end(1);
    EXPECT_EQ(g_log, c.expected) << c.name;
}

// Rows read {name, priority, swallows, claims, standard}. In the third, "first" is registered last
// but has priority -1, so it is asked first; it claims and swallows touch 1, and neither "late"
// nor "std" hears of it. In the fourth, "sw" returns false, so its swallow flag has no effect and
// it gets no moved or ended; "next" claims without swallowing, so "std" still receives the touch.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchRoutingTest,
    ::testing::Values(
        RoutingCase{"lower priority value first",
                    {{"a", 10, false, true, false}, {"b", -5, false, true, false}, {"c", 0, false, true, false}},
                    {"b:began1", "c:began1", "a:began1", "b:moved1", "c:moved1", "a:moved1", "b:ended1", "c:ended1",
                     "a:ended1"}},
        RoutingCase{"equal priority: order of registration",
                    {{"x", 0, false, true, false}, {"y", 0, false, true, false}, {"z", 0, false, true, false}},
                    {"x:began1", "y:began1", "z:began1", "x:moved1", "y:moved1", "z:moved1", "x:ended1", "y:ended1",
                     "z:ended1"}},
        RoutingCase{"a swallowing claimer hides the touch from later delegates",
                    {{"late", 5, false, true, false}, {"std", 0, false, false, true}, {"first", -1, true, true, false}},
                    {"first:began1", "first:moved1", "first:ended1"}},
        RoutingCase{"a swallowing delegate that does not claim lets it pass",
                    {{"sw", 0, true, false, false}, {"next", 1, false, true, false}, {"std", 0, false, false, true}},
                    {"sw:began1", "next:began1", "std:began1", "next:moved1", "std:moved1", "next:ended1",
                     "std:ended1"}},
        RoutingCase{"only claimers get moved and ended",
                    {{"no", 0, false, false, false}, {"yes", 1, false, true, false}},
                    {"no:began1", "yes:began1", "yes:moved1", "yes:ended1"}},
        RoutingCase{"standard delegates by priority",
                    {{"s2", 2, false, false, true}, {"s1", 1, false, false, true}},
                    {"s1:began1", "s2:began1", "s1:moved1", "s2:moved1", "s1:ended1", "s2:ended1"}}),
    corvel_test::ByCaseName());

TEST_F(TouchFixture, SwallowingPerTouchWithMultipleFingers) {
    Targeted picky("picky", true);
    Standard all("all");
    td()->addTargetedDelegate(&picky, 0, true);
    td()->addStandardDelegate(&all, 0);
    // picky claims only touch 1.
    picky.onBegan = nullptr;
    struct OnlyOne : Targeted {
        using Targeted::Targeted;
        // Calls the base first so that both touches are logged, then decides by id. The claims
        // value given to the constructor is therefore ignored here.
        bool onTouchBegan(Touch* t, TouchEvent* e) override {
            Targeted::onTouchBegan(t, e);
            return t->getId() == 1;
        }
    } one("one", true);
    // Leaves before any touch arrives, so "picky" never shows up in the log.
    td()->removeDelegate(&picky);
    td()->addTargetedDelegate(&one, 0, true);
    // Both fingers come in one call. The targeted delegate is asked about each before the standard
    // one is called with what remains: touch 1 is swallowed, so "all" gets only touch 2.
    td()->handleTouchesBegin({{1, 1, 1}, {2, 2, 2}});
    td()->handleTouchesMove({{1, 3, 3}, {2, 4, 4}});
    td()->handleTouchesEnd({{1, 3, 3}, {2, 4, 4}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"one:began1", "one:began2", "all:began2", "one:moved1", "all:moved2",
                                               "one:ended1", "all:ended2"}));
    EXPECT_EQ(td()->activeTouchCount(), 0u);
}

TEST_F(TouchFixture, RemovalAndAdditionDuringDispatch) {
    Targeted a("a", true), b("b", true), c("c", true);
    td()->addTargetedDelegate(&a, 0, false);
    td()->addTargetedDelegate(&b, 1, false);
    // Runs inside a's onTouchBegan. At that point b (priority 1) is still to be asked, and c
    // (priority -1) would sort ahead of a, so the log shows whether either change leaks into the
    // running dispatch.
    a.onBegan = [&] {
        td()->removeDelegate(&b);
        td()->addTargetedDelegate(&c, -1, false);
        td()->removeDelegate(&a);  // itself
    };
    begin(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:began1"})) << "b removed, c not yet there";
    EXPECT_FALSE(td()->hasDelegate(&a));
    EXPECT_TRUE(td()->hasDelegate(&c));
    g_log.clear();
    // Touch 1 is still active but has no claimer left: a is gone, and c was never asked about it,
    // so c gets neither moved nor ended. Only the new touch 2 reaches c.
    move(1);
    end(1);
    EXPECT_TRUE(g_log.empty()) << "the removed claimer hears nothing more";
    begin(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:began2"}));
}

TEST_F(TouchFixture, RemovingAClaimerMidGesture) {
    Targeted a("a", true), b("b", true);
    td()->addTargetedDelegate(&a, 0, false);
    td()->addTargetedDelegate(&b, 1, false);
    begin(1);
    // This removal falls between two dispatches. Both delegates had claimed touch 1, as neither
    // swallows, and b's claim must survive the loss of a's.
    td()->removeDelegate(&a);
    move(1);
    end(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:began1", "b:began1", "b:moved1", "b:ended1"}));
}

TEST_F(TouchFixture, CancelAndUnknownTouches) {
    Targeted a("a", true);
    Standard s("s");
    td()->addTargetedDelegate(&a, 0, false);
    td()->addStandardDelegate(&s, 0);
    // Id 9 has no began behind it, so its move and end must reach nobody, not even the standard
    // delegate.
    move(9);  // never began
    end(9);
    EXPECT_TRUE(g_log.empty());
    begin(1);
    td()->handleTouchesCancel({{1, 0, 0}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:began1", "s:began1", "a:cancelled1", "s:cancelled1"}));
    g_log.clear();
    begin(2);
    td()->cancelAllTouches();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:began2", "s:began2", "a:cancelled2", "s:cancelled2"}));
    g_log.clear();
    td()->setDispatchEvents(false);
    begin(3);
    // Switched back on before the check because the flag lives in the singleton and the fixture
    // does not reset it; left off, it would silence later tests.
    td()->setDispatchEvents(true);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(TouchFixture, LocationsInViewAndGL) {
    Director* d = Director::getInstance();
    // Frame 960 x 640, design 480 x 360, no border: scale 2, the design's
    // 720-pixel height overflows by 80 pixels (40 above, 40 below).
    NullGLView* view = NullGLView::create(960, 640);
    d->setOpenGLView(view);
    d->setDesignResolutionSize(480, 360, ResolutionPolicy::NO_BORDER);
    struct Catch : TargetedTouchDelegate {
        // Holds a counted reference, so the touch can still be read after the dispatcher has
        // finished with it at the end of the gesture.
        RefPtr<Touch> touch;
        bool onTouchBegan(Touch* t, TouchEvent*) override {
            touch = t;
            return true;
        }
    } catcher;
    td()->addTargetedDelegate(&catcher, 0, false);
    intptr_t ids[] = {42};
    float xs[] = {100}, ys[] = {60};
    td()->handleTouchesBegin(1, ids, xs, ys);
    ASSERT_TRUE(catcher.touch);
    EXPECT_EQ(catcher.touch->getID(), 42);
    // The 40 pixels cut off above are added before dividing by the scale: x = 100 / 2 = 50, y =
    // (60 + 40) / 2 = 50.
    EXPECT_EQ(catcher.touch->getLocationInView(), Point(50, 50));
    // GL space has its origin at the bottom, so y is flipped within the design height: 360 - 50 =
    // 310.
    EXPECT_EQ(catcher.touch->getLocation(), Point(50, 310));
    float xs2[] = {120}, ys2[] = {100};
    td()->handleTouchesMove(1, ids, xs2, ys2);
    EXPECT_EQ(catcher.touch->getPreviousLocationInView(), Point(50, 50));
    EXPECT_EQ(catcher.touch->getLocationInView(), Point(60, 70));
    EXPECT_EQ(catcher.touch->getStartLocation(), Point(50, 310));
    // The move to pixel (120, 100) gives view point (60, 70) and GL point (60, 290). The delta is
    // taken in GL space, so a finger moving down yields a negative y: 290 - 310 = -20.
    EXPECT_EQ(catcher.touch->getDelta(), Point(10, -20));
    // Ends at the same pixels as the move, so the location is still (60, 290) for the conversion
    // below.
    td()->handleTouchesEnd(1, ids, xs2, ys2);
    // A node converts the touch into its space.
    RefPtr<Node> n(Node::create());
    n->setPosition(40, 300);
    // The node has no parent, scale or rotation, so only its position is subtracted: 60 - 40 = 20
    // and 290 - 300 = -10.
    EXPECT_EQ(n->convertTouchToNodeSpace(catcher.touch.get()), Point(20, -10));
}

TEST_F(TouchFixture, LayerRegistersWhileRunningAndTouchEnabled) {
    struct TouchLayer : Layer {
        static TouchLayer* create() {
            TouchLayer* l = new TouchLayer();
            l->init();
            l->autorelease();
            return l;
        }
        bool onTouchBegan(Touch*, TouchEvent*) override {
            ++began;
            return true;
        }
        void onTouchEnded(Touch*, TouchEvent*) override { ++ended; }
        void onTouchesBegan(const std::vector<Touch*>&, TouchEvent*) override { ++allBegan; }
        int began = 0, ended = 0, allBegan = 0;
    };
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    TouchLayer* layer = TouchLayer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    // A layer is both kinds of delegate, and hasDelegate is overloaded on the two types, so
    // passing the layer itself would be ambiguous. These pointers pick the overload.
    TargetedTouchDelegate* asTargeted = layer;
    StandardTouchDelegate* asStandard = layer;
    EXPECT_FALSE(td()->hasDelegate(asStandard)) << "not running yet";
    d->runWithScene(scene);
    d->stepFrame(0);
    EXPECT_TRUE(td()->hasDelegate(asStandard));
    begin(1);
    end(1);
    EXPECT_EQ(layer->allBegan, 1);
    // Switching the mode on a running layer must move its registration from the standard list to
    // the targeted one at once, without a new frame.
    layer->setTouchMode(TouchMode::ONE_BY_ONE);
    EXPECT_TRUE(td()->hasDelegate(asTargeted));
    EXPECT_FALSE(td()->hasDelegate(asStandard));
    begin(2);
    end(2);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(td()->hasDelegate(asTargeted));
    // Registers the layer again so that the check after end() proves something; with touch still
    // disabled it would already be false.
    layer->setTouchEnabled(true);
    d->end();  // exit unregisters
    EXPECT_FALSE(td()->hasDelegate(asTargeted));
}

TEST_F(TouchFixture, AccelerometerSamplesReachDelegates) {
    struct Sink : AccelerometerDelegate {
        std::vector<Acceleration> samples;
        // Runs after the sample is stored, so a test can change the delegate list from within the
        // dispatch.
        std::function<void()> then;
        void didAccelerate(const Acceleration& a) override {
            samples.push_back(a);
            if (then) then();
        }
    } one, two;
    Accelerometer* acc = Accelerometer::getInstance();
    acc->addDelegate(&one);
    acc->addDelegate(&two);
    // "one" was added first and removes "two" before its turn, so "two" must miss even the sample
    // being delivered.
    one.then = [&] { acc->removeDelegate(&two); };
    acc->onAcceleration(0.2, 0.1, -0.6, 12.5);
    ASSERT_EQ(one.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(one.samples[0].z, -0.6);
    EXPECT_DOUBLE_EQ(one.samples[0].timestamp, 12.5);
    EXPECT_TRUE(two.samples.empty()) << "removed during the dispatch";
    // The fixture does not reset the accelerometer, so the test has to take out its local
    // delegates itself; "two" is already gone.
    acc->removeDelegate(&one);
    acc->onAcceleration(1, 1, 1, 13);
    EXPECT_EQ(one.samples.size(), 1u);
}

TEST_F(TouchFixture, KeyboardNotificationsCarryTheEndFrame) {
    struct Field : IMEDelegate {
        std::vector<std::string> events;
        Rect lastEnd;
        std::string text;
        bool canAttachWithIME() override { return true; }
        void didAttachWithIME() override { events.push_back("attached"); }
        void didDetachWithIME() override { events.push_back("detached"); }
        void insertText(const char* t, size_t n) override { text.append(t, n); }
        void deleteBackward() override {
            // Calling pop_back on an empty string is undefined behaviour, so deleting with no text
            // left does nothing.
            if (!text.empty()) text.pop_back();
        }
        void keyboardWillShow(const IMEKeyboardNotificationInfo& i) override {
            events.push_back("will-show");
            // Only this callback and keyboardDidHide store the frame, so lastEnd shows which of
            // those two came last.
            lastEnd = i.end;
        }
        void keyboardDidShow(const IMEKeyboardNotificationInfo&) override { events.push_back("did-show"); }
        void keyboardWillHide(const IMEKeyboardNotificationInfo&) override { events.push_back("will-hide"); }
        void keyboardDidHide(const IMEKeyboardNotificationInfo& i) override {
            events.push_back("did-hide");
            lastEnd = i.end;
        }
    } field, listener;
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    ime->addDelegate(&field);
    ime->addDelegate(&listener);
    EXPECT_TRUE(ime->attachDelegateWithIME(&field));
    // "abc" followed by one delete leaves "ab". The listener is registered but not attached, so it
    // gets no text.
    ime->dispatchInsertText("abc", 3);
    ime->dispatchDeleteBackward();
    EXPECT_EQ(field.text, "ab");
    EXPECT_TRUE(listener.text.empty()) << "text goes to the attached delegate only";
    IMEKeyboardNotificationInfo info;
    info.end = Rect(0, 0, 480, 216);
    info.duration = 0.25f;
    ime->dispatchKeyboardWillShow(info);
    ime->dispatchKeyboardDidShow(info);
    // Same size moved down by its own height of 216, which puts the keyboard just below the bottom
    // edge. The duration stays as set above.
    info.end = Rect(0, -216, 480, 216);
    ime->dispatchKeyboardWillHide(info);
    ime->dispatchKeyboardDidHide(info);
    // Keyboard notifications go to registered delegates whether attached or not. The list has no
    // "attached" entry because only the field was attached.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"will-show", "did-show", "will-hide", "did-hide"}));
    EXPECT_EQ(listener.lastEnd, Rect(0, -216, 480, 216));
    EXPECT_TRUE(ime->detachDelegateWithIME(&field));
    // The field also received the four keyboard events in between, so only the two ends of its
    // list are checked.
    EXPECT_EQ(field.events.front(), "attached");
    EXPECT_EQ(field.events.back(), "detached");
    // Both delegates are locals and the fixture does not clear the IME dispatcher, so they must be
    // removed before they go out of scope.
    ime->removeDelegate(&field);
    ime->removeDelegate(&listener);
}
