/*
 * Picks the factor pair for a blend mode, with a separate pair for textures whose colour is
 * already multiplied by alpha.
 */
#include "engine/sprites/BlendTable.h"

#include "engine/nodes/Node.h"

namespace engine {

BlendFunc blendFuncForMode(int blendMode, bool premultipliedAlpha) {
    switch (blendMode) {
        case kBlendModeAdd:
            return premultipliedAlpha ? BlendFunc{GL_ONE, GL_ONE} : BlendFunc{GL_SRC_ALPHA, GL_ONE};
        // A GL_ZERO source adds none of the texture's colour; it only scales down what is already
        // drawn.
        case kBlendModeSubtract:
            return premultipliedAlpha ? BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_COLOR}
                                      : BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
        default:
            return premultipliedAlpha ? BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
                                      : BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

}  // namespace engine
