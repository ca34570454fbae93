#pragma once
#include <lua.hpp>

namespace engine {
namespace script {
// Sprites, scale-9 sprites, render textures, draw nodes, particle systems,
// textures, sprite frames and their caches.
void registerSpriteBindings(lua_State* L);
}  // namespace script
}  // namespace engine
