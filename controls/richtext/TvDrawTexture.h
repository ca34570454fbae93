#pragma once
// Renders a node into an offscreen texture. `rect` is in the node's
// parent space (the node's bounding box when omitted); it comes out
// upright, its bottom-left at the texture's bottom-left as a sprite of the
// texture shows it. Rectangles that are empty or larger than a texture can
// be give null.

#include <optional>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/script/ScriptType.h"

namespace engine {
class Node;
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace tavrin {

class TvDrawTexture {
public:
    CORVEL_SCRIPT_CLASS("TvDrawTexture");

    // Autoreleased.
    static engine::RenderTexture* getRenderTextureFromNode(engine::Node* node,
                                                           std::optional<engine::Rect> rect = std::nullopt);
    // The rendered texture (held by whoever keeps it).
    static engine::Texture2D* drawTexture2DFromNode(engine::Node* node,
                                                    std::optional<engine::Rect> rect = std::nullopt);
    // Also kept in the texture cache and, as a sprite frame of the whole
    // texture, in the sprite-frame cache, both under `key` (replacing what
    // was there).
    static engine::Texture2D* drawTexture2DFromNode(engine::Node* node, std::optional<engine::Rect> rect,
                                                    const std::string& key);
};

}  // namespace tavrin
