/*
 * Supplies the shader programs for colour and fade effects, built on first request. A LookProgram
 * value selects a table row holding a cache key, a fragment source and an ETC flag; lookProgram()
 * looks the key up in ShaderCache and, on a miss, compiles the row with the shared position,
 * texture and colour vertex source. The ETC variants reuse the plain fragment text and differ by a
 * define placed ahead of it.
 */
#include "engine/renderer/LookPrograms.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/ShaderCache.h"

namespace engine {

// These names must match the uniforms declared in the shader text below. A name the program lacks
// gets location -1, and GLProgram's setters then do nothing.
const char* const kUniformSaturation = "v_saturation";
const char* const kUniformColorOffset = "v_colorOffset";
const char* const kUniformColorTransform = "v_colorTransform";
const char* const kUniformTargetDirection = "targetDirection";
const char* const kUniformTargetPercent = "targetPercent";

namespace {

// Turns on the two-half sampling in lookSample(): colour is read at the given coordinate and alpha
// from the red channel half a texture further along t. A texel at t = 0.2 takes its alpha from t =
// 0.7, so sprite coordinates have to stay in the first half. Colour is then multiplied by alpha:
// 0.8 with alpha 0.5 becomes 0.4.
const char* const kEtcDefine = "#define SATURATION_ETC\n";

// Texture colour c with the two-half alpha applied for ETC textures.
#define TV_LOOK_SAMPLE                                                   \
    "varying vec4 v_fragmentColor;\n"                                    \
    "varying vec2 v_texCoord;\n"                                         \
    "uniform sampler2D u_texture;\n"                                     \
    "vec4 lookSample() {\n"                                              \
    "    vec4 c = texture2D(u_texture, v_texCoord);\n"                   \
    "#ifdef SATURATION_ETC\n"                                            \
    "    c.a = texture2D(u_texture, v_texCoord + vec2(0.0, 0.5)).r;\n"   \
    "    c.rgb *= c.a;\n"                                                \
    "#endif\n"                                                           \
    "    return c;\n"                                                    \
    "}\n"

// Blends each texel with its luma. At 1 the colour is unchanged and at 0 it is fully grey. At 0.5,
// pure red (1, 0, 0) gives grey = 0.299 * 0.5 = 0.1495 and so (0.6495, 0.1495, 0.1495).
const char* kSaturationFS = TV_LOOK_SAMPLE R"(
uniform float v_saturation;
void main() {
    vec4 c = lookSample();
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114)) * (1.0 - v_saturation);
    gl_FragColor = v_fragmentColor * vec4(c.rgb * v_saturation + grey, c.a);
}
)";

// The colour transform replaces the vertex colour; only its alpha is used.
const char* kColorOffsetFS = TV_LOOK_SAMPLE R"(
uniform vec3 v_colorOffset;
uniform vec3 v_colorTransform;
void main() {
    vec4 c = lookSample();
    vec3 rgb = min(c.rgb * v_colorTransform + v_colorOffset, 1.0);
    gl_FragColor = vec4(rgb, c.a * v_fragmentColor.a);
}
)";

// Premultiplied texels: the offset is scaled by the texel's alpha so that
// transparent pixels stay transparent.
const char* kColorOffsetPreAlphaFS = TV_LOOK_SAMPLE R"(
uniform vec3 v_colorOffset;
uniform vec3 v_colorTransform;
void main() {
    vec4 c = lookSample();
    vec3 rgb = min(c.rgb * v_colorTransform + v_colorOffset * c.a, 1.0);
    gl_FragColor = vec4(rgb * v_fragmentColor.a, c.a * v_fragmentColor.a);
}
)";

// 5 x 5 kernel, steps of 0.001 in texture space, weights summing to 273.
const char* kBlurFS = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    float w[5];
    w[0] = 1.0; w[1] = 4.0; w[2] = 7.0; w[3] = 4.0; w[4] = 1.0;
    float inner[5];
    inner[0] = 4.0; inner[1] = 16.0; inner[2] = 26.0; inner[3] = 16.0; inner[4] = 4.0;
    float mid[5];
    mid[0] = 7.0; mid[1] = 26.0; mid[2] = 41.0; mid[3] = 26.0; mid[4] = 7.0;
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
            float weight;
            if (j == 0 || j == 4) weight = w[i];
            else if (j == 2) weight = mid[i];
            else weight = inner[i];
            vec2 offset = vec2(float(i - 2), float(j - 2)) * 0.001;
            sum += texture2D(u_texture, v_texCoord + offset) * weight;
        }
    }
    gl_FragColor = v_fragmentColor * (sum / 273.0);
}
)";

// Directional fade: 0 towards t = 0, 1 towards t = 1, 2 towards s = 0,
// 3 towards s = 1, over `targetPercent` of the texture.
const char* kTransparencyFS = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float targetDirection;
uniform float targetPercent;
void main() {
    float ratio = 1.0;
    float s = v_texCoord.x;
    float t = v_texCoord.y;
    int direction = int(targetDirection + 0.5);
    if (direction == 0) {
        if (targetPercent > t) ratio = t / targetPercent;
    } else if (direction == 1) {
        if (targetPercent > 1.0 - t) ratio = (1.0 - t) / targetPercent;
    } else if (direction == 2) {
        if (targetPercent > s) ratio = s / targetPercent;
    } else if (direction == 3) {
        if (targetPercent > 1.0 - s) ratio = (1.0 - s) / targetPercent;
    }
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord) * ratio;
}
)";

// Two rows may share a fragment text and differ in `etc`; they need different keys, or one would
// be served from the cache for the other.
struct ProgramSource {
    const char* key;
    const char* fragment;
    bool etc;
};

const ProgramSource& sourceOf(LookProgram which) {
    // The enum value is the index, so the rows must stay in the order of LookProgram and `which`
    // must lie between 0 and 7. A new look needs its row at the matching place.
    static const ProgramSource sources[] = {
        {"TvShaderSaturation", kSaturationFS, false},
        {"TvShaderSaturationETC", kSaturationFS, true},
        {"TvShaderColorOffset", kColorOffsetFS, false},
        {"TvShaderColorOffsetETC", kColorOffsetFS, true},
        {"TvShaderColorOffsetPreAlpha", kColorOffsetPreAlphaFS, false},
        {"TvShaderColorOffsetPreAlphaETC", kColorOffsetPreAlphaFS, true},
        {"TvShaderBlur", kBlurFS, false},
        {"TvShaderTransparency", kTransparencyFS, false},
    };
    return sources[static_cast<int>(which)];
}

}  // namespace

// Gives the same key that lookProgram() caches under, so a program can be found in ShaderCache by
// it.
const char* lookProgramKey(LookProgram which) { return sourceOf(which).key; }

GLProgram* lookProgram(LookProgram which) {
    const ProgramSource& source = sourceOf(which);
    ShaderCache& cache = ShaderCache::instance();
    if (GLProgram* program = cache.getProgram(source.key)) return program;
    // The define is prepended to the vertex source too, as GLProgram applies its defines to both
    // shaders. Compiling needs a current GL context, at least on the first request for a look.
    GLProgram* program = GLProgram::createWithSources(ShaderCache::positionTextureColorVertexSource(),
                                                      source.fragment, source.etc ? kEtcDefine : "");
    // A failure isn't cached, so the next request compiles and logs again; callers must be ready
    // for null.
    if (!program) {
        log("look: program %s failed to build", source.key);
        return nullptr;
    }
    // Stored under the key looked up above, so later requests for this look skip the build.
    cache.addProgram(program, source.key);
    return program;
}

}  // namespace engine
