#pragma once
// Remembers the GL bindings last made so redundant state changes are
// skipped. After a lost context the driver state is unknown: invalidate()
// forgets everything so the next call reaches GL again.

#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/GL.h"

#include <cstdint>

namespace engine {

// Vertex attribute slots every built-in program binds.
enum VertexAttrib : GLuint {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoord = 2,
};
enum VertexAttribFlag : uint32_t {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1u << 0,
    kVertexAttribFlagColor = 1u << 1,
    kVertexAttribFlagTexCoord = 1u << 2,
    kVertexAttribFlagPosColorTex = 7,
};

class GLStateCache {
public:
    static GLStateCache& instance();

    void invalidate();

    void useProgram(GLuint program);
    void deleteProgram(GLuint program);
    void bindTexture2D(GLuint texture) { bindTexture2DN(0, texture); }
    void bindTexture2DN(unsigned unit, GLuint texture);
    void deleteTexture(GLuint texture);
    void blendFunc(GLenum src, GLenum dst);
    void blendFunc(const BlendFunc& f) { blendFunc(f.src, f.dst); }
    void enableVertexAttribs(uint32_t flags);
    void bindArrayBuffer(GLuint buffer);
    void bindElementBuffer(GLuint buffer);

    // Back to the engine's defaults: blending on (premultiplied), no depth
    // test, no scissor, no culling.
    void resetGLDefaults();

private:
    static constexpr unsigned kMaxUnits = 8;
    // ~0u marks a binding whose driver state is unknown.
    GLuint m_program = ~0u;
    GLuint m_textures[kMaxUnits] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    unsigned m_activeUnit = ~0u;
    GLenum m_blendSrc = ~0u, m_blendDst = ~0u;
    int m_blendEnabled = -1;  // -1: unknown
    uint32_t m_attribs = ~0u;
    GLuint m_arrayBuffer = ~0u, m_elementBuffer = ~0u;
};

}  // namespace engine
