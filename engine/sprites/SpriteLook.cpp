// Sprites under the look extensions: blend functions by blend mode, the
// substitute programs for their texture kind, blur and directional fade,
// and the uniforms of the pass's mode.

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/LookPrograms.h"
#include "engine/sprites/BlendTable.h"
#include "engine/sprites/Sprite.h"

namespace engine {

namespace {
constexpr float kDefaultTransparencyPercent = 0.3f;

// The location belongs to the program passed in, so the value is only good for drawing with that
// program.
UniformValue uniform(GLProgram* program, const char* name, float x) {
    UniformValue u;
    u.location = program->getUniformLocation(name);
    u.count = 1;
    u.v[0] = x;
    return u;
}

UniformValue uniform(GLProgram* program, const char* name, const Color3B& c) {
    UniformValue u;
    u.location = program->getUniformLocation(name);
    u.count = 3;
    // Bytes become fractions from 0 to 1; 128 gives about 0.502.
    u.v[0] = c.r / 255.0f;
    u.v[1] = c.g / 255.0f;
    u.v[2] = c.b / 255.0f;
    return u;
}

// The substitute for quads of `texture` in the pass's mode: the ETC variant
// for two-half textures, the pre-alpha offset for premultiplied ones.
GLProgram* substituteFor(const Texture2D* texture) {
    // A null texture falls through to the plain variants.
    const bool etc = texture && texture->isETC();
    switch (NodeShaderType) {
        case kNodeShaderSaturation:
            return lookProgram(etc ? LookProgram::kSaturationETC : LookProgram::kSaturation);
        case kNodeShaderColorOffset:
            if (texture && texture->hasPremultipliedAlpha())
                return lookProgram(etc ? LookProgram::kColorOffsetPreAlphaETC
                                               : LookProgram::kColorOffsetPreAlpha);
            return lookProgram(etc ? LookProgram::kColorOffsetETC : LookProgram::kColorOffset);
        default:
            // Null tells callers that the current mode has no substitute.
            return nullptr;
    }
}

// The uniforms of the pass's saturation or colour offset mode for `node`.
bool appendModeUniforms(const Node& node, GLProgram* program, std::vector<UniformValue>& out) {
    switch (NodeShaderType) {
        case kNodeShaderColorOffset:
            out.push_back(uniform(program, kUniformColorOffset, node.getDisplayedColorOffset()));
            // The displayed colour travels as a uniform in this mode, beside the offset.
            out.push_back(uniform(program, kUniformColorTransform, node.getDisplayedColor()));
            return true;
        case kNodeShaderSaturation:
            out.push_back(uniform(program, kUniformSaturation, node.getDisplayedSaturation()));
            return true;
        default:
            return false;
    }
}
}  // namespace

void Sprite::updateBlendMode() {
    Node::updateBlendMode();
    // m_blendMode is read after the base class has run, and the function is rebuilt only if the
    // mode differs from the one last applied.
    if (m_blendMode != m_appliedBlendMode) updateBlendFunc();
}

void Sprite::updateBlendFunc() {
    const bool premultiplied = m_texture && m_texture->hasPremultipliedAlpha();
    m_blendFunc = blendFuncForMode(m_blendMode, premultiplied);
    m_opacityModifyRGB = premultiplied;
    // Recorded here so that calls coming straight from setTexture also count as applied.
    m_appliedBlendMode = m_blendMode;
}

GLProgram* Sprite::getCustomShaderProgram() { return substituteFor(m_texture.get()); }

void Sprite::setBlur(bool blur) {
    if (!blur || m_bBlurred) return;
    GLProgram* program = lookProgram(LookProgram::kBlur);
    // The flag is still unset at this point, so a later call can try again if the program was not
    // available.
    if (!program) return;
    m_bBlurred = true;
    setShaderProgram(program);
}

void Sprite::setTransparency(int direction, float percent) {
    m_nTransparencyDirection = direction;
    // Direction and percent are stored even when no program is found. setTransparency(2, 0) keeps
    // direction 2 and percent 0.3.
    m_fTransparencyPercent = percent == 0 ? kDefaultTransparencyPercent : percent;
    if (GLProgram* program = lookProgram(LookProgram::kTransparency)) setShaderProgram(program);
}

bool Sprite::lookUniforms(std::vector<UniformValue>& out) {
    GLProgram* program = m_program.get();
    if (!program) return false;
    // The pass's mode takes precedence: while it is colour offset or saturation, the fade values
    // below are not added.
    if (NodeShaderType == kNodeShaderColorOffset || NodeShaderType == kNodeShaderSaturation) {
        // Works on a copy, so the sprite's own uniforms come first and m_uniforms does not grow
        // with each draw.
        out = m_uniforms;
        return appendModeUniforms(*this, program, out);
    }
    // -1 is the initial value and means that no fade was asked for.
    if (m_nTransparencyDirection == -1) return false;
    out = m_uniforms;
    out.push_back(uniform(program, kUniformTargetDirection, float(m_nTransparencyDirection)));
    out.push_back(uniform(program, kUniformTargetPercent, m_fTransparencyPercent));
    return true;
}

bool Sprite::applyLookToDraw(const Node& node, Texture2D* texture, DrawState& state,
                             std::vector<UniformValue>& uniforms) {
    GLProgram* program = substituteFor(texture);
    if (!program) return false;
    // Collected in a separate vector because state.uniforms may point into the caller's
    // `uniforms`, which is overwritten only after the copy is complete.
    std::vector<UniformValue> merged(state.uniforms, state.uniforms + state.uniformCount);
    appendModeUniforms(node, program, merged);
    uniforms = std::move(merged);
    state.program = program;
    // Taken after the move, when the vector has its final storage. Changing the vector before the
    // draw call could leave this pointer dangling.
    state.uniforms = uniforms.data();
    state.uniformCount = (unsigned)uniforms.size();
    return true;
}

}  // namespace engine
