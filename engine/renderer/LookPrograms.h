#pragma once
// The substitute programs of the look extensions, registered once each in
// the engine's shader cache (and rebuilt with it after a lost context).
//
// Every program draws the sprite quad with the standard position, colour
// and texture-coordinate attributes. The ETC variants read the alpha of
// texel (s, t) from the red channel at (s, t + 0.5) and premultiply the
// colour by it before anything else.

namespace engine {

class GLProgram;

enum class LookProgram {
    kSaturation,
    kSaturationETC,
    kColorOffset,
    kColorOffsetETC,
    kColorOffsetPreAlpha,
    kColorOffsetPreAlphaETC,
    kBlur,
    kTransparency,
};

// The shader cache's program, built and added on first use; null when it
// does not build (logged).
GLProgram* lookProgram(LookProgram which);
const char* lookProgramKey(LookProgram which);

// Uniform names the drawing pass sets.
extern const char* const kUniformSaturation;      // float
extern const char* const kUniformColorOffset;     // vec3, 0..1
extern const char* const kUniformColorTransform;  // vec3, 0..1
extern const char* const kUniformTargetDirection; // float (0..3)
extern const char* const kUniformTargetPercent;   // float

}  // namespace engine
