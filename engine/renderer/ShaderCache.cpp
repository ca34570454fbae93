/*
 * Keeps GL programs in a map by key and builds the four built-in ones from the sources below.
 * getProgram triggers the build as long as m_defaultsLoaded is false, so a failed attempt is
 * repeated on the next lookup. Programs from other modules share the map, so rebuilding and
 * purging affect them too.
 */
#include "engine/renderer/ShaderCache.h"

#include "engine/base/Log.h"

namespace engine {

const char* const kShaderPositionTextureColor = "ShaderPositionTextureColor";
const char* const kShaderPositionColor = "ShaderPositionColor";
const char* const kShaderPositionTextureA8Color = "ShaderPositionTextureA8Color";
const char* const kShaderPositionTextureColorETC = "ShaderPositionTextureColorETC";

namespace {

// Shared by three of the built-in programs; the varying names must match those in their fragment
// shaders.
const char* kPosTexColorVS = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// With SATURATION_ETC defined, alpha is the red value half a texture further on: a texel at (0.25,
// 0.1) takes it from (0.25, 0.6). Texture coordinates must therefore stay in the first half of t.
// The colour is multiplied by that alpha, so the output is premultiplied.
const char* kPosTexColorFS = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
#ifdef SATURATION_ETC
    vec4 c = texture2D(u_texture, v_texCoord);
    float a = texture2D(u_texture, v_texCoord + vec2(0.0, 0.5)).r;
    gl_FragColor = vec4(c.rgb * a, a) * v_fragmentColor;
#else
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_fragmentColor;
#endif
}
)";

// The output is premultiplied: texture alpha 0.5 and vertex alpha 0.8 give a = 0.4, and the vertex
// colour is scaled by 0.4.
const char* kPosTexA8FS = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    float a = texture2D(u_texture, v_texCoord).a * v_fragmentColor.a;
    gl_FragColor = vec4(v_fragmentColor.rgb * a, a);
}
)";

const char* kPosColorVS = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* kPosColorFS = R"(
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

}  // namespace

const char* ShaderCache::positionTextureColorVertexSource() { return kPosTexColorVS; }
const char* ShaderCache::positionTextureColorFragmentSource() { return kPosTexColorFS; }

// Allocated once and never destroyed, so no program is released by static destructors at exit.
ShaderCache& ShaderCache::instance() {
    static ShaderCache* cache = new ShaderCache();
    return *cache;
}

void ShaderCache::loadDefaultShaders() {
    // Stays false while a built-in is missing (no GL context yet): the next
    // lookup tries again instead of handing out nothing for good.
    m_defaultsLoaded = true;
    struct Builtin {
        const char* key;
        const char* vs;
        const char* fs;
        const char* defines;
    } builtins[] = {
        {kShaderPositionTextureColor, kPosTexColorVS, kPosTexColorFS, ""},
        {kShaderPositionColor, kPosColorVS, kPosColorFS, ""},
        {kShaderPositionTextureA8Color, kPosTexColorVS, kPosTexA8FS, ""},
        {kShaderPositionTextureColorETC, kPosTexColorVS, kPosTexColorFS, "#define SATURATION_ETC\n"},
    };
    for (const Builtin& b : builtins) {
        // A repeated attempt builds just the missing ones, and a program added under a built-in
        // key is kept.
        if (m_programs.count(b.key)) continue;
        GLProgram* p = GLProgram::createWithSources(b.vs, b.fs, b.defines);
        if (!p) {
            log("ShaderCache: built-in program %s failed to build", b.key);
            m_defaultsLoaded = false;
            continue;
        }
        m_programs[b.key] = p;
    }
}

// Returns null for an unknown key or a built-in that failed to build. The map holds the reference,
// so a caller that keeps the pointer beyond a purge or replacement needs its own.
GLProgram* ShaderCache::getProgram(const std::string& key) {
    if (!m_defaultsLoaded) loadDefaultShaders();
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second.get();
}

// A null program removes the key.
void ShaderCache::addProgram(GLProgram* program, const std::string& key) {
    if (program) m_programs[key] = program;
    else m_programs.erase(key);
}

void ShaderCache::reloadDefaultShaders(bool contextLost) {
    if (!m_defaultsLoaded) {
        loadDefaultShaders();
        return;
    }
    // Programs are rebuilt in place, so pointers to them held elsewhere stay valid. One that fails
    // is logged and stays in the map.
    for (auto& entry : m_programs)
        if (!entry.second->reload(contextLost)) log("ShaderCache: program %s failed to rebuild", entry.first.c_str());
}

// Built-ins come back on the next lookup; other modules have to add theirs again.
void ShaderCache::purge() {
    m_programs.clear();
    m_defaultsLoaded = false;
}

}  // namespace engine
