// Number text nodes on the bitmap font the build draws from DejaVu Sans
// (64 pixels, line height 75): formats, the script converter, rolling per
// frame, the design-size scale and placement in the box by pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/number/TvNumberTextNode.h"
#include "controls/number/TvTextAlign.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "testsupport/HeadlessScene.h"

using namespace tavrin;
using engine::Point;
using engine::RefPtr;
using engine::Size;

namespace {

const std::string kFont = std::string(CORVEL_BINARY_DIR) + "/test-fixtures/controls/asset/fnt/VuzeVid64.fnt";

class NumberText : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing_gl::glContext();
        scene = corvel_test::runHeadlessScene();
    }
    void TearDown() override { corvel_test::endHeadlessScene(); }
    static void frame() { engine::Director::getInstance()->stepFrame(1.0f / 60); }

    RefPtr<engine::Scene> scene;
};

TEST_F(NumberText, FormatsByDigitsAndKeepsTheFormat) {
    struct Case {
        float num;
        int digits;  // -1: keep the format
        const char* text;
    };
    RefPtr<TvBaseNumberTextNode> n(TvBaseNumberTextNode::node(12.5f, kFont, 20));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->getString(), "12.50");
    const std::vector<Case> cases = {
        {12, -1, "12"},
        {1e-8f, -1, "0"},
        {3.14159f, -1, "3.14"},
        {-0.5f, -1, "-0.50"},
        {3e9f, -1, "3000000000"},
        {-3e9f, -1, "-3000000000"},
        {1e20f, -1, "100000002004087734272"},
        {1.005f, 1, "1.0"},
        {2.71f, -1, "2.7"},     // the format of the last call stays
        {2.71f, -5, "2.7"},     // negative counts keep it too
        {0.125f, 3, "0.125"},
        {7.0f, 3, "7"},
        {1.5f, 1000, "1.500000000000000000000000000000"},  // at most 30 decimals
    };
    for (const Case& c : cases) {
        n->setTheNum(c.num, c.digits);
        EXPECT_EQ(n->getString(), c.text) << c.num << " digits " << c.digits;
        EXPECT_EQ(n->getTheNum(), c.num);
    }
    EXPECT_EQ(n->getFormat(), "%.30f");
    EXPECT_EQ(TvBaseNumberTextNode::node(1, kFont + ".missing", 20), nullptr);
}

TEST_F(NumberText, AlignmentCodesMapToTheLabelsAlignments) {
    using H = engine::TextHAlignment;
    using V = engine::TextVAlignment;
    struct Case {
        int code;
        H h;
        V v;
    };
    const std::vector<Case> cases = {
        {11, H::LEFT, V::TOP},      {12, H::RIGHT, V::TOP},      {13, H::CENTER, V::TOP},
        {21, H::LEFT, V::BOTTOM},   {22, H::RIGHT, V::BOTTOM},   {23, H::CENTER, V::BOTTOM},
        {31, H::LEFT, V::CENTER},   {32, H::RIGHT, V::CENTER},   {33, H::CENTER, V::CENTER},
        {0, H::LEFT, V::TOP},       {34, H::LEFT, V::TOP},       {10, H::LEFT, V::TOP},
        {-33, H::LEFT, V::TOP},     {41, H::LEFT, V::TOP},
    };
    for (const Case& c : cases) {
        H h = H::CENTER;
        V v = V::CENTER;
        TvTextAlignmentToEngineAlignment(c.code, h, v);
        EXPECT_EQ(h, c.h) << c.code;
        EXPECT_EQ(v, c.v) << c.code;
    }
}

TEST_F(NumberText, RollsOneStepAFrameAndEndsOnTheTarget) {
    TvNumberTextNode* n = TvNumberTextNode::node(100, kFont, 20);
    ASSERT_TRUE(n);
    scene->addChild(n);
    n->setTheInt(500, true);
    EXPECT_EQ(n->getFinalNum(), 500);
    EXPECT_EQ(n->getString(), "100");  // the first step is the next frame's
    std::vector<std::string> shown;
    for (int i = 0; i < 40 && n->isRolling(); ++i) {
        frame();
        shown.push_back(n->getString());
    }
    ASSERT_FALSE(n->isRolling());
    // 0.3 s at 60 frames a second: 18 frames, give or take the sum of dt.
    EXPECT_GE(shown.size(), 17u);
    EXPECT_LE(shown.size(), 19u);
    EXPECT_EQ(shown.back(), "500");
    float last = 100;
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        float v = std::stof(shown[i]);
        EXPECT_GT(v, last) << i;
        EXPECT_LT(v, 500) << i;
        last = v;
    }
    EXPECT_EQ(n->getTheNum(), 500);

    // A new target mid-roll starts from the value shown; setting a number
    // at once ends the roll.
    n->setTheNum(0, true, 1);
    frame();
    frame();
    const float midway = n->getTheNum();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 500);
    n->setTheNum(1000, true, -1);
    EXPECT_FLOAT_EQ(n->rollRate, (1000 - midway) / 0.3f);
    n->setTheNum(42.25f, -1);
    EXPECT_FALSE(n->isRolling());
    frame();
    EXPECT_EQ(n->getString(), "42.2");
    // No duration: no division by zero, the number shows at once.
    n->setMaxRollDuration(0);
    n->setTheNum(9, true, 0);
    EXPECT_EQ(n->getString(), "9");
}

TEST_F(NumberText, DesignSizeScalesTheLabelAndActionsSeeLogicalValues) {
    TvNumberTextNode* n = TvNumberTextNode::node(5, Size(), 21, kFont, 30, 20);
    ASSERT_TRUE(n);
    scene->addChild(n);
    EXPECT_FLOAT_EQ(n->getScaleFactor(), 1.5f);
    // Drawn at the font size from the start.
    EXPECT_FLOAT_EQ(n->engine::LabelBMFont::getScaleX(), 1.5f);
    n->setScale(2);
    EXPECT_FLOAT_EQ(n->getScale(), 2);
    EXPECT_FLOAT_EQ(n->engine::LabelBMFont::getScaleX(), 3);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2);
    n->setScaleY(4);
    EXPECT_FLOAT_EQ(n->engine::LabelBMFont::getScaleY(), 6);
    EXPECT_FLOAT_EQ(n->getScale(), 2);  // one axis leaves the logical scale

    // Actions start from and write logical values: no drift.
    n->setPosition(Point(10, 20));
    n->runAction(engine::ScaleTo::create(0.1f, 1));
    n->runAction(engine::MoveBy::create(0.1f, Point(30, 0)));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_NEAR(n->getScaleX(), 1, 1e-4);
    EXPECT_NEAR(n->engine::LabelBMFont::getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(n->getPositionX(), 40, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 20, 1e-3);
}

// Ink of a boxed number drawn with its box's bottom-left at (4, 4).
engine::Rect inkOf(TvBaseNumberTextNode* n) {
    n->setAnchorPoint(Point(0, 0));
    n->setPosition(Point(4, 4));
    engine::testing_gl::beginFrame();
    n->visit(&engine::testing_gl::renderContext(), engine::AffineTransform::identity());
    engine::Rect ink = engine::testing_gl::litBounds(60);
    engine::testing_gl::endFrame();
    return ink;
}

TEST_F(NumberText, PlacedInItsBoxByTheAlignmentCode) {
    const Size box(120, 120);
    RefPtr<TvBaseNumberTextNode> centred(TvBaseNumberTextNode::node(7, box, 33, kFont, 64, 0));
    RefPtr<TvBaseNumberTextNode> bottomLeft(TvBaseNumberTextNode::node(7, box, 21, kFont, 64, 0));
    RefPtr<TvBaseNumberTextNode> topRight(TvBaseNumberTextNode::node(7, box, 12, kFont, 64, 0));
    // Half the font's size drawn through the design size: the same places.
    RefPtr<TvBaseNumberTextNode> centredHalf(TvBaseNumberTextNode::node(7, box, 33, kFont, 32, 64));
    ASSERT_TRUE(centred && bottomLeft && topRight && centredHalf);
    EXPECT_EQ(centred->getDimensions(), box);

    const engine::Rect c = inkOf(centred.get()), bl = inkOf(bottomLeft.get()), tr = inkOf(topRight.get()),
                       ch = inkOf(centredHalf.get());
    ASSERT_GT(c.size.width, 20);
    const float boxMidX = 4 + box.width / 2;
    EXPECT_NEAR(c.getMidX(), boxMidX, 4) << c;
    EXPECT_NEAR(ch.getMidX(), boxMidX, 3) << ch;
    EXPECT_NEAR(ch.size.width, c.size.width / 2, 2);
    EXPECT_LT(bl.getMinX(), 4 + 10) << bl;
    EXPECT_LT(bl.getMinY(), 4 + 24) << bl;  // the line's bottom on the box's
    EXPECT_GT(tr.getMaxX(), 4 + box.width - 10) << tr;
    EXPECT_GT(tr.getMaxY(), 4 + box.height - 20) << tr;
    // Vertically centred ink sits between the bottom and top placements.
    EXPECT_GT(c.getMidY(), bl.getMidY() + 10);
    EXPECT_LT(c.getMidY(), tr.getMidY() - 10);
}

}  // namespace
