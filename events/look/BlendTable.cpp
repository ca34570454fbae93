/*
 * Chooses a blend factor pair by mode; premultiplied colour already contains its alpha, so the
 * additive and normal modes take it with GL_ONE instead of GL_SRC_ALPHA.
 */
#include "events/look/BlendTable.h"

#include "engine/nodes/Node.h"

namespace tavrin {

engine::BlendFunc blendFuncForMode(int blendMode, bool premultipliedAlpha) {
    switch (blendMode) {
        case engine::kBlendModeAdd:
            return premultipliedAlpha ? engine::BlendFunc{GL_ONE, GL_ONE} : engine::BlendFunc{GL_SRC_ALPHA, GL_ONE};
        case engine::kBlendModeSubtract:
            // The source adds nothing here; with straight alpha 0.25, the destination keeps 0.75
            // of its value.
            return premultipliedAlpha ? engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_COLOR}
                                      : engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
        default:
            return premultipliedAlpha ? engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
                                      : engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

}  // namespace tavrin
