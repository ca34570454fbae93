#pragma once
// Source and destination factors of each blend mode, for textures with
// and without premultiplied alpha.

#include "engine/renderer/BlendFunc.h"

namespace tavrin {

// Mode 1 additive, 2 erase, anything else normal.
engine::BlendFunc blendFuncForMode(int blendMode, bool premultipliedAlpha);

}  // namespace tavrin
