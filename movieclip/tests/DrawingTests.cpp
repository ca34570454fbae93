// Movie clips and effects drawn into a headless GL frame (128 x 128 points
// = pixels, y up), checked on pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/LookPrograms.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/textures/Image.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/tests/TextureTestSupport.h"
#include "movieclip/effects/TvDissolveSprite.h"
#include "movieclip/effects/TvParticleSystem.h"
#include "movieclip/effects/TvShatterSprite.h"
#include "movieclip/elements/TvMovieClipBitmapElements.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/playback/TvMovieClip.h"
#include "movieclip/playback/TvSymbolLookup.h"

using namespace engine;
using namespace engine::testing_gl;
using namespace tavrin;

namespace {

RefPtr<Texture2D> solid(Color4B c, int w = 8, int h = 8) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// Begins a new frame on each call, so a test can draw, change something and draw again. The frame
// is left open for reading pixels; the fixture or the test calls endFrame() when it is done.
void draw(Node* root) {
    beginFrame();
    root->visit(&renderContext(), AffineTransform::identity());
    renderContext().flush();
}

// A macro, so that a failure is reported at the line of the check. The loop makes it a single
// statement. Its arguments are evaluated more than once and must have no side effects.
#define EXPECT_PIXEL(x, y, expected, tol)                                                \
    do {                                                                                 \
        Color4B got = pixelAt(x, y);                                                     \
        EXPECT_TRUE(near(got, expected, tol))                                            \
            << "at (" << x << "," << y << ") got " << got << " expected " << (expected); \
    } while (0)

const Color4B kClear(0, 0, 0, 0);
const Color4B kRed(255, 0, 0, 255), kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

// Symbol names and cached frames are shared by the tests of one process, so the suite and test
// names are put in front. The same base gives the same name within one test, which the reload test
// needs.
std::string uniqueName(const std::string& base) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name() + "." + base;
}

// A bitmap element of an 8 x 8 frame, anchored at its bottom-left corner.
TvMovieClipBitmapElementInfo* bitmap(const std::string& frame, float x, float y) {
    auto* e = new TvMovieClipBitmapElementInfo();
    e->symbolNameId = idOfName(symbolNameDictionary(), frame);
    e->sourceName = frame;
    e->position = Point(x, y);
    // With this anchor the position is the lower left corner: an 8 x 8 frame at (50, 10) covers x
    // 50 to 58 and y 10 to 18.
    e->anchorPoint = Point(0, 0);
    return e;
}

TvMovieClipSymbolInfo* symbol(int frames, std::vector<TvMovieClipLayerInfo*> layers) {
    auto* s = new TvMovieClipSymbolInfo();
    s->frameCount = frames;
    // At 30 frames a second, a step of 2.0f / 30 seconds is two frames.
    s->frameRate = 30;
    s->layers = std::move(layers);
    return s;
}

TvMovieClipLayerInfo* layer(int frames, std::vector<TvMovieClipKeyFrameInfo*> keys) {
    auto* l = new TvMovieClipLayerInfo();
    l->frameCount = frames;
    l->keyFrames = std::move(keys);
    return l;
}

// tweenTo is the frame on which the motion ends, as in key(0, 10, ...) followed by a key at 10; -1
// means that the key frame holds still.
TvMovieClipKeyFrameInfo* key(int start, int tweenTo, std::vector<TvMovieClipElementInfo*> elements) {
    auto* k = new TvMovieClipKeyFrameInfo();
    k->startFrame = start;
    k->motionEndFrameIndex = tweenTo;
    k->elements = std::move(elements);
    return k;
}

// Gives each test a root that is on stage and four 8 x 8 textures that bitmap elements find by
// name. Tests describe a symbol with the helpers above, put it on the root with clipOf() and then
// check pixels.
class ClipDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The context must exist before the textures below are made.
        glContext();
        frames["red"] = solid(kRed);
        frames["white"] = solid(kWhite);
        frames["black"] = solid(kBlack);
        frames["grey"] = solid(Color4B(100, 100, 100, 255));
        // The hook is static, so it is set again for each test; that also replaces a hook that the
        // previous test put in. An unknown name gives a sprite without a texture.
        TvMovieClipElement::createBitmapFunc = [this](const std::string& frame) -> Sprite* {
            auto it = frames.find(frame);
            return it == frames.end() ? Sprite::create() : Sprite::createWithTexture(it->second.get());
        };
        root = Node::create();
        root->onEnter();  // clips advance only on stage
    }
    void TearDown() override {
        // The tree leaves the stage while it is still alive, then the root is dropped. Clearing
        // the pool last frees the nodes that were waiting for their autorelease.
        root->onExit();
        root = nullptr;
        endFrame();
        AutoreleasePool::current().clear();
    }
    TvMovieClip* clipOf(TvMovieClipSymbolInfo* s) {
        // The counter keeps names apart when one test makes several clips. The returned pointer is
        // not owned by the caller; the root keeps the clip alive as its child.
        const std::string name = uniqueName("clip" + std::to_string(++clips));
        addSymbolForName(name, s);
        TvMovieClip* clip = TvMovieClip::node(name);
        root->addChild(clip);
        return clip;
    }
    std::map<std::string, RefPtr<Texture2D>> frames;
    RefPtr<Node> root;
    int clips = 0;
};

TEST_F(ClipDrawing, TweenedBitmapIsDrawnBetweenItsKeyFrames) {
    TvMovieClip* clip =
        clipOf(symbol(11, {layer(11, {key(0, 10, {bitmap("red", 0, 10)}), key(10, -1, {bitmap("red", 100, 10)})})}));
    clip->stop();
    // Frame 5 is halfway from frame 0 to 10, so x is 0 + 100 * 5 / 10 = 50. The checks at 47 and
    // 60 lie just outside the bitmap, and the one at 4 shows that nothing is left at the starting
    // place.
    clip->gotoAndStop(5);
    draw(root.get());
    EXPECT_PIXEL(52, 14, kRed, 0);  // x 50 .. 58
    EXPECT_PIXEL(47, 14, kClear, 0);
    EXPECT_PIXEL(60, 14, kClear, 0);
    EXPECT_PIXEL(4, 14, kClear, 0);
}

// Each element has its own place, so one frame checks three rules: white times (0, 0, 255) is
// blue, black plus (0, 200, 0) is green, and grey 100 added to grey 100 is 200. The added element
// is in the first layer, which lies on top; under an opaque grey it would not show.
TEST_F(ClipDrawing, MultiplierOffsetAndAdditiveElements) {
    auto* tinted = bitmap("white", 0, 0);
    tinted->colorMultiplier = TvColorPtr(new Color3B(0, 0, 255));
    auto* offset = bitmap("black", 20, 0);
    offset->colorOffset = TvColorPtr(new Color3B(0, 200, 0));
    auto* under = bitmap("grey", 40, 0);
    auto* added = bitmap("grey", 40, 0);
    added->blendMode = kBlendModeAdd;
    TvMovieClip* clip =
        clipOf(symbol(1, {layer(1, {key(0, -1, {added})}), layer(1, {key(0, -1, {tinted, offset, under})})}));
    draw(root.get());
    EXPECT_PIXEL(4, 4, Color4B(0, 0, 255, 255), 0);
    EXPECT_PIXEL(24, 4, Color4B(0, 200, 0, 255), 1);
    EXPECT_PIXEL(44, 4, Color4B(200, 200, 200, 255), 1);
    // The offset element draws with the offset program.
    Sprite* offsetSprite = nullptr;
    // Finds the sprite by its x, because 20 is used by the offset element alone.
    for (Node* n : clip->getChildren())
        if (n->getPositionX() == 20) offsetSprite = static_cast<Sprite*>(n);
    ASSERT_NE(offsetSprite, nullptr);
    EXPECT_EQ(offsetSprite->getShaderProgram(), lookProgram(LookProgram::kColorOffset));
}

TEST_F(ClipDrawing, NestedClipShowsItsOwnFrame) {
    const std::string inner = uniqueName("inner");
    // The inner clip has a bitmap at y 0 from frame 0 and one at y 30 from frame 2. After two
    // frames the second must show at (60, 30), which covers the check at (64, 34), and the first
    // must be gone from (64, 4).
    addSymbolForName(inner,
                     symbol(4, {layer(4, {key(0, -1, {bitmap("red", 0, 0)}), key(2, -1, {bitmap("red", 0, 30)})})}));
    auto* nested = new TvMovieClipSymbolElementInfo(kElementMovieClip);
    nested->symbolNameId = idOfName(symbolNameDictionary(), inner);
    nested->position = Point(60, 0);
    TvMovieClip* outer = clipOf(symbol(1, {layer(1, {key(0, -1, {nested})})}));
    // The outer clip has a single frame and so does not play; any movement seen below comes from
    // the nested one.
    EXPECT_FALSE(outer->isPlaying());
    TvMovieClip::upateAllFrame(2.0f / 30);  // the nested clip alone plays: frame 2
    draw(root.get());
    EXPECT_PIXEL(64, 34, kRed, 0);
    EXPECT_PIXEL(64, 4, kClear, 0);
}

TEST_F(ClipDrawing, ScaleNineElementSitsAtTheOriginAndTheSpritesStretchResizesIt) {
    // Makes the scale-9 node from the fixture's textures, as the bitmap hook does for plain
    // sprites.
    TvMovieClipElement::createScale9Func = [this](const std::string& frame) {
        RefPtr<SpriteFrame> f(SpriteFrame::create(frames[frame].get(), Rect(0, 0, 8, 8)));
        return Scale9Sprite::createWithSpriteFrame(f.get());
    };
    auto* panel = new TvMovieClipScale9BitmapElementInfo();
    panel->symbolNameId = idOfName(symbolNameDictionary(), "red");
    panel->sourceName = "red";
    panel->position = Point(50, 50);  // ignored: scale-9 bitmaps sit at the origin
    panel->size = Size(20, 10);
    // Leaves borders of 2 on each side of the 8 x 8 frame, with the middle 4 x 4 as the part that
    // stretches.
    panel->insetRect = Rect(2, 2, 4, 4);
    const std::string inner = uniqueName("panel");
    addSymbolForName(inner, symbol(1, {layer(1, {key(0, -1, {panel})})}));
    auto* holder = new TvMovieClipSymbolElementInfo(kElementSimpleSprite);
    holder->symbolNameId = idOfName(symbolNameDictionary(), inner);
    holder->position = Point(10, 10);
    // Differs from the panel's 20 x 10 on purpose, so the checks can tell which of the two sizes
    // is in use.
    holder->size = Size(30, 20);
    TvMovieClip* clip = clipOf(symbol(1, {layer(1, {key(0, -1, {holder})})}));
    auto* sprite = static_cast<TvSimpleSprite*>(clip->getChildren()[0]);
    auto* nine = static_cast<Scale9Sprite*>(sprite->getScale9Node());
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getCapInsets(), Rect(2, 2, 4, 4));
    EXPECT_EQ(nine->getPosition(), Point(0, 0));
    EXPECT_EQ(nine->getAnchorPoint(), Point(0, 0));
    // The holding element sizes it to its own exported size.
    EXPECT_EQ(nine->getContentSize(), Size(30, 20));
    draw(root.get());
    EXPECT_EQ(litBounds(), Rect(10, 10, 30, 20));
    sprite->setStretchX(2);
    // The stretch starts from the panel's own 20 x 10 and not from the 30 x 20 set by the holder:
    // 20 * 2 = 40 wide, and the height goes back to 10.
    EXPECT_EQ(nine->getContentSize(), Size(40, 10));
    EXPECT_EQ(nine->getPosition(), Point(0, 0));
    draw(root.get());
    EXPECT_EQ(litBounds(), Rect(10, 10, 40, 10));
}

TEST_F(ClipDrawing, BitmapTakesItsFrameAgainAfterTheSheetIsReloaded) {
    RefPtr<SpriteFrame> first(SpriteFrame::create(frames["red"].get(), Rect(0, 0, 8, 8)));
    SpriteFrameCache::getInstance()->addSpriteFrame(first.get(), uniqueName("frame"));
    // Replaces the fixture's hook with one that asks the cache by name, so a second lookup can
    // give another frame.
    TvMovieClipElement::createBitmapFunc = [](const std::string& frame) {
        return Sprite::createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    };
    auto* info = bitmap(uniqueName("frame"), 0, 0);
    RefPtr<TvMovieClipElement> element(TvMovieClipElement::createElementByInfo(info));
    auto* bitmapElement = static_cast<TvMovieClipBitmapElement*>(element.get());
    RefPtr<SpriteFrame> reloaded(SpriteFrame::create(frames["white"].get(), Rect(0, 0, 8, 8)));
    // Enters the white frame under the name the red one had. The element still has its old sprite
    // until reCreateSelf() looks the name up again.
    SpriteFrameCache::getInstance()->addSpriteFrame(reloaded.get(), uniqueName("frame"));
    bitmapElement->reCreateSelf();
    draw(bitmapElement->getNode());
    EXPECT_PIXEL(4, 4, kWhite, 0);
    // The new sprite must get the anchor from the element's info again, not a sprite's default.
    EXPECT_EQ(bitmapElement->getSprite()->getAnchorPoint(), Point(0, 0));
    // The frame cache outlives the test, so the entry is taken out by hand. The element is
    // released before its info is deleted, so that the info is there for as long as the element
    // made from it.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName(uniqueName("frame"));
    element = nullptr;
    delete info;
}

// Red rising left to right: texel x has red 32 x + 16 (of 255), for x = 0 .. 7.
RefPtr<Texture2D> redGradient() {
    return makeTexture(8, 8, [](int x, int) { return Color4B(uint8_t(32 * x + 16), 0, 0, 255); });
}

TEST(EffectDrawing, DissolveHidesTexelsWhoseRedIsBelowTheThreshold) {
    glContext();
    RefPtr<Texture2D> gradient = redGradient();
    RefPtr<TvDissolveSprite> s(TvDissolveSprite::createWithTexture(gradient.get(), Rect(0, 0, 8, 8)));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->getShaderProgram(), ShaderCache::instance().getProgram(TvDissolveSprite::kProgramKey));
    s->setAnchorPoint(Point(0, 0));
    struct Case {
        float threshold;
        int firstShown;  // texel
    };
    // A threshold of 0.5 is 127.5 of 255: texel 3 has red 112 and is hidden, texel 4 has 144 and
    // is shown. At 0 even the 16 of texel 0 passes; at 1 the highest red, 240, is too low, so 8
    // means that no texel shows.
    for (Case c : {Case{0, 0}, Case{0.5f, 4}, Case{1, 8}}) {
        SCOPED_TRACE(c.threshold);
        s->setDissolve(c.threshold);
        draw(s.get());
        for (int x = 0; x < 8; ++x) {
            const Color4B expected = x >= c.firstShown ? Color4B(uint8_t(32 * x + 16), 0, 0, 255) : kClear;
            EXPECT_PIXEL(x, 2, expected, 1);
        }
    }
    endFrame();
    EXPECT_EQ(TvDissolveSprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST(EffectDrawing, DissolveProgramIsRebuiltAfterALostContext) {
    glContext();
    RefPtr<Texture2D> gradient = redGradient();
    RefPtr<TvDissolveSprite> s(TvDissolveSprite::createWithTexture(gradient.get(), Rect(0, 0, 8, 8)));
    s->setAnchorPoint(Point(0, 0));
    s->setDissolve(0.5f);
    // The threshold was set before the reload and is not set again, so the rebuilt program must
    // still be given it. At 0.5 texel 1 with red 48 is hidden and texel 7 with 240 is shown.
    ShaderCache::instance().reloadDefaultShaders(true);
    draw(s.get());
    EXPECT_PIXEL(1, 1, kClear, 0);
    EXPECT_PIXEL(7, 1, Color4B(240, 0, 0, 255), 1);
    endFrame();
}

Rect litBoundsOf(Node* n) {
    draw(n);
    return litBounds();
}

TEST(EffectDrawing, ShatterFliesApartAndBackToItsRestPositions) {
    glContext();
    // A fixed seed gives the same drand48 numbers on each run, so the flight does not vary between
    // runs.
    srand48(7);
    RefPtr<Texture2D> red = solid(kRed, 32, 32);
    RefPtr<Sprite> picture(Sprite::createWithTexture(red.get()));
    picture->setAnchorPoint(Point(0, 0));
    picture->setPosition(Point(48, 48));
    RefPtr<TvShatterSprite> s(TvShatterSprite::create(picture.get(), 2, 0.1f));
    ASSERT_NE(s.get(), nullptr);
    RefPtr<Node> root(Node::create());
    root->addChild(s.get());
    root->onEnter();
    EXPECT_EQ(litBoundsOf(root.get()), Rect(48, 48, 32, 32));

    // The centre cell (3, 4) flies along +x.
    const int centre = (3 * 8 + 4) * 2;
    const Point before = s->vertexPositions()[centre * 3];
    s->boom();
    Scheduler* scheduler = s->getScheduler();
    // Steps the scheduler by hand, so the number of steps is exact and independent of real time.
    // Ten steps at 3 alpha each take 255 down to 225.
    for (int i = 0; i < 10; ++i) scheduler->update(1.0f / 60);
    EXPECT_EQ(s->getStepCount(), 10);
    EXPECT_GT(s->vertexPositions()[centre * 3].x - before.x, 10);
    EXPECT_EQ(s->vertexColors()[3], 255 - 30);
    const Rect flown = litBoundsOf(root.get());
    // The picture rested on 48 to 80, so pieces must now reach beyond both its left and right
    // edges.
    EXPECT_LT(flown.origin.x, 48);
    EXPECT_GT(flown.origin.x + flown.size.width, 80);

    s->boomBack();
    // Eleven updates bring the count from 10 back to 0. The alpha falls by another 30 in all, so
    // one of the eleven does not fade.
    for (int i = 0; i < 11; ++i) scheduler->update(1.0f / 60);
    EXPECT_EQ(s->getStepCount(), 0);
    // The positions must match exactly, not nearly, so that no error builds up over repeated
    // flights. ASSERT stops at the first difference instead of reporting each vertex.
    for (int v = 0; v < TvShatterSprite::kVertexCount; ++v)
        ASSERT_EQ(s->vertexPositions()[v], s->restPositions()[v]) << v;
    EXPECT_EQ(s->vertexColors()[3], 255 - 60);  // faded on the way back too
    const Rect home = litBoundsOf(root.get());
    EXPECT_EQ(home, Rect(48, 48, 32, 32));
    // Alpha 195 drawn with (source alpha, 1 - source alpha) on a clear frame.
    EXPECT_NEAR(pixelAt(60, 60).a, 195 * 195 / 255, 1);
    root->onExit();
    endFrame();

    // Three pictures that cannot be cut into pieces: one without a texture, one of zero width and
    // a null pointer. create() must return null for each.
    RefPtr<Sprite> empty(Sprite::create());
    EXPECT_EQ(TvShatterSprite::create(empty.get(), 1, 1), nullptr);
    RefPtr<Sprite> flat(Sprite::createWithTexture(red.get(), Rect(0, 0, 0, 8)));
    EXPECT_EQ(TvShatterSprite::create(flat.get(), 1, 1), nullptr);
    EXPECT_EQ(TvShatterSprite::create(nullptr, 1, 1), nullptr);
}

TEST(EffectDrawing, TrackedParticlesStartWhereTheTrackerIsAndStayWhenItMoves) {
    glContext();
    RefPtr<Node> root(Node::create());
    Node* tracker = Node::create();
    tracker->setPosition(Point(20, 20));
    root->addChild(tracker);
    TvParticleSystem* system = TvParticleSystem::create(tracker);
    ASSERT_NE(system, nullptr);
    system->setTotalParticles(50);
    system->setTexture(solid(kWhite).get());
    // 1000 a second for 0.005 seconds is 5 particles per update, so three updates stay well below
    // the limit of 50. With a life of 10 seconds the first ones are still there when the later
    // ones start.
    system->m_emissionRate = 1000;
    system->m_life = 10;
    system->m_startSize = 4;
    system->m_endSize = 4;
    system->m_startColor = Color4F(1, 1, 1, 1);
    system->m_endColor = Color4F(1, 1, 1, 1);
    root->addChild(system);
    root->onEnter();
    // Called directly with a chosen time, without the scheduler, so that the tracker can be moved
    // between two bursts.
    system->update(0.005f);  // a few particles at the tracker
    tracker->setPosition(Point(100, 100));
    system->update(0.005f);  // a few more at its new place
    draw(root.get());
    EXPECT_GT(pixelAt(20, 20).a, 0);
    EXPECT_GT(pixelAt(100, 100).a, 0);
    // Halfway between the two places nothing may show: the first particles neither moved along
    // with the tracker nor were spread over its path.
    EXPECT_EQ(pixelAt(60, 60).a, 0);
    // A destroyed tracker is forgotten: particles start in the system's own space.
    tracker->removeFromParent();
    // The tracker came from create() and may still be held by the pool after leaving its parent;
    // clearing the pool is what destroys it.
    AutoreleasePool::current().clear();
    EXPECT_EQ(system->getTrackerNode(), nullptr);
    system->update(0.005f);
    draw(root.get());
    EXPECT_GT(pixelAt(0, 0).a + pixelAt(1, 1).a, 0);
    root->onExit();
    endFrame();
}

}  // namespace
