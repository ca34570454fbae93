/*
 * Keeps a shadow of the GL bindings for program, textures, blending, attribute arrays and buffers,
 * and calls the driver when a request differs from it. The shadow holds as long as these bindings
 * are changed through this class; after direct GL calls or a new context, invalidate() is needed.
 * The delete methods also forget matching entries, because GL may hand a freed name out again.
 */
#include "engine/renderer/GLStateCache.h"

namespace engine {

GLStateCache& GLStateCache::instance() {
    // The object is never deleted, so it can still be used while other statics are being
    // destroyed.
    static GLStateCache* cache = new GLStateCache();
    return *cache;
}

void GLStateCache::invalidate() {
    m_program = ~0u;
    for (GLuint& t : m_textures) t = ~0u;
    m_activeUnit = ~0u;
    m_blendSrc = m_blendDst = ~0u;
    m_blendEnabled = -1;
    m_attribs = ~0u;
    m_arrayBuffer = m_elementBuffer = ~0u;
}

void GLStateCache::useProgram(GLuint program) {
    if (program == m_program) return;
    m_program = program;
    glUseProgram(program);
}

void GLStateCache::deleteProgram(GLuint program) {
    if (program == m_program) m_program = ~0u;
    glDeleteProgram(program);
}

void GLStateCache::bindTexture2DN(unsigned unit, GLuint texture) {
    if (unit >= kMaxUnits) return;
    // A match returns before the active unit is touched, so callers can't rely on `unit` being
    // active afterwards.
    if (m_textures[unit] == texture) return;
    if (m_activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_activeUnit = unit;
    }
    m_textures[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLStateCache::deleteTexture(GLuint texture) {
    for (GLuint& t : m_textures)
        if (t == texture) t = ~0u;
    glDeleteTextures(1, &texture);
}

void GLStateCache::blendFunc(GLenum src, GLenum dst) {
    // ONE, ZERO writes the source unchanged, so blending is turned off instead. The recorded
    // factors stay valid for when it comes back on.
    bool enable = !(src == GL_ONE && dst == GL_ZERO);
    if (m_blendEnabled != int(enable)) {
        if (enable) glEnable(GL_BLEND); else glDisable(GL_BLEND);
        m_blendEnabled = enable ? 1 : 0;
    }
    if (enable && (src != m_blendSrc || dst != m_blendDst)) {
        glBlendFunc(src, dst);
        m_blendSrc = src;
        m_blendDst = dst;
    }
}

void GLStateCache::enableVertexAttribs(uint32_t flags) {
    for (GLuint i = 0; i < 3; ++i) {
        uint32_t bit = 1u << i;
        bool want = flags & bit;
        // An unknown mask would read as all bits set, so it is tested apart and every slot is then
        // set. Otherwise only changed slots reach GL: going from 7 to 3 disables slot 2 alone.
        if (m_attribs != ~0u && bool(m_attribs & bit) == want) continue;
        if (want) glEnableVertexAttribArray(i); else glDisableVertexAttribArray(i);
    }
    m_attribs = flags;
}

void GLStateCache::bindArrayBuffer(GLuint buffer) {
    if (m_arrayBuffer == buffer) return;
    m_arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GLStateCache::bindElementBuffer(GLuint buffer) {
    if (m_elementBuffer == buffer) return;
    m_elementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GLStateCache::resetGLDefaults() {
    invalidate();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    m_activeUnit = 0;
    glUseProgram(0);
    m_program = 0;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_arrayBuffer = m_elementBuffer = 0;
    for (GLuint i = 0; i < 3; ++i) glDisableVertexAttribArray(i);
    m_attribs = 0;
    // No texture is unbound here, so the units stay unknown and the next bind on each one reaches
    // GL.
    for (unsigned u = 0; u < kMaxUnits; ++u) m_textures[u] = ~0u;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_blendEnabled = 1;
    m_blendSrc = GL_ONE;
    m_blendDst = GL_ONE_MINUS_SRC_ALPHA;
}

}  // namespace engine
