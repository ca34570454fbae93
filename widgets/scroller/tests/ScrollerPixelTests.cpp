// Elements a scroller hid are not drawn, even with its clip off.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/sprites/LayerColor.h"
#include "widgets/scroller/ScrollerVariants.h"
#include "widgets/tests/PixelFrame.h"

using engine::Color4B;

namespace {

// The row sits at x 40 with a visible rect 24 wide, so the window covers screen x 40 .. 64.
// Scrolled by -40, slot 0 lies left of it and slot 2 at 40 .. 60 lies inside.
TEST(ScrollerPixels, HiddenElementsAreNotDrawn) {
    widgettest::PixelFrame frame(64, 64);
    ASSERT_TRUE(frame.ready());
    engine::Scene* scene = engine::Scene::create();
    tavrin::TvHorSingleRowScroller* row = tavrin::TvHorSingleRowScroller::create(0, 4);
    row->setDefaultElementWidth(20);
    row->setDefaultElementHeight(20);
    row->setPosition(40, 20);
    row->setVisibleRect(engine::Rect(0, 0, 24, 20), 0, 0, 0);
    for (int i = 0; i < 4; ++i) row->insertElement(engine::LayerColor::create(Color4B(255, 0, 0, 255), 20, 20), i, true);
    scene->addChild(row);
    engine::Director::getInstance()->runWithScene(scene);

    row->setScrollDistance(-40);  // slot 0 now at screen x 0 .. 20
    row->checkAndRequestElements(true);
    // With the clip off, a black pixel at x 10 can come from the hidden flag alone; a clip would
    // blacken it in any case.
    row->setHaveScissorRect(false);
    frame.draw();
    EXPECT_FALSE(row->getElementAtIndex(0)->isVisible());
    EXPECT_EQ(frame.pixel(10, 30), Color4B(0, 0, 0, 255));
    EXPECT_EQ(frame.pixel(50, 30), Color4B(255, 0, 0, 255));  // slot 2

    // Drawing slot 0 again shows that it was in place all along, so the earlier black pixel was
    // not a wrong position.
    row->resetNeedVisibleStatus();
    frame.draw();
    EXPECT_EQ(frame.pixel(10, 30), Color4B(255, 0, 0, 255));
}

}  // namespace
