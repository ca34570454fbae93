// What a scroll view draws, read back from a real GL frame: the clip, the
// page that shows after a snap, the layout aid layer, the indicator.

#include <gtest/gtest.h>

#include "engine/sprites/LayerColor.h"
#include "widgets/control/TvSlider.h"
#include "widgets/scroll/TvScrollView.h"
#include "widgets/tests/support/SliderImages.h"
#include "widgets/tests/support/WidgetTouchFixture.h"

using engine::Color4B;
using engine::Point;
using engine::Size;
using namespace tavrin;
using namespace widgettest;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// A fatal failure in SetUp makes gtest skip the test body, so no test reads pixels without a
// working headless setup.
class ScrollViewPixels : public WidgetTouchTest {
protected:
    void SetUp() override { ASSERT_TRUE(setUpHeadless()); }
    // The position is relative to the content, because the tests hand these blocks to the view's
    // addChild, which puts them in the container.
    engine::LayerColor* block(const Color4B& c, float w, float h, float x, float y) {
        engine::LayerColor* layer = engine::LayerColor::create(c, w, h);
        layer->setPosition(Point(x, y));
        return layer;
    }
};

// The view covers x 100 to 300 and y 100 to 200, and the probes sit one or two points either side
// of its edges. The red block is 600 wide, so black at x = 302 comes from the clip and not from
// the content ending there.
TEST_F(ScrollViewPixels, ContentIsClippedToTheView) {
    TvScrollView* v = TvScrollView::create(Size(200, 100), nullptr);
    v->setPosition(Point(100, 100));
    v->setContentSize(Size(600, 300));
    v->setDirection(0);
    v->addChild(block(kRed, 600, 300, 0, 0));
    scene->addChild(v);
    frames(1);
    EXPECT_EQ(pixel(101, 101), kRed);
    EXPECT_EQ(pixel(298, 198), kRed);
    EXPECT_EQ(pixel(302, 150), kBlack);
    EXPECT_EQ(pixel(150, 202), kBlack);
    EXPECT_EQ(pixel(98, 150), kBlack);
}

TEST_F(ScrollViewPixels, TheNextPageShowsAfterASnap) {
    TvScrollView* v = TvScrollView::create(Size(200, 100), nullptr);
    v->setPosition(Point(100, 100));
    v->setContentSize(Size(400, 100));
    v->setDirection(0);
    v->setScrollStyle(1);
    v->addChild(block(kRed, 200, 100, 0, 0));
    v->addChild(block(kGreen, 200, 100, 200, 0));
    scene->addChild(v);
    // The drag goes 80 points left. Left there, red would still reach x = 220; the snap carries
    // the offset on to -200, one view width, which puts the green block exactly over the view.
    drag(250, 150, 170, 150, 4);
    frames(60);
    EXPECT_EQ(pixel(101, 150), kGreen);
    EXPECT_EQ(pixel(298, 150), kGreen);
    EXPECT_EQ(pixel(302, 150), kBlack);
}

TEST_F(ScrollViewPixels, TheLayoutAidLayerCoversTheViewOnce) {
    TvScrollView* v = TvScrollView::create(Size(200, 100), nullptr);
    v->setPosition(Point(100, 100));
    scene->addChild(v);
    v->setScrollViewForTest(true);
    v->setContentSize(Size(200, 300));
    EXPECT_EQ(v->getPosition(), Point(0, 0));
    const size_t children = v->getChildrenCount();
    // The height differs from the first call, so this is a real size change, and an unchanged
    // child count shows that no second layer came with it.
    v->setContentSize(Size(200, 400));
    EXPECT_EQ(v->getChildrenCount(), children);
    frames(1);
    // (250, 123, 213) at 100 / 255 over black.
    const Color4B c = pixel(50, 50);
    // 250 x 100 / 255 is about 98; the margin of 2 absorbs rounding in the blend.
    EXPECT_NEAR(c.r, 98, 2);
    EXPECT_NEAR(c.g, 48, 2);
    EXPECT_NEAR(c.b, 84, 2);
    EXPECT_EQ(pixel(202, 50), kBlack);
}

TEST_F(ScrollViewPixels, VerticalIndicatorMovesTheContent) {
    SliderImages images;
    addEmptySymbol("Slider_testSlider");
    TvScrollView* v = TvScrollView::create(Size(200, 300), nullptr);
    v->setContentSize(Size(200, 900));
    scene->addChild(v);
    v->setVisibleVerticalSlider(true);
    TvSlider* s = v->getVerticalSlider();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), v);
    EXPECT_FLOAT_EQ(s->getMaximumValue(), 5);
    EXPECT_FLOAT_EQ(s->getRotation(), 90);
    s->setValue(2.5f);
    // The offset runs from 300 - 900 = -600 to 0, so half of the slider's 5 lands on -300.
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -300);
    v->setVisibleVerticalSlider(false);
    EXPECT_FALSE(s->isVisible());
    v->setVisibleVerticalSlider(true);
    EXPECT_TRUE(s->isVisible());
    frames(1);
    // The indicator sits on the view's right edge: some of it is drawn there.
    bool drawn = false;
    // The content has no children, so any colour in these 30 columns comes from the indicator.
    for (int x = 170; x < 200; ++x) drawn = drawn || pixel(x, 150) != kBlack;
    EXPECT_TRUE(drawn);
}

}  // namespace
