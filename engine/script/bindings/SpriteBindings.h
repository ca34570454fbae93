#pragma once
#include <lua.hpp>

namespace engine {
class Node;
namespace script {
// Sprites, scale-9 sprites, render textures, draw nodes, particle systems,
// textures, sprite frames and their caches.
void registerSpriteBindings(lua_State* L);

// Node:visit() from a script: draws the node (as if its parent were at the
// origin) into the render texture the script began last; nothing when no
// render texture is open. Returns whether it drew.
bool visitIntoOpenRenderTexture(Node* node);
}  // namespace script
}  // namespace engine
