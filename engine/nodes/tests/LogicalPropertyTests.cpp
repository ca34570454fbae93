// Nodes whose getters answer logical values that differ from the stored
// ones: the setters that keep part of a value, and the actions, must work
// from what the getters answer.

#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/sprites/LayerColor.h"
#include "testsupport/HeadlessScene.h"

using namespace engine;

namespace {

// Logical position = stored + (100, 50); logical scale = stored x 2.
class OffsetNode : public Node {
public:
    static OffsetNode* create() {
        OffsetNode* n = new OffsetNode();
        n->init();
        n->autorelease();
        return n;
    }
    Point getPosition() const override { return Node::getPosition() + kOffset; }
    void setPosition(const Point& p) override { Node::setPosition(p - kOffset); }
    float getScaleX() const override { return Node::getScaleX() * 2; }
    float getScaleY() const override { return Node::getScaleY() * 2; }
    void setScaleX(float s) override { Node::setScaleX(s / 2); }
    void setScaleY(float s) override { Node::setScaleY(s / 2); }
    void setScale(float s) override { Node::setScale(s / 2); }
    Point storedPosition() const { return m_position; }

    static const Point kOffset;
};
const Point OffsetNode::kOffset(100, 50);

// Logical content size = stored + (10, 10).
class PaddedLayer : public LayerColor {
public:
    static PaddedLayer* create() {
        PaddedLayer* l = new PaddedLayer();
        l->initWithColor(Color4B(0, 0, 0, 255), 0, 0);
        l->autorelease();
        return l;
    }
    Size getContentSize() const override {
        const Size s = LayerColor::getContentSize();
        return Size(s.width + 10, s.height + 10);
    }
    void setContentSize(const Size& s) override { LayerColor::setContentSize(Size(s.width - 10, s.height - 10)); }
};

class LogicalProperties : public ::testing::Test {
protected:
    void SetUp() override {
        scene = corvel_test::runHeadlessScene();
        node = OffsetNode::create();
        scene->addChild(node);
        node->setPosition(Point(10, 20));
        node->setScale(1.5f);
    }
    void TearDown() override { corvel_test::endHeadlessScene(); }
    // Frames of a quarter second (the first frame of an action only
    // starts its clock).
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::getInstance()->stepFrame(0.25f);
    }
    void runToEnd(Action* action) {
        node->runAction(action);
        for (int i = 0; i < 100 && node->getNumberOfRunningActions() > 0; ++i) frames(1);
        ASSERT_EQ(node->getNumberOfRunningActions(), 0u);
    }

    RefPtr<Scene> scene;
    OffsetNode* node = nullptr;  // kept by the scene
};

TEST_F(LogicalProperties, PartialSettersKeepTheLogicalRest) {
    Node* n = node;  // through the base, as the engine and scripts call it
    ASSERT_EQ(node->storedPosition(), Point(-90, -30));
    n->setPositionX(30);
    EXPECT_EQ(n->getPosition(), Point(30, 20));
    n->setPositionY(40);
    EXPECT_EQ(n->getPosition(), Point(30, 40));
    EXPECT_EQ(node->storedPosition(), Point(-70, -10));
    float x = 0, y = 0;
    n->getPosition(&x, &y);
    EXPECT_EQ(Point(x, y), Point(30, 40));
    EXPECT_EQ(n->getPositionX(), 30);
    EXPECT_EQ(n->getPositionY(), 40);
    n->setScaleX(3);
    EXPECT_EQ(n->getScale(), 3);
    EXPECT_EQ(n->getScaleY(), 1.5f);

    PaddedLayer* layer = PaddedLayer::create();
    layer->setContentSize(Size(40, 30));
    layer->changeWidth(50);
    EXPECT_EQ(layer->getContentSize(), Size(50, 30));
    layer->changeHeight(20);
    EXPECT_EQ(layer->getContentSize(), Size(50, 20));
}

TEST_F(LogicalProperties, ActionsStartFromTheLogicalValues) {
    // Checked halfway through a one-second action; starting from the
    // stored values would put the node elsewhere.
    struct Case {
        const char* what;
        std::function<Action*()> make;
        Point position;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(1, Point(8, 4)); }, Point(14, 22), 1.5f, 1.5f},
        {"MoveTo", [] { return MoveTo::create(1, Point(50, 60)); }, Point(30, 40), 1.5f, 1.5f},
        {"ScaleTo", [] { return ScaleTo::create(1, 3, 0.5f); }, Point(10, 20), 2.25f, 1.0f},
        {"ScaleBy", [] { return ScaleBy::create(1, 2, 0.5f); }, Point(10, 20), 2.25f, 1.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node->setPosition(Point(10, 20));
        node->setScale(1.5f);
        node->runAction(c.make());
        frames(3);  // the clock starts, then half a second
        EXPECT_EQ(node->getPosition(), c.position);
        EXPECT_EQ(node->getScaleX(), c.scaleX);
        EXPECT_EQ(node->getScaleY(), c.scaleY);
        node->stopAllActions();
    }
}

TEST_F(LogicalProperties, RepeatedRunsDoNotDrift) {
    for (int run = 0; run < 3; ++run) runToEnd(MoveBy::create(1, Point(8, 4)));
    EXPECT_EQ(node->getPosition(), Point(34, 32));
    for (int run = 0; run < 3; ++run) runToEnd(ScaleBy::create(1, 2, 0.5f));
    EXPECT_EQ(node->getScaleX(), 12);
    EXPECT_EQ(node->getScaleY(), 0.1875f);
    // There and back, three times over, in one action.
    MoveBy* out = MoveBy::create(0.5f, Point(8, 4));
    runToEnd(Repeat::create(Sequence::create(out, out->reverse()), 3));
    EXPECT_EQ(node->getPosition(), Point(34, 32));
    runToEnd(MoveTo::create(1, Point(-5, 7)));
    runToEnd(MoveTo::create(1, Point(-5, 7)));
    EXPECT_EQ(node->getPosition(), Point(-5, 7));
    EXPECT_EQ(node->storedPosition(), Point(-105, -43));
}

}  // namespace
