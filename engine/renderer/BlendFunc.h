/*
 * Holds the pair of GL blend factors for a draw, defaulting to premultiplied alpha, with
 * ready-made pairs and equality tests for comparing them.
 */
#pragma once
// Source and destination blend factors of one draw.

#include "engine/renderer/GL.h"

namespace engine {

struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    static constexpr BlendFunc disabled() { return {GL_ONE, GL_ZERO}; }
    static constexpr BlendFunc alphaPremultiplied() { return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}; }
    // For colours not yet multiplied by their alpha; the source factor does that while blending.
    static constexpr BlendFunc alphaNonPremultiplied() { return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {GL_SRC_ALPHA, GL_ONE}; }

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

}  // namespace engine
