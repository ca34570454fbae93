/*
 * Turns a vertex and a fragment source into a linked program and keeps both, so that creation and
 * reload() run through the same build(). build() first forgets what was cached for the previous
 * program, the uniform locations and the projection version. Binding and deletion go through
 * GLStateCache, which keeps its record of the current program right. The named uniform setters
 * bind the program before they upload, whereas setProjection() does not, so use() has to come
 * before it.
 */
#include "engine/renderer/GLProgram.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLStateCache.h"

#include <vector>

namespace engine {

namespace {
const char* kPrecisionPrelude =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n";
}

GLProgram* GLProgram::createWithSources(const std::string& vs, const std::string& fs, const std::string& defines) {
    auto* p = new GLProgram();
    if (!p->initWithSources(vs, fs, defines)) {
        // Drops the reference held since construction; on success autorelease() takes charge of it
        // instead.
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}

GLProgram::~GLProgram() {
    if (m_program) GLStateCache::instance().deleteProgram(m_program);
}

bool GLProgram::initWithSources(const std::string& vs, const std::string& fs, const std::string& defines) {
    m_vertexSource = vs;
    m_fragmentSource = fs;
    m_defines = defines;
    return build();
}

bool GLProgram::reload(bool contextLost) {
    if (m_program && !contextLost) GLStateCache::instance().deleteProgram(m_program);
    // build() can fail in compile() without touching m_program, so it is zeroed here and a failed
    // reload leaves 0 rather than a dead name.
    m_program = 0;
    return build();
}

GLuint GLProgram::compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    if (!shader) {
        m_error = "no GL context";
        return 0;
    }
    // The defines go first so that they govern the whole source. GLSL ES has no default float
    // precision in fragment shaders, hence the prelude; vertex shaders have one built in.
    std::string text = m_defines + (type == GL_FRAGMENT_SHADER ? kPrecisionPrelude : "") + source;
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // With a reported length of 0 the buffer still holds one zero byte, so info.data() reads
        // as an empty string.
        std::vector<char> info(len > 0 ? len : 1, '\0');
        glGetShaderInfoLog(shader, (GLsizei)info.size(), nullptr, info.data());
        m_error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + info.data();
        log("GLProgram: %s", m_error.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLProgram::build() {
    m_uniforms.clear();
    // A freshly linked program has zeroed uniforms, and version 0 stands for nothing uploaded yet.
    // The first setProjection() therefore needs a version other than 0 to take effect.
    m_projectionVersion = 0;
    GLuint vs = compile(GL_VERTEX_SHADER, m_vertexSource);
    // The fragment shader is skipped when the vertex shader failed, so m_error keeps the vertex
    // message.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, m_fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    // Attribute slots take effect at link time, so they must be bound before glLinkProgram().
    glBindAttribLocation(m_program, kVertexAttribPosition, "a_position");
    glBindAttribLocation(m_program, kVertexAttribColor, "a_color");
    glBindAttribLocation(m_program, kVertexAttribTexCoord, "a_texCoord");
    glLinkProgram(m_program);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> info(len > 0 ? len : 1, '\0');
        glGetProgramInfoLog(m_program, (GLsizei)info.size(), nullptr, info.data());
        m_error = std::string("link: ") + info.data();
        log("GLProgram: %s", m_error.c_str());
        GLStateCache::instance().deleteProgram(m_program);
        m_program = 0;
        return false;
    }
    m_mvpLocation = glGetUniformLocation(m_program, "u_MVPMatrix");
    m_samplerLocation = glGetUniformLocation(m_program, "u_texture");
    if (m_samplerLocation >= 0) {
        // glUniform1i() writes to the current program, so this one has to be bound first, and it
        // stays bound afterwards.
        GLStateCache::instance().useProgram(m_program);
        glUniform1i(m_samplerLocation, 0);
    }
    return true;
}

void GLProgram::use() { GLStateCache::instance().useProgram(m_program); }

GLint GLProgram::getUniformLocation(const std::string& name) {
    auto it = m_uniforms.find(name);
    if (it != m_uniforms.end()) return it->second;
    GLint loc = m_program ? glGetUniformLocation(m_program, name.c_str()) : -1;
    // A missing name is stored as -1 as well, so repeated misses cost no GL query; the setters
    // skip such a location.
    m_uniforms.emplace(name, loc);
    return loc;
}

void GLProgram::setProjection(const float* mvp, unsigned version) {
    if (version == m_projectionVersion || m_mvpLocation < 0) return;
    m_projectionVersion = version;
    glUniformMatrix4fv(m_mvpLocation, 1, GL_FALSE, mvp);
}

void GLProgram::setUniform1f(const std::string& name, float v) {
    GLint loc = getUniformLocation(name);
    if (loc >= 0) { use(); glUniform1f(loc, v); }
}
void GLProgram::setUniform3f(const std::string& name, float x, float y, float z) {
    GLint loc = getUniformLocation(name);
    if (loc >= 0) { use(); glUniform3f(loc, x, y, z); }
}
void GLProgram::setUniform4f(const std::string& name, float x, float y, float z, float w) {
    GLint loc = getUniformLocation(name);
    if (loc >= 0) { use(); glUniform4f(loc, x, y, z, w); }
}
void GLProgram::setUniform1i(const std::string& name, int v) {
    GLint loc = getUniformLocation(name);
    if (loc >= 0) { use(); glUniform1i(loc, v); }
}

}  // namespace engine
