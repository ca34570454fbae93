// A clipped view port drawn in a headless GL frame.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/sprites/LayerColor.h"
#include "widgets/tests/PixelFrame.h"
#include "widgets/viewport/TvViewPort.h"

using engine::Color4B;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

TEST(ViewPortPixels, AHalfScaledChildIsDrawnOnlyInsideTheWindow) {
    widgettest::PixelFrame frame(64, 64);
    ASSERT_TRUE(frame.ready());
    engine::Scene* scene = engine::Scene::create();
    // A blue 128 x 128 child with a red 40 x 40 corner at its origin.
    engine::LayerColor* child = engine::LayerColor::create(kBlue, 128, 128);
    child->setAnchorPoint(engine::Point(0, 0));  // scaled from its origin
    child->setCascadeColorEnabled(false);        // the corner keeps its own colour
    child->addChild(engine::LayerColor::create(kRed, 40, 40));
    tavrin::TvViewPort* port = tavrin::TvViewPort::create(engine::Rect(0, 0, 32, 32), child);
    port->setPosition(8, 8);
    scene->addChild(port);
    engine::Director::getInstance()->runWithScene(scene);

    port->setChildScale(0.5f);
    frame.draw();
    EXPECT_EQ(frame.pixel(18, 18), kRed);    // child (20, 20)
    EXPECT_EQ(frame.pixel(33, 33), kBlue);   // child (50, 50): past the halved red corner
    EXPECT_EQ(frame.pixel(44, 18), kBlack);  // child (72, 20), outside the window
    EXPECT_EQ(frame.pixel(18, 44), kBlack);
    EXPECT_EQ(frame.pixel(4, 4), kBlack);

    port->setChildScale(1);
    frame.draw();
    EXPECT_EQ(frame.pixel(33, 33), kRed);  // child (25, 25)
    EXPECT_EQ(frame.pixel(44, 18), kBlack);
}

}  // namespace
