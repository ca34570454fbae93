#pragma once
// What a drawing pass hands to every node: the projection of the current
// render target, a batch of pending vertices, the scissor stack and the
// draw-call counter.
//
// Nodes give their vertices in world coordinates (points); consecutive
// submissions with the same program, texture, blend function and uniform
// values are drawn with one GL call. Code that talks to GL itself must
// call flush() first.

#include "engine/math/Geometry.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/GL.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GLProgram;

struct V2F_C4B_T2F {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

// One quad in triangle-strip order.
struct QuadVertices {
    V2F_C4B_T2F bl, br, tl, tr;
};

// A uniform value that belongs to a draw (compared when batching).
struct UniformValue {
    GLint location = -1;
    uint8_t count = 1;  // 1..4 floats
    float v[4] = {0, 0, 0, 0};
    bool operator==(const UniformValue& o) const;
};

struct DrawState {
    GLProgram* program = nullptr;
    GLuint texture = 0;
    BlendFunc blend;
    const UniformValue* uniforms = nullptr;
    unsigned uniformCount = 0;
};

class RenderContext {
public:
    RenderContext();
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // The context of the pass in progress (set by beginFrame, also used by
    // objects that must flush before they give their GL names back).
    static RenderContext* current();

    // Frame: beginFrame makes the default target current, resets the
    // per-frame counter and runs the texture cache's completed async loads.
    void beginFrame();
    void endFrame();

    // Default target: framebuffer 0 (or the view's FBO), viewport in
    // pixels, and the design size in points that the viewport shows.
    void setDefaultTarget(GLuint framebuffer, int viewportX, int viewportY, int viewportW, int viewportH,
                          float pointsW, float pointsH);
    // Offscreen targets (render textures) stack on top of it.
    void pushTarget(GLuint framebuffer, int viewportW, int viewportH, float pointsW, float pointsH);
    void popTarget();
    GLuint currentFramebuffer() const { return top().framebuffer; }

    const float* projection() const { return top().projection; }
    unsigned projectionVersion() const { return top().version; }
    // Points of the current target to pixels of its framebuffer.
    Rect pointsToPixels(const Rect& r) const;

    void drawQuads(const DrawState& state, const QuadVertices* quads, size_t count);
    void drawTriangles(const DrawState& state, const V2F_C4B_T2F* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount);
    void flush();

    // Scissor in points of the current target; nested rectangles intersect.
    void pushScissor(const Rect& rectInPoints);
    void popScissor();

    // The GL view's own scissor (GLView::setScissorEnabled and
    // setScissorInPoints), in pixels of the default target. Kept here so a
    // render target pushed and popped inside a clipped subtree does not
    // drop the clip; pushed rectangles on the default target intersect it.
    // Off again at every beginFrame.
    void setViewScissorEnabled(bool enabled);
    void setViewScissorRect(int x, int y, int w, int h);
    bool isViewScissorEnabled() const { return m_viewScissorEnabled; }

    // Draw calls of the frame in progress, of the last finished frame, and
    // since start. Code drawing with GL directly reports its own calls.
    unsigned getDrawCalls() const { return m_frameDrawCalls; }
    unsigned getLastFrameDrawCalls() const { return m_lastFrameDrawCalls; }
    uint64_t getTotalDrawCalls() const { return m_totalDrawCalls; }
    void addDrawCalls(unsigned n);
    unsigned getFrameVertices() const { return m_frameVertices; }

    void setBatchingEnabled(bool enabled) { m_batching = enabled; }
    bool isBatchingEnabled() const { return m_batching; }

    // A texture name is going away: draw what still refers to it.
    void onTextureDeleted(GLuint texture);

private:
    struct Target {
        GLuint framebuffer = 0;
        int vx = 0, vy = 0, vw = 1, vh = 1;
        float pw = 1, ph = 1;
        float projection[16];
        unsigned version = 0;
    };
    const Target& top() const { return m_targets.back(); }
    void applyTarget();
    void applyScissor();
    static void ortho(Target& t);
    bool sameState(const DrawState& s) const;
    void setState(const DrawState& s);

    std::vector<Target> m_targets;
    std::vector<std::vector<Rect>> m_scissors;  // one stack per target
    bool m_viewScissorEnabled = false;
    GLint m_viewScissor[4] = {0, 0, 0, 0};

    DrawState m_state;
    std::vector<UniformValue> m_uniforms;
    std::vector<V2F_C4B_T2F> m_vertices;
    std::vector<uint16_t> m_indices;
    unsigned m_quadsOnly = true;

    bool m_batching = true;
    unsigned m_frameDrawCalls = 0, m_lastFrameDrawCalls = 0, m_frameVertices = 0;
    uint64_t m_totalDrawCalls = 0;
};

}  // namespace engine
