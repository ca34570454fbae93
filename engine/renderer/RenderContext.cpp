/*
 * Collects vertices in world points into one pending batch and turns it into a GL draw call when
 * something forces it out. drawQuads and drawTriangles append to the batch while program, texture,
 * blend and uniforms match, and flush sends it. Targets and scissor stacks are two parallel
 * vectors whose last entries are in force. Because flush reads the projection of the top target
 * and GL applies the scissor set at that moment, the methods that change a target or a scissor
 * flush first. A frame runs from beginFrame to endFrame, which flushes the rest and stores the
 * count of draw calls.
 */
#include "engine/renderer/RenderContext.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
RenderContext* g_current = nullptr;
// Shared by the contexts, so two different matrices don't get the same version number; the first
// one handed out is 1, as Target starts at 0.
std::atomic<unsigned> g_projectionVersion{0};
// Indices are 16-bit: one batch holds at most this many vertices.
constexpr size_t kMaxBatchVertices = 65532;
}  // namespace

// Entries of v past count are ignored. Floats are compared exactly, so a NaN value never matches
// and splits the batch.
bool UniformValue::operator==(const UniformValue& o) const {
    if (location != o.location || count != o.count) return false;
    for (unsigned i = 0; i < count; ++i)
        if (v[i] != o.v[i]) return false;
    return true;
}

// The default target and its scissor stack are created here and stay at index 0. The reserves fit
// 1024 quads: 4096 vertices and 6144 indices.
RenderContext::RenderContext() {
    m_targets.emplace_back();
    ortho(m_targets.back());
    m_scissors.emplace_back();
    m_vertices.reserve(4096);
    m_indices.reserve(6144);
}

RenderContext::~RenderContext() {
    if (g_current == this) g_current = nullptr;
}

RenderContext* RenderContext::current() { return g_current; }

// Column-major matrix that maps x from 0..pw and y from 0..ph to -1..1, with the origin at the
// bottom left. With pw 960, x = 480 gives 480 * 2 / 960 - 1 = 0. Each call takes a new version,
// which flush passes on with the matrix.
void RenderContext::ortho(Target& t) {
    float* m = t.projection;
    std::memset(m, 0, sizeof(t.projection));
    m[0] = 2.0f / t.pw;
    m[5] = 2.0f / t.ph;
    m[10] = -1.0f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[15] = 1.0f;
    t.version = ++g_projectionVersion;
}

// Changes the bottom target even while offscreen ones lie on top; GL is then left alone until
// popTarget comes back to it. Sizes of zero or less become 1, since ortho and pointsToPixels
// divide by the point size.
void RenderContext::setDefaultTarget(GLuint fb, int vx, int vy, int vw, int vh, float pw, float ph) {
    flush();
    Target& t = m_targets.front();
    t.framebuffer = fb;
    t.vx = vx; t.vy = vy; t.vw = vw > 0 ? vw : 1; t.vh = vh > 0 ? vh : 1;
    t.pw = pw > 0 ? pw : 1; t.ph = ph > 0 ? ph : 1;
    ortho(t);
    if (m_targets.size() == 1) applyTarget();
}

void RenderContext::pushTarget(GLuint fb, int vw, int vh, float pw, float ph) {
    flush();
    Target t;
    t.framebuffer = fb;
    t.vw = vw > 0 ? vw : 1; t.vh = vh > 0 ? vh : 1;
    t.pw = pw > 0 ? pw : 1; t.ph = ph > 0 ? ph : 1;
    ortho(t);
    m_targets.push_back(t);
    // A fresh, empty stack: clips pushed on the outer target don't apply inside this one.
    m_scissors.emplace_back();
    applyTarget();
}

void RenderContext::popTarget() {
    // The default target can't be popped, so top() and m_scissors.back() stay valid.
    if (m_targets.size() <= 1) return;
    // Must come before pop_back, because flush takes the projection from top().
    flush();
    m_targets.pop_back();
    m_scissors.pop_back();
    applyTarget();
}

void RenderContext::applyTarget() {
    const Target& t = top();
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(t.vx, t.vy, t.vw, t.vh);
    applyScissor();
}

// With vx 100, vw 1280 and pw 640 the scale is 2, so x = 50 becomes 200 and a width of 30 becomes
// 60.
Rect RenderContext::pointsToPixels(const Rect& r) const {
    const Target& t = top();
    float sx = t.vw / t.pw, sy = t.vh / t.ph;
    return Rect(t.vx + r.origin.x * sx, t.vy + r.origin.y * sy, r.size.width * sx, r.size.height * sy);
}

void RenderContext::applyScissor() {
    const auto& stack = m_scissors.back();
    // The view's scissor is in pixels of the default target, so it is left out while an offscreen
    // target is on top.
    const bool view = m_viewScissorEnabled && m_targets.size() == 1;
    if (stack.empty() && !view) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    GLint x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (view) {
        x0 = m_viewScissor[0];
        y0 = m_viewScissor[1];
        x1 = x0 + m_viewScissor[2];
        y1 = y0 + m_viewScissor[3];
    }
    if (!stack.empty()) {
        Rect px = pointsToPixels(stack.back());
        // Edges are rounded, not sizes, so two rectangles that share an edge in points share it in
        // pixels too.
        GLint sx0 = (GLint)std::floor(px.getMinX() + 0.5f), sy0 = (GLint)std::floor(px.getMinY() + 0.5f);
        GLint sx1 = (GLint)std::floor(px.getMaxX() + 0.5f), sy1 = (GLint)std::floor(px.getMaxY() + 0.5f);
        if (view) {
            // Intersection of both clips: a view range of 100..300 and a pushed range of 250..400
            // leave 250..300.
            x0 = std::max(x0, sx0); y0 = std::max(y0, sy0);
            x1 = std::min(x1, sx1); y1 = std::min(y1, sy1);
        } else {
            x0 = sx0; y0 = sy0; x1 = sx1; y1 = sy1;
        }
    }
    glEnable(GL_SCISSOR_TEST);
    // Ranges that don't overlap give x1 < x0; the size becomes 0, which clips everything, because
    // GL rejects a negative size.
    glScissor(x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0);
}

void RenderContext::setViewScissorEnabled(bool enabled) {
    flush();
    m_viewScissorEnabled = enabled;
    applyScissor();
}

void RenderContext::setViewScissorRect(int x, int y, int w, int h) {
    flush();
    m_viewScissor[0] = x;
    m_viewScissor[1] = y;
    m_viewScissor[2] = w > 0 ? w : 0;
    m_viewScissor[3] = h > 0 ? h : 0;
    if (m_viewScissorEnabled) applyScissor();
}

void RenderContext::pushScissor(const Rect& r) {
    flush();
    auto& stack = m_scissors.back();
    Rect clipped = r;
    // A negative size is turned around: x 100 with width -30 becomes x 70 with width 30.
    if (clipped.size.width < 0) { clipped.origin.x += clipped.size.width; clipped.size.width = -clipped.size.width; }
    if (clipped.size.height < 0) { clipped.origin.y += clipped.size.height; clipped.size.height = -clipped.size.height; }
    if (!stack.empty()) {
        // The top entry already includes its parents, so intersecting with it alone is enough.
        clipped = stack.back().intersection(clipped);
    }
    stack.push_back(clipped);
    applyScissor();
}

void RenderContext::popScissor() {
    flush();
    auto& stack = m_scissors.back();
    if (!stack.empty()) stack.pop_back();
    applyScissor();
}

// Offscreen targets and clips left over from an earlier frame are dropped here. Call
// setDefaultTarget first if the viewport or design size has changed.
void RenderContext::beginFrame() {
    g_current = this;
    while (m_targets.size() > 1) popTarget();
    m_scissors.front().clear();
    m_viewScissorEnabled = false;
    applyTarget();
    m_frameDrawCalls = 0;
    m_frameVertices = 0;
    TextureCache::getInstance()->pump();
}

void RenderContext::endFrame() {
    flush();
    m_lastFrameDrawCalls = m_frameDrawCalls;
}

void RenderContext::addDrawCalls(unsigned n) {
    m_frameDrawCalls += n;
    m_totalDrawCalls += n;
}

// Uniforms are compared by position, so the same values in another order count as a different
// state.
bool RenderContext::sameState(const DrawState& s) const {
    if (s.program != m_state.program || s.texture != m_state.texture || s.blend != m_state.blend) return false;
    if (s.uniformCount != m_uniforms.size()) return false;
    for (unsigned i = 0; i < s.uniformCount; ++i)
        if (!(s.uniforms[i] == m_uniforms[i])) return false;
    return true;
}

void RenderContext::setState(const DrawState& s) {
    m_state = s;
    // The values are copied because the batch may be drawn long after the caller's array is gone;
    // the borrowed pointer is then cleared.
    m_uniforms.assign(s.uniforms, s.uniforms + s.uniformCount);
    m_state.uniforms = nullptr;
    m_state.uniformCount = (unsigned)m_uniforms.size();
}

void RenderContext::drawQuads(const DrawState& state, const QuadVertices* quads, size_t count) {
    if (!state.program || count == 0) return;
    while (count > 0) {
        if (!m_vertices.empty() && (!m_batching || !sameState(state) || m_vertices.size() + 4 > kMaxBatchVertices))
            flush();
        if (m_vertices.empty()) {
            setState(state);
            m_quadsOnly = true;
        }
        // Whole quads that still fit. 20000 quads on an empty batch go out as 16383 (65532 / 4),
        // then a flush, then the other 3617 stay pending.
        size_t room = (kMaxBatchVertices - m_vertices.size()) / 4;
        size_t n = count < room ? count : room;
        // Without batching one quad is added per round, and the check at the top of the loop
        // flushes it before the next.
        if (!m_batching) n = 1;
        for (size_t i = 0; i < n; ++i) {
            auto base = (uint16_t)m_vertices.size();
            const QuadVertices& q = quads[i];
            m_vertices.push_back(q.bl);
            m_vertices.push_back(q.br);
            m_vertices.push_back(q.tl);
            m_vertices.push_back(q.tr);
            // Two triangles sharing the br-tl edge. The second quad of a batch, base 4, gets 4, 5,
            // 6 and 6, 5, 7.
            const uint16_t idx[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                     uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
            m_indices.insert(m_indices.end(), idx, idx + 6);
        }
        quads += n;
        count -= n;
    }
}

void RenderContext::drawTriangles(const DrawState& state, const V2F_C4B_T2F* vertices, size_t vertexCount,
                                  const uint16_t* indices, size_t indexCount) {
    // Unlike quads, a mesh can't be split over batches, so one above the vertex limit is dropped
    // whole.
    if (!state.program || vertexCount == 0 || indexCount == 0 || vertexCount > kMaxBatchVertices) return;
    if (!m_vertices.empty() &&
        (!m_batching || !sameState(state) || m_vertices.size() + vertexCount > kMaxBatchVertices))
        flush();
    if (m_vertices.empty()) setState(state);
    // Stays false until the batch is flushed, even if quads are added later, so flush uses the
    // indices.
    m_quadsOnly = false;
    auto base = (uint16_t)m_vertices.size();
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) continue;  // a bad index would read past the batch
        // The mesh's indices count from its own first vertex; base moves them to its place in the
        // batch.
        m_indices.push_back(uint16_t(base + indices[i]));
    }
    if (!m_batching) flush();
}

void RenderContext::flush() {
    if (m_vertices.empty()) return;
    GLStateCache& gl = GLStateCache::instance();
    GLProgram* program = m_state.program;
    program->use();
    program->setProjection(top().projection, top().version);
    for (const UniformValue& u : m_uniforms) {
        // GL gives location -1 for a uniform the program doesn't have.
        if (u.location < 0) continue;
        switch (u.count) {
            case 1: glUniform1f(u.location, u.v[0]); break;
            case 2: glUniform2f(u.location, u.v[0], u.v[1]); break;
            case 3: glUniform3f(u.location, u.v[0], u.v[1], u.v[2]); break;
            default: glUniform4f(u.location, u.v[0], u.v[1], u.v[2], u.v[3]); break;
        }
    }
    gl.blendFunc(m_state.blend);
    if (m_state.texture) gl.bindTexture2D(m_state.texture);
    // With no buffer bound, GL reads the attribute and index pointers below as addresses in client
    // memory, here the two vectors.
    gl.bindArrayBuffer(0);
    gl.bindElementBuffer(0);
    gl.enableVertexAttribs(kVertexAttribFlagPosColorTex);
    const auto* base = reinterpret_cast<const char*>(m_vertices.data());
    const GLsizei stride = sizeof(V2F_C4B_T2F);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(V2F_C4B_T2F, x));
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V2F_C4B_T2F, color));
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(V2F_C4B_T2F, u));
    // A lone quad is already in strip order (bl, br, tl, tr), so it needs no indices.
    if (m_quadsOnly && m_vertices.size() == 4) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    } else {
        glDrawElements(GL_TRIANGLES, (GLsizei)m_indices.size(), GL_UNSIGNED_SHORT, m_indices.data());
    }
    addDrawCalls(1);
    m_frameVertices += (unsigned)m_vertices.size();
    // clear keeps the capacity, so later batches reuse the memory.
    m_vertices.clear();
    m_indices.clear();
}

// Must be called before the GL name is deleted, while the pending vertices can still be drawn with
// it.
void RenderContext::onTextureDeleted(GLuint texture) {
    if (!m_vertices.empty() && m_state.texture == texture) flush();
}

}  // namespace engine
