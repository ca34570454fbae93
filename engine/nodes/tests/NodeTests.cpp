// Nodes: transforms and space conversions, z order, enter/exit, the
// live-node counter, per-node scheduling, opacity cascade.

#include <gtest/gtest.h>

#include <ostream>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "testsupport/TestNames.h"

using namespace engine;

namespace {

// Tolerance for transform results, which go through float sines, cosines and inversions and so
// rarely match a hand-worked value exactly.
constexpr float kEps = 1e-4f;

// Evaluates the point expression once, then checks each coordinate separately so that a failure
// names the axis. The do/while wrapper makes the macro a single statement, usable in an unbraced
// if.
#define EXPECT_POINT_NEAR(actual, ex, ey, what)         \
    do {                                                \
        Point _a = (actual);                            \
        EXPECT_NEAR(_a.x, (ex), kEps) << what << " (x)"; \
        EXPECT_NEAR(_a.y, (ey), kEps) << what << " (y)"; \
    } while (0)

class DirectorFixture : public ::testing::Test {
protected:
    // The director is a singleton shared by all tests, so it is ended first to drop whatever ran
    // before. The 480 x 320 view then fixes the window size that scenes take as their content
    // size.
    void SetUp() override {
        Director* d = Director::getInstance();
        d->end();
        d->setOpenGLView(NullGLView::create(480, 320));
    }
    // The director lets go of its scene first. Clearing the pool afterwards releases the
    // autoreleased nodes, so they do not linger into the next test's live-node counts.
    void TearDown() override {
        Director::getInstance()->end();
        AutoreleasePool::current().clear();
    }
};

// Records lifecycle calls and draw order into a shared log.
class Probe : public Node {
public:
    // The log is kept as a raw pointer and written to on exit as well, so it must outlive the
    // probe's time in a running tree. Tests declare it before the nodes.
    static Probe* create(const std::string& name, std::vector<std::string>* log) {
        Probe* p = new Probe();
        p->m_label = name;
        p->m_log = log;
        p->init();
        p->autorelease();
        return p;
    }
    // Logs before calling the base, which passes the call on to the children. That is why a
    // parent's entry comes ahead of its children's in the expected logs; the other lifecycle
    // overrides do the same.
    void onEnter() override {
        m_log->push_back("enter " + m_label);
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        m_log->push_back("finish " + m_label);
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        m_log->push_back("start-exit " + m_label);
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        m_log->push_back("exit " + m_label);
        Node::onExit();
    }
    // Pushes the bare label, with no verb in front, so the log of a visit reads directly as the
    // draw order.
    void draw(RenderContext*, const AffineTransform&) override { m_log->push_back(m_label); }

private:
    std::string m_label;
    std::vector<std::string>* m_log = nullptr;
};

// Any non-null context: Node::draw never dereferences it.
RenderContext* fakeContext() {
    static int dummy;
    return reinterpret_cast<RenderContext*>(&dummy);
}

}  // namespace

// ---- Transforms --------------------------------------------------------------

struct TransformCase {
    // One row of the transform table: the node's properties, a point in its own space, and where
    // that point must land in the parent's space. Rotations are in degrees, clockwise when
    // positive.
    const char* name;
    Point position;
    Size size;
    Point anchor;
    bool ignoreAnchor;
    float scaleX, scaleY;
    float rotationX, rotationY;
    Point local;
    Point expectedParent;  // worked out by hand
};

// Shows the case's name in test output.
inline void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class NodeTransformTest : public DirectorFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTest, NodeToParentMapsTheLocalPoint) {
    const TransformCase& c = GetParam();
    RefPtr<Node> n(Node::create());
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->ignoreAnchorPointForPosition(c.ignoreAnchor);
    n->setPosition(c.position);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    n->setRotationX(c.rotationX);
    n->setRotationY(c.rotationY);
    EXPECT_POINT_NEAR(n->getNodeToParentTransform().apply(c.local), c.expectedParent.x, c.expectedParent.y, c.name);
    // Without a parent, world == parent space; round trips both ways.
    EXPECT_POINT_NEAR(n->convertToWorldSpace(c.local), c.expectedParent.x, c.expectedParent.y, c.name);
    // The inverse direction starts from the hand-worked point, not from the forward result, so an
    // error in one direction cannot cancel out in the other. It also means that each row needs an
    // invertible transform.
    EXPECT_POINT_NEAR(n->convertToNodeSpace(c.expectedParent), c.local.x, c.local.y, c.name);
    EXPECT_POINT_NEAR(n->getParentToNodeTransform().apply(c.expectedParent), c.local.x, c.local.y, c.name);
}

// Sine and cosine of 30 degrees, and the value that sine and cosine share at 45 degrees. The skew
// rows also use them for 60 degrees, where sine and cosine trade places.
const float kS30 = 0.5f, kC30 = std::sqrt(3.0f) / 2, kR2 = std::sqrt(0.5f);

// A clockwise quarter turn takes an offset (x, y) from the pivot to (y, -x). In "rotation about
// the anchor" the corner (20, 10) lies (10, 5) from the anchor, which turns into (5, -10) and
// lands at (105, 40). With the anchor ignored, the position places the origin instead, so the
// pivot is at (110, 55); the origin's offset (-10, -5) becomes (-5, 10), giving (105, 65).
INSTANTIATE_TEST_SUITE_P(
    Table, NodeTransformTest,
    ::testing::Values(
        TransformCase{"identity", {0, 0}, {0, 0}, {0, 0}, false, 1, 1, 0, 0, {3, 4}, {3, 4}},
        TransformCase{"translate", {10, 20}, {0, 0}, {0, 0}, false, 1, 1, 0, 0, {3, 4}, {13, 24}},
        TransformCase{"anchor centre", {10, 20}, {100, 50}, {0.5f, 0.5f}, false, 1, 1, 0, 0, {0, 0}, {-40, -5}},
        TransformCase{"anchor centre maps to position", {10, 20}, {100, 50}, {0.5f, 0.5f}, false, 1, 1, 0, 0,
                      {50, 25}, {10, 20}},
        TransformCase{"ignore anchor: origin at position", {10, 20}, {100, 50}, {0.5f, 0.5f}, true, 1, 1, 0, 0,
                      {0, 0}, {10, 20}},
        TransformCase{"scale about origin", {1, 1}, {0, 0}, {0, 0}, false, 2, 3, 0, 0, {1, 1}, {3, 4}},
        TransformCase{"scale about anchor", {0, 0}, {10, 10}, {0.5f, 0.5f}, false, 2, 2, 0, 0, {10, 10}, {10, 10}},
        TransformCase{"negative scale flips", {0, 0}, {0, 0}, {0, 0}, false, -1, 1, 0, 0, {2, 3}, {-2, 3}},
        TransformCase{"rotation 90 is clockwise (x axis)", {0, 0}, {0, 0}, {0, 0}, false, 1, 1, 90, 90, {1, 0},
                      {0, -1}},
        TransformCase{"rotation 90 is clockwise (y axis)", {0, 0}, {0, 0}, {0, 0}, false, 1, 1, 90, 90, {0, 1},
                      {1, 0}},
        TransformCase{"rotation about the anchor", {100, 50}, {20, 10}, {0.5f, 0.5f}, false, 1, 1, 90, 90,
                      {20, 10}, {105, 40}},
        TransformCase{"ignore anchor keeps the anchor as pivot", {100, 50}, {20, 10}, {0.5f, 0.5f}, true, 1, 1, 90,
                      90, {0, 0}, {105, 65}},
        // (A 90-degree turn of one axis alone is singular; 45 keeps it invertible.)
        TransformCase{"rotation X turns only the y axis", {0, 0}, {0, 0}, {0, 0}, false, 1, 1, 45, 0, {0, 1},
                      {kR2, kR2}},
        TransformCase{"rotation X leaves the x axis", {0, 0}, {0, 0}, {0, 0}, false, 1, 1, 45, 0, {1, 0}, {1, 0}},
        TransformCase{"rotation Y turns only the x axis", {0, 0}, {0, 0}, {0, 0}, false, 1, 1, 0, 45, {1, 0},
                      {kR2, -kR2}},
        TransformCase{"rotation Y leaves the y axis", {0, 0}, {0, 0}, {0, 0}, false, 1, 1, 0, 45, {0, 1}, {0, 1}},
        // Skew (rx=30, ry=60) with scale (2, 3): x axis = 2(cos60, -sin60), y axis = 3(sin30, cos30).
        TransformCase{"skew x axis", {0, 0}, {0, 0}, {0, 0}, false, 2, 3, 30, 60, {1, 0}, {2 * kS30, -2 * kC30}},
        TransformCase{"skew y axis", {0, 0}, {0, 0}, {0, 0}, false, 2, 3, 30, 60, {0, 1}, {3 * kS30, 3 * kC30}},
        // Skew about an anchor: anchor (5, 5) stays at position (7, 9).
        TransformCase{"skew about anchor", {7, 9}, {10, 10}, {0.5f, 0.5f}, false, 2, 3, 30, 60, {5, 5}, {7, 9}},
        TransformCase{"skew about anchor, corner", {7, 9}, {10, 10}, {0.5f, 0.5f}, false, 2, 3, 30, 60, {6, 5},
                      {7 + 2 * kS30, 9 - 2 * kC30}}),
    corvel_test::ByCaseName());

TEST_F(DirectorFixture, NestedScaleAndWorldConversions) {
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setScale(3);
    parent->addChild(child);
    // The innermost transform applies first: x is (1 x 3 + 10) x 2 + 100 = 126 and y is (1 x 3 +
    // 0) x 2 + 100 = 106.
    EXPECT_POINT_NEAR(child->convertToWorldSpace(Point(1, 1)), 126, 106, "nested scale");
    EXPECT_POINT_NEAR(child->convertToNodeSpace(Point(126, 106)), 1, 1, "nested scale inverse");
    // A moved parent moves the cached world transform of the child.
    parent->setPosition(0, 0);
    // Without the parent's offset, x is 13 x 2 = 26 and y is 3 x 2 = 6. A cached transform left
    // over from the conversions above would still answer 126 and 106.
    EXPECT_POINT_NEAR(child->convertToWorldSpace(Point(1, 1)), 26, 6, "after the parent moved");
    parent->setScale(1);
    EXPECT_POINT_NEAR(child->convertToWorldSpace(Point(1, 1)), 13, 3, "after the parent rescaled");
}

TEST_F(DirectorFixture, DeepChainRoundTrips) {
    RefPtr<Node> root(Node::create());
    Node* node = root.get();
    // Each level gets its own size, anchor, scale and skew. The scales stay between 0.8 and 1.3
    // and the two rotations differ by 20 to 50 degrees, so no level is singular and the whole
    // chain can be inverted.
    for (int i = 0; i < 6; ++i) {
        Node* c = Node::create();
        c->setContentSize(Size(40.f + i, 30.f - i));
        c->setAnchorPoint(Point(0.1f * i, 0.9f - 0.1f * i));
        // Levels 0 and 3 ignore the anchor, which mixes both ways of positioning within one chain.
        c->ignoreAnchorPointForPosition(i % 3 == 0);
        c->setPosition(5.f * i - 7, 3.f - i);
        c->setScaleX(0.8f + 0.1f * i);
        c->setScaleY(1.3f - 0.1f * i);
        c->setRotationX(17.f * i);
        c->setRotationY(11.f * i - 20);
        node->addChild(c);
        node = c;
    }
    const Point points[] = {{0, 0}, {1, 2}, {-30, 45}, {100, -7.5f}};
    for (const Point& p : points) {
        Point world = node->convertToWorldSpace(p);
        Point back = node->convertToNodeSpace(world);
        // The tolerance is looser than kEps because rounding errors build up over six nested
        // transforms and their inverses.
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        Point worldAR = node->convertToWorldSpaceAR(p);
        Point backAR = node->convertToNodeSpaceAR(worldAR);
        EXPECT_NEAR(backAR.x, p.x, 1e-3f);
        EXPECT_NEAR(backAR.y, p.y, 1e-3f);
        // World = chain of node-to-parent transforms.
        Point manual = p;
        // Starts at the deepest node and climbs to the root, because each step yields a point in
        // the parent's space, which is the input the next step needs.
        for (Node* n = node; n; n = n->getParent()) manual = n->getNodeToParentTransform().apply(manual);
        EXPECT_NEAR(world.x, manual.x, 1e-3f);
        EXPECT_NEAR(world.y, manual.y, 1e-3f);
    }
    // AR: the anchor point itself is node-space (0, 0) in AR terms.
    EXPECT_POINT_NEAR(node->convertToWorldSpaceAR(Point()), node->convertToWorldSpace(node->getAnchorPointInPoints()).x,
                      node->convertToWorldSpace(node->getAnchorPointInPoints()).y, "AR origin");
}

TEST_F(DirectorFixture, BoundingBoxOfARotatedNode) {
    RefPtr<Node> n(Node::create());
    n->setContentSize(Size(20, 10));
    n->setAnchorPoint(Point(0.5f, 0.5f));
    n->setPosition(100, 50);
    // The anchor is (10, 5) inside the node and sits at (100, 50), so the lower-left corner is at
    // (90, 45).
    EXPECT_EQ(n->getBoundingBox(), Rect(90, 45, 20, 10));
    n->setRotation(90);
    Rect box = n->getBoundingBox();
    // The quarter turn swaps the sides to 10 x 20 around the same centre (100, 50), so the corner
    // moves to (100 - 5, 50 - 10).
    EXPECT_NEAR(box.origin.x, 95, kEps);
    EXPECT_NEAR(box.origin.y, 40, kEps);
    EXPECT_NEAR(box.size.width, 10, kEps);
    EXPECT_NEAR(box.size.height, 20, kEps);
}

TEST_F(DirectorFixture, SceneAndLayerFillTheWindow) {
    Scene* scene = Scene::create();
    // The size comes from the view that the fixture installs, so that view has to exist before the
    // scene is created.
    EXPECT_EQ(scene->getContentSize(), Size(480, 320));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_POINT_NEAR(scene->convertToWorldSpace(Point(3, 4)), 3, 4, "scene space is world space");
    EXPECT_STREQ(scene->getScriptClassName(), "Scene");
    EXPECT_STREQ(Layer::create()->getScriptClassName(), "Layer");
    EXPECT_STREQ(Node::create()->getScriptClassName(), "Node");
}

// ---- Z order -----------------------------------------------------------------

TEST_F(DirectorFixture, ZOrderStableAmongEqualsNegativeBeforeParent) {
    std::vector<std::string> log;
    RefPtr<Probe> parent(Probe::create("parent", &log));
    // (name, z) in order of arrival.
    const std::vector<std::pair<std::string, int>> children = {
        {"a0", 0}, {"m1", -1}, {"b2", 2}, {"c0", 0}, {"n1", -1}, {"d2", 2}, {"e0", 0}, {"p5", -5}};
    for (auto& c : children) {
        Probe* p = Probe::create(c.first, &log);
        // The probe's label serves only the log. The node name is set as well because
        // getChildByName looks the children up further down.
        p->setName(c.first);
        parent->addChild(p, c.second);
    }
    parent->visit(fakeContext(), AffineTransform::identity());
    // Children with negative z come before the parent's own draw and the rest after it, in rising
    // z. Equal values keep their order of arrival, as with m1 before n1 and a0, c0, e0.
    EXPECT_EQ(log, (std::vector<std::string>{"p5", "m1", "n1", "parent", "a0", "c0", "e0", "b2", "d2"}));

    // Reordering to the same z moves the child after its equals.
    log.clear();
    parent->reorderChild(parent->getChildByName("a0"), 0);
    parent->getChildByName("m1")->setZOrder(-1);  // same z: moves behind n1
    parent->visit(fakeContext(), AffineTransform::identity());
    // Each move changes the order only among equals: a0 goes behind c0 and e0, and m1 behind n1.
    // The other z groups stay as they were.
    EXPECT_EQ(log, (std::vector<std::string>{"p5", "n1", "m1", "parent", "c0", "e0", "a0", "b2", "d2"}));
}

TEST_F(DirectorFixture, InvisibleNodesAreNotVisitedAndNullContextDrawsNothing) {
    std::vector<std::string> log;
    RefPtr<Probe> parent(Probe::create("parent", &log));
    Probe* hidden = Probe::create("hidden", &log);
    // This child is itself visible, so its absence from the log shows that a hidden node cuts off
    // its whole subtree.
    hidden->addChild(Probe::create("under-hidden", &log));
    hidden->setVisible(false);
    parent->addChild(hidden);
    parent->addChild(Probe::create("shown", &log));
    parent->visit(fakeContext(), AffineTransform::identity());
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "shown"}));
    log.clear();
    parent->visit(nullptr, AffineTransform::identity());
    // Even the Probe override of draw is not reached, so the check for a null context happens
    // before draw is called.
    EXPECT_TRUE(log.empty());
}

TEST_F(DirectorFixture, ChildrenByTagAndName) {
    RefPtr<Node> parent(Node::create());
    Node* a = Node::create();
    a->setName("a");
    // The second argument is the z order and the third the tag.
    parent->addChild(a, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByName("a"), a);
    EXPECT_EQ(a->getTag(), 7);
    parent->addChild(a);  // already has a parent: refused
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    a->addChild(parent.get());  // cycle: refused
    EXPECT_EQ(a->getChildrenCount(), 0u);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// ---- Enter / exit ------------------------------------------------------------

TEST_F(DirectorFixture, EnterAndExitPropagate) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Probe* a = Probe::create("a", &log);
    Probe* b = Probe::create("b", &log);
    a->addChild(b);
    scene->addChild(a);
    EXPECT_FALSE(a->isRunning());
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    d->stepFrame(0);
    // The whole tree enters before any node is told that the transition finished, with parents
    // ahead of children in both rounds.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "finish a", "finish b"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());

    // Added to a running parent: enters at once.
    log.clear();
    Probe* c = Probe::create("c", &log);
    b->addChild(c);
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "finish c"}));
    EXPECT_TRUE(c->isRunning());

    // Removed: exits with its subtree.
    log.clear();
    // Removal drops the parent's reference to b. This one guarantees that b, and c through it, can
    // still be queried afterwards.
    RefPtr<Probe> keep(b);
    b->removeFromParent();
    // Leaving mirrors entering: the subtree hears of the start of the exit first and then exits,
    // again with the parent ahead of the child.
    EXPECT_EQ(log, (std::vector<std::string>{"start-exit b", "start-exit c", "exit b", "exit c"}));
    EXPECT_FALSE(b->isRunning());
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(b->getParent(), nullptr);

    // The scene's exit reaches what is left.
    log.clear();
    d->end();
    // Nodes b and c are missing because they left the tree earlier and must not exit a second
    // time.
    EXPECT_EQ(log, (std::vector<std::string>{"start-exit a", "exit a"}));
}

TEST_F(DirectorFixture, LiveNodeCounter) {
    // The counter covers all live nodes, not just this test's, so the checks compare against a
    // starting value and not against zero.
    long before = Node::liveNodeCount();
    {
        // A pool of its own collects the autoreleased nodes made in this block. Being declared
        // before root, it is destroyed after it, and by the closing brace every reference is gone.
        AutoreleasePool pool;
        RefPtr<Node> root(Node::create());
        for (int i = 0; i < 10; ++i) root->addChild(Node::create());
        root->addChild(Scene::create());
        root->addChild(Layer::create());
        // The root, ten plain nodes, one scene and one layer make 13.
        EXPECT_EQ(Node::liveNodeCount(), before + 13);
    }
    EXPECT_EQ(Node::liveNodeCount(), before);
}

TEST_F(DirectorFixture, ChildrenReleasedWithTheParent) {
    long before = Node::liveNodeCount();
    Node* parent = Node::create();
    // Takes a reference that survives the clearing of the pool below. After that, the parent hangs
    // on this reference alone and the two descendants on their parents, so a single release frees
    // all three.
    parent->retain();
    parent->addChild(Node::create());
    parent->getChildren()[0]->addChild(Node::create());
    AutoreleasePool::current().clear();
    EXPECT_EQ(Node::liveNodeCount(), before + 3);
    parent->release();
    EXPECT_EQ(Node::liveNodeCount(), before);
}

// ---- Scheduling and actions per node ------------------------------------------

TEST_F(DirectorFixture, TimersAndActionsWaitUntilTheNodeRuns) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->stepFrame(0);
    // Held by the test and not yet in the scene, so the two frames that follow pass without a tick
    // or any movement.
    RefPtr<Node> n(Node::create());
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    n->runAction(MoveBy::create(1, Point(10, 0)));
    d->stepFrame(0.25f);
    d->stepFrame(0.25f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n.get());
    d->stepFrame(0.25f);  // first action step starts its clock
    d->stepFrame(0.25f);
    EXPECT_EQ(ticks, 2);
    // The first frame after joining starts the action's clock and moves nothing. The second covers
    // a quarter of the one-second move: 0.25 x 10 = 2.5. The timer, in contrast, ticks in both
    // frames.
    EXPECT_FLOAT_EQ(n->getPositionX(), 2.5f);
    // cleanup stops both.
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
}

class Ticker : public Node {
public:
    static Ticker* create() {
        Ticker* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    // Sums the time received, so a test can tell both that updates arrived and that they carried
    // the right step.
    void update(float dt) override { total += dt; }
    void every(float) { ++everyCount; }
    float total = 0;
    int everyCount = 0;
};

TEST_F(DirectorFixture, ScheduleUpdateAndSelectors) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->stepFrame(0);
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->scheduleUpdate();
    t->schedule(&Ticker::every, 0.5f);
    EXPECT_TRUE(t->isScheduled(&Ticker::every));
    for (int i = 0; i < 4; ++i) d->stepFrame(0.25f);
    EXPECT_FLOAT_EQ(t->total, 1.0f);
    // Four frames of 0.25 make one second, and a half-second interval fits into it twice.
    EXPECT_EQ(t->everyCount, 2);
    t->pause();
    d->stepFrame(0.25f);
    EXPECT_FLOAT_EQ(t->total, 1.0f);
    // Resumed before unscheduling, so that the unchanged totals below are due to the unschedule
    // calls and not to the pause. The last frame, at 0.5 seconds, is long enough for the selector
    // to have fired.
    t->resume();
    t->unschedule(&Ticker::every);
    t->unscheduleUpdate();
    d->stepFrame(0.5f);
    EXPECT_EQ(t->everyCount, 2);
    EXPECT_FLOAT_EQ(t->total, 1.0f);
}

TEST_F(DirectorFixture, NodeDestroyedWhileScheduledIsUnscheduled) {
    Director* d = Director::getInstance();
    int ticks = 0;
    {
        Node* n = Node::create();
        n->retain();
        // Removes the pool's reference, leaving the retain above as the one this test still holds
        // and gives up at the end of the block.
        AutoreleasePool::current().clear();
        n->schedule([&](float) { ++ticks; }, 0, kRepeatForever, 0, "k");
        // A node outside a running scene has its timers paused. Without resuming them, the tick
        // count would stay at zero even if the timer had outlived the node, and the test would
        // prove nothing.
        n->resume();
        d->getScheduler()->resumeTarget(n);
        n->release();
    }
    d->stepFrame(0.1f);
    EXPECT_EQ(ticks, 0);
}

// ---- Opacity / colour cascade --------------------------------------------------

TEST_F(DirectorFixture, OpacityAndColourCascade) {
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    child->setOpacity(128);
    // 128 x 128 / 255 is about 64.25, which is stored as 64. The grandchild's own 255 then leaves
    // that value unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getOpacity(), 255);
    parent->setColor(Color3B(255, 0, 128));
    // The colour passes through the child to the grandchild, both of which are still white
    // themselves and so do not tint it.
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(255, 0, 128));
    child->setCascadeOpacityEnabled(false);
    // The switch governs what the child hands down, not what it receives. The grandchild therefore
    // falls back to its own 255.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128) << "a new child takes the parent's displayed opacity";
}
