/*
 * Draws small sprite trees into a headless frame and compares the pixels read back with positions
 * and colours worked out by hand. The helpers build textures with nearest filtering, so enlarged
 * texels keep sharp edges and most colours can be compared exactly. drawTree opens a frame and
 * visits the tree; the test then reads pixels or bounds and closes the frame with endFrame before
 * the next one. Image rows count from the top while frame rows count from the bottom, which is why
 * a picture with a red top row is used to check orientation.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/tests/TextureTestSupport.h"

using namespace engine;
using namespace engine::testing_gl;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// The GL context has to exist before the texture is made. A failed upload is reported with EXPECT,
// because ASSERT cannot be used in a function that returns a value.
RefPtr<Texture2D> texture(RefPtr<Image> image) {
    glContext();
    auto t = makeRef<Texture2D>();
    EXPECT_TRUE(t->initWithImage(image.get()));
    t->setAliasTexParameters();
    return t;
}

// 20×10: top row red, everything else blue.
RefPtr<Texture2D> topRedTexture() {
    return texture(makeImage(20, 10, [](int, int y) { return y == 0 ? kRed : kBlue; }));
}

// Queued quads are not flushed here, so a test that counts draw calls flushes by itself first.
void drawTree(Node* root) {
    beginFrame();
    root->visit(&renderContext(), AffineTransform::identity());
}

}  // namespace

TEST(Sprite, RotatedAnchoredScaledSpriteLandsWhereExpected) {
    RefPtr<Texture2D> t = topRedTexture();
    RefPtr<Node> root(Node::create());
    Sprite* s = Sprite::createWithTexture(t.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    root->addChild(s);

    // Centre anchor, scale 2: a 40×20 rectangle around the position.
    s->setPosition(Point(64, 64));
    s->setScale(2);
    drawTree(root.get());
    // 20 x 10 doubled is 40 x 20, and half of that is taken off the position: (64 - 20, 64 - 10) =
    // (44, 54). The red row is two pixels high, at y = 72 and 73.
    EXPECT_EQ(litBounds(), Rect(44, 54, 40, 20));
    EXPECT_TRUE(near(pixelAt(60, 73), kRed, 0));  // top row of the picture at the top
    EXPECT_TRUE(near(pixelAt(60, 60), kBlue, 0));
    endFrame();

    // Bottom-left anchor, rotated 90° clockwise about it.
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(Point(50, 50));
    s->setRotation(90);
    drawTree(root.get());
    // Turning clockwise sends the 40 long width downwards, y 10 to 50, and the 20 high side to the
    // right, x 50 to 70.
    EXPECT_EQ(litBounds(), Rect(50, 10, 20, 40));
    EXPECT_TRUE(near(pixelAt(69, 30), kRed, 0));  // the picture's top now faces right
    EXPECT_TRUE(near(pixelAt(55, 30), kBlue, 0));
    endFrame();

    // A scaled parent scales its children.
    s->setRotation(0);
    s->setScale(1);
    root->setScale(0.5f);
    drawTree(root.get());
    // The parent's scale applies to the child's position as well as its size: 50 becomes 25, and
    // 20 x 10 becomes 10 x 5.
    EXPECT_EQ(litBounds(), Rect(25, 25, 10, 5));
    endFrame();
}

TEST(Sprite, RotatedSheetFrameShowsUpright) {
    // The picture is 4×2, left half red, right half green; the sheet holds
    // it turned 90° clockwise: a 2×4 region whose upper half is red.
    RefPtr<Texture2D> sheet = texture(makeImage(2, 4, [](int, int y) { return y < 2 ? kRed : kGreen; }));
    // The rectangle takes the upright size, 4 x 2, although the region in the sheet is 2 wide and
    // 4 high; the flag says the sides are swapped there.
    SpriteFrame* frame = SpriteFrame::create(sheet.get(), Rect(0, 0, 4, 2), true, Point(), Size(4, 2));
    RefPtr<Node> root(Node::create());
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    s->setAnchorPoint(Point(0, 0));
    s->setScale(10);
    root->addChild(s);
    drawTree(root.get());
    EXPECT_EQ(litBounds(), Rect(0, 0, 40, 20));
    EXPECT_TRUE(near(pixelAt(5, 10), kRed, 0));
    EXPECT_TRUE(near(pixelAt(35, 10), kGreen, 0));
    endFrame();

    // The flip has to mirror the upright picture. In the turned sheet that means swapping upper
    // and lower texels, not left and right.
    s->setFlipX(true);
    drawTree(root.get());
    EXPECT_TRUE(near(pixelAt(5, 10), kGreen, 0));
    EXPECT_TRUE(near(pixelAt(35, 10), kRed, 0));
    endFrame();
}

TEST(Sprite, FlipsAndTrimmedFrameOffsets) {
    RefPtr<Texture2D> t = topRedTexture();
    RefPtr<Node> root(Node::create());
    Sprite* s = Sprite::createWithTexture(t.get());
    s->setAnchorPoint(Point(0, 0));
    s->setFlipY(true);
    root->addChild(s);
    drawTree(root.get());
    EXPECT_TRUE(near(pixelAt(5, 0), kRed, 0));
    EXPECT_TRUE(near(pixelAt(5, 9), kBlue, 0));
    endFrame();

    // A 10×10 picture trimmed from a 20×20 original, 5 right and 5 up of
    // the original's centre: drawn at (10, 10)–(20, 20) of the content.
    SpriteFrame* trimmed = SpriteFrame::create(t.get(), Rect(0, 0, 10, 10), false, Point(5, 5), Size(20, 20));
    s->setFlipY(false);
    // The frame brings its untrimmed size along, so the content grows to 20 x 20. The picture
    // starts at (20 - 10) / 2 + 5 = 10 inside it, and at 30 + 10 = 40 in the frame.
    s->setDisplayFrame(trimmed);
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    s->setPosition(Point(30, 30));
    drawTree(root.get());
    EXPECT_EQ(litBounds(), Rect(40, 40, 10, 10));
    endFrame();
}

// Goes through three looks on one sprite, so opacity and tint are put back to full before the
// vertex colours are checked.
TEST(Sprite, ColourOpacityAndBlendFunction) {
    RefPtr<Texture2D> white = texture(makeImage(4, 4, [](int, int) { return Color4B(255, 255, 255, 255); }));
    RefPtr<Node> root(Node::create());
    Sprite* s = Sprite::createWithTexture(white.get());
    s->setAnchorPoint(Point(0, 0));
    s->setScale(5);
    root->addChild(s);
    s->setColor(Color3B(255, 0, 0));
    root->setOpacity(128);  // cascades to the sprite
    EXPECT_EQ(s->getDisplayedOpacity(), 128);
    drawTree(root.get());
    // Straight alpha (the texture is not premultiplied): alpha 0.5 blended
    // with its own factor over a transparent frame gives 0.25.
    EXPECT_TRUE(near(pixelAt(10, 10), Color4B(128, 0, 0, 64), 1)) << pixelAt(10, 10);
    endFrame();

    root->setOpacity(255);
    // The first two colours belong to the bottom corners and the last two to the top. The quad is
    // 20 pixels high, so the centre of row 1 is 1.5/20 of the way up and already holds about 19 of
    // blue, which the tolerance of 12 allows for.
    s->setVertexColors(kGreen, kGreen, kBlue, kBlue);
    s->setColor(Color3B(255, 255, 255));
    drawTree(root.get());
    EXPECT_TRUE(near(pixelAt(10, 1), Color4B(0, 245, 10, 255), 12)) << pixelAt(10, 1);
    EXPECT_TRUE(near(pixelAt(10, 18), Color4B(0, 10, 245, 255), 12)) << pixelAt(10, 18);
    endFrame();

    // Additive over red: red + green.
    s->setVertexColors(kGreen, kGreen, kGreen, kGreen);
    s->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
    // Opened by hand and not through drawTree, since the additive blend needs an opaque red
    // background to add to.
    beginFrame(Color4F(1, 0, 0, 1));
    root->visit(&renderContext(), AffineTransform::identity());
    EXPECT_TRUE(near(pixelAt(10, 10), Color4B(255, 255, 0, 255), 1)) << pixelAt(10, 10);
    endFrame();
}

// The child covers its parent exactly, so the pixel in the middle depends on drawing order alone.
TEST(Sprite, ChildrenDrawInZOrderAndShareBatches) {
    RefPtr<Texture2D> red = texture(makeImage(2, 2, [](int, int) { return kRed; }));
    RefPtr<Texture2D> blue = texture(makeImage(2, 2, [](int, int) { return kBlue; }));
    RefPtr<Node> root(Node::create());
    Sprite* parent = Sprite::createWithTexture(red.get());
    Sprite* child = Sprite::createWithTexture(blue.get());
    parent->setPosition(Point(20, 20));
    parent->setScale(10);
    child->setPosition(Point(1, 1));  // on top of the parent, same size
    root->addChild(parent);
    parent->addChild(child, -1);
    drawTree(root.get());
    EXPECT_TRUE(near(pixelAt(20, 20), kRed, 0));  // negative z: behind its parent
    endFrame();
    parent->reorderChild(child, 1);
    drawTree(root.get());
    EXPECT_TRUE(near(pixelAt(20, 20), kBlue, 0));
    endFrame();

    // Ten sprites of one texture: one draw call; alternating textures: one each.
    RefPtr<Node> many(Node::create());
    // The sprites follow one another with the same texture, so their quads can go into one batch.
    // In the mixed tree the texture changes at each sprite, and merging across a change would
    // alter the drawing order.
    for (int i = 0; i < 10; ++i) many->addChild(Sprite::createWithTexture(red.get()));
    drawTree(many.get());
    renderContext().flush();
    EXPECT_EQ(renderContext().getDrawCalls(), 1u);
    endFrame();
    RefPtr<Node> mixed(Node::create());
    for (int i = 0; i < 10; ++i) mixed->addChild(Sprite::createWithTexture(i % 2 ? red.get() : blue.get()));
    drawTree(mixed.get());
    renderContext().flush();
    EXPECT_EQ(renderContext().getDrawCalls(), 10u);
    endFrame();
}

// A missing file or unknown frame name gives nullptr and not an empty sprite, so callers have to
// check the result.
TEST(Sprite, FromFileAndFrameNameAndMissingOnes) {
    glContext();
    std::string path = writePNG("sprite_file.png", 6, 3, kGreen);
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(6, 3));
    EXPECT_EQ(Sprite::create(scratchDir() + "absent.png"), nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(s->getTexture(), Rect(1, 1, 2, 2)), "named");
    Sprite* f = Sprite::createWithSpriteFrameName("named");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTextureRect(), Rect(1, 1, 2, 2));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    bool gone = false;
    {
        // The sprite is held by this RefPtr and by the autorelease pool. Leaving the block drops
        // the first hold, and the callback has run for certain only after the pool is cleared.
        RefPtr<Sprite> placeholder(Sprite::create());
        placeholder->setDestroyCallback([&](Sprite*) { gone = true; });
    }
    AutoreleasePool::current().clear();
    EXPECT_TRUE(gone);
    // The frame cache is shared by the whole program, so the name is taken out again to keep it
    // from other tests.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("named");
}
