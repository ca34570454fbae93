// Elements applying one info or a tween of two to their nodes.

#include <gtest/gtest.h>

#include <cmath>

#include "PlaybackFixture.h"
#include "engine/base/RefPtr.h"
#include "movieclip/elements/TvMovieClipParticleElement.h"

using namespace playbacktest;
using engine::Color3B;
using engine::Point;
using engine::RefPtr;

namespace {

// Elements are built from hand-made infos and checked by what lands on the engine node behind
// them. make() keeps each info alive in the fixture's list and hands it to createElementByInfo, so
// an info outlives the calls that use it. Single-info tests read the node straight after creation,
// while the Tween suite builds an element from a start info and then blends it towards an end info
// through updateByMotionInfo. Tests that need frames, stretch or children go through SymbolBuilder
// and TvSimpleSprite instead.
class Elements : public PlaybackTest {
protected:
    // The element for `info` (kept by the test from then on).
    TvMovieClipElement* make(TvMovieClipElementInfo* info) {
        // The list owns its infos, so entering one pointer twice would delete it twice. The scan
        // lets a test call make() again with the same info, as the rectangle test does.
        bool known = false;
        for (auto& i : infos) known = known || i.get() == info;
        if (!known) infos.emplace_back(info);
        return TvMovieClipElement::createElementByInfo(info);
    }
    // Holds raw pointers taken over from the tests, so an info listed here must come from new and
    // have no other owner.
    std::vector<std::unique_ptr<TvMovieClipElementInfo>> infos;
};

// The info has no owner until it is passed to make().
TvMovieClipBitmapElementInfo* withRotation(float rotation, float skewX, float skewY) {
    auto* e = bitmap("r");
    e->rotation = rotation;
    e->skewX = skewX;
    e->skewY = skewY;
    return e;
}

// Both infos carry skews 10 and 20 and differ only in rotation. With 0 the skews become the two
// axis rotations; with 5 both axes read 5 and the skews are ignored.
TEST_F(Elements, RotationRendersSkewOnlyWhenZero) {
    engine::Node* skewed = make(withRotation(0, 10, 20))->getNode();
    EXPECT_EQ(skewed->getRotationX(), 10);
    EXPECT_EQ(skewed->getRotationY(), 20);
    engine::Node* rotated = make(withRotation(5, 10, 20))->getNode();
    EXPECT_EQ(rotated->getRotationX(), 5);
    EXPECT_EQ(rotated->getRotationY(), 5);
}

TEST_F(Elements, InfoValuesReachTheNodeWithOpacityClamped) {
    auto* e = bitmap("b", 3, 4);
    e->scaleX = 2;
    e->scaleY = 0.5f;
    e->alpha = 1.5f;  // out of range in a file
    e->blendMode = engine::kBlendModeAdd;
    e->colorMultiplier = TvColorPtr(new Color3B(10, 20, 30));
    e->colorOffset = TvColorPtr(new Color3B(1, 2, 3));
    e->instanceNameId = 370777;
    e->anchorPoint = Point(0, 1);
    engine::Node* n = make(e)->getNode();
    EXPECT_EQ(n->getPosition(), Point(3, 4));
    EXPECT_EQ(n->getScaleX(), 2);
    EXPECT_EQ(n->getScaleY(), 0.5f);
    // 1.5 * 255 would be 382, beyond the opacity range, so it has to stop at 255.
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getBlendMode(), engine::kBlendModeAdd);
    EXPECT_EQ(n->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(n->getColorOffset(), Color3B(1, 2, 3));
    EXPECT_EQ(n->getTag(), 370777);
    EXPECT_EQ(n->getAnchorPoint(), Point(0, 1));
    auto* dim = bitmap("d");
    // The other end of the clamp: a negative alpha gives 0 and does not wrap round to a high
    // opacity.
    dim->alpha = -0.25f;
    EXPECT_EQ(make(dim)->getNode()->getOpacity(), 0);
}

struct TweenCase {
    const char* name;
    // Edits the start and the end info, in that order, before any element exists.
    std::function<void(TvMovieClipElementInfo&, TvMovieClipElementInfo&)> setUp;
    // The blend fraction is offset / duration, so 1 of 4 is a quarter of the way from the start
    // info to the end info.
    int offset, duration;
    std::function<void(engine::Node*)> check;
};

class Tween : public Elements, public ::testing::WithParamInterface<TweenCase> {};

TEST_P(Tween, Blends) {
    auto* a = bitmap("t");
    auto* b = bitmap("t");
    // No element is made from b, so make() never lists it and it has to be given to the owning
    // list by hand.
    infos.emplace_back(b);
    GetParam().setUp(*a, *b);
    TvMovieClipElement* element = make(a);
    // The element was created from a alone; this call replaces those values with the blend of a
    // and b.
    element->updateByMotionInfo(a, b, GetParam().offset, GetParam().duration);
    GetParam().check(element->getNode());
}

// 170 to -170 is 20 degrees the short way, so halfway is 180, where a plain average would give 0.
// Alpha is 0.75 * 255 = 191.25, cut to 191. A missing multiplier counts as white: 255 down to 0 is
// 127.5 halfway, cut to 127. A missing offset counts as black: 100 and 50 fall to 75 and 37.5, cut
// to 37.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tween,
    ::testing::Values(
        TweenCase{"ShortestTurnThrough180",
                  [](auto& a, auto& b) { a.rotation = 170, b.rotation = -170; }, 1, 2,
                  [](engine::Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 180); }},
        TweenCase{"AlphaQuarterWayIs191", [](auto& a, auto& b) { a.alpha = 1, b.alpha = 0; }, 1, 4,
                  [](engine::Node* n) { EXPECT_EQ(n->getOpacity(), 191); }},
        TweenCase{"MultiplierOnlyAtTheEnd",
                  [](auto&, auto& b) { b.colorMultiplier = TvColorPtr(new Color3B(255, 0, 0)); }, 1, 2,
                  [](engine::Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 127, 127)); }},
        TweenCase{"OffsetOnlyAtTheStart",
                  [](auto& a, auto&) { a.colorOffset = TvColorPtr(new Color3B(100, 0, 50)); }, 1, 4,
                  [](engine::Node* n) { EXPECT_EQ(n->getColorOffset(), Color3B(75, 0, 37)); }},
        TweenCase{"PositionAndScale",
                  [](auto& a, auto& b) {
                      // Four tenths of the way: x = 0 + 0.4 * 100 = 40, y = 10 + 0.4 * 10 = 14,
                      // scale = 1 + 0.4 * 2 = 1.8.
                      a.position = Point(0, 10), b.position = Point(100, 20);
                      a.scaleX = 1, b.scaleX = 3;
                  },
                  4, 10,
                  [](engine::Node* n) {
                      EXPECT_FLOAT_EQ(n->getPositionX(), 40);
                      EXPECT_FLOAT_EQ(n->getPositionY(), 14);
                      EXPECT_FLOAT_EQ(n->getScaleX(), 1.8f);
                  }},
        TweenCase{"SkewWhenRotationStaysZero",
                  [](auto& a, auto& b) { a.skewX = 350, b.skewX = 10, a.skewY = 0, b.skewY = 40; }, 1, 2,
                  [](engine::Node* n) {
                      // Skew also takes the short turn: 350 to 10 is 20 degrees forward, and half
                      // of that gives 360, which is not folded back to 0.
                      EXPECT_NEAR(n->getRotationX(), 360, 1e-3);
                      EXPECT_FLOAT_EQ(n->getRotationY(), 20);
                  }},
        TweenCase{"TransformationPointPlacesByTransformValue",
                  [](auto& a, auto& b) {
                      a.transformationPoint = Point(10, 0);
                      // Halfway between the two values is (60, 50), the starting point of the sum
                      // below.
                      a.transformValue = Point(50, 50), b.transformValue = Point(70, 50);
                      a.scaleX = b.scaleX = 2;
                  },
                  1, 2,
                  // x = 60 - 2 * 10 * cos 0, y = 50 + 2 * 10 * sin 0
                  [](engine::Node* n) { EXPECT_EQ(n->getPosition(), Point(40, 50)); }}),
    [](const ::testing::TestParamInfo<TweenCase>& info) { return std::string(info.param.name); });

TEST_F(Elements, SpriteStretchMultipliesElementPositions) {
    SymbolBuilder b(1);
    b.layer().key(0).with(bitmap("b", 10, 10));
    b.add(uniqueName("s"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("s"));
    // The child was already placed when the sprite was built, so setting the stretch has to move
    // it: x goes from 10 to 20 and y keeps its 10.
    s->setStretchX(2);
    EXPECT_EQ(s->getChildren()[0]->getPosition(), Point(20, 10));
}

TEST_F(Elements, TweenedFrameInterpolatesAndKeyFrameZeroShowsItsOwnInfo) {
    SymbolBuilder b(11);
    // Frames 0 to 10, with a tween from the first key frame to the second, so m moves 10 units a
    // frame.
    b.layer().key(0, 10).with(bitmap("m", 0, 0)).key(10).with(bitmap("m", 100, 0));
    b.add(uniqueName("s"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("s"));
    engine::Node* n = s->getChildren()[0];
    EXPECT_EQ(n->getPositionX(), 0);
    s->updateToFrame(4);
    EXPECT_FLOAT_EQ(n->getPositionX(), 40);
    s->updateToFrame(10);
    // The second key frame has its own info but must reuse the node already on the sprite.
    EXPECT_EQ(s->getChildren()[0], n);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

TEST_F(Elements, RectangleSizeFollowsTheHDFactor) {
    auto* rect = element(kElementRectangle, "rect");
    rect->size = engine::Size(40, 20);
    EXPECT_EQ(make(rect)->getNode()->getContentSize(), engine::Size(40, 20));
    // With no hook the size is taken as it stands; a hook answering false halves it.
    TvMovieClipElement::isUseHDResourceFunc = [] { return false; };
    EXPECT_EQ(make(rect)->getNode()->getContentSize(), engine::Size(20, 10));
    // The hook is static and would otherwise still halve sizes in later tests.
    TvMovieClipElement::isUseHDResourceFunc = nullptr;
}

TEST_F(Elements, KindsWithoutElementsAndFailingNodes) {
    EXPECT_EQ(make(new TvMovieClipElementInfo()), nullptr);
    // A type number with no element kind behind it gives null, just like an info made without a
    // type.
    EXPECT_EQ(make(new TvMovieClipElementInfo(42)), nullptr);

    // A particle element whose file is missing has no node and is not added.
    SymbolBuilder b(1);
    auto* missing = element<TvMovieClipParticleElementInfo>(kElementParticle, "p1");
    missing->particleFile = "missing";
    b.layer().key(0).with(missing).with(element(kElementShape, "shape"));
    b.add(uniqueName("s"));
    TvSimpleSprite* s = TvSimpleSprite::node(uniqueName("s"));
    EXPECT_EQ(s->getChildrenCount(), 1u);
    // Showing the same frame again must neither add the shape twice nor trip over the particle
    // that has no node.
    s->updateToFrame(0);
    EXPECT_EQ(s->getChildrenCount(), 1u);
}

TEST_F(Elements, ParticlesNeverTakeTouchesStopOffStageAndRestartWhenBack) {
    auto* info = element<TvMovieClipParticleElementInfo>(kElementParticle, "p");
    info->particleFile = "sparks";
    // The test's own reference keeps the element alive across removeFromStage(), so that doRest()
    // can still be called on it.
    RefPtr<TvMovieClipElement> element(make(info));
    auto* particle = static_cast<TvMovieClipParticleElement*>(element.get());
    ASSERT_NE(particle->getParticleSystem(), nullptr);
    EXPECT_FALSE(particle->getNode()->getIsTouchEnable());
    particle->removeFromStage();
    EXPECT_FALSE(particle->getParticleSystem()->isActive());
    particle->doRest();
    EXPECT_TRUE(particle->getParticleSystem()->isActive());
}

}  // namespace
