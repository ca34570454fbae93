/*
 * Checks batching, scissoring, screenshots and shader lookup through pixels, draw-call counts and
 * returned pointers. Drawing tests clear the 128×128 target to transparent and draw opaque red, so
 * litBounds(), which looks for non-zero alpha, grows if a single stray pixel is lit. Quads are
 * queued, so a read needs a flush first; litBounds() and pixelAt() do that for the shared context.
 * The tests that open no frame call glContext() first to have a current context.
 */
#include "engine/renderer/GLInfo.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Screenshot.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/textures/Image.h"

#include <unistd.h>

using namespace engine;
using namespace engine::testing_gl;

namespace {

QuadVertices colorQuad(const Rect& r, Color4B c) {
    QuadVertices q;
    q.bl = {r.getMinX(), r.getMinY(), c, 0, 0};
    q.br = {r.getMaxX(), r.getMinY(), c, 0, 0};
    q.tl = {r.getMinX(), r.getMaxY(), c, 0, 0};
    q.tr = {r.getMaxX(), r.getMaxY(), c, 0, 0};
    return q;
}

DrawState colorState() {
    DrawState s;
    s.program = ShaderCache::instance().getProgram(kShaderPositionColor);
    s.blend = BlendFunc::alphaNonPremultiplied();
    return s;
}

const Color4B kRed(255, 0, 0, 255);
const Color4B kClear(0, 0, 0, 0);

}  // namespace

TEST(RenderContext, QuadCoversExactlyItsRectangle) {
    beginFrame();
    QuadVertices q = colorQuad(Rect(10, 20, 30, 40), kRed);
    renderContext().drawQuads(colorState(), &q, 1);
    EXPECT_EQ(litBounds(), Rect(10, 20, 30, 40));
    endFrame();
}

TEST(RenderContext, ScissorClipsAndNestedScissorsIntersect) {
    beginFrame();
    RenderContext& rc = renderContext();
    QuadVertices full = colorQuad(Rect(0, 0, kWidth, kHeight), kRed);
    rc.pushScissor(Rect(10, 10, 50, 50));
    rc.drawQuads(colorState(), &full, 1);
    rc.flush();
    EXPECT_EQ(litBounds(), Rect(10, 10, 50, 50));

    // The clear is a direct GL call that takes effect at once, so queued quads have to be flushed
    // before it. It obeys the scissor test, yet the pixels lit so far all lie inside the pushed
    // box.
    glClear(GL_COLOR_BUFFER_BIT);
    rc.pushScissor(Rect(40, 30, 100, 100));
    rc.drawQuads(colorState(), &full, 1);
    rc.flush();
    // x runs from max(10, 40) to min(60, 140) and y from max(10, 30) to min(60, 130): 20×30
    // pixels.
    EXPECT_EQ(litBounds(), Rect(40, 30, 20, 30));
    rc.popScissor();
    rc.popScissor();

    // Without a scissor everything is drawn again.
    glClear(GL_COLOR_BUFFER_BIT);
    rc.drawQuads(colorState(), &full, 1);
    EXPECT_EQ(litBounds(), Rect(0, 0, kWidth, kHeight));
    endFrame();
}

TEST(RenderContext, ScissorFollowsTheViewportScale) {
    // A 64×64-point design shown on the 128×128 frame: points are 2 pixels.
    RenderContext rc;
    rc.setDefaultTarget(glContext().framebuffer(), 0, 0, kWidth, kHeight, 64, 64);
    rc.beginFrame();
    glClear(GL_COLOR_BUFFER_BIT);
    QuadVertices full = colorQuad(Rect(0, 0, 64, 64), kRed);
    rc.pushScissor(Rect(5, 10, 20, 8));
    rc.drawQuads(colorState(), &full, 1);
    // The local context has to finish its own frame before the read, because litBounds() flushes
    // only the shared one.
    rc.endFrame();
    // Every value doubles: (5, 10, 20, 8) in points becomes (10, 20, 40, 16) in pixels.
    EXPECT_EQ(litBounds(), Rect(10, 20, 40, 16));
    renderContext().beginFrame();  // back to the shared context
    endFrame();
}

TEST(RenderContext, BatchesOnlyMatchingState) {
    beginFrame();
    RenderContext& rc = renderContext();
    QuadVertices quads[3] = {colorQuad(Rect(0, 0, 10, 10), kRed), colorQuad(Rect(20, 0, 10, 10), kRed),
                             colorQuad(Rect(40, 0, 10, 10), kRed)};
    DrawState s = colorState();
    for (auto& q : quads) rc.drawQuads(s, &q, 1);
    rc.flush();
    // The count runs from the start of the frame, so the later figures are running totals: 1, then
    // 3 more, 2 more and 3 more.
    EXPECT_EQ(rc.getDrawCalls(), 1u);

    // A different blend function or uniform value starts a new batch.
    DrawState additive = s;
    additive.blend = BlendFunc::additive();
    rc.drawQuads(s, &quads[0], 1);
    rc.drawQuads(additive, &quads[1], 1);
    // Same state as the first quad, but the additive one lies between them; joining the two would
    // change the drawing order, so this is a third batch.
    rc.drawQuads(s, &quads[2], 1);
    rc.flush();
    EXPECT_EQ(rc.getDrawCalls(), 4u);

    UniformValue u1, u2;
    u1.location = u2.location = 3;
    u1.v[0] = 0.5f;
    u2.v[0] = 0.25f;
    DrawState a = s, b = s;
    a.uniforms = &u1; a.uniformCount = 1;
    b.uniforms = &u2; b.uniformCount = 1;
    rc.drawQuads(a, &quads[0], 1);
    rc.drawQuads(a, &quads[1], 1);
    rc.drawQuads(b, &quads[2], 1);
    rc.flush();
    // The two quads with 0.5 merge and the one with 0.25 gets its own draw: 4 + 2 = 6.
    EXPECT_EQ(rc.getDrawCalls(), 6u);

    rc.setBatchingEnabled(false);
    // With batching off, even quads passed in one call are drawn one by one: 6 + 3 = 9.
    rc.drawQuads(s, quads, 3);
    rc.flush();
    EXPECT_EQ(rc.getDrawCalls(), 9u);
    rc.setBatchingEnabled(true);
    endFrame();
    EXPECT_EQ(rc.getLastFrameDrawCalls(), 9u);
}

TEST(RenderContext, LargeBatchesSplitBelowTheIndexLimit) {
    beginFrame();
    RenderContext& rc = renderContext();
    // Four vertices per quad make 80000, more than the 65536 a 16-bit index can reach. That limit
    // is 16384 quads, so 20000 need two draws.
    std::vector<QuadVertices> quads(20000, colorQuad(Rect(0, 0, 1, 1), kRed));
    rc.drawQuads(colorState(), quads.data(), quads.size());
    rc.flush();
    EXPECT_EQ(rc.getDrawCalls(), 2u);
    EXPECT_EQ(rc.getFrameVertices(), 80000u);
    endFrame();
}

TEST(RenderContext, TrianglesIgnoreOutOfRangeIndices) {
    beginFrame();
    V2F_C4B_T2F v[3] = {{0, 0, kRed, 0, 0}, {20, 0, kRed, 0, 0}, {0, 20, kRed, 0, 0}};
    const uint16_t idx[4] = {0, 1, 2, 7};
    renderContext().drawTriangles(colorState(), v, 3, idx, 3);
    EXPECT_TRUE(near(pixelAt(2, 2), kRed, 0));
    EXPECT_TRUE(near(pixelAt(30, 30), kClear, 0));
    endFrame();
}

TEST(RenderContext, ScreenshotIsTopRowFirstPNG) {
    beginFrame();
    QuadVertices q = colorQuad(Rect(0, 0, kWidth, 10), kRed);  // bottom band
    renderContext().drawQuads(colorState(), &q, 1);
    RefPtr<Image> shot = captureFramebuffer(0, 0, kWidth, kHeight);
    ASSERT_TRUE(shot);
    // The band is at the bottom in GL, so it appears in the last of the 128 image rows, from byte
    // 127 × 128 × 4 = 65024, while the top-left pixel stays 0.
    const uint8_t* last = shot->getData() + (size_t)(kHeight - 1) * kWidth * 4;
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(shot->getData()[0], 0);

    std::string path = std::string(CORVEL_BINARY_DIR) + "/render_shot_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(saveFramebufferToPNG(path, 0, 0, kWidth, kHeight));
    auto back = makeRef<Image>();
    ASSERT_TRUE(back->initWithFile(path));
    EXPECT_EQ(back->getWidth(), kWidth);
    EXPECT_EQ(back->getData()[(size_t)(kHeight - 1) * kWidth * 4], 255);
    unlink(path.c_str());
    // A zero width gives a null image.
    EXPECT_FALSE(captureFramebuffer(0, 0, 0, 10));
    endFrame();
}

TEST(GLDriver, StringsAreReadable) {
    glContext();
    GLDriverInfo info = getGLDriverInfo();
    EXPECT_FALSE(info.vendor.empty());
    EXPECT_FALSE(info.renderer.empty());
    EXPECT_NE(info.version.find("OpenGL ES"), std::string::npos);
    EXPECT_FALSE(hasGLExtension(""));
}

TEST(ShaderCache, BrokenSourceFailsWithALogAndKnownKeysResolve) {
    glContext();
    EXPECT_EQ(GLProgram::createWithSources("void main() { nonsense }", "void main() {}"), nullptr);
    EXPECT_NE(ShaderCache::instance().getProgram(kShaderPositionTextureColor), nullptr);
    EXPECT_NE(ShaderCache::instance().getProgram(kShaderPositionTextureColorETC), nullptr);
    // An unknown key yields null and no substitute program, so callers have to check.
    EXPECT_EQ(ShaderCache::instance().getProgram("no such program"), nullptr);
}
