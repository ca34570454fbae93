/*
 * Draws small node trees with real GL and checks the pixels that come out, along with some state
 * of the particle systems. Tests usually put a node under a root, call drawTree, probe with
 * litBounds and pixelAt, and then call endFrame. Screen coordinates have their origin at the
 * bottom left, while image rows count from the top, which matters wherever the two are compared.
 * Colours are flat and compared with zero tolerance, so a shape that is off by a pixel shows up.
 */
#include "engine/containers/PlistValue.h"
#include "engine/nodes/Node.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/ParticleSystemQuad.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/textures/ResourceFile.h"
#include "engine/textures/TextureCache.h"
#include "engine/textures/tests/TextureTestSupport.h"

extern "C" {
#include <b64/cencode.h>
}
#include <zlib.h>

using namespace engine;
using namespace engine::testing_gl;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// Leaves the frame open so that the caller can read pixels; the caller ends it with endFrame.
void drawTree(Node* root) {
    beginFrame();
    root->visit(&renderContext(), AffineTransform::identity());
}

}  // namespace

TEST(LayerColor, FillsItsRectangleWithItsColour) {
    RefPtr<Node> root(Node::create());
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 30, 20);
    layer->setPosition(Point(10, 5));
    root->addChild(layer);
    drawTree(root.get());
    // With its position at (10, 5), the layer's lower left corner is there too, and 30×20 is lit
    // from that point.
    EXPECT_EQ(litBounds(), Rect(10, 5, 30, 20));
    EXPECT_TRUE(near(pixelAt(20, 10), kBlue, 0));
    endFrame();
}

TEST(DrawNode, SegmentsPolygonsAndDots) {
    RefPtr<Node> root(Node::create());
    DrawNode* d = DrawNode::create();
    root->addChild(d);
    Point square[4] = {Point(10, 10), Point(40, 10), Point(40, 40), Point(10, 40)};
    d->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 0, Color4F());
    // Radius 2 around a line from x 60 to 100 at y 20 reaches x 58 to 102 and y 18 to 22, the 44×4
    // box expected below.
    d->drawSegment(Point(60, 20), Point(100, 20), 2, Color4F(0, 1, 0, 1));
    d->drawDot(Point(80, 80), 5, Color4F(0, 0, 1, 1));
    drawTree(root.get());
    EXPECT_EQ(litBounds(0, 0, 0, 50, 50), Rect(10, 10, 30, 30));
    EXPECT_TRUE(near(pixelAt(25, 25), kRed, 0));
    // The segment with its round ends: 2 points each side of the line.
    EXPECT_EQ(litBounds(0, 50, 0, 78, 50), Rect(58, 18, 44, 4));
    EXPECT_TRUE(near(pixelAt(80, 80), kBlue, 0));
    // The dot's rim is at y 85, so a point at 87 must stay clear.
    EXPECT_TRUE(near(pixelAt(80, 87), Color4B(0, 0, 0, 0), 0));
    endFrame();
    d->clear();
    EXPECT_EQ(d->getVertexCount(), 0u);
}

TEST(RenderTexture, CapturesANodeAndSavesIt) {
    beginFrame();
    RenderTexture* rt = RenderTexture::create(32, 16);
    ASSERT_NE(rt, nullptr);
    RefPtr<RenderTexture> keep(rt);
    RefPtr<Node> content(Node::create());
    LayerColor* block = LayerColor::create(Color4B(0, 255, 0, 255), 8, 4);
    // The block covers y 10 to 14 of a texture 16 high. Counted from the top that is 16 - 14 = 2
    // up to row 5.
    block->setPosition(Point(2, 10));  // near the top-left of the texture
    content->addChild(block);
    // An opaque blue background makes pixels outside the block distinguishable from ones never
    // written.
    rt->beginWithClear(0, 0, 1, 1);
    // Visits with the render texture's own context, between begin and end, rather than the
    // screen's.
    content->visit(rt->context(), AffineTransform::identity());
    rt->end();

    RefPtr<Image> image = rt->newImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 32);
    auto at = [&](int x, int yFromTop) {
        // Four bytes a pixel and 32 pixels a row: at(3, 3) starts at byte (3 * 32 + 3) * 4 = 396.
        const uint8_t* p = image->getData() + ((size_t)yFromTop * 32 + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(near(at(3, 3), kGreen, 0)) << at(3, 3);  // rows 2..5 from the top
    EXPECT_TRUE(near(at(3, 8), kBlue, 0)) << at(3, 8);
    EXPECT_TRUE(near(at(12, 3), kBlue, 0));

    std::string path = scratchDir() + "render.png";
    ASSERT_TRUE(rt->saveToFile(path));
    auto back = makeRef<Image>();
    // Reading the file back shows that a decodable image was written.
    ASSERT_TRUE(back->initWithFile(path));
    EXPECT_EQ(back->getHeight(), 16);

    // Its sprite shows the capture upright on screen.
    glClear(GL_COLOR_BUFFER_BIT);
    RefPtr<Node> root(Node::create());
    root->addChild(rt);
    rt->setPosition(Point(0, 0));
    rt->setAnchorPoint(Point(0, 0));
    root->visit(&renderContext(), AffineTransform::identity());
    // An upside-down capture would put the block at y 2 to 6, making this pixel blue and the one
    // at (3, 2) green, so the two checks together catch it.
    EXPECT_TRUE(near(pixelAt(3, 12), kGreen, 0)) << pixelAt(3, 12);
    EXPECT_TRUE(near(pixelAt(3, 2), kBlue, 0)) << pixelAt(3, 2);
    endFrame();
}

TEST(Scale9Sprite, KeepsItsCorners) {
    // 30×30: 10-pixel red corners, green edges, blue centre.
    auto image = makeImage(30, 30, [](int x, int y) {
        bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
        return ex && ey ? kRed : (ex || ey ? kGreen : kBlue);
    });
    auto t = makeRef<Texture2D>();
    ASSERT_TRUE(t->initWithImage(image.get()));
    // Nearest sampling keeps the borders between colours hard; blending there would break the
    // exact comparisons.
    t->setAliasTexParameters();
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(t.get(), Rect(0, 0, 30, 30)),
                                                          Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    // Taking 10-pixel corners from 100×60 leaves a centre of 80×40. With the sprite at (10, 20),
    // the centre covers x 20 to 100 and y 30 to 70 on screen.
    s->setPreferredSize(Size(100, 60));
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(Point(10, 20));
    RefPtr<Node> root(Node::create());
    root->addChild(s);
    drawTree(root.get());
    EXPECT_EQ(litBounds(), Rect(10, 20, 100, 60));
    // The points sit on both sides of the borders: (19, 29) is the last pixel of the lower left
    // corner and (21, 21) is just beyond it, on the bottom edge.
    struct Probe { int x, y; Color4B c; } probes[] = {
        {11, 21, kRed}, {19, 29, kRed}, {21, 21, kGreen}, {11, 31, kGreen},    // bottom-left corner stays 10×10
        {108, 78, kRed}, {100, 70, kRed}, {99, 78, kGreen}, {108, 69, kGreen},  // top-right corner
        {60, 50, kBlue}, {60, 25, kGreen}, {15, 50, kGreen}, {105, 50, kGreen},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(pixelAt(p.x, p.y), p.c, 0)) << p.x << "," << p.y << pixelAt(p.x, p.y);
    endFrame();

    // The same from a frame stored rotated in its sheet.
    auto rotatedImage = makeImage(30, 30, [&](int x, int y) {
        // Sheet pixel (x, y) holds picture pixel (y, 29 - x).
        int px = y, py = 29 - x;
        bool ex = px < 10 || px >= 20, ey = py < 10 || py >= 20;
        // Without one odd corner the picture would look the same after any quarter turn, and a
        // wrong rotation would pass.
        bool marker = px < 10 && py < 10;  // picture's top-left corner in blue
        return marker ? kBlue : (ex && ey ? kRed : (ex || ey ? kGreen : kBlue));
    });
    auto rt = makeRef<Texture2D>();
    ASSERT_TRUE(rt->initWithImage(rotatedImage.get()));
    rt->setAliasTexParameters();
    // Reuses the stretched sprite, so the probes below also rely on its size and cap insets
    // surviving a change of frame.
    s->setSpriteFrame(SpriteFrame::create(rt.get(), Rect(0, 0, 30, 30), true, Point(), Size(30, 30)));
    drawTree(root.get());
    EXPECT_TRUE(near(pixelAt(11, 78), kBlue, 0)) << pixelAt(11, 78);  // top-left
    EXPECT_TRUE(near(pixelAt(108, 78), kRed, 0));
    EXPECT_TRUE(near(pixelAt(11, 21), kRed, 0));
    EXPECT_TRUE(near(pixelAt(21, 78), kGreen, 0));
    endFrame();
}

namespace {

PlistValue particleDict(int emitterType) {
    PlistValue d = PlistValue::dict();
    // 50 particles living 5 seconds give the 10 a second that the emission test counts on.
    d.set("maxParticles", 50);
    d.set("duration", -1.0);
    d.set("emitterType", emitterType);
    d.set("particleLifespan", 5.0);
    d.set("startParticleSize", 2.0);
    d.set("finishParticleSize", 2.0);
    d.set("startColorRed", 1.0);
    d.set("startColorAlpha", 1.0);
    d.set("finishColorRed", 1.0);
    d.set("finishColorAlpha", 1.0);
    // A variance of 180 degrees either way covers the full circle.
    d.set("angleVariance", 180.0);
    if (emitterType == 0) {
        d.set("sourcePositionVariancex", 10.0);
        d.set("sourcePositionVariancey", 5.0);
        // With no speed, particles stay near where they were born, so the lit area shows the
        // source variance.
        d.set("speed", 0.0);
    } else {
        d.set("maxRadius", 20.0);
        // Equal radii keep the particles on a circle instead of letting them move inwards.
        d.set("minRadius", 20.0);
        d.set("rotatePerSecond", 90.0);
    }
    return d;
}

std::string embeddedImage(const std::string& pngPath) {
    std::vector<uint8_t> png;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(readResourceFile(pngPath, png));
    // gzip the image, then base64 it.
    std::vector<uint8_t> gz(png.size() + 256);
    z_stream zs{};
    // Window bits 15 is the largest window; adding 16 asks zlib for a gzip wrapper instead of its
    // own.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = png.data();
    zs.avail_in = (uInt)png.size();
    zs.next_out = gz.data();
    zs.avail_out = (uInt)gz.size();
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    gz.resize(zs.total_out);
    deflateEnd(&zs);
    // Base64 needs four characters for three bytes plus line breaks, so twice the size is ample.
    std::string out(gz.size() * 2 + 16, '\0');
    base64_encodestate st;
    base64_init_encodestate(&st);
    int n = base64_encode_block(reinterpret_cast<const char*>(gz.data()), (int)gz.size(), &out[0], &st);
    // The final call writes the leftover bytes and padding, and the string is then cut to what was
    // really written.
    n += base64_encode_blockend(&out[n], &st);
    out.resize((size_t)n);
    return out;
}

}  // namespace

TEST(ParticleSystemQuad, GravityModeEmitsWithinTheSourceVariance) {
    std::string dir = scratchDir();
    writePNG("particle.png", 4, 4, Color4B(255, 255, 255, 255));
    PlistValue d = particleDict(0);
    d.set("textureFileName", "particle.png");
    ParticleSystemQuad* p = ParticleSystemQuad::createWithDictionary(d, dir);
    ASSERT_NE(p, nullptr);
    RefPtr<Node> root(Node::create());
    root->addChild(p);
    p->setPosition(Point(64, 64));
    for (int i = 0; i < 20; ++i) p->update(0.1f);
    unsigned emitted = p->getParticleCount();
    // The tolerance of one allows for rounding in twenty additions of 0.1.
    EXPECT_NEAR(emitted, 20u, 1u);  // 10 a second for 2 s
    drawTree(root.get());
    Rect lit = litBounds();
    // 10 is the variance and 1 is half the particle size of 2.
    EXPECT_GE(lit.getMinX(), 64 - 10 - 1);
    EXPECT_LE(lit.getMaxX(), 64 + 10 + 1);
    EXPECT_GE(lit.getMinY(), 64 - 5 - 1);
    EXPECT_LE(lit.getMaxY(), 64 + 5 + 1);
    EXPECT_GT(lit.size.width, 8);  // spread over the variance, not in one spot
    endFrame();

    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    p->update(0.1f);
    // About 2.1 seconds have passed and particles live for 5, so none has expired.
    EXPECT_EQ(p->getParticleCount(), emitted);  // nothing new, the old ones live on
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0u);
}

TEST(ParticleSystemQuad, RadiusModeWithEmbeddedTextureCirclesTheSource) {
    PlistValue d = particleDict(1);
    // The name leads to no file, so the texture has to come from the embedded data.
    d.set("textureFileName", "not_on_disk.png");
    d.set("textureImageData", embeddedImage(writePNG("embedded.png", 4, 4, Color4B(255, 255, 255, 255))));
    ParticleSystemQuad* p = ParticleSystemQuad::createWithDictionary(d, "");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    RefPtr<Node> root(Node::create());
    root->addChild(p);
    p->setPosition(Point(64, 64));
    for (int i = 0; i < 30; ++i) p->update(0.1f);
    drawTree(root.get());
    Rect lit = litBounds();
    // The radius of 20 plus half a particle makes 21, with one more pixel for rounding.
    EXPECT_GE(lit.getMinX(), 64 - 21 - 1);
    EXPECT_LE(lit.getMaxX(), 64 + 21 + 1);
    EXPECT_TRUE(near(pixelAt(64, 64), Color4B(0, 0, 0, 0), 0));  // nothing at the centre
    endFrame();

    PlistValue bad = particleDict(1);
    bad.set("textureImageData", "!!!! not base64 !!!!");
    // Undecodable data with no file name beside it leaves no texture, and creation must fail.
    EXPECT_EQ(ParticleSystemQuad::createWithDictionary(bad, ""), nullptr);
}

TEST(ParticleSystemQuad, FromAFileFindsTheTextureBesideIt) {
    writePNG("beside.png", 4, 4, Color4B(255, 255, 255, 255));
    PlistValue d = particleDict(0);
    d.set("textureFileName", "beside.png");
    std::string path = scratchDir() + "fire.plist";
    ASSERT_TRUE(writePlistFile(d, path));
    ParticleSystemQuad* p = ParticleSystemQuad::create(path);
    ASSERT_NE(p, nullptr);
    // The cache key is the plist's directory joined with the texture name.
    EXPECT_EQ(p->getTexture(), TextureCache::getInstance()->getTextureForKey(scratchDir() + "beside.png"));
    EXPECT_EQ(p->getTotalParticles(), 50u);
    EXPECT_EQ(ParticleSystemQuad::create(scratchDir() + "absent.plist"), nullptr);
}

TEST(ParticleSystemQuad, FinishesAfterItsDuration) {
    glContext();
    writePNG("particle.png", 4, 4, Color4B(255, 255, 255, 255));
    PlistValue d = particleDict(0);
    d.set("textureFileName", "particle.png");
    d.set("duration", 0.5);
    d.set("particleLifespan", 0.2);
    ParticleSystemQuad* p = ParticleSystemQuad::createWithDictionary(d, scratchDir());
    ASSERT_NE(p, nullptr);
    RefPtr<Node> root(Node::create());
    root->addChild(p);
    p->setAutoRemoveOnFinish(true);
    // Six steps make 0.6 seconds, just past the duration of 0.5.
    for (int i = 0; i < 6; ++i) p->update(0.1f);
    EXPECT_FALSE(p->isActive());
    // By 1.1 seconds the last particles, which live 0.2, are gone and the system removes itself.
    // `p` may no longer be valid after this loop, so only the root is asked.
    for (int i = 0; i < 5; ++i) p->update(0.1f);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}
