#include "engine/renderer/GLStateCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/textures/tests/TextureTestSupport.h"

using namespace engine;
using namespace engine::testing_gl;

namespace {

// A 2×2 image: top-left red (opaque), top-right green at alpha 128,
// bottom-left blue (opaque), bottom-right white at alpha 64.
RefPtr<Image> quadrantImage() {
    const Color4B c[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {255, 255, 255, 64}};
    return makeImage(2, 2, [&](int x, int y) { return c[y * 2 + x]; });
}

struct FormatCase {
    PixelFormat format;
    // Expected framebuffer colours of the four texels drawn without
    // blending, in the order of quadrantImage.
    Color4B expect[4];
    int tolerance;
};

}  // namespace

TEST(Texture2D, EveryPixelFormatUploadsAndSamples) {
    const FormatCase cases[] = {
        {PixelFormat::RGBA8888, {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {255, 255, 255, 64}}, 1},
        {PixelFormat::RGB888, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}, 1},
        {PixelFormat::RGB565, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}, 8},
        // Alpha only: the A8 program colours it with the vertex colour.
        {PixelFormat::A8, {{255, 255, 255, 255}, {128, 128, 128, 128}, {255, 255, 255, 255}, {64, 64, 64, 64}}, 1},
        // Intensity = 0.299 R + 0.587 G + 0.114 B.
        {PixelFormat::I8, {{76, 76, 76, 255}, {150, 150, 150, 255}, {29, 29, 29, 255}, {255, 255, 255, 255}}, 1},
        {PixelFormat::AI88, {{76, 76, 76, 255}, {150, 150, 150, 128}, {29, 29, 29, 255}, {255, 255, 255, 64}}, 1},
        {PixelFormat::RGBA4444, {{255, 0, 0, 255}, {0, 255, 0, 136}, {0, 0, 255, 255}, {255, 255, 255, 68}}, 9},
        // One bit of alpha: 128 rounds up, 64 down.
        {PixelFormat::RGBA5551, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}}, 8},
    };
    RefPtr<Image> image = quadrantImage();
    for (const FormatCase& fc : cases) {
        SCOPED_TRACE(pixelFormatName(fc.format));
        beginFrame();
        auto t = makeRef<Texture2D>();
        ASSERT_TRUE(t->initWithImage(image.get(), fc.format));
        EXPECT_EQ(t->getPixelFormat(), fc.format);
        EXPECT_EQ(t->getBytes(), 4u * bitsPerPixel(fc.format) / 8);
        t->setAliasTexParameters();
        drawTexture(t.get(), Rect(0, 0, 64, 64), BlendFunc::disabled());
        // Texel centres: image row 0 is at the top of the rectangle.
        const Color4B got[4] = {pixelAt(16, 48), pixelAt(48, 48), pixelAt(16, 16), pixelAt(48, 16)};
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(got[i], fc.expect[i], fc.tolerance)) << i << ": " << got[i];
        endFrame();
    }
}

TEST(Texture2D, CompressedFormatsAndShortDataAreRefused) {
    glContext();
    RefPtr<Image> image = quadrantImage();
    auto t = makeRef<Texture2D>();
    EXPECT_FALSE(t->initWithImage(image.get(), PixelFormat::PVRTC4));
    uint8_t bytes[15] = {};
    EXPECT_FALSE(t->initWithData(bytes, sizeof bytes, PixelFormat::RGBA8888, 2, 2));
    EXPECT_TRUE(t->initWithData(bytes, sizeof bytes, PixelFormat::RGB888, 2, 2));
    EXPECT_FALSE(t->initWithData(bytes, sizeof bytes, PixelFormat::RGBA8888, 100000, 1));
}

TEST(Texture2D, AutomaticFormatFollowsAlphaAndTheDefault) {
    EXPECT_EQ(Texture2D::resolveFormat(PixelFormat::Automatic, true), PixelFormat::RGBA8888);
    EXPECT_EQ(Texture2D::resolveFormat(PixelFormat::Automatic, false), PixelFormat::RGB888);
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    EXPECT_EQ(Texture2D::resolveFormat(PixelFormat::Automatic, true), PixelFormat::RGBA4444);
    EXPECT_EQ(Texture2D::resolveFormat(PixelFormat::Automatic, false), PixelFormat::RGB565);
    EXPECT_EQ(Texture2D::resolveFormat(PixelFormat::A8, false), PixelFormat::A8);
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
}

TEST(Texture2D, NonPowerOfTwoSizesDraw) {
    beginFrame();
    auto image = makeImage(3, 5, [](int x, int y) { return Color4B(0, 0, 255, 255); });
    auto t = makeRef<Texture2D>();
    ASSERT_TRUE(t->initWithImage(image.get()));
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 5);
    drawTexture(t.get(), Rect(0, 0, 30, 50), BlendFunc::disabled());
    EXPECT_TRUE(near(pixelAt(29, 49), Color4B(0, 0, 255, 255), 0));
    endFrame();
}

TEST(Texture2D, AlphaBlendingStraightAndPremultiplied) {
    // Green at half alpha over opaque red, once as straight alpha with
    // (src alpha, 1 - src alpha), once premultiplied with (1, 1 - src alpha).
    auto straight = makeImage(1, 1, [](int, int) { return Color4B(0, 255, 0, 128); });
    auto pre = makeImage(1, 1, [](int, int) { return Color4B(0, 255, 0, 128); });
    pre->premultiplyAlpha();
    auto ts = makeRef<Texture2D>();
    auto tp = makeRef<Texture2D>();
    ASSERT_TRUE(ts->initWithImage(straight.get(), PixelFormat::RGBA8888));
    ASSERT_TRUE(tp->initWithImage(pre.get(), PixelFormat::RGBA8888));
    EXPECT_FALSE(ts->hasPremultipliedAlpha());
    EXPECT_TRUE(tp->hasPremultipliedAlpha());

    beginFrame(Color4F(1, 0, 0, 1));
    drawTexture(ts.get(), Rect(0, 0, 32, 32), BlendFunc::alphaNonPremultiplied());
    drawTexture(tp.get(), Rect(32, 0, 32, 32), BlendFunc::alphaPremultiplied());
    // A premultiplied texture drawn with straight-alpha factors comes out
    // too dark: the fault the flag exists to avoid.
    drawTexture(tp.get(), Rect(64, 0, 32, 32), BlendFunc::alphaNonPremultiplied());
    Color4B a = pixelAt(16, 16), b = pixelAt(48, 16), c = pixelAt(80, 16);
    // Straight-alpha factors apply to the destination alpha too (0.5² + 0.5).
    EXPECT_TRUE(near(a, Color4B(127, 128, 0, 191), 2)) << a;
    EXPECT_TRUE(near(b, Color4B(127, 128, 0, 255), 2)) << b;
    EXPECT_TRUE(near(c, Color4B(127, 64, 0, 191), 2)) << c;
    // Vertex opacity scales the premultiplied colour too.
    glClear(GL_COLOR_BUFFER_BIT);
    drawTexture(tp.get(), Rect(0, 0, 32, 32), BlendFunc::alphaPremultiplied(), Color4B(128, 128, 128, 128));
    EXPECT_TRUE(near(pixelAt(16, 16), Color4B(191, 64, 0, 255), 3)) << pixelAt(16, 16);
    endFrame();
}

TEST(Texture2D, TwoHalfLayoutTakesAlphaFromTheLowerHalf) {
    // 1×2: colour (upper) green; alpha (lower, as red) 128.
    auto image = makeImage(1, 2, [](int, int y) { return y == 0 ? Color4B(0, 255, 0, 255) : Color4B(128, 0, 0, 255); },
                           false);
    auto t = makeRef<Texture2D>();
    ASSERT_TRUE(t->initWithImage(image.get(), PixelFormat::ETC));
    EXPECT_TRUE(t->isETC());
    EXPECT_TRUE(t->hasPremultipliedAlpha());
    EXPECT_EQ(t->getContentSizeInPixels(), Size(1, 1));
    t->setAliasTexParameters();
    beginFrame(Color4F(1, 0, 0, 1));
    drawTexture(t.get(), Rect(0, 0, 32, 32), BlendFunc::alphaPremultiplied());
    EXPECT_TRUE(near(pixelAt(16, 16), Color4B(127, 128, 0, 255), 2)) << pixelAt(16, 16);
    endFrame();
    auto odd = makeImage(1, 3, [](int, int) { return Color4B(); }, false);
    EXPECT_FALSE(t->initWithImage(odd.get(), PixelFormat::ETC));
}

TEST(Texture2D, LostContextRebuildsTexturesAndPrograms) {
    // A file texture and a data texture, then a fresh context: the old GL
    // names are gone, as on a device that lost its context in background.
    std::string path = writePNG("lost.png", 4, 4, Color4B(0, 0, 255, 255));
    Texture2D* fileTex = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(fileTex, nullptr);
    const uint8_t green[3] = {0, 255, 0};
    auto dataTex = makeRef<Texture2D>();
    ASSERT_TRUE(dataTex->initWithData(green, 3, PixelFormat::RGB888, 1, 1));

    ASSERT_TRUE(glContext().recreate());
    renderContext().setDefaultTarget(glContext().framebuffer(), 0, 0, kWidth, kHeight, kWidth, kHeight);
    GLStateCache::instance().invalidate();
    ShaderCache::instance().reloadDefaultShaders(true);
    TextureCache::getInstance()->reloadAllTextures();
    GLStateCache::instance().resetGLDefaults();

    beginFrame();
    drawTexture(fileTex, Rect(0, 0, 32, 32), BlendFunc::disabled());
    drawTexture(dataTex.get(), Rect(32, 0, 32, 32), BlendFunc::disabled());
    EXPECT_TRUE(near(pixelAt(16, 16), Color4B(0, 0, 255, 255), 0)) << pixelAt(16, 16);
    EXPECT_TRUE(near(pixelAt(48, 16), Color4B(0, 255, 0, 255), 0)) << pixelAt(48, 16);
    endFrame();
    TextureCache::getInstance()->removeTextureForKey(path);
}
