#pragma once
// Shared by the pixel-checked tests: one headless GL context for the test
// program, a render context drawing into it, and pixel reads.

#include "engine/math/Geometry.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/HeadlessGLContext.h"
#include "engine/renderer/RenderContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace engine {
namespace testing_gl {

constexpr int kWidth = 128, kHeight = 128;

inline HeadlessGLContext& glContext() {
    static HeadlessGLContext* ctx = [] {
        auto* c = new HeadlessGLContext();
        if (!c->create(kWidth, kHeight)) {
            std::fprintf(stderr, "no headless GL context: %s\n", c->lastError().c_str());
            std::abort();
        }
        GLStateCache::instance().resetGLDefaults();
        return c;
    }();
    return *ctx;
}

// Tests make textures and programs before their first frame: the context
// has to be current before any test runs, whichever runs alone.
class GLContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override { glContext(); }
};
inline ::testing::Environment* const kGLContextEnvironment =
    ::testing::AddGlobalTestEnvironment(new GLContextEnvironment);

// A frame of kWidth×kHeight pixels showing kWidth×kHeight points.
inline RenderContext& renderContext() {
    static RenderContext* rc = [] {
        glContext();
        auto* r = new RenderContext();
        r->setDefaultTarget(glContext().framebuffer(), 0, 0, kWidth, kHeight, kWidth, kHeight);
        return r;
    }();
    return *rc;
}

inline void beginFrame(const Color4F& clear = Color4F(0, 0, 0, 0)) {
    RenderContext& rc = renderContext();
    rc.beginFrame();
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

inline void endFrame() { renderContext().endFrame(); }

// The pixel at (x, y), GL orientation (y up from the bottom row).
inline Color4B pixelAt(int x, int y) {
    renderContext().flush();
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Color4B(p[0], p[1], p[2], p[3]);
}

inline bool near(const Color4B& a, const Color4B& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// Bounding box of pixels whose alpha exceeds `threshold`, as
// (minX, minY, maxX+1, maxY+1); an empty rect when none.
inline Rect litBounds(int threshold = 0, int x0 = 0, int y0 = 0, int w = kWidth, int h = kHeight) {
    renderContext().flush();
    std::vector<uint8_t> px((size_t)w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[((size_t)y * w + x) * 4 + 3] > threshold) {
                minX = std::min(minX, x); maxX = std::max(maxX, x);
                minY = std::min(minY, y); maxY = std::max(maxY, y);
            }
    if (maxX < 0) return Rect();
    return Rect((float)(x0 + minX), (float)(y0 + minY), (float)(maxX - minX + 1), (float)(maxY - minY + 1));
}

}  // namespace testing_gl

inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "{" << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height << "}";
}

}  // namespace engine
