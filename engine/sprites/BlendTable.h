#pragma once
// Source and destination factors of each blend mode, for textures with
// and without premultiplied alpha.

#include "engine/renderer/BlendFunc.h"

namespace engine {

// Mode 1 additive, 2 erase, anything else normal.
BlendFunc blendFuncForMode(int blendMode, bool premultipliedAlpha);

}  // namespace engine
