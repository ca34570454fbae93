/*
 * Draws a sprite through a shader that drops texels by their red value. The factories build the
 * object and run an init; initWithTexture sets the shared program taken from the shader cache, and
 * draw puts the current threshold into the uniforms before the base class draws.
 */
#include "movieclip/effects/TvDissolveSprite.h"

#include "engine/base/Log.h"
#include "engine/renderer/ShaderCache.h"

namespace tavrin {

const char* const TvDissolveSprite::kProgramKey = "TvShaderDissolve";

namespace {

// The test uses the texture's own red, before the vertex colour is applied, so tinting does not
// change what vanishes. With v_dissolve at 0.5 a red of 0.3 is dropped and one of 0.5 stays.
const char* const kDissolveFS = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float v_dissolve;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.r < v_dissolve) discard;
    gl_FragColor = v_fragmentColor * c;
}
)";

// A failed init deletes the object at once; otherwise the autorelease pool owns it, and a caller
// that keeps it must retain it.
template <class F>
TvDissolveSprite* made(TvDissolveSprite* s, F init) {
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

}  // namespace

engine::GLProgram* TvDissolveSprite::dissolveProgram() {
    engine::ShaderCache& cache = engine::ShaderCache::instance();
    if (engine::GLProgram* p = cache.getProgram(kProgramKey)) return p;
    engine::GLProgram* p =
        engine::GLProgram::createWithSources(engine::ShaderCache::positionTextureColorVertexSource(), kDissolveFS);
    if (!p) {
        engine::log("TvDissolveSprite: the dissolve program failed to build");
        return nullptr;
    }
    cache.addProgram(p, kProgramKey);
    return p;
}

TvDissolveSprite* TvDissolveSprite::create() {
    return made(new TvDissolveSprite(), [](TvDissolveSprite* s) { return s->init(); });
}

TvDissolveSprite* TvDissolveSprite::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return made(new TvDissolveSprite(), [&](TvDissolveSprite* s) { return s->initWithTexture(texture, rect, false); });
}

TvDissolveSprite* TvDissolveSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return made(new TvDissolveSprite(), [&](TvDissolveSprite* s) { return s->initWithSpriteFrame(frame); });
}

bool TvDissolveSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!Sprite::initWithTexture(texture, rect, rotated)) return false;
    // A missing program does not fail the init; the sprite keeps whatever program it had.
    if (engine::GLProgram* p = dissolveProgram()) setShaderProgram(p);
    return true;
}

void TvDissolveSprite::draw(engine::RenderContext* context, const engine::AffineTransform& nodeToWorld) {
    if (engine::GLProgram* p = getShaderProgram()) {
        engine::UniformValue threshold;
        // Asked for on each draw, so a replaced program is used with its own location.
        threshold.location = p->getUniformLocation("v_dissolve");
        threshold.v[0] = m_fDissolve;
        if (m_uniforms.size() != 1) m_uniforms.resize(1);
        m_uniforms[0] = threshold;
    }
    Sprite::draw(context, nodeToWorld);
}

}  // namespace tavrin
