// The slider: value rules, its events, touches and the progress bar it
// reveals, drawn into a real GL frame.

#include <gtest/gtest.h>

#include "engine/sprites/LayerColor.h"
#include "widgets/control/TvSlider.h"
#include "widgets/tests/support/SliderImages.h"
#include "widgets/tests/support/WidgetTouchFixture.h"

using engine::Point;
using namespace tavrin;
using namespace widgettest;

namespace {

class SliderTest : public WidgetTouchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(setUpHeadless());
        addEmptySymbol("testSlider");
    }
};

TEST_F(SliderTest, ValueIsClampedAndEveryChangeIsReported) {
    SliderImages images;
    TvSlider* s = TvSlider::create("testSlider");
    ASSERT_NE(s, nullptr);
    s->setTag(7);
    EventLog* log = logOf(s->getEventDispatcher(), {CONTROL_EVENT_VALUECHANGED});
    log->withValue = true;
    s->setValue(5);
    EXPECT_FLOAT_EQ(s->getValue(), 1);
    s->setValue(5);  // unchanged, still told
    EXPECT_EQ(log->take(), (Log{"VALUECHANGED 7", "VALUECHANGED 7"}));
    s->setMinimumValue(3);
    EXPECT_FLOAT_EQ(s->getMaximumValue(), 4);
    EXPECT_FLOAT_EQ(s->getValue(), 3);
    s->setMaximumValue(-2);
    EXPECT_FLOAT_EQ(s->getMinimumValue(), -3);
    EXPECT_FLOAT_EQ(s->getValue(), -2);
    // The thumb sits at the value's share of the track.
    s->setMinimumValue(0);
    s->setMaximumValue(4);
    s->setValue(1);
    EXPECT_FLOAT_EQ(s->getThumbSprite()->getPosition().x, 25);
    EXPECT_FLOAT_EQ(s->getProgressSprite()->getTextureRect().size.width, 25);
}

TEST_F(SliderTest, ATapNeverMovesTheThumbADragDoes) {
    SliderImages images;
    TvSlider* s = TvSlider::create("testSlider");
    s->setPosition(Point(100, 100));
    scene->addChild(s);
    const float y = 100 + s->getContentSize().height / 2;
    down(1, 160, y);
    up(1, 160, y);
    EXPECT_FLOAT_EQ(s->getValue(), 0);
    down(1, 120, y);
    move(1, 175, y);
    EXPECT_FLOAT_EQ(s->getValue(), 0.75f);
    move(1, 400, y);  // past the end: clamped to the track
    EXPECT_FLOAT_EQ(s->getValue(), 1);
    up(1, 400, y);
    EXPECT_FLOAT_EQ(s->getValue(), 1);
}

TEST_F(SliderTest, AnUnknownSymbolMakesNoSlider) {
    SliderImages images;
    EXPECT_EQ(TvSlider::create("noSuchSlider"), nullptr);
}

TEST_F(SliderTest, MissingImagesLeaveTheirPartOut) {
    SliderImages images("sliderThumb.png");
    TvSlider* s = TvSlider::create("testSlider");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getThumbSprite(), nullptr);
    EXPECT_NE(s->getBackgroundSprite(), nullptr);
    s->setValue(0.5f);  // nothing to lay out, nothing breaks
    scene->addChild(s);
    frames(1);
}

TEST_F(SliderTest, ProgressIsRevealedUpToTheThumb) {
    SliderImages images;
    TvSlider* s = TvSlider::create("testSlider");
    s->setPosition(Point(100, 100));
    scene->addChild(s);
    s->setValue(0.5f);
    s->getThumbSprite()->setVisible(false);  // the bar only
    frames(1);
    // The slider's box is the thumb's height; the bar is centred in it.
    const int y = 100 + static_cast<int>(s->getContentSize().height / 2);
    EXPECT_EQ(pixel(120, y), engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(148, y), engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(152, y), engine::Color4B(128, 128, 128, 255));
    EXPECT_EQ(pixel(195, y), engine::Color4B(128, 128, 128, 255));
}

}  // namespace
