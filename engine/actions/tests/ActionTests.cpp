// Actions: timing of interval actions and compositions, exact end values,
// easing end points, tweens, and the action manager's safety rules.

#include <gtest/gtest.h>

#include <ostream>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "testsupport/TestNames.h"

using namespace engine;

namespace {

// Holds one manager and one node for a test. The destructor body runs before the members are
// destroyed, so pooled objects are released while the manager and the node still exist.
struct Rig {
    RefPtr<ActionManager> manager{ActionManager::create()};
    RefPtr<Node> node{Node::create()};
    ~Rig() { AutoreleasePool::current().clear(); }
    Action* run(Action* a) {
        manager->addAction(a, node.get(), false);
        return a;
    }
    // Steps until the manager has no action on the node; returns the steps.
    int runToEnd(float dt, int limit = 10000) {
        // The limit turns an action that never finishes into a wrong step count instead of a hang.
        // Only actions on this node are waited for, though update also advances those of other
        // targets in the same manager.
        int steps = 0;
        while (manager->getNumberOfRunningActionsInTarget(node.get()) > 0 && steps < limit) {
            manager->update(dt);
            ++steps;
        }
        return steps;
    }
};

}  // namespace

// The steps after the first add up to 0.9745 s before the last one adds 0.5 s. The action
// therefore stays unfinished through seven counted steps and then overshoots its duration, which
// must still give the exact target.
TEST(ActionTest, MoveToOverOneSecondWithUnevenStepsLandsExactly) {
    Rig r;
    r.node->setPosition(0.1f, 0.3f);
    const Point target(123.456f, -7.89f);
    r.run(MoveTo::create(1.0f, target));
    const float dts[] = {0.016f, 0.3f, 0.05f, 0.2f, 0.0334f, 0.17f, 0.0911f, 0.13f, 0.5f};
    float elapsed = 0;
    bool first = true;
    for (float dt : dts) {
        if (r.manager->getNumberOfRunningActions() == 0) break;
        r.manager->update(dt);
        if (first) {
            EXPECT_EQ(r.node->getPosition(), Point(0.1f, 0.3f)) << "the first step only starts the clock";
            first = false;
            continue;
        }
        // The first step is left out of the sum because it contributes no time to the action.
        elapsed += dt;
        if (elapsed < 1.0f) {
            EXPECT_NE(r.node->getPosition(), target);
            EXPECT_EQ(r.manager->getNumberOfRunningActions(), 1u);
        }
    }
    EXPECT_EQ(r.node->getPosition(), target) << "exact, not approximately";
    EXPECT_EQ(r.manager->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, MoveByHalfWay) {
    Rig r;
    r.node->setPosition(10, 10);
    r.run(MoveBy::create(2.0f, Point(100, -50)));
    // A zero step starts the clock, so the next step counts in full: 1 s of 2 s adds half of (100,
    // -50) to (10, 10), giving (60, -15).
    r.manager->update(0);
    r.manager->update(1.0f);
    EXPECT_EQ(r.node->getPosition(), Point(60, -15));
    r.runToEnd(0.5f);
    EXPECT_EQ(r.node->getPosition(), Point(110, -40));
}

// Composition timing: each case builds an action, steps it at a fixed dt
// and checks the number of steps to done (+1: the first step starts the
// clock) and the node's final state.
struct TimingCase {
    const char* name;
    // Stored as a factory so that the action is built inside the running test, with that test's
    // Rig clearing the pool afterwards, and not while the table is being set up.
    std::function<Action*()> make;
    float dt;
    // For example, 1 s at 0.25 s per step takes four counted steps plus the starting one, so 5.
    int expectedSteps;
    Point expectedPosition;
    float expectedRotation;
    float expectedScale;
};

// Shows the case's name in test output.
inline void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class ActionTimingTest : public ::testing::TestWithParam<TimingCase> {};

// The run has to come first, since the later checks read the state it leaves on the node. Position
// is compared with ==, while rotation and scale allow the small rounding tolerance of
// EXPECT_FLOAT_EQ.
TEST_P(ActionTimingTest, StepsAndEndState) {
    const TimingCase& c = GetParam();
    Rig r;
    r.run(c.make());
    EXPECT_EQ(r.runToEnd(c.dt), c.expectedSteps) << c.name;
    EXPECT_EQ(r.node->getPosition(), c.expectedPosition) << c.name;
    EXPECT_FLOAT_EQ(r.node->getRotation(), c.expectedRotation) << c.name;
    EXPECT_FLOAT_EQ(r.node->getScale(), c.expectedScale) << c.name;
}

// Expected steps are the duration divided by dt, rounded up, plus one. The 1 s repeat at 0.1 gives
// 10 + 1 = 11, Speed cuts 1 s to 0.5 s and gives 2 + 1 = 3, and the eased move at 0.3 gives 4 + 1
// = 5. A zero duration is the exception: it is done in the starting step, so it counts 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionTimingTest,
    ::testing::Values(
        TimingCase{"MoveTo 1s", [] { return MoveTo::create(1, Point(8, 4)); }, 0.25f, 5, {8, 4}, 0, 1},
        TimingCase{"zero duration finishes at once", [] { return MoveTo::create(0, Point(8, 4)); }, 0.25f, 1, {8, 4},
                   0, 1},
        TimingCase{"Sequence of two halves",
                   [] { return Sequence::create(MoveBy::create(0.5f, Point(2, 0)), MoveBy::create(0.5f, Point(0, 2))); },
                   0.25f, 5, {2, 2}, 0, 1},
        TimingCase{"Sequence of three with a delay",
                   [] {
                       // The parts last 0.25 + 0.5 + 0.25 = 1 s, so four counted steps at 0.25 s.
                       // The delay uses up time without changing the node.
                       return Sequence::create(MoveBy::create(0.25f, Point(1, 0)), DelayTime::create(0.5f),
                                               RotateBy::create(0.25f, 90));
                   },
                   0.25f, 5, {1, 0}, 90, 1},
        TimingCase{"Sequence skipping a whole action in one step",
                   [] { return Sequence::create(MoveBy::create(0.1f, Point(3, 0)), MoveBy::create(1, Point(0, 3))); },
                   0.55f, 3, {3, 3}, 0, 1},
        TimingCase{"Spawn lasts as long as its longest",
                   [] { return Spawn::create(MoveTo::create(1, Point(5, 5)), RotateBy::create(0.5f, 45)); }, 0.25f, 5,
                   {5, 5}, 45, 1},
        TimingCase{"Spawn of three",
                   [] {
                       // The lengths are 0.5, 1 and 0.75 s, so the spawn takes 1 s. The move and
                       // the scale finish early and must hold their end values until the rotation
                       // is done.
                       return Spawn::create(MoveTo::create(0.5f, Point(5, 5)), RotateTo::create(1, 30),
                                            ScaleTo::create(0.75f, 2));
                   },
                   0.25f, 5, {5, 5}, 30, 2},
        TimingCase{"Repeat 4 x 0.25 s adds up exactly",
                   [] { return Repeat::create(MoveBy::create(0.25f, Point(1.5f, -0.5f)), 4); }, 0.1f, 11, {6, -2}, 0,
                   1},
        TimingCase{"Repeat with a large step still runs every repeat",
                   [] { return Repeat::create(MoveBy::create(0.25f, Point(1, 0)), 4); }, 2.0f, 2, {4, 0}, 0, 1},
        TimingCase{"Repeat of a sequence",
                   [] {
                       // One round lasts 1 s and moves the node by (1, 0) + (-1, 1) = (0, 1).
                       // Three rounds give (0, 3) in 12 counted steps plus the starting one.
                       return Repeat::create(
                           Sequence::create(MoveBy::create(0.5f, Point(1, 0)), MoveBy::create(0.5f, Point(-1, 1))), 3);
                   },
                   0.25f, 13, {0, 3}, 0, 1},
        TimingCase{"ScaleBy twice via Repeat", [] { return Repeat::create(ScaleBy::create(0.5f, 2), 2); }, 0.25f, 5,
                   {0, 0}, 0, 4},
        TimingCase{"Speed doubles", [] { return Speed::create(MoveTo::create(1, Point(2, 2)), 2); }, 0.25f, 3, {2, 2},
                   0, 1},
        TimingCase{"eased MoveTo lands exactly",
                   [] { return EaseElasticOut::create(MoveTo::create(1, Point(0.3f, 0.7f))); }, 0.3f, 5, {0.3f, 0.7f},
                   0, 1}),
    corvel_test::ByCaseName());

// Instant calls are mixed with delays to show that a call fires when its place in the sequence is
// reached, once, and that CallFuncN passes a node to its function.
TEST(ActionTest, SequenceCallsEachFunctionOnceInOrder) {
    Rig r;
    std::vector<std::string> calls;
    r.run(Sequence::create(CallFunc::create([&] { calls.push_back("a"); }), DelayTime::create(0.5f),
                           CallFunc::create([&] { calls.push_back("b"); }), DelayTime::create(0.5f),
                           CallFuncN::create([&](Node* n) { calls.push_back(n ? "c" : "null"); })));
    // The starting step adds no time, yet "a" sits at time zero and so is already called here.
    r.manager->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // Four steps bring the clock to 0.4 s, still inside the first delay, so nothing new may be
    // called.
    for (int i = 0; i < 4; ++i) r.manager->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // The fifth counted step reaches 0.5 s, the end of the first delay, and "b" fires.
    r.manager->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    r.runToEnd(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
}

// Twenty steps of 0.25 s make 5 s, which is ten rounds of a 0.5 s sequence: ten calls and ten
// units of movement. The action still counts as running, so runToEnd would only stop at its limit
// here.
TEST(ActionTest, RepeatForeverKeepsGoingAndCarriesOverTime) {
    Rig r;
    int calls = 0;
    r.run(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Point(1, 0)), CallFunc::create([&] { ++calls; }))));
    r.manager->update(0);
    for (int i = 0; i < 20; ++i) r.manager->update(0.25f);  // 5 s
    EXPECT_EQ(calls, 10);
    EXPECT_FLOAT_EQ(r.node->getPositionX(), 10);
    EXPECT_EQ(r.manager->getNumberOfRunningActions(), 1u);
    // A step longer than the period keeps the phase (0.75 s = one period + half).
    r.manager->update(0.75f);
    EXPECT_EQ(calls, 11);
    // The long step finishes one round (10 to 11) and spends the remaining 0.25 s on half of the
    // next move, giving 11.5. Dropping the leftover time would leave the node at 11.
    EXPECT_FLOAT_EQ(r.node->getPositionX(), 11.5f);
}

TEST(ActionTest, RepeatForeverOfRotation) {
    Rig r;
    r.run(RepeatForever::create(RotateBy::create(1, 360)));
    r.manager->update(0);
    // Eight steps of 0.25 s make 2 s, or two full turns of 360 degrees.
    for (int i = 0; i < 8; ++i) r.manager->update(0.25f);
    EXPECT_NEAR(std::fmod(r.node->getRotation(), 360.0f), 0, 1e-3);
    EXPECT_FLOAT_EQ(r.node->getRotation(), r.node->getRotationX());
}

// From 350 to 10 the short way is +20 degrees, not -340. Half way is therefore 360 and the end is
// 370: the angle is not wrapped back to 10, so code comparing rotations has to allow for whole
// turns.
TEST(ActionTest, RotateToTakesTheShortWay) {
    Rig r;
    r.node->setRotation(350);
    r.run(RotateTo::create(1, 10));
    r.manager->update(0);
    r.manager->update(0.5f);
    EXPECT_FLOAT_EQ(r.node->getRotation(), 360);
    r.runToEnd(0.5f);
    EXPECT_FLOAT_EQ(r.node->getRotation(), 370);
}

TEST(ActionTest, RotateWithSeparateXAndY) {
    Rig r;
    r.run(RotateBy::create(1, 10, 20));
    r.runToEnd(0.5f);
    EXPECT_FLOAT_EQ(r.node->getRotationX(), 10);
    EXPECT_FLOAT_EQ(r.node->getRotationY(), 20);
}

TEST(ActionTest, FadeAndTint) {
    Rig r;
    r.node->setOpacity(0);
    r.run(FadeIn::create(1));
    r.manager->update(0);
    r.manager->update(0.5f);
    // Half of 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(r.node->getOpacity(), 127);
    r.runToEnd(0.5f);
    EXPECT_EQ(r.node->getOpacity(), 255);
    r.run(Sequence::create(FadeTo::create(0.5f, 100), FadeOut::create(0.5f)));
    r.runToEnd(0.25f);
    EXPECT_EQ(r.node->getOpacity(), 0);
    r.run(TintTo::create(1, 10, 20, 30));
    // Steps of 0.3 s do not divide 1 s evenly, so the last one overshoots and the color must still
    // be exact.
    r.runToEnd(0.3f);
    EXPECT_EQ(r.node->getColor(), Color3B(10, 20, 30));
    // The offsets are chosen to reach the limits of a channel without passing them: 10 + 100 =
    // 110, 20 - 20 = 0 and 30 + 225 = 255.
    r.run(TintBy::create(1, 100, -20, 225));
    r.runToEnd(0.3f);
    EXPECT_EQ(r.node->getColor(), Color3B(110, 0, 255));
}

TEST(ActionTest, InstantActions) {
    Rig r;
    Node* parent = Node::create();
    // Holds the parent for the whole test. The node needs one so that RemoveSelf has something to
    // detach it from, and the Rig's own reference keeps the node valid for the checks afterwards.
    RefPtr<Node> keep(parent);
    parent->addChild(r.node.get());
    r.run(Sequence::create(Hide::create(), Place::create(Point(4, 5))));
    r.runToEnd(0.1f);
    EXPECT_FALSE(r.node->isVisible());
    EXPECT_EQ(r.node->getPosition(), Point(4, 5));
    // Show makes the node visible, and two toggles cancel out, so it must end visible.
    r.run(Sequence::create(Show::create(), ToggleVisibility::create(), ToggleVisibility::create()));
    r.runToEnd(0.1f);
    EXPECT_TRUE(r.node->isVisible());
    r.run(RemoveSelf::create());
    r.runToEnd(0.1f);
    EXPECT_EQ(r.node->getParent(), nullptr);
}

TEST(ActionTest, CloneAndReverse) {
    Rig r;
    // Kept in a RefPtr because the action is still needed for reverse and copy after the manager
    // has finished with it.
    RefPtr<Action> original(Sequence::create(MoveBy::create(0.5f, Point(4, 0)), MoveBy::create(0.5f, Point(0, 4))));
    RefPtr<Node> other(Node::create());
    r.run(original.get());
    r.manager->addAction(original->clone(), other.get(), false);
    // This waits for the first node only; the loop after it drains whatever the clone on the other
    // node still has to do.
    r.runToEnd(0.25f);
    while (r.manager->getNumberOfRunningActions() > 0) r.manager->update(0.25f);
    EXPECT_EQ(other->getPosition(), Point(4, 4));
    EXPECT_EQ(r.node->getPosition(), Point(4, 4));
    // The reversed sequence undoes the relative moves, taking the node from (4, 4) back to (0, 0).
    Action* back = static_cast<Sequence*>(original.get())->reverse();
    ASSERT_NE(back, nullptr);
    r.run(back);
    r.runToEnd(0.25f);
    EXPECT_EQ(r.node->getPosition(), Point(0, 0));
    // MoveTo cannot be reversed and answers nullptr, so callers of reverse must check the result
    // before running it.
    EXPECT_EQ(MoveTo::create(1, Point())->reverse(), nullptr);
    RefPtr<Action> copied(original->copy());
    EXPECT_NE(copied.get(), original.get());
}

// ---- Easing ------------------------------------------------------------------

struct EaseCase {
    EaseType type;
    // A rate for the IN, OUT and IN_OUT types or a period for the elastic ones; the table passes 0
    // where the curve takes no parameter.
    float param;
    float t;
    float expected;  // a known mid value (NaN: only end points)
};

inline void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << "ease " << static_cast<int>(c.type) << " param " << c.param;
}

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

// Checks tweenTo directly first, including progress of -0.5 and 1.5, which must clamp to 0 and 1.
// It then runs the same curve through ActionEase, so the exact ends are proven on a node as well.
TEST_P(EaseTest, EndPointsExactAndKnownValues) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(tweenTo(0, c.type, c.param), 0.0f);
    EXPECT_EQ(tweenTo(1, c.type, c.param), 1.0f);
    EXPECT_EQ(tweenTo(-0.5f, c.type, c.param), 0.0f);
    EXPECT_EQ(tweenTo(1.5f, c.type, c.param), 1.0f);
    // EXPECT_NEAR can never pass against NaN, so rows without a known value must skip it.
    if (!std::isnan(c.expected)) {
        EXPECT_NEAR(tweenTo(c.t, c.type, c.param), c.expected, 1e-4f);
    }
    // Through an eased action on a node: exact start and end.
    Rig r;
    r.node->setPosition(0.1f, 0.2f);
    r.run(ActionEase::create(MoveTo::create(1, Point(0.7f, 0.9f)), c.type, c.param));
    // A zero step applies the action at progress 0, which must leave the node exactly where it
    // started.
    r.manager->update(0);
    EXPECT_EQ(r.node->getPosition(), Point(0.1f, 0.2f));
    r.runToEnd(0.3f);
    EXPECT_EQ(r.node->getPosition(), Point(0.7f, 0.9f));
}

// Has to be detected with std::isnan, because NaN compares unequal even to itself.
const float kNaN = std::nanf("");

// The expected values can be worked out by hand: IN with rate 2 at 0.5 is 0.25, EXPONENTIAL_IN at
// 0.5 is 2^-5 - 0.001 = 0.03025, and BOUNCE_IN at 0.5 is 1 - 0.765625 = 0.234375. A new EaseType
// needs its own row here to be covered.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseTest,
    ::testing::Values(EaseCase{EaseType::LINEAR, 0, 0.3f, 0.3f}, EaseCase{EaseType::IN, 2, 0.5f, 0.25f},
                      EaseCase{EaseType::IN, 3, 0.5f, 0.125f}, EaseCase{EaseType::OUT, 2, 0.25f, 0.5f},
                      EaseCase{EaseType::IN_OUT, 2, 0.25f, 0.125f}, EaseCase{EaseType::IN_OUT, 2, 0.5f, 0.5f},
                      EaseCase{EaseType::IN_OUT, 2, 0.75f, 0.875f},
                      EaseCase{EaseType::EXPONENTIAL_IN, 0, 0.5f, 0.03025f},
                      EaseCase{EaseType::EXPONENTIAL_OUT, 0, 0.5f, 0.96875f},
                      EaseCase{EaseType::EXPONENTIAL_IN_OUT, 0, 0.5f, 0.5f},
                      EaseCase{EaseType::SINE_IN, 0, 0.5f, 0.29289f}, EaseCase{EaseType::SINE_OUT, 0, 0.5f, 0.70711f},
                      EaseCase{EaseType::SINE_IN_OUT, 0, 0.5f, 0.5f}, EaseCase{EaseType::BACK_IN, 0, 0.2f, -0.04645f},
                      EaseCase{EaseType::BACK_OUT, 0, 0.8f, 1.04645f}, EaseCase{EaseType::BACK_IN_OUT, 0, 0.5f, 0.5f},
                      EaseCase{EaseType::ELASTIC_IN, 0.3f, 0.5f, kNaN},
                      EaseCase{EaseType::ELASTIC_OUT, 0.3f, 0.5f, kNaN},
                      EaseCase{EaseType::ELASTIC_IN_OUT, 0.45f, 0.5f, kNaN},
                      EaseCase{EaseType::BOUNCE_IN, 0, 0.5f, 0.234375f},
                      EaseCase{EaseType::BOUNCE_OUT, 0, 0.5f, 0.765625f},
                      EaseCase{EaseType::BOUNCE_IN_OUT, 0, 0.5f, 0.5f}, EaseCase{EaseType::QUAD_IN, 0, 0.5f, 0.25f},
                      EaseCase{EaseType::QUAD_OUT, 0, 0.5f, 0.75f}, EaseCase{EaseType::QUAD_IN_OUT, 0, 0.25f, 0.125f},
                      EaseCase{EaseType::CUBIC_IN, 0, 0.5f, 0.125f}, EaseCase{EaseType::CUBIC_OUT, 0, 0.5f, 0.875f},
                      EaseCase{EaseType::CUBIC_IN_OUT, 0, 0.5f, 0.5f}));

TEST(EaseNamedTest, NamedEasesWrapTheirCurve) {
    RefPtr<ActionEase> in(EaseIn::create(MoveBy::create(1, Point(1, 0)), 2));
    EXPECT_EQ(in->getEaseType(), EaseType::IN);
    EXPECT_FLOAT_EQ(static_cast<EaseIn*>(in.get())->getRate(), 2);
    EXPECT_STREQ(in->getScriptClassName(), "EaseIn");
    // Cloning through the base pointer must still produce an EaseIn, not a plain ActionEase.
    RefPtr<ActionEase> copy(in->clone());
    EXPECT_STREQ(copy->getScriptClassName(), "EaseIn");
    RefPtr<ActionEase> rev(EaseExponentialIn::create(MoveBy::create(1, Point(1, 0)))->reverse());
    EXPECT_EQ(rev->getEaseType(), EaseType::EXPONENTIAL_OUT);
    EXPECT_EQ(EaseBounceOut::create(DelayTime::create(1))->getEaseType(), EaseType::BOUNCE_OUT);
    // No period is passed here, so the default of 0.3 must show up in getParam.
    EXPECT_FLOAT_EQ(EaseElasticOut::create(DelayTime::create(1))->getParam(), 0.3f);
}

// ---- Tween -------------------------------------------------------------------

class Zoomable : public Node, public ActionTweenDelegate {
public:
    // The new object is handed to the autorelease pool, so a caller that needs it beyond the next
    // clear must hold a reference, as the test does with RefPtr.
    static Zoomable* create() {
        Zoomable* z = new Zoomable();
        z->init();
        z->autorelease();
        return z;
    }
    // Records each value with its key at the same index, so a test can check both the order and
    // the number of calls.
    void updateTweenAction(float value, const std::string& key) override {
        values.push_back(value);
        keys.push_back(key);
    }
    std::vector<float> values;
    std::vector<std::string> keys;
};

TEST(ActionTest, TweenOfANamedProperty) {
    RefPtr<ActionManager> m(ActionManager::create());
    RefPtr<Zoomable> z(Zoomable::create());
    m->addAction(ActionTween::create(1, "zoomScale", 0.3f, 1.7f), z.get(), false);
    // The zero step already delivers the start value, which is why three updates produce three
    // values: 0.3, then 0.3 + 1.4 * 0.5 = 1.0, then 1.7.
    m->update(0);
    m->update(0.5f);
    m->update(0.5f);
    ASSERT_EQ(z->values.size(), 3u);
    EXPECT_EQ(z->values.front(), 0.3f);
    EXPECT_NEAR(z->values[1], 1.0f, 1e-6f);
    EXPECT_EQ(z->values.back(), 1.7f) << "exact end value";
    EXPECT_EQ(z->keys[0], "zoomScale");
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
    // A target that is not a delegate: nothing happens, nothing breaks.
    RefPtr<Node> plain(Node::create());
    m->addAction(ActionTween::create(0.1f, "x", 0, 1), plain.get(), false);
    m->update(0);
    m->update(0.2f);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
    // There is no Rig in this test, so it empties the pool itself.
    AutoreleasePool::current().clear();
}

// ---- Action manager ------------------------------------------------------------

TEST(ActionManagerTest, TagsPauseAndResume) {
    Rig r;
    Action* a = MoveBy::create(1, Point(10, 0));
    a->setTag(7);
    r.run(a);
    r.run(RotateBy::create(1, 90));
    EXPECT_EQ(r.manager->getActionByTag(7, r.node.get()), a);
    EXPECT_EQ(r.manager->getNumberOfRunningActionsInTarget(r.node.get()), 2u);
    r.manager->update(0);
    r.manager->pauseTarget(r.node.get());
    // Time that passes while the target is paused must not count. After resuming, 0.5 s moves the
    // node by 5, half of the 10; a clock that ran on would give 10.
    r.manager->update(0.5f);
    EXPECT_EQ(r.node->getPositionX(), 0);
    r.manager->resumeTarget(r.node.get());
    r.manager->update(0.5f);
    EXPECT_FLOAT_EQ(r.node->getPositionX(), 5);
    r.manager->removeActionByTag(7, r.node.get());
    EXPECT_EQ(r.manager->getActionByTag(7, r.node.get()), nullptr);
    EXPECT_EQ(r.manager->getNumberOfRunningActionsInTarget(r.node.get()), 1u);
    // Returns the paused targets, not the actions, so that exactly these can be resumed later. One
    // target is left at this point, hence a size of 1.
    std::vector<Node*> paused = r.manager->pauseAllRunningActions();
    EXPECT_EQ(paused.size(), 1u);
    r.manager->resumeTargets(paused);
    r.manager->removeAllActions();
    EXPECT_EQ(r.manager->getTargetCount(), 0u);
}

TEST(ActionManagerTest, ActionRemovingItselfDuringItsStep) {
    Rig r;
    Action* self = nullptr;
    int after = 0;
    // The lambda captures self by reference because the sequence does not exist yet when the
    // lambda is created; self is assigned before the first update runs it.
    self = Sequence::create(CallFunc::create([&] { r.manager->removeAction(self); }),
                            CallFunc::create([&] { ++after; }), DelayTime::create(1));
    r.run(self);
    r.run(MoveBy::create(1, Point(1, 0)));
    // With the pool empty, removing the action from inside its own callback drops the manager's
    // reference while the action is still executing, so the manager has to keep it alive until the
    // step is over.
    AutoreleasePool::current().clear();  // only the manager keeps the actions now
    r.manager->update(0.1f);
    EXPECT_EQ(after, 1) << "the rest of the step of the removed action still completes";
    r.manager->update(0.1f);
    EXPECT_EQ(after, 1);
    // Only the MoveBy is left, so removing one action must not disturb the others on the same
    // target.
    EXPECT_EQ(r.manager->getNumberOfRunningActionsInTarget(r.node.get()), 1u);
}

TEST(ActionManagerTest, ActionStoppingEverythingOfItsTargetAndReleasingIt) {
    RefPtr<ActionManager> m(ActionManager::create());
    // Taken before any node is created here, so the later check does not depend on nodes that
    // exist elsewhere.
    long before = Node::liveNodeCount();
    Node* parent = Node::create();
    // Balanced by the release at the end; without it, clearing the pool would destroy the parent
    // together with the child.
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    int laterCalls = 0;
    m->addAction(Sequence::create(CallFunc::create([&] {
                                      // The order matters to the test: the child's actions go
                                      // first, then its place in the parent, all while the manager
                                      // is still stepping this child. The child must outlive that
                                      // step and be freed by the time update returns.
                                      m->removeAllActionsFromTarget(child);
                                      child->removeFromParent();  // the parent held the last reference
                                  }),
                                  DelayTime::create(1)),
                 child, false);
    m->addAction(CallFunc::create([&] { ++laterCalls; }), child, false);
    RefPtr<Node> other(Node::create());
    m->addAction(MoveBy::create(1, Point(1, 0)), other.get(), false);
    AutoreleasePool::current().clear();
    m->update(0.1f);
    EXPECT_EQ(laterCalls, 0) << "removed before its turn";
    // The parent and the other node are the two that remain.
    EXPECT_EQ(Node::liveNodeCount(), before + 2) << "the child is gone once the update returned";
    m->update(0.1f);
    EXPECT_EQ(m->getTargetCount(), 1u);
    parent->release();
}

TEST(ActionManagerTest, ActionAddingActionsDuringUpdate) {
    Rig r;
    int added = 0;
    // The outer call adds a new action to the very target being stepped, which changes the
    // manager's list during its own loop.
    r.run(CallFunc::create([&] {
        r.manager->addAction(CallFunc::create([&] { ++added; }), r.node.get(), false);
    }));
    r.manager->update(0.1f);
    EXPECT_EQ(added, 0) << "added during the update: steps next frame";
    r.manager->update(0.1f);
    EXPECT_EQ(added, 1);
}

// Goes through the node's own functions instead of a separate manager. The node is in no running
// scene, so its target is paused, yet its actions are still counted, found by tag and removed.
TEST(ActionManagerTest, NodeRunActionWithDirectorManager) {
    RefPtr<Node> n(Node::create());
    Action* a = n->runAction(MoveBy::create(1, Point(1, 1)));
    a->setTag(3);
    EXPECT_EQ(n->getActionByTag(3), a);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(n->getActionManager()->isTargetPaused(n.get())) << "not running yet";
    n->stopAction(a);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->runAction(DelayTime::create(1));
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    AutoreleasePool::current().clear();
}
